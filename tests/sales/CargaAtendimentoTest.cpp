// Loading a call on the data module: the profile, the header lookups in
// "Insert" and "Edit", the keys of the scratch lists, and the rules the call
// screen applies (toolbar, permissions, columns, summary tab, clock).
#include "CallFixture.h"

#include "core/EAbort.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"
#include "sales/call/CargaAtendimento.h"
#include "sales/call/RegrasTelaAtendimento.h"
#include "sales/call/RelogioAtendimento.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;
using sales::CargaAtendimento;

namespace {

// Client 500 has three tables of its own: 1 blocked, 2 released without
// conditions ('CA' with none), 3 released with conditions 1 (principal)
// and 2. Order 50 was taken on table 3, condition 2, category 1.
class CargaAtendimentoTest : public CallTest {
protected:
    // Order matters here: the base fixture is set up first, the rows go in before any load can
    // look for them, and contexto is filled before carga is built on it. Table 3 alone gets
    // condition rows, and order 50 takes condition 2, so a test can tell the order's own condition
    // from the principal one (1) that an insert picks.
    void SetUp() override
    {
        CallTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
  variacao_unidade_vendida, tipo_qtde_negociada) VALUES
  (1, 1, 'Bloqueada', 1, 'UN', 0, NULL), (2, 2, 'Sem condicao', 1, 'CA', 0, NULL), (3, 3, 'Mix', 1, 'CA', 1, 'P');
INSERT INTO orvex_ven.ocorrencia_tabela_preco (sequencial_tabela_preco, data, situacao) VALUES (1, '2024-05-01', 'B');
INSERT INTO orvex_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento) VALUES (3, 1), (3, 2);
INSERT INTO orvex_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco) VALUES (500, 1), (500, 2), (500, 3);
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido, situacao, data_emissao,
  quantidade_prevista) VALUES (50, 1, 500, 7, 3, 2, 1, 'E', '2024-05-10', 100);
)SQL"));
        contexto = contextoCliente500();
        // carga works on this same contexto and keeps no copy of its own: a test may change
        // cgc_matriz or tab_preco after this point and the next load sees it, and agenteEscolhido
        // writes the new agent back into it.
        carga = std::make_unique<CargaAtendimento>(*dm, contexto);
    }

    // Runs a whole load in the order the loader needs: the mode first, because both later steps
    // run under it, then the client's profile, then the header and the order. Pass 0 as the order
    // for "Insert". Tests that expect the last step to throw make the three calls themselves, so
    // that a throw from an earlier step is not mistaken for the expected one.
    void carregaEm(const QString &modo, double pedido)
    {
        carga->setQueryState(modo, pedido);
        carga->carregaPerfilCliente();
        carga->carregaDadosAtendimento();
    }

    // Returns the numbers stored under one key of the scratch list. They are sorted in the query,
    // so a comparison does not depend on insertion order, and a key without rows gives an empty
    // list. Duplicates are kept, so a key filled twice without clearing would show.
    QList<double> chave(int k)
    {
        data::Query q(conn, QStringLiteral("SELECT numero FROM orvex.clausula_in WHERE chave = :K ORDER BY numero"));
        q.bind(QStringLiteral("K"), k);
        q.exec();
        QList<double> r;
        for (int i = 0; i < q.rowCount(); ++i)
            r << q.value(i, 0).toDouble();
        return r;
    }

    // Collects the messages the code raises. take() hands them over and empties the list, which is
    // why loops can expect exactly one message in each round.
    ScriptedDialogs dialogs;
    // Declared before carga so that it is destroyed after it; carga refers to this object for its
    // whole life.
    sales::ContextoAtendimento contexto;
    std::unique_ptr<CargaAtendimento> carga;
};

TEST_F(CargaAtendimentoTest, SetQueryStateKeepsTheModeAndTheOrderOfEdit)
{
    const struct { QString modo; double pedido; double esperado; } casos[] = {
        {QStringLiteral("Edit"), 1234, 1234},
        {QStringLiteral("Insert"), 0, 0},
    };
    for (const auto &c : casos) {
        // Each case gets a fresh loader, but dm is shared, so Query_State has to be overwritten by
        // the second case: "Edit" must not survive into the "Insert" round.
        CargaAtendimento nova(*dm, contexto);
        nova.setQueryState(c.modo, c.pedido);
        EXPECT_EQ(nova.SequencialPedidoEdicao, c.esperado) << c.modo.toStdString();
        EXPECT_EQ(dm->Query_State, c.modo);
        EXPECT_EQ(nova.edicao(), c.modo == u"Edit");
    }
}

TEST_F(CargaAtendimentoTest, InsertStopsOnTheFirstReleasedTableWithConditions)
{
    // Tables 1 and 2 come first by number but have no conditions, and table 1 is blocked as well,
    // so the search has to go on to table 3.
    carregaEm(QStringLiteral("Insert"), 0);
    const auto &cab = carga->cabecalho;
    EXPECT_EQ(cab.tabela.toDouble(), 3);
    EXPECT_EQ(cab.condicao.toDouble(), 1);  // the principal condition
    EXPECT_TRUE(cab.tabelaHabilitada);
    EXPECT_TRUE(cab.condicaoHabilitada);
    EXPECT_TRUE(cab.categoriaHabilitada);
    EXPECT_TRUE(cab.agenteHabilitado);
    EXPECT_TRUE(cab.campanhaHabilitada);
    EXPECT_EQ(cab.agente.toDouble(), 7);
    EXPECT_EQ(cab.categoria.toDouble(), 1);
    EXPECT_EQ(cab.legendaProdutos, QString());
    EXPECT_TRUE(cab.gradeProdutosVisivel);  // nothing missing: the list shows at once
    // The last selections must agree with the header right after the load: 3, 1 and 1 here, the
    // same values as tabela, condicao and categoria.
    EXPECT_EQ(carga->ultimaTabelaSelecionada, 3);
    EXPECT_EQ(carga->ultimaCondicaoPagamentoSelecionada, 1);
    EXPECT_EQ(carga->ultimaCategoriaSelecionada, 1);
    EXPECT_TRUE(carga->TelemarketingPedidoAtendimento);
    // Table 3 negotiates the quantity for the whole order.
    EXPECT_TRUE(carga->vExibirQtdeNegociadaMixProduto);
    // The two quantity flags exclude each other. Table 3 has variacao_unidade_vendida 1 and type
    // 'P', which sets the mix flag; type 'I' would set this one instead.
    EXPECT_FALSE(carga->vQtdeNegociadaPorItem);
    // In an insert the current items are the temporary set; in an edit CDS_Item and DTS_Item point
    // to CDS_ItemPedidoEdicao. Both pointers have to move together.
    EXPECT_EQ(dm->CDS_Item, &dm->CDS_TempItemPedido);
    EXPECT_EQ(dm->DTS_Item, &dm->CDS_TempItemPedido);
    EXPECT_EQ(dm->CDS_Pedido.state(), data::DataSet::State::Insert);
    EXPECT_EQ(dm->cds_tabelapreco.field(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asDouble(), 3);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(CargaAtendimentoTest, WithoutATableOrAConditionTheProductPanelSaysWhatIsMissing)
{
    // Nothing released has conditions: no table.
    db.exec(QStringLiteral("DELETE FROM orvex_ven.tabela_preco_condicao"));
    carregaEm(QStringLiteral("Insert"), 0);
    EXPECT_TRUE(carga->cabecalho.tabela.isNull());
    // A missing table is null in the header but 0 in the last selection, so the two cannot be
    // compared without converting.
    EXPECT_EQ(carga->ultimaTabelaSelecionada, 0);
    EXPECT_EQ(carga->cabecalho.legendaProdutos, CargaAtendimento::LegendaSemTabela);
    EXPECT_EQ(carga->cabecalho.legendaProdutos, QStringLiteral("Selecione a tabela de preco..."));

    // An order without a condition, and none in the desk: no condition.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.tabela_preco_condicao (sequencial_tabela_preco,"
                           " sequencial_condicao_pagamento) VALUES (3, 1);"
                           "UPDATE orvex_ven.pedido SET sequencial_condicao_pagamento = NULL"));
    // The first load left a new order pending in CDS_Pedido. It is dropped here so that the edit
    // starts from a set with no open insert.
    dm->CDS_Pedido.cancel();
    carregaEm(QStringLiteral("Edit"), 50);
    EXPECT_EQ(carga->cabecalho.tabela.toDouble(), 3);
    // Table 3 has condition 1 again, yet the edit does not pick it: the fallback to the principal
    // condition belongs to the insert, and an order stored without a condition stays without one.
    EXPECT_TRUE(carga->cabecalho.condicao.isNull());
    EXPECT_EQ(carga->cabecalho.legendaProdutos, QStringLiteral("Selecione a condição de pagamento..."));
}

TEST_F(CargaAtendimentoTest, EditStartsFromTheStoredOrder)
{
    contexto.tab_preco = 1;  // a desk value the order's own values win over
    carregaEm(QStringLiteral("Edit"), 50);
    const auto &cab = carga->cabecalho;
    EXPECT_TRUE(carga->pedidoLocalizado());
    EXPECT_EQ(cab.tabela.toDouble(), 3);
    // Condition 2 comes from the stored order; an insert on the same table would have given the
    // principal condition, 1.
    EXPECT_EQ(cab.condicao.toDouble(), 2);
    EXPECT_EQ(cab.categoria.toDouble(), 1);
    // An edit locks agent, category, campaign and condition and leaves the table open, whereas an
    // insert opens all five.
    EXPECT_FALSE(cab.agenteHabilitado);
    EXPECT_FALSE(cab.categoriaHabilitada);
    EXPECT_FALSE(cab.campanhaHabilitada);
    EXPECT_FALSE(cab.condicaoHabilitada);
    EXPECT_TRUE(cab.tabelaHabilitada);
    EXPECT_EQ(cab.quantidadePrevista.toDouble(), 100);
    EXPECT_EQ(dm->CDS_Item, &dm->CDS_ItemPedidoEdicao);
    EXPECT_EQ(dm->DTS_Item, &dm->CDS_ItemPedidoEdicao);
    EXPECT_EQ(dm->CDS_Pedido.state(), data::DataSet::State::Edit);
    EXPECT_EQ(dm->CDS_Pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO")).asDouble(), 50);
    // The toolbar takes its mode from edicao(), so an order loaded for editing cannot be
    // registered a second time from the call tab. The cut parameter is 0 here and plays no part in
    // this flag.
    EXPECT_FALSE(sales::organizaBarraFerramentas(sales::AbaAtendimento::Atendimento, carga->edicao(), 0)
                     .registrarHabilitado);
}

TEST_F(CargaAtendimentoTest, AnOrderWithoutATableFallsBackToTheDesksTable)
{
    // With the order's own table gone, the desk's table 3 is used. In the previous test the desk
    // held table 1 and lost to the order, so the precedence is order first, desk second.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET sequencial_tabela_preco = NULL WHERE sequencial_pedido = 50"));
    contexto.tab_preco = 3;
    carregaEm(QStringLiteral("Edit"), 50);
    EXPECT_EQ(carga->cabecalho.tabela.toDouble(), 3);
    EXPECT_EQ(carga->ultimaTabelaSelecionada, 3);
}

TEST_F(CargaAtendimentoTest, AClientWithoutAnAgentStopsTheLoading)
{
    // The client's link to an agent is removed before the load, so the profile still loads and the
    // header step is the one that stops.
    db.exec(QStringLiteral("DELETE FROM orvex_fin.cliente_representante"));
    carga->setQueryState(QStringLiteral("Insert"), 0);
    carga->carregaPerfilCliente();
    // EAbort ends the load after the message has been shown, so callers must let it pass without
    // showing a second one.
    EXPECT_THROW(carga->carregaDadosAtendimento(), EAbort);
    const auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(mensagens[0].text, QStringLiteral("O usuário que está operando o Sistema necessita ser um Agente de Vendas! "));
    // The check comes before any state is changed: no order is opened, the call flag stays off and
    // CDS_Item is still null. Moving the agent check further down would leave a half-open order
    // behind.
    EXPECT_FALSE(dm->CDS_Pedido.isEditing());
    EXPECT_FALSE(carga->TelemarketingPedidoAtendimento);
    EXPECT_EQ(dm->CDS_Item, nullptr);
    // The profile loaded before stays.
    EXPECT_TRUE(dm->CDS_Cliente.isActive());
}

TEST_F(CargaAtendimentoTest, AnErrorWhileLoadingCancelsThePendingOrder)
{
    // A reload that fails finds the order of the first load still in insert.
    carga->setQueryState(QStringLiteral("Insert"), 0);
    carga->carregaPerfilCliente();
    carga->carregaDadosAtendimento();
    // Without this precondition the last check would pass even if the failed load cancelled
    // nothing, because the order would never have been open.
    ASSERT_TRUE(dm->CDS_Pedido.isEditing());
    // Dropping the table makes the second load fail inside the database, after a first load that
    // worked. The exception type is left open; what counts is that the pending order is cancelled
    // on the way out.
    db.exec(QStringLiteral("DROP TABLE orvex_ven.tabela_preco_condicao CASCADE"));
    EXPECT_ANY_THROW(carga->carregaDadosAtendimento());
    EXPECT_FALSE(dm->CDS_Pedido.isEditing());
}

TEST_F(CargaAtendimentoTest, HeadOfficeGroupUnderKey19AndTheClientUnderKey1)
{
    // Client 601 shares the head office number used in the cases, so it joins 500 and 600 in the
    // group. Client 700 has no head office and serves as the stranger left under key 1.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, cgc_matriz, codigo_situacao)"
        " VALUES (601, 'Outra Filial', 'J', '44444444000144', '33333333000133', 1),"
        "        (700, 'Sem rede', 'J', '55555555000155', NULL, 1)"));
    struct Caso { const char *nome; QString matriz; int ignorar; QList<double> grupo; };
    const Caso casos[] = {
        {"head office", QStringLiteral("33333333000133"), 0, {500, 600, 601}},
        {"ignore head office", QStringLiteral("33333333000133"), 1, {500}},
        {"no head office", QString(), 0, {500}},
    };
    for (const Caso &c : casos) {
        // Another client's profile left its client under key 1.
        db::LimpaClausulaIn(1);
        // Key 1 now holds 700. The profile has to replace it, not add to it: otherwise the list
        // would read {500, 700} and the credit data could hold more than the one row for client
        // 500.
        db::InsereClausulaIn(1, 700.0);
        contexto.cgc_matriz = c.matriz;
        carga->IgnorarLimiteCreditoMatriz = c.ignorar;
        carga->carregaPerfilCliente();
        // Key 19 takes the whole group unless the head office is ignored or absent; key 1 holds
        // the client alone in all three cases.
        EXPECT_EQ(chave(19), c.grupo) << c.nome;
        EXPECT_EQ(chave(1), QList<double>{500}) << c.nome;
        ASSERT_EQ(dm->CDS_DadosCredito.recordCount(), 1) << c.nome;
        EXPECT_EQ(dm->CDS_DadosCredito.field(QStringLiteral("CODIGO_CLIENTE")).asDouble(), 500) << c.nome;
    }
    EXPECT_EQ(carga->cabecalho.nomeCliente, QStringLiteral("Bom Preco"));
}

TEST_F(CargaAtendimentoTest, AnotherAgentChosenInTheHeaderBecomesTheCallsAgent)
{
    int campanhas = 0;
    // Counts how often the campaigns are reloaded. The reload is expected once per real change of
    // agent and not at all otherwise.
    carga->carregaCampanhasFIFO = [&] { ++campanhas; };
    // The cases build on each other through contexto. Agent 7 is already set, so 7 changes
    // nothing; null and 0 are no choice and keep 7; 8 is a change; 8 again is not. The reload
    // count therefore goes 0, 0, 0, 1, 1.
    const struct { QVariant chave; bool muda; double agente; } casos[] = {
        {7.0, false, 7}, {QVariant(), false, 7}, {0.0, false, 7}, {8.0, true, 8}, {8.0, false, 8},
    };
    int esperadas = 0;
    for (const auto &c : casos) {
        EXPECT_EQ(carga->agenteEscolhido(c.chave), c.muda) << c.chave.toDouble();
        esperadas += c.muda ? 1 : 0;
        EXPECT_EQ(contexto.codigoRepresentante, c.agente);
        EXPECT_EQ(campanhas, esperadas);
    }
}

TEST_F(CargaAtendimentoTest, RegistrationPermissionOfTheLogin)
{
    struct Caso { const char *nome; int full; int cadastro; bool linha; bool esperado; };
    const Caso casos[] = {
        {"full", 1, 0, true, true}, {"cadastro", 0, 1, true, true},
        {"neither", 0, 0, true, false}, {"no row", 0, 0, false, false},
    };
    db.exec(QStringLiteral("INSERT INTO orvex_ven.tipo_entidade VALUES (1, 'Cliente'), (2, 'Fornecedor')"));
    for (const Caso &c : casos) {
        // Items are deleted before their setup row, and each case starts from empty tables; "no
        // row" stays that way and must give no permission.
        db.exec(QStringLiteral("DELETE FROM orvex_ven.item_setup_entidade; DELETE FROM orvex_ven.setup_entidade;"));
        if (c.linha) {
            // The second item, for entity type 2, has both flags on in every case. "neither" still
            // expects false, so a lookup that did not filter on type 1 would fail there.
            db.exec(QStringLiteral("INSERT INTO orvex_ven.setup_entidade VALUES (1, 'teste');"
                                   "INSERT INTO orvex_ven.item_setup_entidade VALUES (1, 1, %1, %2), (1, 2, 1, 1)")
                        .arg(c.full)
                        .arg(c.cadastro));
        }
        carga->lePermissoes();
        // Either flag is enough: full 1 with cadastro 0 grants it, and so does the reverse.
        EXPECT_EQ(carga->permissao_cadastro, c.esperado) << c.nome;
    }
}

TEST_F(CargaAtendimentoTest, SalePriceReleaseAndFreightFollowTheEmployee)
{
    struct Caso { const char *nome; const char *sql; bool libera; bool frete; };
    // The cases run in this order on one employee row: it is inserted, then updated, then deleted.
    // Reordering them would leave the update or the delete without a row to work on.
    const Caso casos[] = {
        {"both", "INSERT INTO orvex_rh.funcionario (codigo_funcionario, nome, username, permite_liberar_preco_venda,"
                 " visualiza_frete_pedido) VALUES (1, 'Teste', 'TESTE', 1, 1)", true, true},
        {"neither", "UPDATE orvex_rh.funcionario SET permite_liberar_preco_venda = 0, visualiza_frete_pedido = 0",
         false, false},
        {"no employee", "DELETE FROM orvex_rh.funcionario", false, false},
    };
    for (const Caso &c : casos) {
        db.exec(QString::fromUtf8(c.sql));
        // The release flag is a stored value, so it must be read again after each change; the
        // freight function queries the connection on every call.
        carga->lePermissoes();
        EXPECT_EQ(carga->vPERMITE_LIBERAR_PRECO_VENDA, c.libera) << c.nome;
        EXPECT_EQ(sales::visualizaFretePedido(conn), c.frete) << c.nome;
    }
}

TEST_F(CargaAtendimentoTest, MixFlagsFollowTheTablesNegotiation)
{
    // Both flags are recomputed on each call: the first case sets mix, and the second must clear
    // it while setting item. A variation of 0 turns both off even with type 'P', and null values
    // count as off.
    struct Caso { QVariant variacao; QVariant tipo; bool mix; bool item; };
    const Caso casos[] = {
        {1, QStringLiteral("P"), true, false},
        {1, QStringLiteral("I"), false, true},
        {0, QStringLiteral("P"), false, false},
        {QVariant(), QVariant(), false, false},
    };
    for (const Caso &c : casos) {
        carga->defineQtdeNegociada(c.variacao, c.tipo);
        EXPECT_EQ(carga->vExibirQtdeNegociadaMixProduto, c.mix) << c.tipo.toString().toStdString();
        EXPECT_EQ(carga->vQtdeNegociadaPorItem, c.item) << c.tipo.toString().toStdString();
    }
}

TEST_F(CargaAtendimentoTest, UnitVariationColumnsShowForTablesThatVary)
{
    // Table 10 is the agent's; client 700 has no tables of its own. Table 3 is
    // client 500's own.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao,"
                           " codigo_empresa, variacao_unidade_vendida) VALUES (11, 11, 'Varia', 1, 1);"
                           "INSERT INTO orvex_ven.tabela_preco_representante VALUES (11, 7)"));
    // The result has three states. true or false means the table was found and does or does not
    // vary; nullopt means it is not among the tables that count for this client. Table 11 gives
    // true for company 1, but nothing once the companies are decentralised and company 2 asks.
    struct Caso { double tabela; double cliente; bool descentralizada; double empresa; std::optional<bool> esperado; };
    const Caso casos[] = {
        {10, 700, false, 1, false},
        {11, 700, false, 1, true},
        {11, 700, true, 2, std::nullopt},  // another company's table
        {3, 500, false, 1, true},
        {10, 500, false, 1, std::nullopt}, // the client has tables: the agent's do not count
        {99, 700, false, 1, std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(sales::ajustaColunasVariacaoUnidade(conn, c.tabela, c.empresa, 7, c.cliente, c.descentralizada),
                  c.esperado)
            << c.tabela << " " << c.cliente;
}

TEST_F(CargaAtendimentoTest, ToolbarByTabAndCutParameter)
{
    using sales::AbaAtendimento;
    using sales::BarraFerramentas;
    struct Caso { AbaAtendimento aba; QVariant corte; QStringList botoes; bool banda; };
    const Caso casos[] = {
        {AbaAtendimento::Atendimento, 1,
         {BarraFerramentas::Registrar, BarraFerramentas::Cortes, BarraFerramentas::UltimasCompras}, true},
        {AbaAtendimento::Atendimento, 0, {BarraFerramentas::Registrar, BarraFerramentas::UltimasCompras}, false},
        {AbaAtendimento::Atendimento, QVariant(), {BarraFerramentas::Registrar, BarraFerramentas::UltimasCompras}, false},
        {AbaAtendimento::Perfil, 1, {BarraFerramentas::Registrar}, false},
        {AbaAtendimento::Resumo, 1, {BarraFerramentas::Registrar}, false},
    };
    for (const Caso &c : casos) {
        // Both modes run for every case to show that editing changes only the Registrar button's
        // enabled state. The button list and the cuts band depend on the tab and the parameter:
        // cuts need the call tab and a 1, and a null parameter acts like 0.
        for (bool edicao : {false, true}) {
            const BarraFerramentas b = sales::organizaBarraFerramentas(c.aba, edicao, c.corte);
            EXPECT_EQ(b.botoes, c.botoes);
            EXPECT_EQ(b.bandaCortesVisivel, c.banda);
            EXPECT_EQ(b.registrarHabilitado, !edicao);
        }
    }
}

TEST_F(CargaAtendimentoTest, SummaryTabShowsRemittanceOnlyForItsCategories)
{
    // Category 2 is the one that generates a remittance note, and it is linked to agent 7 as well.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.categoria_pedido (sequencial_categoria_pedido, descricao,"
                           " gerar_nota_remessa) VALUES (2, 'Remessa', 1);"
                           "INSERT INTO orvex_ven.categoria_pedido_representante VALUES (2, 7, 0)"));
    carregaEm(QStringLiteral("Insert"), 0);
    const struct { QVariant categoria; bool remessa; } casos[] = {{1.0, false}, {2.0, true}, {QVariant(), false}};
    for (const auto &c : casos) {
        // The summary is opened repeatedly on one load, so visibility has to follow the category
        // passed in: off for 1, on for 2, off again for null.
        const sales::ResumoPedido r = sales::abreResumoPedido(*dm, *carga, c.categoria);
        EXPECT_EQ(r.remessaVisivel, c.remessa) << c.categoria.toDouble();
        EXPECT_EQ(r.representanteRemessa.toDouble(), 7);
        EXPECT_TRUE(r.enderecoPrincipal);
        EXPECT_TRUE(r.mixVisivel);
        EXPECT_FALSE(r.editarExcluirHabilitados);
    }
    // The edit items are open after the summary although this is an insert, where CDS_Item points
    // to the temporary set.
    EXPECT_TRUE(dm->CDS_ItemPedidoEdicao.isActive());
}

TEST_F(CargaAtendimentoTest, LastPurchasesNeedACurrentProduct)
{
    // Nothing was loaded in this test, so there is no current product to list purchases for.
    EXPECT_THROW(sales::verificaProdutoUltimasCompras(*dm), EAbort);
    const auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(mensagens[0].text, QStringLiteral("Operação não permitida! É necessário selecionar um produto antes de "
                                                "listar as últimas compras. Por favor verifique."));
}

TEST_F(CargaAtendimentoTest, ContactsNeedTheClientsEntity)
{
    // The function returns the entity's code, 100, not the client's code 500 that was passed in.
    EXPECT_EQ(sales::verificaEntidadeContatos(500), 100);  // entity 100
    for (double cliente : {600.0, 999.0}) {                 // no entity; no client
        EXPECT_THROW(sales::verificaEntidadeContatos(cliente), EAbort);
        const auto mensagens = dialogs.take();
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Warning);
        EXPECT_EQ(mensagens[0].text, QStringLiteral("É necessário que o Cliente seja também uma Entidade! "));
    }
}

TEST_F(CargaAtendimentoTest, ClockReadsTheServerOnceAndAdvancesMonotonically)
{
    sales::RelogioAtendimento relogio;
    // The server reading and the elapsed time are both replaced, so the test counts readings and
    // moves time by hand without waiting.
    int leituras = 0;
    qint64 decorrido = 0;
    relogio.leServidor = [&] {
        ++leituras;
        return db::DataHoraServidor();
    };
    relogio.decorridoMs = [&] { return decorrido; };
    db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 1, 5)));
    // The server says 10:01:05 and the call began at 10:00:00, so the clock starts at 65 seconds.
    ASSERT_TRUE(relogio.inicia(QDateTime(QDate(2024, 5, 15), QTime(10, 0, 0))));
    EXPECT_EQ(relogio.texto(), QStringLiteral("00:01:05"));
    // Ticks send nothing to the server, even once the connection is gone.
    conn.close();
    // Elapsed time is cut to whole seconds: 2999 ms counts as 2, and 65 + 2 = 67 gives 00:01:07.
    decorrido = 2999;
    EXPECT_EQ(relogio.tick(), QStringLiteral("00:01:07"));
    // The elapsed value is the total since the start, not a step to add: 3600 + 65 = 3665 seconds
    // gives 01:01:05. Adding up the ticks would have shown 01:01:07.
    decorrido = 3600 * 1000;
    EXPECT_EQ(relogio.tick(), QStringLiteral("01:01:05"));
    EXPECT_EQ(leituras, 1);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(CargaAtendimentoTest, ACutConnectionGivesOneErrorAndStopsTheClock)
{
    sales::RelogioAtendimento relogio;
    // The connection is closed before the start, so the one server reading fails and inicia
    // returns false.
    conn.close();
    EXPECT_FALSE(relogio.inicia(QDateTime(QDate(2024, 5, 15), QTime(10, 0, 0))));
    EXPECT_FALSE(relogio.ativo());
    // Ticks on a stopped clock must stay silent; otherwise a timer would raise a new error dialog
    // on each one.
    for (int i = 0; i < 3; ++i)
        relogio.tick();
    const auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(relogio.texto(), QString());
}

TEST_F(CargaAtendimentoTest, ClockTextFormat)
{
    // Hours do not wrap at a day: 3600 * 25 + 61 = 90061 seconds reads 25:01:01. A negative time,
    // as when the start lies ahead of the server, is shown as zero.
    const std::pair<qint64, QString> casos[] = {
        {0, QStringLiteral("00:00:00")}, {65, QStringLiteral("00:01:05")},
        {3600 * 25 + 61, QStringLiteral("25:01:01")}, {-5, QStringLiteral("00:00:00")}};
    for (const auto &[s, t] : casos)
        EXPECT_EQ(sales::RelogioAtendimento::formata(s), t);
}

} // namespace
