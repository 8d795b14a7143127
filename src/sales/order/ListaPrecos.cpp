/*
 * Loads the product price list of a call, narrows it by the filter boxes and copies the order's
 * items onto it. A load reads the commercial agreement and settles the order's category first,
 * then reopens the list with the current header choices and stores its product keys in the scratch
 * list. filtraProdutos turns the ticked boxes into one set of product keys and hands that set to
 * the dataset as its filter. marcaItensNaLista works on the same rows and touches just the cached
 * copy. The routines that need the whole list switch its filter off before they walk or search it.
 */
#include "sales/order/ListaPrecos.h"

#include "sales/call/CargaAtendimento.h"
#include "sales/call/ContextoAtendimento.h"
#include "sales/module/TDMTelemarketing.h"

#include "core/Dialogs.h"
#include "data/DataSet.h"
#include "data/DataSetError.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"

#include <QSet>
#include <cmath>

namespace orvex::sales {

namespace {

// Key 12 of the scratch lists: the products of the loaded list, read by the
// item detail dialog. One statement whatever the size of the list: the keys
// travel as one array value and are unnested on the server, the session
// looked up once.
constexpr int ChaveProdutosLista = 12;
const QString SqlInsereProdutosLista = QStringLiteral(
    "SELECT ORVEX.INSERE_CLAUSULA_IN_NUMEROS(CAST(:CHAVE AS NUMERIC), CAST(:PRODUTOS AS NUMERIC[]))");

// Reads the current row. A closed or empty dataset, a missing column and a null value all give 0,
// so a lookup with nothing in it travels to the server as parameter 0.
double numero(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || ds.isEmpty())
        return 0;
    const data::Field *f = ds.findField(campo);
    return f && !f->isNull() ? f->asDouble() : 0;
}

// A product key as an integer (keys are whole numbers held as doubles).
bool chaveProduto(const QVariant &v, qint64 &chave)
{
    if (v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    // Rounds instead of cutting, so a key held as 41.9999999 becomes 42 and not 41.
    chave = qint64(std::llround(d));
    return true;
}

// Serves both the filter text and the array literal. The keys are already integers here, so a
// large one is written out in full and not with an exponent.
QString listaChaves(const QList<qint64> &chaves, const QString &separador)
{
    QStringList textos;
    textos.reserve(chaves.size());
    for (qint64 c : chaves)
        textos.append(QString::number(c));
    return textos.join(separador);
}

// Suspends the notifications of a dataset for a walk (the grid does not repaint).
class ControlesSuspensos {
public:
    // Tied to the scope so that the notifications come back even when the walk throws. Copying is
    // ruled out because a second object would enable them twice for one disable.
    explicit ControlesSuspensos(data::DataSet &ds) : m_ds(ds) { m_ds.disableControls(); }
    ~ControlesSuspensos() { m_ds.enableControls(); }
    ControlesSuspensos(const ControlesSuspensos &) = delete;
    ControlesSuspensos &operator=(const ControlesSuspensos &) = delete;

private:
    data::DataSet &m_ds;
};

} // namespace

const QString ListaPrecos::MensagemSemCondicao = QStringLiteral(
    "Atenção!\rCondição de Pagamento inválida ou não informada no cadastro de clientes.\r"
    "Verfique a condição de pagamento relacionada ao campo Situação no cadastro de Entidades - Clientes - Aba Dados "
    "Pessoais\rEsta condição de pagamento deve ter pelo menos uma parcelada cadastrada");
const QString ListaPrecos::TituloAtencao = QStringLiteral("Atenção");
const QString ListaPrecos::LegendaCarregando = QStringLiteral("Aguarde carregando dados...");
const QString ListaPrecos::FiltroVazio = QStringLiteral("SEQUENCIAL_PRODUTO  IN (-1)");

ListaPrecos::ListaPrecos(TDMTelemarketing &dm, const CargaAtendimento &carga, const ContextoAtendimento &contexto)
    : m_dm(dm)
    , m_carga(carga)
    , m_contexto(contexto)
{
}

QString ListaPrecos::filtroProdutos(const QList<qint64> &produtos)
{
    // Nothing qualifying must show no product, so an empty set becomes a filter on key -1. An
    // empty filter text would carry no condition at all.
    if (produtos.isEmpty())
        return FiltroVazio;
    return QStringLiteral("SEQUENCIAL_PRODUTO IN (") + listaChaves(produtos, QStringLiteral(" , ")) + u')';
}

bool ListaPrecos::carregaListaPrecos()
{
    data::DataSet &lista = m_dm.CDS_ConsultaPrecos;
    // Checked before anything is touched, so a refusal leaves the list, the agreement values and
    // the category as they were. The return value is false even when the screen is hidden and no
    // warning appears.
    if (!m_dm.CDS_CondicaoPagamento.isActive() || m_dm.CDS_CondicaoPagamento.isEmpty()) {
        if (telaVisivel && telaVisivel())
            Dialogs::warning(MensagemSemCondicao, TituloAtencao);
        return false;
    }
    // Must run before the parameters are built below: the three discount values it sets are copied
    // into them.
    leAcordoComercial();
    escolheCategoria();

    // The filter text is kept over the reload and put back at the end. It stays off until
    // gravaChave12 has run, so that key 12 describes the loaded list and not what the boxes left
    // visible.
    const QString filtroMantido = lista.filter();
    lista.setFiltered(false);
    lista.setFilter(QString());
    lista.close();
    if (legendaProdutos)
        legendaProdutos(LegendaCarregando);

    // The condition, table and campaign come from the current rows of their datasets, so a caller
    // has to position those before asking for a load.
    const QList<QPair<QString, QVariant>> parametros = {
        {QStringLiteral("CODIGO_REPRESENTANTE"), m_contexto.codigoRepresentante},
        {QStringLiteral("CODIGO_CLIENTE"), m_contexto.codigo_cliente},
        {QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa},
        {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
         numero(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))},
        {QStringLiteral("SEQUENCIAL_TABELA_PRECO"), numero(m_dm.cds_tabelapreco, QStringLiteral("SEQUENCIAL_TABELA_PRECO"))},
        {QStringLiteral("CONDICAO_DESCONTO_VALOR"), vCondicaoDescontoValor},
        {QStringLiteral("CONDICAO_DESCONTO_ACRESCER"), vCondicaoDescontoAcrescer},
        {QStringLiteral("COND_DESCONTO_ACRESCER_FIFO"), vCondicaoDescontoAcrescerFifo},
        {QStringLiteral("ID_CAMPANHA_FIFO"), numero(m_dm.CDS_Campanha, QStringLiteral("ID_CAMPANHA_FIFO"))},
    };
    for (const auto &[nome, valor] : parametros)
        lista.setParam(nome, valor);
    lista.open();

    gravaChave12();

    // Filtering is switched on whatever its state was before the load.
    lista.setFilter(filtroMantido);
    lista.setFiltered(true);
    return true;
}

void ListaPrecos::leAcordoComercial()
{
    // Closed before the new parameters are set, so the open that follows runs with this call's
    // values.
    data::DataSet &acordo = m_dm.CDS_AcordoComercial;
    acordo.close();
    acordo.setParam(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
    acordo.setParam(QStringLiteral("CODIGO_CLIENTE"), m_contexto.codigo_cliente);
    acordo.setParam(QStringLiteral("CODIGO_REPRESENTANTE"), m_contexto.codigoRepresentante);
    acordo.setParam(QStringLiteral("SEQ_ESPECIE_COBRANCA"), numero(m_dm.CDS_Cobranca, QStringLiteral("ID_ESPECIE_COBRANCA")));
    acordo.setParam(QStringLiteral("SEQ_CONDICAO_PAGAMENTO"),
                    numero(m_dm.CDS_CondicaoPagamento, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
    acordo.setParam(QStringLiteral("ID_SECAO_COMERCIAL"), 0);
    acordo.open();
    acordo.first();
    // Without an agreement row numero gives 0 for all three, so the discounts of an earlier load
    // do not linger.
    vCondicaoDescontoValor = numero(acordo, QStringLiteral("CONDICAO_DESCONTO_VALOR"));
    vCondicaoDescontoAcrescer = numero(acordo, QStringLiteral("CONDICAO_DESCONTO_ACRESCER"));
    vCondicaoDescontoAcrescerFifo = numero(acordo, QStringLiteral("DESCONTO_ACRESCIDO_FIFO"));
}

void ListaPrecos::escolheCategoria()
{
    const double padrao = m_dm.buscaCategoriasPedido(m_contexto.codigoEmpresa,
                                                     numero(m_dm.CDS_Agente, QStringLiteral("CODIGO_REPRESENTANTE")),
                                                     m_contexto.codigo_cliente);
    // A new order takes the default category if there is one and leaves the lookup enabled. With
    // no default the hook is not called, and what is selected stays.
    if (!m_carga.edicao()) {
        if (padrao > 0 && categoriaDoPedido)
            categoriaDoPedido(padrao, false);
        return;
    }
    double categoria = padrao;
    if (m_carga.pedidoLocalizado()) {
        // The located order's own category replaces the default even when it is 0. With a default
        // of 3, an order without category and cat_pedido 7, the result is 7: the 0 falls through
        // to the test below and the 3 is not used again.
        const double doPedido = numero(m_dm.CDS_UltimasCompras, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
        if (doPedido != categoria)
            categoria = doPedido;
    }
    if (categoria == 0)
        categoria = m_contexto.cat_pedido;
    // In edit mode the hook is called even without a category. It then gets an empty QVariant, and
    // the lookup is disabled all the same.
    if (categoriaDoPedido)
        categoriaDoPedido(categoria > 0 ? QVariant(categoria) : QVariant(), true);
}

void ListaPrecos::gravaChave12()
{
    // Walks by row number through valueAt, so the list's current record does not move.
    data::DataSet &lista = m_dm.CDS_ConsultaPrecos;
    QList<qint64> produtos;
    {
        ControlesSuspensos suspensos(lista);
        const int campo = lista.field(QStringLiteral("SEQUENCIAL_PRODUTO")).index();
        produtos.reserve(lista.recordCount());
        for (int row = 0, n = lista.recordCount(); row < n; ++row) {
            qint64 chave = 0;
            if (chaveProduto(lista.valueAt(row, campo), chave))
                produtos.append(chave);
        }
    }
    // Cleared before the test for an empty list, so a load without products does not leave the
    // previous list's keys behind.
    db::LimpaClausulaIn(ChaveProdutosLista);
    if (produtos.isEmpty())
        return;
    data::Query q(m_dm.connection(), SqlInsereProdutosLista);
    q.bind(QStringLiteral("CHAVE"), ChaveProdutosLista);
    // The keys travel as one array literal, for example {10,20,35}, so the statement text does not
    // change with the size of the list.
    q.bind(QStringLiteral("PRODUTOS"), u'{' + listaChaves(produtos, QStringLiteral(",")) + u'}');
    q.exec();
}

QList<qint64> ListaPrecos::itensComprados()
{
    // Reopened on each call with the client and company of the call. Rows without a usable key are
    // skipped, and a repeated product is not removed here; filtraProdutos does that.
    data::DataSet &comprados = m_dm.Q_ItensComprados;
    comprados.close();
    comprados.setParam(QStringLiteral("CODIGO_CLIENTE"), m_contexto.codigo_cliente);
    comprados.setParam(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
    comprados.open();
    QList<qint64> produtos;
    const int campo = comprados.field(QStringLiteral("SEQUENCIAL_PRODUTO")).index();
    for (int row = 0, n = comprados.recordCount(); row < n; ++row) {
        qint64 chave = 0;
        if (chaveProduto(comprados.valueAt(row, campo), chave))
            produtos.append(chave);
    }
    return produtos;
}

void ListaPrecos::filtraProdutos(const FiltrosProdutos &caixas)
{
    data::DataSet &lista = m_dm.CDS_ConsultaPrecos;
    // The old filter goes off first, so products it was hiding can qualify again. With the "all"
    // box this is the whole work, and the list stays unfiltered.
    lista.setFiltered(false);
    if (caixas[CaixaFiltro::Todos] || !lista.isActive())
        return;

    // The set tells quickly whether a key is already in; the list keeps the order of arrival for
    // the filter text. A product reached through two boxes is therefore written once.
    QList<qint64> produtos;
    QSet<qint64> incluidos;
    auto inclui = [&](qint64 chave) {
        if (!incluidos.contains(chave)) {
            incluidos.insert(chave);
            produtos.append(chave);
        }
    };

    const bool pedidoAtual = caixas[CaixaFiltro::PedidoAtual];
    const bool promocoes = caixas[CaixaFiltro::Promocoes];
    const bool cortes = caixas[CaixaFiltro::Cortes];
    const bool ultimaCompra = caixas[CaixaFiltro::UltimaCompra];
    const int produto = lista.field(QStringLiteral("SEQUENCIAL_PRODUTO")).index();
    if (pedidoAtual || promocoes || cortes || ultimaCompra) {
        ControlesSuspensos suspensos(lista);
        const int quantidade = lista.field(QStringLiteral("QUANTIDADE")).index();
        const int promocao = lista.field(QStringLiteral("PROMOCOES")).index();
        const int corte = lista.field(QStringLiteral("CORTES")).index();
        const int qtdeUltima = lista.field(QStringLiteral("QUANTIDADE_ITEM_ULTIMA")).index();
        const int pesoUltima = lista.field(QStringLiteral("PESO_ITEM_ULTIMA")).index();
        QByteArray rascunho;
        // A numeric cell is read directly. Another kind goes through its QVariant, where a null or
        // a text that is no number converts to 0 and does not count as positive.
        auto positivo = [&](int row, int campo) {
            const data::Cell c = lista.cellAt(row, campo, rascunho);
            return c.kind == data::Cell::Number ? c.number > 0 : lista.valueAt(row, campo).toDouble() > 0;
        };
        // The boxes add up, they do not narrow each other: with current order and promotions
        // ticked, a row with quantity 0 and promotion 1 gets in through the promotion.
        for (int row = 0, n = lista.recordCount(); row < n; ++row) {
            if ((pedidoAtual && positivo(row, quantidade)) || (promocoes && positivo(row, promocao))
                || (cortes && positivo(row, corte))
                || (ultimaCompra && (positivo(row, qtdeUltima) || positivo(row, pesoUltima)))) {
                qint64 chave = 0;
                if (chaveProduto(lista.valueAt(row, produto), chave))
                    inclui(chave);
            }
        }
    }

    // Kept outside the block so that the never-bought box can reuse the answer when both boxes are
    // ticked. Together the two boxes bring in all the listed products that have a usable key.
    QList<qint64> comprados;
    if (caixas[CaixaFiltro::JaComprados]) {
        comprados = itensComprados();
        for (qint64 c : comprados)
            inclui(c);
    }
    if (caixas[CaixaFiltro::NuncaComprados]) {
        if (comprados.isEmpty())
            comprados = itensComprados();
        // "NOT SEQUENCIAL_PRODUTO IN (bought)": every listed product never bought.
        const QSet<qint64> jaComprados(comprados.cbegin(), comprados.cend());
        ControlesSuspensos suspensos(lista);
        for (int row = 0, n = lista.recordCount(); row < n; ++row) {
            qint64 chave = 0;
            if (chaveProduto(lista.valueAt(row, produto), chave) && !jaComprados.contains(chave))
                inclui(chave);
        }
    }

    lista.setFilter(filtroProdutos(produtos));
    lista.setFiltered(true);
}

void ListaPrecos::marcaItensNaLista()
{
    data::DataSet *itens = m_dm.CDS_Item;
    data::DataSet &lista = m_dm.CDS_ConsultaPrecos;
    if (!itens || !itens->isActive() || itens->isEmpty() || !lista.isActive())
        return;
    // The filter goes off for the copy because locate has to find rows that the boxes hide. Its
    // state is put back on both the normal and the failing path.
    const bool filtrada = lista.isFiltered();
    lista.setFiltered(false);
    // The product code of the current item, used to return to that item after the walk.
    const QVariant primeiro = itens->field(QStringLiteral("CODIGO_PRODUTO")).value();

    // Columns both datasets hold (the list's own calculated ones aside).
    QList<QPair<data::Field *, data::Field *>> comuns;
    for (data::Field *destino : lista.fields()) {
        if (destino->isCalculated())
            continue;
        if (data::Field *origem = itens->findField(destino->name()))
            comuns.append(qMakePair(origem, destino));
    }
    // A missing column and a null both count as campaign 0, so an item without campaign matches a
    // list row without one.
    auto campanha = [](const data::DataSet &ds) {
        const data::Field *f = ds.findField(QStringLiteral("ID_CAMPANHA_FIFO"));
        return f && !f->isNull() ? f->asDouble() : 0.0;
    };
    // A code held as text is searched as a number when it reads as one: "0012" becomes 12. Other
    // text is passed on unchanged.
    auto codigo = [](const QVariant &v) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : v;
    };

    itens->disableControls();
    lista.disableControls();
    try {
        for (itens->first(); !itens->eof(); itens->next()) {
            if (!lista.locate(QStringLiteral("CODIGO_PRODUTO"), codigo(itens->field(QStringLiteral("CODIGO_PRODUTO")).value())))
                continue;
            // A row loaded for another campaign holds that campaign's values, so it is dropped and
            // not overwritten. An item of campaign 4 against a row of campaign 0 removes the row.
            if (campanha(lista) != campanha(*itens)) {
                lista.deleteRecord();
                continue;
            }
            lista.edit();
            // Each column has its own try, so one that refuses its value does not stop the
            // remaining columns from being copied.
            for (const auto &[origem, destino] : comuns) {
                try {
                    destino->setValue(origem->value());
                } catch (const data::DataSetError &) {
                    // A column of another kind in the list (a product code
                    // that is not a number): the list keeps its own value.
                }
            }
            lista.post();
        }
    } catch (...) {
        // A row left in edit is cancelled before the filter returns, so the half-copied values are
        // not kept.
        if (lista.isEditing())
            lista.cancel();
        lista.setFiltered(filtrada);
        lista.enableControls();
        itens->enableControls();
        throw;
    }
    // The filter comes back while notifications are still off, so the grid is told once, about the
    // finished list.
    lista.setFiltered(filtrada);
    lista.enableControls();
    itens->locate(QStringLiteral("CODIGO_PRODUTO"), primeiro);
    itens->enableControls();
}

} // namespace orvex::sales
