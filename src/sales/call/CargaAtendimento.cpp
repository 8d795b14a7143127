/*
 * Opens the datasets of a call in dependency order and records in cabecalho what the header
 * selects and enables. The profile step comes first, because it locates the altered order in
 * CDS_UltimasCompras and the later steps read that row for the table, condition and category. The
 * call data then choose the price table and payment condition, open the order and put it in insert
 * or edit. State is shared through the data module's cursors and the context, so moving a cursor
 * or reordering two opens changes what later steps read.
 */
#include "sales/call/CargaAtendimento.h"

#include "sales/module/TDMTelemarketing.h"
#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"

namespace orvex::sales {

namespace {

const QString SqlPermissoes = QStringLiteral(
    " SELECT i.permissao_full, i.permissao_cadastro FROM orvex_ven.setup_entidade S, orvex_ven.item_setup_entidade i"
    " WHERE UPPER(S.username) = UPPER(:USUARIO) AND s.id_setup_entidade = i.id_setup_entidade"
    " AND i.id_tipo_entidade = 1");

// The scratch-list keys: the client of the credit data, and the client or
// its head-office group for the charts.
constexpr int ChaveDadosCredito = 1;
constexpr int ChaveGraficos = 19;

// Reads the row the cursor is on, so callers position the dataset first. A closed or empty
// dataset, an absent column and a null all give 0, which the callers take as "no key".
double numero(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || ds.isEmpty())
        return 0;
    const data::Field *f = ds.findField(campo);
    return f && !f->isNull() ? f->asDouble() : 0;
}

// Reopening loses the cursor position, so a locate has to come after this call.
void abre(data::DataSet &ds, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    ds.close();
    for (const auto &[nome, valor] : params)
        ds.setParam(QString::fromLatin1(nome), valor);
    ds.open();
}

// Turns the "0 is none" of the numeric keys into the null that a lookup shows as nothing selected:
// 12 stays 12, 0 becomes null.
QVariant chave(double valor)
{
    return valor > 0 ? QVariant(valor) : QVariant();
}

} // namespace

const QString CargaAtendimento::MensagemSemAgente =
    QStringLiteral("O usuário que está operando o Sistema necessita ser um Agente de Vendas! ");
const QString CargaAtendimento::LegendaSemTabela = QStringLiteral("Selecione a tabela de preco...");
const QString CargaAtendimento::LegendaSemCondicao = QStringLiteral("Selecione a condição de pagamento...");

CargaAtendimento::CargaAtendimento(TDMTelemarketing &dm, ContextoAtendimento &contexto)
    : m_dm(dm)
    , m_contexto(contexto)
{
}

void CargaAtendimento::setQueryState(const QString &vQueryState, double vSequencialPedidoEdicao)
{
    // The mode itself is kept in the module, where edicao() reads it back, so this has to run
    // before carrega().
    if (vQueryState == u"Edit")
        SequencialPedidoEdicao = vSequencialPedidoEdicao;
    m_dm.Query_State = vQueryState;
}

bool CargaAtendimento::edicao() const
{
    return m_dm.Query_State == u"Edit";
}

void CargaAtendimento::lePermissoes()
{
    data::Query q(m_dm.connection(), SqlPermissoes);
    q.bind(QStringLiteral("USUARIO"), db::UsuarioAtual());
    q.exec();
    // Looks at the first row only; either column at 1 grants the permission, and a login without
    // rows gets none.
    permissao_cadastro = q.rowCount() > 0
        && (q.value(0, QStringLiteral("permissao_full")).toDouble() == 1
            || q.value(0, QStringLiteral("permissao_cadastro")).toDouble() == 1);
    const QVariant libera = db::BuscaValor(QStringLiteral("ORVEX_RH.FUNCIONARIO"),
                                           QStringLiteral("NVL(PERMITE_LIBERAR_PRECO_VENDA,0)"),
                                           QStringLiteral("USERNAME"), db::UsuarioAtual());
    vPERMITE_LIBERAR_PRECO_VENDA = !libera.isNull() && libera.toString() == u"1";
}

double CargaAtendimento::pedidoAlterado(const char *campo) const
{
    // Without the flag, an order that was not located would yield the columns of whichever other
    // order the cursor is on.
    return m_pedidoLocalizado ? numero(m_dm.CDS_UltimasCompras, QString::fromLatin1(campo)) : 0;
}

double CargaAtendimento::representanteAgente() const
{
    return numero(m_dm.CDS_Agente, QStringLiteral("CODIGO_REPRESENTANTE"));
}

void CargaAtendimento::carregaPerfilCliente()
{
    // Cleared before the open, so that a new order, or an open that throws, does not keep the
    // result of the previous load.
    m_pedidoLocalizado = false;
    abre(m_dm.CDS_UltimasCompras,
         {{"CODIGO_CLIENTE", cliente()}, {"QTD", 10}, {"SEQUENCIAL_PEDIDO", SequencialPedidoEdicao}});
    if (SequencialPedidoEdicao > 0)
        m_pedidoLocalizado = m_dm.CDS_UltimasCompras.locate(QStringLiteral("SEQUENCIAL_PEDIDO"), SequencialPedidoEdicao);

    abre(m_dm.CDS_Financeiro, {{"CODIGO_CLIENTE", cliente()}, {"CODIGO_EMPRESA", empresa()}});
    abre(m_dm.CDS_logoTipoAnaliseCredito, {{"CODIGO_CLIENTE", cliente()}});
    cabecalho.logoVisivel = !m_dm.CDS_logoTipoAnaliseCredito.isEmpty();
    abre(m_dm.CDS_FinanceiroRede, {{"CODIGO_CLIENTE", cliente()}, {"CODIGO_EMPRESA", empresa()}});

    abre(m_dm.CDS_TitulosReceber,
         {{"CODIGO_CLIENTE", cliente()}, {"LIQUIDADOS", liquidados ? 1 : 0}, {"ABERTOS", abertos ? 1 : 0}});

    chama(legendasLimiteCredito);

    // Emptied before filling, otherwise the clients of an earlier profile would stay in the
    // charts.
    db::LimpaClausulaIn(ChaveGraficos);
    // The group counts only with a head-office CGC filled in and the limit not ignored. If
    // Q_MatrizFilial returns three clients, key 19 gets three rows; in the other branch it gets
    // just the call's client.
    if (!m_contexto.cgc_matriz.trimmed().isEmpty() && IgnorarLimiteCreditoMatriz != 1) {
        abre(m_dm.Q_MatrizFilial, {{"CGC", m_contexto.cgc}, {"CGC_MATRIZ", m_contexto.cgc_matriz}});
        for (m_dm.Q_MatrizFilial.first(); !m_dm.Q_MatrizFilial.eof(); m_dm.Q_MatrizFilial.next())
            db::InsereClausulaIn(ChaveGraficos, m_dm.Q_MatrizFilial.field(QStringLiteral("CODIGO_CLIENTE")).asDouble());
    } else {
        db::InsereClausulaIn(ChaveGraficos, cliente());
    }

    // The credit data read the client under key 1, which nothing else of the
    // call fills: without this they showed nobody, or the client of another
    // profile opened in this session.
    db::LimpaClausulaIn(ChaveDadosCredito);
    // Has to be written before CDS_DadosCredito opens: that open passes no parameter and finds its
    // client through this list alone.
    db::InsereClausulaIn(ChaveDadosCredito, cliente());
    abre(m_dm.CDS_DadosCredito, {});
    abre(m_dm.CDS_Bloqueio, {{"CODIGO_CLIENTE", cliente()}});
    abre(m_dm.CDS_Ocorrencias, {{"CODIGO_CLIENTE", cliente()}});
    abre(m_dm.CDS_BO, {{"CODIGO_CLIENTE", cliente()}});
    abre(m_dm.CDS_Cliente, {{"CODIGO_CLIENTE", cliente()}, {"CODIGO_EMPRESA", empresa()}});

    cabecalho.nomeCliente = m_contexto.descNomeCliente;
}

void CargaAtendimento::carregaDadosAtendimento()
{
    try {
        carregaDadosAtendimentoEmOrdem();
    } catch (...) {
        // The abort for a missing agent passes through here too. Cancelling releases an order left
        // in insert or edit, and the bare rethrow keeps the exception's type for the caller.
        if (m_dm.CDS_Pedido.isEditing())
            m_dm.CDS_Pedido.cancel();
        throw;
    }
}

// With variation 1, "P" sets only the mix flag and "I" only the per-item flag. Any other
// variation, or null, clears both, which is how the caller resets them when no table is selected.
void CargaAtendimento::defineQtdeNegociada(const QVariant &variacaoUnidadeVendida, const QVariant &tipoQtdeNegociada)
{
    const bool variacao = variacaoUnidadeVendida.toDouble() == 1;
    vExibirQtdeNegociadaMixProduto = variacao && tipoQtdeNegociada.toString() == u"P";
    vQtdeNegociadaPorItem = variacao && tipoQtdeNegociada.toString() == u"I";
}

void CargaAtendimento::carregaDadosAtendimentoEmOrdem()
{
    ultimaTabelaSelecionada = 0;
    ultimaCategoriaSelecionada = 0;
    ultimaCondicaoPagamentoSelecionada = 0;
    ultimaCampanhaSelecionada = 0;
    const bool editando = edicao();

    abre(m_dm.cds_parametro, {{"CODIGO_EMPRESA", empresa()}});
    abre(m_dm.Q_ParametrosVendas, {{"CODIGO_EMPRESA", empresa()}});

    abre(m_dm.CDS_Agente, {{"CODIGO_CLIENTE", cliente()}});
    // Tested before the header is filled or the order opened; Abort() throws, so nothing below
    // runs.
    if (m_dm.CDS_Agente.isEmpty()) {
        Dialogs::error(MensagemSemAgente);
        Abort();
    }
    cabecalho.agente = chave(m_contexto.codigoRepresentante);
    // Positions the cursor that representanteAgente() reads later for the category and charge
    // lookups.
    m_dm.CDS_Agente.locate(QStringLiteral("CODIGO_REPRESENTANTE"), m_contexto.codigoRepresentante);
    cabecalho.agenteHabilitado = !editando;

    // With 12 on the altered order and tab_preco 7, the result is 12. A new order, an order not
    // located or one without a table falls back to 7.
    ultimaTabelaSelecionada = editando ? pedidoAlterado("SEQUENCIAL_TABELA_PRECO") : 0;
    if (ultimaTabelaSelecionada == 0)
        ultimaTabelaSelecionada = m_contexto.tab_preco;
    m_dm.ConsultaTabelaPreco(cliente(), m_contexto.codigoRepresentante,
                             numero(m_dm.Q_ParametrosVendas, QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")), empresa(),
                             ultimaTabelaSelecionada);

    // The first table (released, in "Insert") that has payment conditions
    // for the client.
    data::DataSet &tabelas = m_dm.cds_tabelapreco;
    bool achou = false;
    for (tabelas.first(); !tabelas.eof(); tabelas.next()) {
        if (!editando && tabelas.field(QStringLiteral("SITUACAO")).asString() != u"L")
            continue;
        // Reopened for each candidate table. On the break, both cursors matter: the conditions
        // belong to the table found, and cds_tabelapreco still stands on its row.
        abre(m_dm.CDS_CondicaoPagamento, {{"CODIGO_EMPRESA", empresa()}, {"CODIGO_CLIENTE", cliente()},
                                          {"numero_tabela", tabelas.field(QStringLiteral("NUMERO_TABELA")).value()}});
        if (!m_dm.CDS_CondicaoPagamento.isEmpty()) {
            achou = true;
            break;
        }
    }
    // Taken now because the locate below moves the cursor away from the row where the loop
    // stopped.
    const QVariant linhaDaParada = achou ? tabelas.field(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value() : QVariant();
    if (achou) {
        if (editando) {
            // The altered order's own condition wins over the context's; if both are 0 the lookup
            // stays blank. A new order takes the first condition of the list instead.
            double condicao = pedidoAlterado("SEQUENCIAL_CONDICAO_PAGAMENTO");
            if (condicao == 0)
                condicao = m_contexto.cond_pagamento;
            cabecalho.condicao = chave(condicao);
            m_dm.CDS_CondicaoPagamento.locate(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao);
        } else {
            m_dm.CDS_CondicaoPagamento.first();
            cabecalho.condicao = m_dm.CDS_CondicaoPagamento.field(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value();
        }
        cabecalho.condicaoHabilitada = !editando;
    }
    ultimaCondicaoPagamentoSelecionada = cabecalho.condicao.toDouble();

    cabecalho.tabelaHabilitada = true;
    cabecalho.categoriaHabilitada = true;
    // Editing keeps the order's table even when the loop stopped on another row.
    cabecalho.tabela = editando ? chave(ultimaTabelaSelecionada) : linhaDaParada;
    // The lookup shows a key only when its list holds it.
    const bool tabelaNaLista = !cabecalho.tabela.isNull()
        && tabelas.locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), cabecalho.tabela);
    if (!tabelaNaLista)
        cabecalho.tabela = QVariant();
    ultimaTabelaSelecionada = cabecalho.tabela.toDouble();
    // Both hooks run once the table and condition are settled, so they can rely on cabecalho and
    // the ultima fields for them.
    chama(carregaCampanhasFIFO);
    chama(carregaListaPrecos);

    // Reads the row that the successful locate above has just made current.
    if (tabelaNaLista)
        defineQtdeNegociada(tabelas.field(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).value(),
                            tabelas.field(QStringLiteral("TIPO_QTDE_NEGOCIADA")).value());
    else
        defineQtdeNegociada({}, {});
    chama(configuraBandas);

    abre(m_dm.Q_ParametroVenda, {{"CODIGO_EMPRESA", empresa()}});
    // Has to be open before abreQuerys(), which takes the order's client from it.
    abre(m_dm.CDS_ClientePedido, {{"CODIGO_CLIENTE", cliente()}, {"PEDIDO", QStringLiteral("N")},
                                  {"ATENDIMENTO", QStringLiteral("S")}});
    TelemarketingPedidoAtendimento = true;
    cabecalho.campanhaHabilitada = true;

    abreQuerys();

    double categoria = m_dm.buscaCategoriasPedido(empresa(), representanteAgente(), cliente());
    if (editando) {
        // With 4 as the company's first category and 9 on the order, 9 is selected; an order
        // without a category keeps 4.
        const double doPedido = pedidoAlterado("SEQUENCIAL_CATEGORIA_PEDIDO");
        if (doPedido > 0 && doPedido != categoria)
            categoria = doPedido;
        cabecalho.categoriaHabilitada = false;
        cabecalho.campanhaHabilitada = false;
    }
    cabecalho.categoria = chave(categoria);
    if (categoria > 0)
        m_dm.CDS_Categoria.locate(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), categoria);

    // The table is asked for first: with both missing, only its caption shows.
    if (cabecalho.tabela.isNull())
        cabecalho.legendaProdutos = LegendaSemTabela;
    else if (cabecalho.condicao.isNull())
        cabecalho.legendaProdutos = LegendaSemCondicao;
    else
        cabecalho.legendaProdutos.clear();
    // With the table and the condition both chosen the list is already
    // loaded: it shows at once and the agent types into it, instead of
    // closing a lookup first to reveal it.
    cabecalho.gradeProdutosVisivel = cabecalho.legendaProdutos.isEmpty();

    // Relies on abreQuerys() having opened the order. CDS_Item and DTS_Item are switched together
    // so that code and bound controls work on the same items.
    if (editando) {
        m_dm.CDS_Pedido.edit();
        m_dm.CDS_Item = &m_dm.CDS_ItemPedidoEdicao;
        m_dm.DTS_Item = &m_dm.CDS_ItemPedidoEdicao;
        cabecalho.quantidadePrevista = m_dm.CDS_Pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).value();
    } else {
        m_dm.CDS_Pedido.insert();
        m_dm.CDS_Item = &m_dm.CDS_TempItemPedido;
        m_dm.DTS_Item = &m_dm.CDS_TempItemPedido;
    }

    ultimaCategoriaSelecionada = cabecalho.categoria.toDouble();
    // Nothing in this loading assigns the campaign, so this is 0 unless a hook or the form has
    // filled it.
    ultimaCampanhaSelecionada = cabecalho.campanha.toDouble();
}

void CargaAtendimento::abreQuerys()
{
    const double clientePedido = numero(m_dm.CDS_ClientePedido, QStringLiteral("CODIGO_CLIENTE"));
    double pedido = 0;
    if (edicao()) {
        // An order that is not among the rows of CDS_UltimasCompras is still opened, by the number
        // given to setQueryState(). A new order passes 0.
        pedido = pedidoAlterado("SEQUENCIAL_PEDIDO");
        if (pedido == 0)
            pedido = SequencialPedidoEdicao;
    }
    abre(m_dm.CDS_Pedido,
         {{"CODIGO_EMPRESA", empresa()}, {"CODIGO_CLIENTE", clientePedido}, {"SEQUENCIAL_PEDIDO", pedido}});

    abre(m_dm.Q_UltimoPedido, {{"CODIGO_EMPRESA", empresa()}, {"CODIGO_CLIENTE", cliente()}});
    abre(m_dm.Q_ParametrosVendas, {{"CODIGO_EMPRESA", empresa()}});
    abre(m_dm.Q_Parametros, {{"CODIGO_EMPRESA", empresa()}});
    abre(m_dm.CDS_LocalEntrega, {{"CODIGO_CLIENTE", cliente()}});

    const double condicao = cabecalho.condicao.toDouble();
    const double buscaEspecie = numero(m_dm.Q_ParametrosVendas, QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA"));
    // Uses the condition chosen in the header and the category of the order just opened, so it has
    // to follow both. An order opened without rows passes category 0, and a parameter of 0 skips
    // the search.
    const double especie = buscaEspecie != 0
        ? m_dm.buscaEspecieCobrancaPadrao(empresa(), cliente(),
                                          numero(m_dm.CDS_Pedido, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")), condicao)
        : 0;
    abre(m_dm.CDS_Cobranca, {{"CODIGO_CLIENTE", cliente()}, {"CODIGO_REPRESENTANTE", representanteAgente()},
                             {"SEQUENCIAL_CONDICAO_PAGAMENTO", condicao}, {"ID_ESPECIE_COBRANCA", especie}});

    abre(m_dm.CDS_LocalEntrega, {{"CODIGO_CLIENTE", cliente()}});
    abre(m_dm.CDS_Cliente, {{"CODIGO_CLIENTE", cliente()}, {"CODIGO_EMPRESA", empresa()}});
    abre(m_dm.Q_ParametrosCallCenter, {{"codigo_empresa", empresa()}});
    abre(m_dm.Q_TabelaCliente, {{"CODIGO_CLIENTE", cliente()}});

    // Only 1 locks the charge kind. Another non-zero value still searches the default but lets the
    // agent change it.
    cabecalho.especieCobrancaHabilitada = buscaEspecie != 1;
}

bool CargaAtendimento::agenteEscolhido(const QVariant &chave)
{
    const double agente = chave.isNull() ? 0 : chave.toDouble();
    // Closing the lookup without a real change leaves the context alone and avoids reloading the
    // campaigns: with agent 15 in the call, null, 0 and 15 return false, while 22 is stored.
    if (agente <= 0 || agente == m_contexto.codigoRepresentante)
        return false;
    m_contexto.codigoRepresentante = agente;
    cabecalho.agente = agente;
    chama(carregaCampanhasFIFO);
    return true;
}

void CargaAtendimento::carrega()
{
    // Must precede the call data: it sets the located-order flag that pedidoAlterado() depends on.
    // An exception in either step keeps the two hooks below from running on a half-loaded call.
    carregaPerfilCliente();
    carregaDadosAtendimento();
    chama(carregaCabecalhoPedido);
    chama(carregaItensPedido);
}

} // namespace orvex::sales
