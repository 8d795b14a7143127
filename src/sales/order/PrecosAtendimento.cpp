/*
 * Keeps the table, payment condition and campaign chosen for the call in step with the price list,
 * and derives quantity bands and minimum prices from them. The lookup handlers compare a choice
 * with the parameters the list was last loaded with and reload through the hooks when it differs.
 * ItemPreenchePrecoMinimo prices all items in one query and fills m_precosMinimos, which the
 * below-minimum checks read later, so it has to run before them. btnCalcularClick is the path that
 * writes prices to stored items: it works in one transaction and puts the cached values back
 * itself if that fails.
 */
#include "sales/order/PrecosAtendimento.h"

#include "sales/call/CargaAtendimento.h"
#include "sales/call/ContextoAtendimento.h"
#include "sales/module/TDMTelemarketing.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"

#include <cmath>

namespace orvex::sales {

using data::DataSet;
using data::Decimal;

// Ends in an open bracket: the caller appends the table's description and the closing ").".
const QString PrecosAtendimento::MensagemTabelaBloqueada = QStringLiteral(
    "Não é possível realizar esta operação com uma Tabela Bloqueada! Tabela de Preço (");
const QString PrecosAtendimento::PerguntaCalcular = QStringLiteral(
    "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e "
    "prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).");

namespace {

const QString SqlPesoLiquido = QStringLiteral(
    "SELECT /*PROG# 7526*/PESO_LIQUIDO FROM ORVEX_VEN.PRODUTO WHERE (CODIGO_PRODUTO = :COD )");

const QString SqlTipoPrecoVista = QStringLiteral(
    "SELECT /*PRG# 7630*/ T.TIPO_PRECO, C.CONDICAO_PAGAMENTO_VISTA FROM ORVEX_VEN.TABELA_PRECO T, ORVEX.CONFIG_ORVEX C"
    " WHERE SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO");

// Matches on the item key and the order key together, so an item key that belongs to another order
// updates nothing.
const QString SqlAtualizaItem = QStringLiteral(
    "UPDATE ORVEX_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = :VALOR_UNITARIO, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,"
    " VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA, VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO"
    " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// The price function for many items in one statement: the per-item
// arguments travel as five bound arrays (product, line, quantity, item,
// campaign), the rest shared; ORDEM (from 0) gives the item back.
const QString SqlPrecosMinimos = QStringLiteral(
    "SELECT /*PROG# 7526*/ V.ORDEM - 1 ORDEM, PPL.PRECO_MINIMO"
    " FROM unnest(CAST(:PRODUTOS AS NUMERIC[]), CAST(:LINHAS AS NUMERIC[]), CAST(:QUANTIDADES AS NUMERIC[]),"
    "             CAST(:ITENS AS NUMERIC[]), CAST(:CAMPANHAS AS NUMERIC[]))"
    "      WITH ORDINALITY V(PRODUTO, LINHA, QUANTIDADE, ITEM, CAMPANHA, ORDEM)"
    " CROSS JOIN LATERAL ORVEX_VEN.PKG_TABELA_PRECO__PPL_TABELA_PRECO(CAST(:SEQ_TABELA_PRECO AS NUMERIC),"
    " V.PRODUTO, CAST(:CODIGO_EMPRESA AS NUMERIC), CAST(:CODIGO_CLIENTE AS NUMERIC),"
    " CAST(:SEQ_CONDICAO_PAGAMENTO AS NUMERIC), CAST(:DATA AS TIMESTAMP), V.LINHA,"
    " CAST(:SEQUENCIAL_REGIAO_VENDA AS NUMERIC), CAST(:CODIGO_REPRESENTANTE AS NUMERIC),"
    " CAST(:SEQ_ESPECIE_COBRANCA AS NUMERIC), CAST(:ID_SECAO_COMERCIAL AS NUMERIC), 0, V.QUANTIDADE,"
    " V.ITEM, V.CAMPANHA) PPL");

// One element of a numeric array literal: the number's shortest spelling, or NULL.
QString elemento(const QVariant &v)
{
    // A null, or a text that is not a number, is written as NULL and not left out. The five arrays
    // must keep the same length, because position i in each of them describes the same item.
    bool ok = false;
    const double d = v.isNull() ? 0 : v.toDouble(&ok);
    return v.isNull() || !ok ? QStringLiteral("NULL") : Decimal::fromDouble(d).toString();
}

double numero(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// A missing column gives an empty QVariant, so the callers test a missing column and a null value
// in the same way.
QVariant campo(const DataSet &ds, const QString &nome)
{
    const data::Field *f = ds.findField(nome);
    return f ? f->value() : QVariant();
}

// The dataset has to be in edit or insert already; the callers either call edit first or check
// isEditing.
void define(DataSet &ds, const QString &nome, const QVariant &valor)
{
    ds.field(nome).setValue(valor);
}

// Two nulls are the same key, while null and 0 are different ones. Values compare as numbers, so
// an integer 7 equals a double 7.0.
bool mesmaChave(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toDouble() == b.toDouble();
}

// The integer form under which m_precosMinimos stores an item. A null key becomes -1, which keeps
// it apart from key 0.
qint64 chaveItem(const QVariant &v)
{
    return v.isNull() ? -1 : qint64(std::llround(v.toDouble()));
}

} // namespace

// Array position 0 holds FAIXA1 and position 5 holds FAIXA6. A column the list does not have
// becomes an empty value, which faixaDaQuantidade treats like a null limit or title.
FaixasPreco FaixasPreco::daLinha(const DataSet &lista)
{
    FaixasPreco f;
    for (int k = 0; k < 6; ++k) {
        f.faixa[size_t(k)] = campo(lista, QStringLiteral("FAIXA%1").arg(k + 1));
        f.titulo[size_t(k)] = campo(lista, QStringLiteral("TITULO_FAIXA%1").arg(k + 1));
    }
    return f;
}

// Gives the band from 1 to 6. A band includes its limit, and the last titled band has no upper
// end. With limits 100 and 500 and three titles, 100 gives 1, 100.5 gives 2 and 900 gives 3,
// because the fourth title is empty.
int faixaDaQuantidade(double q, const FaixasPreco &faixas)
{
    const Decimal quantidade = Decimal::fromDouble(q);
    for (int k = 1; k <= 5; ++k) {
        // The arrays count from 0 and k from 1, so faixa[k - 1] is this band's limit and titulo[k]
        // is already the next band's title.
        const QVariant &limite = faixas.faixa[size_t(k - 1)];
        const QVariant &proximoTitulo = faixas.titulo[size_t(k)];
        const bool ate = !limite.isNull() && quantidade <= Decimal::fromDouble(limite.toDouble());
        if (ate || proximoTitulo.isNull() || proximoTitulo.toString().isEmpty())
            return k;
    }
    // Reached when the first five bands all end below the quantity; the sixth limit is not
    // compared.
    return 6;
}

// What is still missing of the expected quantity, not below 0: 100 expected with 130 ordered gives
// 0. The subtraction is decimal, so 100 less 99.9 is 0.1 without a binary remainder.
double restanteMix(double prevista, double itens)
{
    const Decimal r = Decimal::fromDouble(prevista) - Decimal::fromDouble(itens);
    return r.isNegative() ? 0.0 : r.toDouble();
}

PrecosAtendimento::PrecosAtendimento(TDMTelemarketing &dm, CargaAtendimento &carga, ContextoAtendimento &contexto)
    : m_dm(dm), m_carga(carga), m_contexto(contexto)
{
}

bool PrecosAtendimento::insercao() const
{
    return !m_carga.edicao();
}

// The item set that matches the mode: the temporary rows for a new order, the stored items'
// dataset for one being edited.
DataSet &PrecosAtendimento::itensDoModo() const
{
    return insercao() ? m_dm.CDS_TempItemPedido : m_dm.CDS_ItemPedidoEdicao;
}

// The parameters still hold what the list was last loaded with, which is how the handlers tell a
// real change from a repeated choice. A parameter the list lacks gives an empty value, which
// differs from any chosen key.
QVariant PrecosAtendimento::ultimoParametroLista(const char *nome) const
{
    const QString n = QString::fromLatin1(nome);
    return m_dm.CDS_ConsultaPrecos.hasParam(n) ? m_dm.CDS_ConsultaPrecos.param(n) : QVariant();
}

// Without an open, filled campaign dataset the answer is 0, not null, so that the price function
// gets a number.
QVariant PrecosAtendimento::campanhaAtual() const
{
    const DataSet &c = m_dm.CDS_Campanha;
    return c.isActive() && !c.isEmpty() ? campo(c, QStringLiteral("ID_CAMPANHA_FIFO")) : QVariant(0.0);
}

// ---------------------------------------------------------------- helpers

bool PrecosAtendimento::ValidaTabelaPreco() const
{
    // A setting that cannot be read counts as not using price tables; the failure does not reach
    // the caller.
    try {
        const QVariant v = db::ValorConfig(QStringLiteral("UTILIZA_TABELA_PRECO"));
        return !v.isNull() && v.toDouble() == 1;
    } catch (...) {
        return false;
    }
}

double PrecosAtendimento::CalculaMedia(const QVariant &codigoProduto) const
{
    // Despite the name no average is taken: this returns the product's net weight, or 0 when the
    // product is unknown or its weight is null. The code is bound as text.
    data::Query q(m_dm.connection(), SqlPesoLiquido);
    q.bind(QStringLiteral("COD"), codigoProduto.isNull() ? QVariant() : QVariant(codigoProduto.toString()));
    q.exec();
    return q.rowCount() > 0 ? numero(q.value(0, 0)) : 0.0;
}

void PrecosAtendimento::abrePrecoProduto(const ArgumentosPreco &a)
{
    // Q_PPL_TABELA_PRECO is shared and reopened on each call, so a caller must read its row before
    // asking for another price.
    DataSet &q = m_dm.Q_PPL_TABELA_PRECO;
    q.close();
    q.setParam(QStringLiteral("SEQ_TABELA_PRECO"), a.tabela);
    q.setParam(QStringLiteral("SEQ_PRODUTO"), a.produto);
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), a.empresa);
    q.setParam(QStringLiteral("CODIGO_CLIENTE"), a.cliente);
    q.setParam(QStringLiteral("SEQ_CONDICAO_PAGAMENTO"), a.condicao);
    // A missing date goes as a null that still carries the date type, not as an untyped one.
    q.setParam(QStringLiteral("DATA"), a.data.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : a.data.toDateTime());
    q.setParam(QStringLiteral("SEQUENCIAL_LINHA"), a.linha);
    q.setParam(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), a.regiao);
    q.setParam(QStringLiteral("CODIGO_REPRESENTANTE"), a.representante);
    q.setParam(QStringLiteral("SEQ_ESPECIE_COBRANCA"), a.especieCobranca);
    q.setParam(QStringLiteral("ID_SECAO_COMERCIAL"), a.secaoComercial);
    q.setParam(QStringLiteral("PESO"), a.peso);
    q.setParam(QStringLiteral("QUANTIDADE_PREVISTA"), a.quantidadePrevista);
    q.setParam(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), a.itemPedido);
    q.setParam(QStringLiteral("ID_CAMPANHA_FIFO"), a.campanha);
    q.open();
}

// ---------------------------------------------------------------- campaigns and mix

PainelCampanha PrecosAtendimento::carregaCampanhasFIFO()
{
    DataSet &c = m_dm.CDS_Campanha;
    c.close();
    c.setParam(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"), m_contexto.codigoRepresentante);
    // The chosen table is held by its key, but the campaign query wants its NUMERO_TABELA, so the
    // number is looked up first. Without one the parameter is a null of numeric type.
    QVariant numeroTabela;
    if (!tabela.isNull() && m_dm.cds_tabelapreco.isActive())
        numeroTabela = m_dm.cds_tabelapreco.lookup({QStringLiteral("SEQUENCIAL_TABELA_PRECO")}, {tabela},
                                                   QStringLiteral("NUMERO_TABELA"));
    c.setParam(QStringLiteral("NUMERO_TABELA"), numeroTabela.isNull() ? QVariant(QMetaType::fromType<double>()) : numeroTabela);
    c.setParam(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
    c.open();
    PainelCampanha painel;
    // The panel appears when there are at least two campaigns to choose between, and can be
    // changed just in a new order. With none or one it stays hidden and `campanha` becomes 0.
    if (c.recordCount() >= 2) {
        painel.visivel = true;
        painel.habilitado = !m_carga.edicao();
        c.first();
        painel.campanha = campo(c, QStringLiteral("ID_CAMPANHA_FIFO"));
    }
    campanha = painel.visivel ? painel.campanha : QVariant(0.0);
    if (mostraCampanhas)
        mostraCampanhas(painel);
    return painel;
}

bool PrecosAtendimento::configuraQuantidadePretendida()
{
    const bool mostra = m_carga.vExibirQtdeNegociadaMixProduto;
    DataSet &pedido = m_dm.CDS_Pedido;
    // Clearing FECHADO also switches off the minimum price work: ItemPreenchePrecoMinimo,
    // verificaPrecoMinimo and edtQuantidadePrevistaExit all stop at a null there. This is done
    // just on a header in edit.
    if (!mostra && pedido.isActive() && pedido.isEditing()) {
        pedido.field(QStringLiteral("FECHADO")).clear();
        pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).clear();
    }
    if (mostraQuantidadePretendida)
        mostraQuantidadePretendida(mostra);
    return mostra;
}

BandasPreco PrecosAtendimento::configuraBandasPreco(double q)
{
    BandasPreco b;
    DataSet &lista = m_dm.CDS_ConsultaPrecos;
    // A closed list gives the default bands, with nothing marked as sold by volume.
    if (!lista.isActive())
        return b;
    // The filter and the position are remembered because the bands are read from the first row of
    // the whole list. The row that is current or visible at the moment could be another one, or
    // none.
    const bool filtrada = lista.isFiltered();
    const DataSet::Bookmark marca = lista.bookmark();
    lista.disableControls();
    try {
        if (filtrada)
            lista.setFiltered(false);
        lista.first();
        // A list that is empty or has 0 in this column keeps the default result, so titles are
        // read just for tables whose price varies with the quantity.
        if (!lista.isEmpty() && numero(campo(lista, QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))) != 0) {
            b.porVolume = true;
            const FaixasPreco f = FaixasPreco::daLinha(lista);
            for (size_t k = 0; k < 6; ++k) {
                b.visivel[k] = !f.titulo[k].isNull();
                b.legenda[k] = f.titulo[k].toString();
            }
            // A band is highlighted just on mix tables, where q applies to the whole order.
            if (m_carga.vExibirQtdeNegociadaMixProduto)
                b.destaque = faixaDaQuantidade(q, f);
        }
        if (filtrada)
            lista.setFiltered(true);
        // Goes back after the filter is on again, and just if the bookmark is still valid there.
        if (lista.bookmarkValid(marca))
            lista.gotoBookmark(marca);
    } catch (...) {
        lista.enableControls();
        throw;
    }
    lista.enableControls();
    return b;
}

int PrecosAtendimento::EdtQtdePretendidaExit(double q)
{
    DataSet &lista = m_dm.CDS_ConsultaPrecos;
    // 0 means that no band applies; a real band starts at 1.
    if (!lista.isActive() || lista.isEmpty() || !m_carga.vExibirQtdeNegociadaMixProduto)
        return 0;
    const int faixa = faixaDaQuantidade(q, FaixasPreco::daLinha(lista));
    DataSet &pedido = m_dm.CDS_Pedido;
    if (pedido.isActive()) {
        // Opens the header for edit when needed. Writing 0 to FECHADO along with the quantity is
        // what lets the minimum price routines run, since they stop at a null or a value above 0.
        if (!pedido.isEditing())
            pedido.edit();
        define(pedido, QStringLiteral("FECHADO"), 0.0);
        define(pedido, QStringLiteral("QUANTIDADE_PREVISTA"), q);
    }
    return faixa;
}

std::optional<double> PrecosAtendimento::edtQuantidadePrevistaExit(double entrada)
{
    DataSet &pedido = m_dm.CDS_Pedido;
    // A header being inserted can still count as empty, so emptiness stops the method just when
    // the header is not in edit either.
    if (!pedido.isActive() || (pedido.isEmpty() && !pedido.isEditing()))
        return std::nullopt;
    const QVariant fechado = campo(pedido, QStringLiteral("FECHADO"));
    // An empty result tells the caller to leave the entry as it is. A null FECHADO and a nonzero
    // one both lead here.
    if (fechado.isNull() || fechado.toDouble() != 0)
        return std::nullopt;
    const double prevista = numero(campo(pedido, QStringLiteral("QUANTIDADE_PREVISTA")));
    // The header's quantity wins over what the entry shows.
    const double mostra = prevista != entrada ? prevista : entrada;
    // With 100 expected and 60 in the items, 40 remain. Without items the remainder is written as
    // 0, not as the full expected quantity. A header that is not in edit is left alone, but its
    // quantity is still returned.
    if (pedido.isEditing()) {
        DataSet &itens = itensDoModo();
        const bool temItens = itens.isActive() && !itens.isEmpty();
        const double restante = temItens ? restanteMix(prevista, numero(campo(itens, QStringLiteral("TOTAL_QUANTIDADE_ITEM"))))
                                         : 0.0;
        define(pedido, QStringLiteral("RESTANTE_MIX_PRODUTO"), restante);
    }
    return mostra;
}

std::optional<double> PrecosAtendimento::copiaQuantidadePretendida(double pretendida, double entradaResumo)
{
    DataSet &pedido = m_dm.CDS_Pedido;
    if (!m_carga.vExibirQtdeNegociadaMixProduto || !pedido.isActive() || !pedido.isEditing())
        return std::nullopt;
    // In edit mode the order keeps its own expected quantity, and just the remainder is worked out
    // again.
    if (!m_carga.edicao())
        define(pedido, QStringLiteral("QUANTIDADE_PREVISTA"), pretendida);
    return edtQuantidadePrevistaExit(entradaResumo);
}

// ---------------------------------------------------------------- header lookups

bool PrecosAtendimento::tabelaBloqueada(const QVariant &t)
{
    // No table, or a closed table list, counts as not blocked, so the caller goes on without a
    // warning.
    if (t.isNull() || !m_dm.cds_tabelapreco.isActive())
        return false;
    const QVariant situacao = m_dm.cds_tabelapreco.lookup({QStringLiteral("SEQUENCIAL_TABELA_PRECO")}, {t},
                                                          QStringLiteral("SITUACAO"));
    return situacao.toString() == u"B";
}

EscolhaCabecalho PrecosAtendimento::DBLookupTabelaPrecoCloseUp(const QVariant &escolhida)
{
    // Runs in four steps that depend on their order: settle the table, load its payment conditions
    // and settle one, reload the list if the table really changed, then filter the products. It
    // works on the members `tabela` and `condicao`, and the result repeats their final values.
    DataSet &tabelas = m_dm.cds_tabelapreco;
    DataSet &condicoes = m_dm.CDS_CondicaoPagamento;
    DataSet &pedido = m_dm.CDS_Pedido;
    EscolhaCabecalho r;

    // 1. A blocked table never stays selected.
    condicoes.close();
    tabela = escolhida;
    if (tabelaBloqueada(tabela)) {
        const QVariant descricao = tabelas.lookup({QStringLiteral("SEQUENCIAL_TABELA_PRECO")}, {tabela},
                                                  QStringLiteral("DESCRICAO"));
        Dialogs::warning(MensagemTabelaBloqueada + descricao.toString() + QStringLiteral(")."));
        // Goes back to the last accepted table. If there was none the selection is emptied, and
        // the steps below then find no table to reload for.
        tabela = m_carga.ultimaTabelaSelecionada > 0 ? QVariant(m_carga.ultimaTabelaSelecionada) : QVariant();
        if (voltaTabela)
            voltaTabela(tabela);
    } else if (!tabela.isNull()) {
        // Remembered just for a table that passed the check. DBLookupTabelaPrecoExit compares with
        // it to avoid doing this work twice.
        m_carga.ultimaTabelaSelecionada = tabela.toDouble();
    }
    // The price list load takes its table from the current row of this dataset, so the row must be
    // the chosen one before step 3.
    if (!tabela.isNull())
        tabelas.locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela);

    // 2. The conditions of the table for the client.
    const QVariant numeroTabela = tabela.isNull() ? QVariant()
                                                  : tabelas.lookup({QStringLiteral("SEQUENCIAL_TABELA_PRECO")}, {tabela},
                                                                   QStringLiteral("NUMERO_TABELA"));
    // The conditions depend on the table's number and not its key, so the dataset is reopened with
    // the number looked up above.
    condicoes.setParam(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
    condicoes.setParam(QStringLiteral("CODIGO_CLIENTE"), m_contexto.codigo_cliente);
    condicoes.setParam(QStringLiteral("numero_tabela"),
                       numeroTabela.isNull() ? QVariant(QMetaType::fromType<double>()) : numeroTabela);
    condicoes.open();
    if (!condicoes.isEmpty()) {
        // An order being edited keeps its stored condition, and the lookup is disabled. When no
        // last-purchases row is there to give it, `condicao` is null and step 3 does not reload.
        if (m_carga.edicao()) {
            const DataSet &ultimas = m_dm.CDS_UltimasCompras;
            const QVariant doPedido = ultimas.isActive() && !ultimas.isEmpty()
                ? campo(ultimas, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")) : QVariant();
            condicao = doPedido;
            if (!doPedido.isNull())
                condicoes.locate(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), doPedido);
            r.condicaoHabilitada = false;
        } else {
            // A new order starts with the first condition the table offers, and the agent may
            // change it.
            condicoes.first();
            condicao = campo(condicoes, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"));
            r.condicaoHabilitada = true;
        }
        // The header is written just when it is in edit and the condition differs. The description
        // is stored with the key so that the two stay together.
        if (pedido.isActive() && pedido.isEditing() && !condicao.isNull()
            && !mesmaChave(campo(pedido, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")), condicao)) {
            define(pedido, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao);
            define(pedido, QStringLiteral("PED_DESCRICAO_COND_PGTO"),
                   condicoes.lookup({QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")}, {condicao}, QStringLiteral("DESCRICAO")));
        }
    } else {
        // Without conditions the price list cannot be loaded; the empty value keeps step 3 from
        // trying.
        condicao = QVariant();
    }

    // 3. A real change of table reloads the list.
    if (!tabela.isNull() && !mesmaChave(ultimoParametroLista("SEQUENCIAL_TABELA_PRECO"), tabela) && !condicao.isNull()) {
        m_carga.defineQtdeNegociada(
            tabelas.lookup({QStringLiteral("SEQUENCIAL_TABELA_PRECO")}, {tabela}, QStringLiteral("VARIACAO_UNIDADE_VENDIDA")),
            tabelas.lookup({QStringLiteral("SEQUENCIAL_TABELA_PRECO")}, {tabela}, QStringLiteral("TIPO_QTDE_NEGOCIADA")));
        // The campaigns come before the list, because the list load takes its campaign parameter
        // from CDS_Campanha.
        carregaCampanhasFIFO();
        configuraQuantidadePretendida();
        chama(carregaListaPrecos);
        r.recarregou = true;
        // The key is written when it differs, while the description is refreshed whenever the
        // header is in edit.
        if (pedido.isActive() && pedido.isEditing()
            && !mesmaChave(campo(pedido, QStringLiteral("SEQUENCIAL_TABELA_PRECO")), tabela))
            define(pedido, QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela);
        if (pedido.isActive() && pedido.isEditing())
            define(pedido, QStringLiteral("PED_DESCRICAO_TABELA_PRECO"),
                   tabelas.lookup({QStringLiteral("SEQUENCIAL_TABELA_PRECO")}, {tabela}, QStringLiteral("DESCRICAO")));
        chama(ajustaColunasVariacaoUnidade);
        if (painelPrecoMinimo)
            painelPrecoMinimo(false);
    }

    // 4.
    chama(filtraProdutos);
    r.tabela = tabela;
    r.condicao = condicao;
    return r;
}

EscolhaCabecalho PrecosAtendimento::DBLookupTabelaPrecoExit(const QVariant &escolhida)
{
    // Leaving the lookup after its close-up brings the same key again. Returning the current
    // choice here avoids a second reload; a table typed without a close-up goes through the full
    // handler below.
    if (!escolhida.isNull() && escolhida.toDouble() == m_carga.ultimaTabelaSelecionada) {
        EscolhaCabecalho r;
        r.tabela = tabela;
        r.condicao = condicao;
        r.condicaoHabilitada = !m_carga.edicao();
        return r;
    }
    // The close-up gives the warning and goes back for a blocked table.
    return DBLookupTabelaPrecoCloseUp(escolhida);
}

bool PrecosAtendimento::DBLookupComboBox1CloseUp(const QVariant &escolhida)
{
    condicao = escolhida;
    bool recarregou = false;
    // Needs a chosen table and a condition other than the one the list was loaded with. Otherwise
    // the choice is kept in `condicao` and just the filter runs.
    if (!condicao.isNull() && !mesmaChave(ultimoParametroLista("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao)
        && !tabela.isNull()) {
        // The charge kinds come first because the list load reads the agreement for the current
        // charge kind, and the campaigns come before the list for its campaign parameter.
        chama(carregaEspecieCobranca);
        carregaCampanhasFIFO();
        chama(carregaListaPrecos);
        recarregou = true;
        chama(primeiraLinhaGrade);
        DataSet &pedido = m_dm.CDS_Pedido;
        if (pedido.isActive() && pedido.isEditing()
            && !mesmaChave(campo(pedido, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")), condicao)) {
            define(pedido, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao);
            if (m_dm.CDS_CondicaoPagamento.isActive())
                define(pedido, QStringLiteral("PED_DESCRICAO_COND_PGTO"),
                       m_dm.CDS_CondicaoPagamento.lookup({QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")}, {condicao},
                                                        QStringLiteral("DESCRICAO")));
        }
    }
    chama(filtraProdutos);
    return recarregou;
}

bool PrecosAtendimento::DBLkC_CampanhaFIFOCloseUp(const QVariant &escolhida)
{
    campanha = escolhida;
    bool recarregou = false;
    // Campaign 0 is a choice like any other here; just a null, or the campaign already loaded,
    // skips the reload.
    if (!campanha.isNull() && !mesmaChave(ultimoParametroLista("ID_CAMPANHA_FIFO"), campanha)) {
        chama(carregaListaPrecos);
        recarregou = true;
    }
    // The items are copied onto the list after the reload and before the filter, since the
    // current-order box judges the QUANTIDADE held in the list rows.
    chama(marcaItensNaLista);
    chama(filtraProdutos);
    return recarregou;
}

// ---------------------------------------------------------------- minimum prices

void PrecosAtendimento::ItemPreenchePrecoMinimo()
{
    // Finds the minimum price of all items of an order that is still open, in four steps: hide the
    // panel, collect the arguments by walking the rows, ask the server once, and write the answers
    // into the records and into m_precosMinimos.
    DataSet &pedido = m_dm.CDS_Pedido;
    if (!pedido.isActive())
        return;
    const QVariant fechado = campo(pedido, QStringLiteral("FECHADO"));
    // Work goes on for FECHADO at 0 or below; a null, which tables without a mix quantity leave,
    // stops it.
    if (fechado.isNull() || fechado.toDouble() > 0)
        return;

    // 1.
    if (!tabela.isNull() && m_dm.cds_tabelapreco.isActive()
        && numero(m_dm.cds_tabelapreco.lookup({QStringLiteral("SEQUENCIAL_TABELA_PRECO")}, {tabela},
                                              QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))) > 0
        && painelPrecoMinimo)
        painelPrecoMinimo(false);

    // The dataset CDS_Item points to is preferred; the mode's own item set stands in when the
    // pointer is null.
    DataSet *itens = m_dm.CDS_Item ? m_dm.CDS_Item : &itensDoModo();
    if (!itens->isActive() || itens->isEmpty())
        return;

    // 2-3. Every record's arguments, then one statement for all of them.
    const bool edicao = m_carga.edicao();
    // An order being edited is priced with the table stored in its header and each item's own
    // campaign. A new one uses the table now selected and the campaign of the list for all its
    // items.
    const QVariant tabelaPreco = edicao ? campo(pedido, QStringLiteral("SEQUENCIAL_TABELA_PRECO")) : tabela;
    const QVariant campanhaLista = campanhaAtual();
    const double prevista = numero(campo(pedido, QStringLiteral("QUANTIDADE_PREVISTA")));
    const int n = itens->recordCount();
    const int iItem = itens->field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).index();
    const int iProduto = itens->field(QStringLiteral("SEQUENCIAL_PRODUTO")).index();
    // These columns may be missing from one of the item sets, hence findField and the null tests
    // in the loop. The item and product keys above are required.
    const data::Field *fLinha = itens->findField(QStringLiteral("SEQUENCIAL_LINHA"));
    const data::Field *fCampanha = itens->findField(QStringLiteral("ID_CAMPANHA_FIFO"));
    const data::Field *fTotal = itens->findField(QStringLiteral("TOTAL_QUANTIDADE_ITEM"));
    const data::Field *fFator = itens->findField(QStringLiteral("QUANTIDADE_ITEM_FATOR"));

    data::Query q(m_dm.connection(), SqlPrecosMinimos);
    q.bind(QStringLiteral("SEQ_TABELA_PRECO"), tabelaPreco);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), m_contexto.codigo_cliente);
    q.bind(QStringLiteral("SEQ_CONDICAO_PAGAMENTO"), campo(pedido, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
    q.bind(QStringLiteral("DATA"), campo(pedido, QStringLiteral("DATA_EMISSAO")));
    q.bind(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), campo(pedido, QStringLiteral("SEQUENCIAL_REGIAO_VENDA")));
    q.bind(QStringLiteral("CODIGO_REPRESENTANTE"), campo(pedido, QStringLiteral("CODIGO_REPRESENTANTE")));
    q.bind(QStringLiteral("SEQ_ESPECIE_COBRANCA"), campo(pedido, QStringLiteral("ID_ESPECIE_COBRANCA")));
    q.bind(QStringLiteral("ID_SECAO_COMERCIAL"), campo(pedido, QStringLiteral("ID_SECAO_COMERCIAL")));
    QStringList produtos, linhas, quantidades, seqItens, campanhas;
    for (int i = 0; i < n; ++i) {
        const QVariant item = itens->valueAt(i, iItem);
        bool ehNumero = false;
        const double seqItem = item.toDouble(&ehNumero);
        double quantidade;
        // On mix tables the whole order decides the price: the larger of the items' total and the
        // expected quantity is sent, so 130 ordered against 100 expected goes as 130. On other
        // tables the item's own quantity counts.
        if (m_carga.vExibirQtdeNegociadaMixProduto) {
            const double total = fTotal ? numero(itens->valueAt(i, fTotal->index())) : 0.0;
            quantidade = total > prevista ? total : prevista;
        } else {
            quantidade = fFator ? numero(itens->valueAt(i, fFator->index())) : 0.0;
        }
        produtos << elemento(itens->valueAt(i, iProduto));
        linhas << elemento(fLinha ? itens->valueAt(i, fLinha->index()) : QVariant());
        quantidades << elemento(quantidade);
        // An item without a usable key goes as 0, unlike the other arguments, which go as NULL.
        seqItens << elemento(ehNumero && !item.isNull() ? seqItem : 0.0);
        campanhas << elemento(edicao ? (fCampanha ? itens->valueAt(i, fCampanha->index()) : QVariant()) : campanhaLista);
    }
    const auto arranjo = [](const QStringList &l) { return QStringLiteral("{%1}").arg(l.join(u',')); };
    q.bind(QStringLiteral("PRODUTOS"), arranjo(produtos));
    q.bind(QStringLiteral("LINHAS"), arranjo(linhas));
    q.bind(QStringLiteral("QUANTIDADES"), arranjo(quantidades));
    q.bind(QStringLiteral("ITENS"), arranjo(seqItens));
    q.bind(QStringLiteral("CAMPANHAS"), arranjo(campanhas));
    q.exec();

    // 4. Only a minimum above 0 changes the record.
    QHash<int, Decimal> minimos;
    // Column 0 is the record's number in the item set, counted from 0 as in the loop that built
    // the arrays; that is what ties an answer to its record. A null or zero minimum is left out,
    // so the record keeps the PRECO_MINIMO it had.
    for (int r = 0; r < q.rowCount(); ++r) {
        const QVariant v = q.value(r, 1);
        if (!v.isNull() && v.toDouble() > 0)
            minimos.insert(q.value(r, 0).toInt(), Decimal::fromDouble(v.toDouble()));
    }
    if (minimos.isEmpty())
        return;
    const DataSet::Bookmark marca = itens->bookmark();
    itens->disableControls();
    try {
        for (auto it = minimos.cbegin(); it != minimos.cend(); ++it) {
            itens->moveTo(it.key());
            // The exact decimal is kept beside the record because PRECO_MINIMO receives formatted
            // text, which suits the grid but not a comparison.
            m_precosMinimos.insert(chaveItem(itens->field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value()), it.value());
            itens->edit();
            define(*itens, QStringLiteral("PRECO_MINIMO"),
                   data::DisplayFormat::formatNumber(it.value().toDouble(), QStringLiteral("###,##0.0000")));
            itens->post();
        }
    } catch (...) {
        // The record left in edit is cancelled and the controls come back before the error goes on
        // to the caller.
        if (itens->isEditing())
            itens->cancel();
        itens->enableControls();
        throw;
    }
    if (itens->bookmarkValid(marca))
        itens->gotoBookmark(marca);
    itens->enableControls();
}

std::optional<Decimal> PrecosAtendimento::precoMinimo(const QVariant &itemPedido) const
{
    // An empty result means that no minimum was found for the item, which is not the same as a
    // minimum of 0.
    const auto it = m_precosMinimos.constFind(chaveItem(itemPedido));
    if (it == m_precosMinimos.cend())
        return std::nullopt;
    return *it;
}

bool PrecosAtendimento::abaixoDoMinimo(const DataSet &itens, int row) const
{
    const data::Field *fItem = itens.findField(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
    const data::Field *fUnitario = itens.findField(QStringLiteral("VALOR_UNITARIO"));
    if (!fItem || !fUnitario)
        return false;
    // An item without a known minimum is not below it, so before ItemPreenchePrecoMinimo has run
    // no row is reported.
    const auto minimo = precoMinimo(itens.valueAt(row, fItem->index()));
    if (!minimo)
        return false;
    // As the grid shows both: four decimals.
    const Decimal unitario = Decimal::fromDouble(numero(itens.valueAt(row, fUnitario->index()))).roundHalfAwayFromZero(4);
    // A minimum of 10.12344 is compared as 10.1234, so a unit price of 10.1234 is not below it
    // although the exact value is lower.
    return unitario < minimo->roundHalfAwayFromZero(4);
}

bool PrecosAtendimento::marcaAbaixoDoMinimo(const DataSet &itens, int row) const
{
    // Depends on the permission, and pauses while CDS_Item is in edit, so rows are not marked
    // during typing.
    return m_carga.vPERMITE_LIBERAR_PRECO_VENDA && !(m_dm.CDS_Item && m_dm.CDS_Item->isEditing())
        && abaixoDoMinimo(itens, row);
}

bool PrecosAtendimento::verificaPrecoMinimo()
{
    const DataSet &pedido = m_dm.CDS_Pedido;
    // With a closed header, or FECHADO null or above 0, the answer of the last check stands.
    // Otherwise the flag is worked out anew.
    if (!pedido.isActive())
        return vExisteValorAbaixoMinimo;
    const QVariant fechado = campo(pedido, QStringLiteral("FECHADO"));
    if (fechado.isNull() || fechado.toDouble() > 0)
        return vExisteValorAbaixoMinimo;
    const DataSet *itens = m_dm.CDS_Item ? m_dm.CDS_Item : &itensDoModo();
    vExisteValorAbaixoMinimo = false;
    // Stops at the first item below its minimum. The minimums come from m_precosMinimos, so this
    // check sends no query.
    if (itens->isActive())
        for (int r = 0; r < itens->recordCount() && !vExisteValorAbaixoMinimo; ++r)
            vExisteValorAbaixoMinimo = abaixoDoMinimo(*itens, r);
    return vExisteValorAbaixoMinimo;
}

// ---------------------------------------------------------------- "&Calcular"

bool PrecosAtendimento::calcularHabilitado() const
{
    const DataSet &temp = m_dm.CDS_TempItemPedido;
    // Looks at the temporary rows in both modes, not at the item set of the mode.
    return m_carga.vExibirQtdeNegociadaMixProduto && temp.isActive() && !temp.isEmpty();
}

void PrecosAtendimento::btnCalcularClick()
{
    // Recalculates the items at their minimum price after settling the expected quantity. A
    // failure ends in the same exception for the caller, after the database, the item cache, the
    // list prices, the header and m_precosMinimos have been put back.
    DataSet &temp = m_dm.CDS_TempItemPedido;
    DataSet &pedido = m_dm.CDS_Pedido;
    DataSet &itens = itensDoModo();

    // 1.
    if (temp.isActive() && temp.isEditing())
        temp.cancel();

    // What a refusal puts back.
    const bool pedidoEditando = pedido.isActive() && pedido.isEditing();
    // Taken before step 2 changes the header. The map is copied too, because the recalculation
    // ends by filling it again.
    const QVariant previstaAntes = pedidoEditando ? campo(pedido, QStringLiteral("QUANTIDADE_PREVISTA")) : QVariant();
    const QVariant restanteAntes = pedidoEditando ? campo(pedido, QStringLiteral("RESTANTE_MIX_PRODUTO")) : QVariant();
    const QHash<qint64, Decimal> minimosAntes = m_precosMinimos;

    // 2.
    if (pedido.isActive() && numero(campo(pedido, QStringLiteral("RESTANTE_MIX_PRODUTO"))) > 0) {
        if (Dialogs::confirm(PerguntaCalcular) != Dialogs::Button::Yes) {
            // On a refusal the minimum prices are still refreshed for the unchanged quantity. The
            // silent EAbort then leaves the method before the transaction, so nothing has to be
            // undone.
            if (itens.isActive() && !itens.isEmpty())
                ItemPreenchePrecoMinimo();
            Abort();
        }
        if (pedidoEditando) {
            // Accepting lowers the expected quantity to what was ordered: with 100 expected and 60
            // in the items, it becomes 60 and the remainder 0. The recalculation reads this value,
            // so it must be set first.
            define(pedido, QStringLiteral("QUANTIDADE_PREVISTA"),
                   itens.isActive() && !itens.isEmpty() ? campo(itens, QStringLiteral("TOTAL_QUANTIDADE_ITEM")) : QVariant(0.0));
            define(pedido, QStringLiteral("RESTANTE_MIX_PRODUTO"), 0.0);
        }
    }

    // 3. One transaction: a refusal on any item leaves database and cache as before.
    DataSet &lista = m_dm.CDS_ConsultaPrecos;
    // The transaction does not cover the cached price list, so the old price of each row about to
    // change is collected here with its bookmark.
    QList<QPair<DataSet::Bookmark, QVariant>> listaAntes;
    try {
        m_dm.connection().atomically([&] {
            recalculaPrecoMinimoItensEm(itens, &listaAntes);
        });
    } catch (...) {
        // The rollback undoes the database; the rest of this block undoes what lives in memory. A
        // row still in edit is cancelled before the cached item changes are discarded.
        if (itens.isEditing())
            itens.cancel();
        itens.cancelUpdates();
        // A row whose bookmark can no longer be reached is skipped.
        for (const auto &[marca, valor] : listaAntes)
            if (lista.gotoBookmark(marca)) {
                lista.edit();
                define(lista, QStringLiteral("VALOR_UNITARIO"), valor);
                lista.post();
            }
        if (pedidoEditando) {
            define(pedido, QStringLiteral("QUANTIDADE_PREVISTA"), previstaAntes);
            define(pedido, QStringLiteral("RESTANTE_MIX_PRODUTO"), restanteAntes);
        }
        m_precosMinimos = minimosAntes;
        // Filters the list again after its prices were restored, then passes the original
        // exception on, a refusal by the item checks included.
        chama(refazFiltroLista);
        throw;
    }
}

void PrecosAtendimento::recalculaPrecoMinimoItens(DataSet &itens)
{
    // Without a record of the old list prices, undoing them after a failure is left to the caller,
    // and so is the transaction.
    recalculaPrecoMinimoItensEm(itens, nullptr);
}

void PrecosAtendimento::recalculaPrecoMinimoItensEm(DataSet &itens,
                                                    QList<QPair<DataSet::Bookmark, QVariant>> *listaAntes)
{
    DataSet &pedido = m_dm.CDS_Pedido;
    DataSet &lista = m_dm.CDS_ConsultaPrecos;
    itens.disableControls();
    // Both ways out call this by hand, because the normal path still has to refresh the filter
    // before the controls return.
    auto retoma = [&] { itens.enableControls(); };
    try {
        // Asked once for the whole set. If the column exists the item's value is used even when it
        // is null; without it the current campaign of the list stands in.
        const bool temCampanha = itens.findField(QStringLiteral("ID_CAMPANHA_FIFO")) != nullptr;
        for (itens.first(); !itens.eof(); itens.next()) {
            // 1-2.
            const QVariant c = temCampanha ? campo(itens, QStringLiteral("ID_CAMPANHA_FIFO")) : campanhaAtual();
            double vista = 0;
            {
                data::Query q(m_dm.connection(), SqlTipoPrecoVista);
                q.bind(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela);
                q.exec();
                if (q.rowCount() > 0) {
                    // For table types "CA" and "CO" the configured cash condition takes the place
                    // of the order's own in the price call. A vista of 0 means that the header's
                    // condition is used.
                    const QString tipo = q.value(0, 0).toString();
                    const QVariant cv = q.value(0, 1);
                    if ((tipo == u"CA" || tipo == u"CO") && !cv.isNull())
                        vista = cv.toDouble();
                }
            }
            // 3.
            ArgumentosPreco a;
            a.tabela = campo(pedido, QStringLiteral("SEQUENCIAL_TABELA_PRECO"));
            a.produto = campo(itens, QStringLiteral("SEQUENCIAL_PRODUTO"));
            a.empresa = m_contexto.codigoEmpresa;
            a.cliente = campo(pedido, QStringLiteral("CODIGO_CLIENTE"));
            a.condicao = vista != 0 ? QVariant(vista) : campo(pedido, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"));
            a.data = campo(pedido, QStringLiteral("DATA_EMISSAO"));
            a.linha = campo(itens, QStringLiteral("SEQUENCIAL_LINHA"));
            a.regiao = campo(pedido, QStringLiteral("SEQUENCIAL_REGIAO_VENDA"));
            a.representante = campo(pedido, QStringLiteral("CODIGO_REPRESENTANTE"));
            a.especieCobranca = campo(pedido, QStringLiteral("ID_ESPECIE_COBRANCA"));
            a.secaoComercial = campo(pedido, QStringLiteral("ID_SECAO_COMERCIAL"));
            a.peso = 0.0;
            // The quantity comes from the header, where btnCalcularClick may just have lowered it.
            a.quantidadePrevista = campo(pedido, QStringLiteral("QUANTIDADE_PREVISTA"));
            a.itemPedido = campo(itens, QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
            a.campanha = c;
            abrePrecoProduto(a);
            const DataSet &ppl = m_dm.Q_PPL_TABELA_PRECO;
            // An item with no price row, or with a minimum that is null or not above 0, keeps its
            // prices: neither the stored item nor the cached row is written.
            if (ppl.isEmpty())
                continue;
            const QVariant minimo = campo(ppl, QStringLiteral("PRECO_MINIMO"));
            if (minimo.isNull() || minimo.toDouble() <= 0)
                continue;
            // 4.
            const QVariant peso = campo(ppl, QStringLiteral("PESO_MINIMO_NEGOCIADO"));
            const QVariant minimoTabela = campo(ppl, QStringLiteral("PRECO_MINIMO_TABELA"));
            // The minimum becomes the unit price as well as the stored minimum, so a price
            // negotiated above it is replaced.
            data::Query u(m_dm.connection(), SqlAtualizaItem);
            u.bind(QStringLiteral("VALOR_UNITARIO"), minimo);
            u.bind(QStringLiteral("PESO_MINIMO_NEGOCIADO"), peso);
            u.bind(QStringLiteral("VALOR_UNITARIO_TABELA"), minimoTabela);
            u.bind(QStringLiteral("VALOR_UNITARIO_MINIMO"), minimo);
            u.bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), a.itemPedido);
            u.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), campo(pedido, QStringLiteral("SEQUENCIAL_PEDIDO")));
            u.exec();

            // The cached row takes the same four values as the UPDATE, so that cache and stored
            // item agree.
            itens.edit();
            define(itens, QStringLiteral("VALOR_UNITARIO"), minimo);
            define(itens, QStringLiteral("PESO_MINIMO_NEGOCIADO"), peso);
            define(itens, QStringLiteral("VALOR_UNITARIO_TABELA"), minimoTabela);
            define(itens, QStringLiteral("VALOR_UNITARIO_MINIMO"), minimo);
            itens.post(); // the item checks run here and may refuse

            if (lista.isActive()) {
                const data::Field &codigo = lista.field(QStringLiteral("CODIGO_PRODUTO"));
                const QString texto = campo(itens, QStringLiteral("CODIGO_PRODUTO")).toString();
                bool ehNumero = false;
                const double comoNumero = texto.toDouble(&ehNumero);
                // The search key follows the list's column: a text column gets the code as
                // written, a numeric one gets "0012" as 12. A code that is no number stays text in
                // either case.
                const QVariant chave = codigo.dataType().id() == QMetaType::QString || !ehNumero ? QVariant(texto)
                                                                                                   : QVariant(comoNumero);
                if (lista.locate(QStringLiteral("CODIGO_PRODUTO"), chave, DataSet::LocateOption::CaseInsensitive)) {
                    // Recorded before the edit, since the old price is gone from the row once the
                    // minimum is written.
                    if (listaAntes)
                        listaAntes->append({lista.bookmark(), campo(lista, QStringLiteral("VALOR_UNITARIO"))});
                    lista.edit();
                    define(lista, QStringLiteral("VALOR_UNITARIO"), minimo);
                    lista.post();
                }
            }
        }
    } catch (...) {
        retoma();
        throw;
    }
    // The filter is refreshed while the item controls are still off. The minimum prices are filled
    // last, from the recalculated items.
    chama(refazFiltroLista);
    retoma();
    if (itens.isActive() && !itens.isEmpty())
        ItemPreenchePrecoMinimo();
}

} // namespace orvex::sales
