// The price list of a call: its loading (and key 12), the filter boxes, the
// copy of the order's items onto it, the colours, and the adding gestures.
#include "CallFixture.h"

#include "core/EAbort.h"
#include "data/DataSetError.h"
#include "data/Query.h"
#include "sales/call/CargaAtendimento.h"
#include "sales/order/CoresListaPrecos.h"
#include "sales/order/FiltrosProdutos.h"
#include "sales/order/InclusaoProduto.h"
#include "sales/order/ListaPrecos.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;
using sales::CaixaFiltro;
using sales::FiltrosProdutos;
using sales::ListaPrecos;

namespace {

// Exercises the price list of a call end to end: loading it, filtering and colouring its rows, and
// adding products from it. ListaProdutosTest builds the call on a test database and loads the list
// in SetUp; InclusaoProdutoTest extends it with an unsaved order header and the adding gestures.
// The datasets in dm are the shared state, so a filter, parameter or edit set early in a test
// still holds for its later steps. Callbacks stand in for the screen, and the scripted dialogs
// keep messages until a test takes them. The box and colour rules are plain functions, tested
// without a fixture.
FiltrosProdutos caixas(std::initializer_list<CaixaFiltro> marcadas)
{
    FiltrosProdutos f;
    for (CaixaFiltro c : marcadas)
        f[c] = true;
    return f;
}

// Besides the two products of the fixture (1 "101", 2 "102"), products 12
// and 123 in table 10. Order 700 (invoiced) bought products 1 and 12; order
// 701 (not invoiced) product 123.
class ListaProdutosTest : public CallTest {
protected:
    // The rows go in before the call is loaded, because the list is a snapshot: a price inserted
    // later appears only after another carregaListaPrecos().
    void SetUp() override
    {
        CallTest::SetUp();
        // Situation 'F' is what makes order 700 count as invoiced, while 'E' keeps 701, and so
        // product 123, out of the bought products. Both new products need their item_preco row in
        // table 10 to be listed.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_mat.material (codigo_material, descricao) VALUES (1012, 'Copo'), (1123, 'Copo Americano');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
VALUES (12, '12', 'Copo D''Agua', 1, 1012, 'UN', NULL, 0.2, 1), (123, '123', 'Copo Americano', 1, 1123, 'UN', NULL, 0.3, 1);
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco) VALUES (10, 12, 5), (10, 123, 6);
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, data_emissao) VALUES (700, 700, 1, 500, 7, 'F', '2024-05-02'), (701, 701, 1, 500, 7, 'E', '2024-05-10');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, valor_unitario_tabela, cancelado)
VALUES (7001, 700, 1, 2, 'U', 20, 20, 0), (7002, 700, 12, 5, 'U', 5, 5, 0), (7101, 701, 123, 1, 'U', 6, 6, 0);
)SQL"));
        contexto.codigo_cliente = 500;
        contexto.codigoRepresentante = 7;
        contexto.codigoEmpresa = 1;
        contexto.cgc = QStringLiteral("11111111000111");
        contexto.cgc_matriz = QStringLiteral("33333333000133");
        carga = std::make_unique<sales::CargaAtendimento>(*dm, contexto);
        lista = std::make_unique<ListaPrecos>(*dm, *carga, contexto);
        // carga asks for the list through this callback while it loads the call, so lista must
        // exist and the callback must be set before the loading calls below. The tests rely on it:
        // they find the list filled without loading it themselves.
        carga->carregaListaPrecos = [this] { lista->carregaListaPrecos(); };
        // Starts the call as a new order. InclusaoProdutoTest later writes header fields straight
        // into CDS_Pedido, without an insert() of its own.
        carga->setQueryState(QStringLiteral("Insert"), 0);
        carga->carregaPerfilCliente();
        carga->carregaDadosAtendimento();
    }

    // Takes the connection as an argument so that the same query can be asked from another user's
    // session. ORDER BY makes the result comparable with a literal list, and a key without rows
    // gives an empty list.
    QList<double> chave12(data::Connection &c)
    {
        data::Query q(c, QStringLiteral("SELECT numero FROM orvex.clausula_in WHERE chave = 12 ORDER BY numero"));
        q.exec();
        QList<double> r;
        for (int i = 0; i < q.rowCount(); ++i)
            r << q.value(i, 0).toDouble();
        return r;
    }

    // Product keys the list shows, in its order.
    QList<double> mostrados()
    {
        data::DataSet &ds = dm->CDS_ConsultaPrecos;
        QList<double> r;
        // The row count follows the filter: with four products loaded and a filter on product 12,
        // only one row is read here.
        for (int row = 0; row < ds.recordCount(); ++row)
            r << ds.valueAt(row, ds.field(QStringLiteral("SEQUENCIAL_PRODUTO")).index()).toDouble();
        // Sorting by key makes the comparisons independent of the dataset's row order, so expected
        // lists are written in ascending order.
        std::sort(r.begin(), r.end());
        return r;
    }

    // Sets columns of a list row in the cache (the list is never written back).
    void marca(double produto, const QList<QPair<QString, QVariant>> &valores)
    {
        data::DataSet &ds = dm->CDS_ConsultaPrecos;
        // The filter is lifted for the edit because the wanted row may be hidden by it. One test
        // marks product 2 while only 12 is shown, and locate() has to find it all the same. The
        // previous filter state is put back at the end.
        const bool filtrada = ds.isFiltered();
        ds.setFiltered(false);
        // ASSERT_TRUE leaves only the function it stands in and needs a void return type, so marca
        // cannot return a value.
        ASSERT_TRUE(ds.locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto));
        ds.edit();
        for (const auto &[campo, valor] : valores)
            ds.field(campo).setValue(valor);
        ds.post();
        ds.setFiltered(filtrada);
    }

    // Collects the messages the code under test shows. take() hands them over and clears them, so
    // each check sees only what came since the last one, and the closing empty() proves that no
    // unexpected message appeared.
    ScriptedDialogs dialogs;
    sales::ContextoAtendimento contexto;
    // Members are destroyed in reverse order of declaration. Keep lista after carga and both after
    // contexto, so that no object outlives the one it was built from.
    std::unique_ptr<sales::CargaAtendimento> carga;
    std::unique_ptr<ListaPrecos> lista;
};

TEST_F(ListaProdutosTest, LoadStoresExactlyTheListProductsUnderKey12ForThisSessionOnly)
{
    // The load under test here is the one SetUp has already triggered.
    EXPECT_EQ(mostrados(), (QList<double>{1, 2, 12, 123}));
    EXPECT_EQ(chave12(conn), (QList<double>{1, 2, 12, 123}));

    // A second load replaces the set; a filter set before comes back.
    dm->CDS_ConsultaPrecos.setFilter(QStringLiteral("SEQUENCIAL_PRODUTO IN (12)"));
    dm->CDS_ConsultaPrecos.setFiltered(true);
    // Removing the price of product 2 makes the next load smaller than the first. A load that only
    // added keys would leave 2 under key 12, or store 1, 12 and 123 twice.
    db.exec(QStringLiteral("DELETE FROM orvex_ven.item_preco WHERE sequencial_produto = 2"));
    ASSERT_TRUE(lista->carregaListaPrecos());
    EXPECT_EQ(chave12(conn), (QList<double>{1, 12, 123}));
    EXPECT_EQ(dm->CDS_ConsultaPrecos.filter(), QStringLiteral("SEQUENCIAL_PRODUTO IN (12)"));
    EXPECT_TRUE(dm->CDS_ConsultaPrecos.isFiltered());
    // The filter narrows only what is shown: one product here, while key 12 holds the three that
    // were loaded.
    EXPECT_EQ(mostrados(), (QList<double>{12}));

    // Another agent's session sees nothing of it.
    data::Connection outra;
    connectAs(QStringLiteral("agente2"), outra);
    EXPECT_TRUE(chave12(outra).isEmpty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ListaProdutosTest, TheListQueryGetsTheCallAndTheHeaderValues)
{
    // A reference to the live dataset, so the checks after the second load read the new parameter
    // values.
    const data::DataSet &ds = dm->CDS_ConsultaPrecos;
    // Representative, client and company come from the context filled in SetUp; the payment
    // condition and the price table come with the loaded call. The two CONDICAO_DESCONTO values
    // are 0 only because client 500 has no condicao_desconto row yet.
    const struct { const char *nome; double valor; } casos[] = {
        {"CODIGO_REPRESENTANTE", 7}, {"CODIGO_CLIENTE", 500}, {"CODIGO_EMPRESA", 1},
        {"SEQUENCIAL_CONDICAO_PAGAMENTO", 1}, {"SEQUENCIAL_TABELA_PRECO", 10}, {"ID_CAMPANHA_FIFO", 0},
        {"CONDICAO_DESCONTO_VALOR", 0}, {"CONDICAO_DESCONTO_ACRESCER", 0}, {"COND_DESCONTO_ACRESCER_FIFO", 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ds.param(QString::fromLatin1(c.nome)).toDouble(), c.valor) << c.nome;

    // The client's agreement raises the list prices.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.condicao_desconto (id_condicao_desconto, codigo_cliente,"
                           " desconto_instrucao, desconto_instrucao_acrescido) VALUES (1, 500, 10, 1)"));
    // The load reads the agreement itself, so nothing has to be called on carga first. The
    // discount 10 and the flag 1 must reach both the public members and, for the discount, the
    // query parameter.
    ASSERT_TRUE(lista->carregaListaPrecos());
    EXPECT_EQ(lista->vCondicaoDescontoValor, 10);
    EXPECT_EQ(lista->vCondicaoDescontoAcrescer, 1);
    EXPECT_EQ(ds.param(QStringLiteral("CONDICAO_DESCONTO_VALOR")).toDouble(), 10);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ListaProdutosTest, WithoutAPaymentConditionTheListStaysAsItWas)
{
    // Table number -1 matches no payment condition, so the dataset reopens empty. The parameter is
    // changed between close() and open() so that the query runs again with it.
    dm->CDS_CondicaoPagamento.close();
    dm->CDS_CondicaoPagamento.setParam(QStringLiteral("numero_tabela"), -1);
    dm->CDS_CondicaoPagamento.open();
    ASSERT_TRUE(dm->CDS_CondicaoPagamento.isEmpty());
    QStringList legendas;
    // Records each legend the load would show. The list must stay empty, which proves that a
    // refused load gives up before it touches the legend.
    lista->legendaProdutos = [&](const QString &t) { legendas << t; };

    // The load is refused in both passes; visibility decides only whether the user is told. take()
    // empties the messages of the first pass, so the second can prove silence.
    for (const bool visivel : {true, false}) {
        lista->telaVisivel = [visivel] { return visivel; };
        EXPECT_FALSE(lista->carregaListaPrecos());
        const auto shown = dialogs.take();
        if (visivel) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].kind, Dialogs::Kind::Warning);
            EXPECT_EQ(shown[0].title, QStringLiteral("Atenção"));
            EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral(
                "Atenção!\rCondição de Pagamento inválida ou não informada no cadastro de clientes.\r")));
            EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("deve ter pelo menos uma parcelada cadastrada")));
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
        // The refusal must come before the list is closed or emptied: the four products loaded by
        // SetUp are still there.
        EXPECT_EQ(mostrados(), (QList<double>{1, 2, 12, 123}));
    }
    EXPECT_TRUE(legendas.isEmpty());
}

TEST(FiltrosProdutosTest, TheBoxesFollowTodosAndTodosFollowsThem)
{
    using C = CaixaFiltro;
    const struct {
        const char *caso;
        C clicada;
        FiltrosProdutos depois;    // after the click changed the clicked box
        FiltrosProdutos esperado;
        bool filtraJa;
    } casos[] = {
        {"TODOS ticked unticks the six", C::Todos, caixas({C::Todos, C::PedidoAtual, C::Promocoes, C::JaComprados}),
         caixas({C::Todos}), true},
        {"TODOS unticked ticks three", C::Todos, caixas({}), caixas({C::PedidoAtual, C::UltimaCompra, C::Cortes}), true},
        {"TODOS unticked keeps what was ticked", C::Todos, caixas({C::Promocoes}),
         caixas({C::PedidoAtual, C::UltimaCompra, C::Cortes, C::Promocoes}), true},
        {"the last box unticked ticks TODOS", C::Cortes, caixas({}), caixas({C::Todos}), false},
        {"a box ticked unticks TODOS", C::Promocoes, caixas({C::Todos, C::Promocoes}), caixas({C::Promocoes}), false},
        {"a box unticked with another left", C::JaComprados, caixas({C::NuncaComprados}), caixas({C::NuncaComprados}),
         false},
    };
    for (const auto &c : casos) {
        const sales::ReacaoCaixaFiltro r = sales::caixaFiltroClicada(c.clicada, c.depois);
        EXPECT_EQ(r.caixas, c.esperado) << c.caso;
        EXPECT_EQ(r.filtraJa, c.filtraJa) << c.caso;
        EXPECT_EQ(r.reiniciaTemporizador, !c.filtraJa) << c.caso;
    }
}

// One fixture for every box: product 1 in the order, 2 in promotion, 12 and
// 123 with cuts; 1 and 12 in the last invoice (order 700), so bought too.
TEST_F(ListaProdutosTest, EachBoxAloneAndTogetherShowsWhatQualifies)
{
    // These columns decide three of the boxes: QUANTIDADE for the current order, PROMOCOES for
    // promotions and CORTES for cuts. The last-invoice columns are not set here because the load
    // filled them from order 700.
    marca(1, {{QStringLiteral("QUANTIDADE"), 2.0}});
    marca(2, {{QStringLiteral("PROMOCOES"), 1.0}});
    marca(12, {{QStringLiteral("CORTES"), 1.0}});
    marca(123, {{QStringLiteral("CORTES"), 1.0}});
    using C = CaixaFiltro;
    const struct {
        FiltrosProdutos caixas;
        QList<double> mostrados;
    } casos[] = {
        {caixas({C::Todos}), {1, 2, 12, 123}},
        {caixas({C::PedidoAtual}), {1}},
        {caixas({C::Promocoes}), {2}},
        {caixas({C::Cortes}), {12, 123}},
        {caixas({C::UltimaCompra}), {1, 12}},
        {caixas({C::JaComprados}), {1, 12}},
        {caixas({C::NuncaComprados}), {2, 123}},
        {caixas({C::PedidoAtual, C::Promocoes}), {1, 2}},
        {caixas({C::Promocoes, C::JaComprados}), {1, 2, 12}},
        {caixas({C::JaComprados, C::NuncaComprados}), {1, 2, 12, 123}},
        {caixas({C::Todos, C::PedidoAtual}), {1, 2, 12, 123}},
    };
    const QString itensComprados = dm->Q_ItensComprados.sql();
    for (const auto &c : casos) {
        // The calls follow one another without a reset, so each must judge the whole list and not
        // the rows the previous filter left. Otherwise Promocoes could not show 2 after
        // PedidoAtual had left only 1.
        lista->filtraProdutos(c.caixas);
        EXPECT_EQ(mostrados(), c.mostrados) << dm->CDS_ConsultaPrecos.filter().toStdString();
    }
    // The bought products come from one fixed statement, run after run.
    EXPECT_EQ(dm->Q_ItensComprados.sql(), itensComprados);

    // Only 12 qualifies: 123 stays out.
    marca(123, {{QStringLiteral("CORTES"), 0.0}});
    lista->filtraProdutos(caixas({C::Cortes}));
    EXPECT_EQ(mostrados(), QList<double>{12});
    // Weight of the last invoice alone qualifies too.
    marca(2, {{QStringLiteral("QUANTIDADE_ITEM_ULTIMA"), QVariant()}, {QStringLiteral("PESO_ITEM_ULTIMA"), 1.5}});
    // Product 2 is not in order 700, and its quantity is null here. The weight of 1.5 is enough
    // for it to join 1 and 12, so a null quantity must not rule a row out.
    lista->filtraProdutos(caixas({C::UltimaCompra}));
    EXPECT_EQ(mostrados(), (QList<double>{1, 2, 12}));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ListaProdutosTest, NothingQualifyingShowsAnEmptyListAndNeverBoughtWithoutInvoicesShowsAll)
{
    // No row has an order quantity or a promotion yet, so neither box finds a product. The filter
    // then asks for key -1, which no product has, because an empty result must hide every row and
    // not switch the filter off.
    lista->filtraProdutos(caixas({CaixaFiltro::PedidoAtual, CaixaFiltro::Promocoes}));
    EXPECT_EQ(dm->CDS_ConsultaPrecos.filter(), QStringLiteral("SEQUENCIAL_PRODUTO  IN (-1)"));
    EXPECT_TRUE(dm->CDS_ConsultaPrecos.isFiltered());
    EXPECT_EQ(dm->CDS_ConsultaPrecos.recordCount(), 0);

    // Order 701 is not invoiced; without order 700 nothing was ever bought.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'E' WHERE sequencial_pedido = 700"));
    // The update is seen without reloading the list, because the bought products are queried again
    // on each filtering. With none bought, NuncaComprados has nothing to exclude and shows all
    // four, and JaComprados shows none.
    lista->filtraProdutos(caixas({CaixaFiltro::NuncaComprados}));
    EXPECT_EQ(mostrados(), (QList<double>{1, 2, 12, 123}));
    lista->filtraProdutos(caixas({CaixaFiltro::JaComprados}));
    EXPECT_EQ(mostrados(), QList<double>());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ListaProdutosTest, TheOrderItemsAreCopiedOntoTheListInTheCacheOnly)
{
    // Product 1 in the order without campaign, product 2 in campaign 5.
    data::Query(conn, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade,"
                                     " tipo_unidade_medida, valor_unitario, valor_total, id_campanha_fifo) VALUES"
                                     " (1, 4, 'U', 21, 84, 0), (2, 1, 'U', 30, 30, 5)"))
        .exec();
    // The items were inserted behind the dataset's back, so it must be closed and reopened to see
    // them.
    dm->CDS_TempItemPedido.close();
    dm->CDS_TempItemPedido.open();
    // Guards the setup: the test means something only while CDS_Item points at the temporary items
    // filled above.
    ASSERT_EQ(dm->CDS_Item, &dm->CDS_TempItemPedido);
    ASSERT_EQ(dm->CDS_TempItemPedido.recordCount(), 2);
    // Puts the item cursor on a known row. Copying has to walk the items, and the check against
    // atual proves that the cursor returns to where the user had it.
    dm->CDS_TempItemPedido.last();
    const QVariant atual = dm->CDS_TempItemPedido.field(QStringLiteral("CODIGO_PRODUTO")).value();
    dm->CDS_ConsultaPrecos.setFilter(QStringLiteral("SEQUENCIAL_PRODUTO IN (1 , 2 , 12)"));
    dm->CDS_ConsultaPrecos.setFiltered(true);

    lista->marcaItensNaLista();

    data::DataSet &ds = dm->CDS_ConsultaPrecos;
    EXPECT_TRUE(ds.isFiltered());
    // The filter admits 1, 2 and 12, yet 2 is gone: an item sold in a campaign, here 5, is taken
    // off the normal list instead of being marked on it. Product 12 is not in the order and stays.
    EXPECT_EQ(mostrados(), (QList<double>{1, 12}));
    ASSERT_TRUE(ds.locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 1.0));
    EXPECT_EQ(ds.field(QStringLiteral("QUANTIDADE")).asDouble(), 4);
    EXPECT_EQ(ds.field(QStringLiteral("VALOR_UNITARIO")).asDouble(), 21);
    EXPECT_EQ(ds.field(QStringLiteral("VALOR_TOTAL")).asDouble(), 84);
    EXPECT_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("CODIGO_PRODUTO")).value(), atual);

    // The database never saw it: the items are as they were, a reload lists product 2 again at 0.
    data::Query itens(conn, QStringLiteral("SELECT count(*) FROM orvex_crm.temp_item_pedido"));
    itens.exec();
    EXPECT_EQ(itens.value(0, 0).toInt(), 2);
    ASSERT_TRUE(lista->carregaListaPrecos());
    // The reload keeps the filter, so it is switched off here to see 123 as well. Product 2 is
    // back and the quantity 4 copied onto product 1 has returned to 0.
    ds.setFiltered(false);
    EXPECT_EQ(mostrados(), (QList<double>{1, 2, 12, 123}));
    ASSERT_TRUE(ds.locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 1.0));
    EXPECT_EQ(ds.field(QStringLiteral("QUANTIDADE")).asDouble(), 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST(CoresListaPrecosTest, TheRowColourFollowsTheOrderTheStockAndThePromotion)
{
    using Cor = sales::CorListaPrecos;
    // A null quantity must be treated like 0, as not in the order; the cases use both.
    const QVariant nulo;
    // The cases show the precedence. Selection wins first, then the order column, then the order
    // itself, and only then stock and promotion. A quantity other than 0 counts as in the order,
    // even -1. Without stock a promotion of 9.9 changes nothing: the row is NaoDisponivel.
    const struct {
        const char *caso;
        bool selecionada, colunaPedido;
        QVariant quantidade, peso, promocao;
        Cor cor;
    } casos[] = {
        {"selected", true, false, 2.0, 0.0, nulo, Cor::Selecionada},
        {"selected, order cell in the order", true, true, 2.0, 0.0, nulo, Cor::Selecionada},
        {"selected, order cell without quantity", true, true, 0.0, 5.0, nulo, Cor::SelecionadaOculta},
        {"selected, order cell empty", true, true, nulo, 5.0, nulo, Cor::SelecionadaOculta},
        {"in the order, order cell", false, true, 2.0, 0.0, nulo, Cor::PedidoDestacado},
        {"in the order, other cell", false, false, 0.5, 0.0, 9.9, Cor::AdicionadoAoPedido},
        {"a negative quantity is in the order", false, false, -1.0, 5.0, nulo, Cor::AdicionadoAoPedido},
        {"not in the order, order cell", false, true, 0.0, 5.0, 9.9, Cor::PedidoVazio},
        {"stock and promotion", false, false, 0.0, 5.0, 9.9, Cor::EmPromocao},
        {"stock only", false, false, nulo, 5.0, nulo, Cor::Disponivel},
        {"no stock", false, false, 0.0, 0.0, 9.9, Cor::NaoDisponivel},
    };
    for (const auto &c : casos)
        EXPECT_EQ(sales::corListaPrecos(c.selecionada, c.colunaPedido, c.quantidade, c.peso, c.promocao), c.cor)
            << c.caso;
}

// The adding gestures on the loaded call (a new order, not yet stored).
class InclusaoProdutoTest : public ListaProdutosTest {
protected:
    // The base SetUp comes first because it opens the call and loads the list the gestures work
    // on. The callbacks only record or count, so no item is really inserted unless a test replaces
    // incluiProduto.
    void SetUp() override
    {
        ListaProdutosTest::SetUp();
        inclusao = std::make_unique<sales::InclusaoProduto>(*dm);
        inclusao->incluiProduto = [this](sales::OrigemInclusao o) { origens << o; };
        inclusao->mostraQuantidadePretendida = [this] { ++mostrouQuantidade; };
        inclusao->filtraProdutos = [this] { ++filtrou; };
        // Key 800 ties the header to the checks: cabecalhoGravado() and the SQL in the tests look
        // for that order.
        data::DataSet &pedido = dm->CDS_Pedido;
        // What the header rules give a new order.
        pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(800);
        pedido.field(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
        pedido.field(QStringLiteral("CODIGO_CLIENTE")).setValue(500);
        pedido.field(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(7);
        pedido.field(QStringLiteral("SITUACAO")).setValue(QStringLiteral("A"));
        pedido.field(QStringLiteral("DISTRIBUICAO_REDE")).setValue(0);
    }

    // Reads the table and not the dataset, so it shows what was really stored. An empty list means
    // that there is no such order, while a stored order with null columns still gives two values.
    QVariantList cabecalhoGravado()
    {
        data::Query q(conn, QStringLiteral("SELECT fechado, quantidade_prevista FROM orvex_ven.pedido"
                                           " WHERE sequencial_pedido = 800"));
        q.exec();
        if (q.rowCount() == 0)
            return {};
        return {q.value(0, 0), q.value(0, 1)};
    }

    std::unique_ptr<sales::InclusaoProduto> inclusao;
    QList<sales::OrigemInclusao> origens;
    int mostrouQuantidade = 0;
    int filtrou = 0;
};

TEST_F(InclusaoProdutoTest, AMixTableWithoutExpectedQuantityBlocksEveryGesture)
{
    inclusao->vExibirQtdeNegociadaMixProduto = true;
    using O = sales::OrigemInclusao;
    for (const O o : {O::DuploClique, O::IncluirProduto, O::IncluirNovoRegistro, O::EnterGrade}) {
        // Zero and a negative quantity are both refused; only a quantity above zero counts as
        // given.
        for (const double q : {0.0, -3.0}) {
            // The message is shown before the exception leaves, so EAbort only ends the gesture
            // and its catcher has no text to show.
            EXPECT_THROW(inclusao->adicionaProduto(o, {true, q}), EAbort);
            const auto shown = dialogs.take();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].kind, Dialogs::Kind::Error);
            EXPECT_EQ(shown[0].title, QStringLiteral("Atenção"));
            EXPECT_EQ(shown[0].text, QStringLiteral("Atenção!\rNão foi informado a \"Quantidade Pretendida\"\r"));
        }
    }
    // Four gestures with two quantities each make eight refusals, and each one must bring up the
    // quantity entry once.
    EXPECT_EQ(mostrouQuantidade, 8);
    EXPECT_TRUE(origens.isEmpty());
    // The check runs before anything is stored: a refused gesture leaves neither an insertion nor
    // an order header behind.
    EXPECT_TRUE(cabecalhoGravado().isEmpty());

    // A hidden entry, or a table that does not negotiate a mix, does not ask.
    inclusao->verificaQuantidadePretendida({false, 0});
    inclusao->vExibirQtdeNegociadaMixProduto = false;
    inclusao->verificaQuantidadePretendida({true, 0});
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(InclusaoProdutoTest, TheFirstAddStoresTheHeaderOnce)
{
    const struct {
        const char *caso;
        bool mix;
        double quantidade;
        QVariantList gravado;
    } casos[] = {
        {"mix table", true, 40, {0.0, 40.0}},
        {"other table", false, 40, {QVariant(), QVariant()}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Both cases use order 800, so the row left by the previous case has to go before
        // pedidoGravado() can be false again.
        db.exec(QStringLiteral("DELETE FROM orvex_ven.pedido WHERE sequencial_pedido = 800"));
        // The values 1 and 7 match neither expected result, so the add must overwrite them: with 0
        // and 40 for a mix table, with nulls for another.
        dm->CDS_Pedido.field(QStringLiteral("FECHADO")).setValue(1);
        dm->CDS_Pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).setValue(7);
        inclusao->vExibirQtdeNegociadaMixProduto = c.mix;
        EXPECT_FALSE(inclusao->pedidoGravado());
        origens.clear();
        inclusao->adicionaProduto(sales::OrigemInclusao::DuploClique, {c.mix, c.quantidade});
        EXPECT_TRUE(inclusao->pedidoGravado());
        const QVariantList gravado = cabecalhoGravado();
        ASSERT_EQ(gravado.size(), 2);
        EXPECT_EQ(gravado[0].isNull(), c.gravado[0].isNull());
        EXPECT_EQ(gravado[1].isNull(), c.gravado[1].isNull());
        if (!c.gravado[0].isNull()) {
            EXPECT_EQ(gravado[0].toDouble(), c.gravado[0].toDouble());
            EXPECT_EQ(gravado[1].toDouble(), c.gravado[1].toDouble());
        }
        // After storing, the header is back in Edit, so the rest of the call can go on changing
        // its fields.
        EXPECT_EQ(dm->CDS_Pedido.state(), data::DataSet::State::Edit);
        EXPECT_EQ(origens, QList<sales::OrigemInclusao>{sales::OrigemInclusao::DuploClique});

        // The next add finds the header stored and leaves it alone.
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET quantidade_prevista = 99 WHERE sequencial_pedido = 800"));
        // The 99 was written directly to the table as a marker. Had this add stored the header
        // again, 99 would have been replaced, for instance by the 55 passed here.
        inclusao->adicionaProduto(sales::OrigemInclusao::EnterGrade, {c.mix, 55});
        data::Query q(conn, QStringLiteral("SELECT quantidade_prevista FROM orvex_ven.pedido WHERE sequencial_pedido = 800"));
        q.exec();
        EXPECT_EQ(q.value(0, 0).toDouble(), 99);
        // Drops the open edit and starts a new unsaved header with the same fields as SetUp, so
        // that the next case begins with a first add again.
        dm->CDS_Pedido.cancel();
        dm->CDS_Pedido.close();
        dm->CDS_Pedido.open();
        dm->CDS_Pedido.insert();
        for (const auto &[campo, valor] : QList<QPair<QString, QVariant>>{
                 {"SEQUENCIAL_PEDIDO", 800}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 500},
                 {"CODIGO_REPRESENTANTE", 7}, {"SITUACAO", "A"}, {"DISTRIBUICAO_REDE", 0}})
            dm->CDS_Pedido.field(campo).setValue(valor);
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(InclusaoProdutoTest, OnlyTheTwoAddButtonsFilterAgain)
{
    using O = sales::OrigemInclusao;
    // The second member is an expected number of calls, not a flag, so filtering twice would fail
    // as well.
    const struct { O origem; int filtra; } casos[] = {
        {O::DuploClique, 0}, {O::EnterGrade, 0}, {O::IncluirProduto, 1}, {O::IncluirNovoRegistro, 1},
    };
    for (const auto &c : casos) {
        filtrou = 0;
        // The empty argument passes the expected-quantity check, so each gesture runs through to
        // its end.
        inclusao->adicionaProduto(c.origem, {});
        EXPECT_EQ(filtrou, c.filtra) << int(c.origem);
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(InclusaoProdutoTest, AFailingInsertionShowsItsTextAndCancelsEveryPendingEdit)
{
    inclusao->adicionaProduto(sales::OrigemInclusao::DuploClique, {});  // the header is stored
    dm->CDS_TempItemPedido.open();
    // Replaces the recording callback with one that fails midway, leaving two datasets in edit at
    // the moment of the error.
    inclusao->incluiProduto = [this](sales::OrigemInclusao) {
        // The insertion left the list row and a temporary item half edited.
        dm->CDS_ConsultaPrecos.edit();
        dm->CDS_ConsultaPrecos.field(QStringLiteral("QUANTIDADE")).setValue(3);
        dm->CDS_TempItemPedido.append();
        throw data::DataSetError(QStringLiteral("Produto sem preço."));
    };
    EXPECT_THROW(inclusao->adicionaProduto(sales::OrigemInclusao::IncluirProduto, {}), EAbort);
    const auto shown = dialogs.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(shown[0].text, QStringLiteral("Produto sem preço."));
    EXPECT_FALSE(dm->CDS_ConsultaPrecos.isEditing());
    EXPECT_FALSE(dm->CDS_TempItemPedido.isEditing());
    // IncluirProduto normally filters again after adding, but a failed insertion must end the
    // gesture before that step.
    EXPECT_EQ(filtrou, 0);
    // Leaving edit mode is not enough: the 3 typed into the row must be discarded, not posted. No
    // filter is on, so the loop covers the whole list.
    for (int row = 0; row < dm->CDS_ConsultaPrecos.recordCount(); ++row)
        EXPECT_EQ(dm->CDS_ConsultaPrecos.valueAt(row, dm->CDS_ConsultaPrecos.field(QStringLiteral("QUANTIDADE")).index())
                      .toDouble(),
                  0);
}

TEST_F(InclusaoProdutoTest, EditarRegistroLocatesTheItemProductSwitchingItsCampaign)
{
    data::Query(conn, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade,"
                                     " tipo_unidade_medida, valor_unitario, valor_total, id_campanha_fifo) VALUES"
                                     " (12, 4, 'U', 5, 20, 5), (123, 1, 'U', 6, 6, 0)"))
        .exec();
    // Both item rows were inserted by SQL, so the dataset is reopened. Product 12 belongs to
    // campaign 5 and 123 to none, which gives one item that switches campaign and one that does
    // not.
    dm->CDS_TempItemPedido.close();
    dm->CDS_TempItemPedido.open();
    // Campaign 5 is in the campaign list of the agent and table 10.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_ven.campanha_fifo VALUES (5, 'Giro Maio', 1, NULL, '2024-05-01', '2024-05-31');"
        "INSERT INTO orvex_ven.campanha_fifo_representante VALUES (5, 7);"
        "INSERT INTO orvex_ven.campanha_fifo_tabela_preco VALUES (5, 10);"));
    dm->CDS_Campanha.close();
    dm->CDS_Campanha.setParam(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"), 7);
    dm->CDS_Campanha.setParam(QStringLiteral("CODIGO_EMPRESA"), 1);
    dm->CDS_Campanha.setParam(QStringLiteral("NUMERO_TABELA"), 10);
    dm->CDS_Campanha.open();
    // The list holds one entry besides campaign 5. The check proves that the new campaign passed
    // the agent, company and table parameters.
    ASSERT_EQ(dm->CDS_Campanha.recordCount(), 2);
    QList<double> campanhas;
    inclusao->selecionaCampanha = [&](const QVariant &c) { campanhas << c.toDouble(); };
    QList<double> produtos;
    inclusao->incluiProduto = [&](sales::OrigemInclusao o) {
        EXPECT_EQ(o, sales::OrigemInclusao::EditarRegistro);
        // The insertion must run while the filter is still off, since it works on a row that the
        // filter would hide.
        EXPECT_FALSE(dm->CDS_ConsultaPrecos.isFiltered());
        produtos << dm->CDS_ConsultaPrecos.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble();
    };
    // This filter shows only product 1, so neither 12 nor 123 can be located unless
    // editarRegistro() lifts it first.
    dm->CDS_ConsultaPrecos.setFilter(QStringLiteral("SEQUENCIAL_PRODUTO IN (1)"));
    dm->CDS_ConsultaPrecos.setFiltered(true);

    for (double produto : {12.0, 123.0}) {
        // editarRegistro() takes no argument: the current row of the temporary items says which
        // product to edit.
        ASSERT_TRUE(dm->CDS_TempItemPedido.locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto));
        inclusao->editarRegistro();
        EXPECT_TRUE(dm->CDS_ConsultaPrecos.isFiltered());
    }
    // One entry for two edits: the item with campaign 0 does not call selecionaCampanha.
    EXPECT_EQ(campanhas, QList<double>{5});
    EXPECT_EQ(produtos, (QList<double>{12, 123}));

    // An error is shown and ends the gesture; the filter comes back.
    inclusao->incluiProduto = [](sales::OrigemInclusao) { throw data::DataSetError(QStringLiteral("Falhou.")); };
    EXPECT_THROW(inclusao->editarRegistro(), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Falhou.")});
    // The filter has to come back on the exception path too, or a failed edit would leave the
    // whole list showing.
    EXPECT_TRUE(dm->CDS_ConsultaPrecos.isFiltered());
}

} // namespace
