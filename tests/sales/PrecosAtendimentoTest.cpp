// The price rules of the call screen: bands of the mix, the header lookups,
// minimum prices of the items and "&Calcular".
#include "CallFixture.h"

#include "core/EAbort.h"
#include "data/Query.h"
#include "sales/call/CargaAtendimento.h"
#include "sales/order/PrecosAtendimento.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;
using sales::FaixasPreco;
using sales::PrecosAtendimento;

namespace {

// Builds the bands from left to right; limits not given stay null. Pass at most six, the number of
// bands the caption loop covers.
FaixasPreco faixas(std::initializer_list<QVariant> limites)
{
    FaixasPreco f;
    size_t k = 0;
    for (const QVariant &l : limites)
        f.faixa[k++] = l;
    // A band has a caption exactly when it has a limit (as the list writes them).
    for (size_t i = 0; i < 6; ++i)
        f.titulo[i] = f.faixa[i].isNull() ? QVariant() : QVariant(QStringLiteral("t%1").arg(i + 1));
    return f;
}

// A limit belongs to its own band: 10 is still band 1, 10.001 is band 2. Above the last limit that
// is set, the quantity stays in that band, so 51 with limits 10 and 50 gives 2 and 61 with six
// limits gives 6. With no limits at all the answer is band 1.
TEST(FaixasPrecoTest, BandOfTheExpectedQuantity)
{
    const QVariant nulo;
    struct Caso {
        double q;
        FaixasPreco f;
        int faixa;
    };
    const FaixasPreco tres = faixas({10, 50, 100});
    const FaixasPreco duas = faixas({10, 50, nulo});
    const FaixasPreco seis = faixas({10, 20, 30, 40, 50, 60});
    for (const Caso &c : {Caso{10, tres, 1}, Caso{10.001, tres, 2}, Caso{50, tres, 2}, Caso{51, tres, 3},
                          Caso{500, tres, 3}, Caso{51, duas, 2}, Caso{0, duas, 1}, Caso{60, seis, 6},
                          Caso{61, seis, 6}, Caso{45, seis, 5}, Caso{5, faixas({}), 1}})
        EXPECT_EQ(sales::faixaDaQuantidade(c.q, c.f), c.faixa) << c.q;
}

// The remainder is the expected quantity less what the items hold, and stops at zero: 100 less 120
// gives 0, not -20.
TEST(FaixasPrecoTest, RemainingMix)
{
    EXPECT_EQ(sales::restanteMix(100, 80), 20.0);
    EXPECT_EQ(sales::restanteMix(100, 120), 0.0);
    EXPECT_EQ(sales::restanteMix(0.3, 0.1), 0.2); // exact, not 0.19999…
}

// An owner that refuses the post of one product's item, as the item rules would.
class DonoQueRecusa : public FakeOwner {
public:
    DonoQueRecusa() : FakeOwner(Kind::Atendimento) {}
    void CDS_ItemPedidoEdicaoBeforePost(data::DataSet &ds) override
    {
        // The base class runs before the refusal, so a refused post still goes through its
        // handling. Abort then throws EAbort, which has to travel out through the post to the code
        // that started it.
        FakeOwner::CDS_ItemPedidoEdicaoBeforePost(ds);
        if (ds.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble() == recusaProduto)
            Abort();
    }
    // Matches none of the products used here, so nothing is refused until a test sets a product
    // number.
    double recusaProduto = -1;
};

// Order 900 of client 500 on table 10 (UN), condition 1, open for the mix
// (FECHADO 0, expected 100) with three stored items of 5 units: products 1,
// 2 and 3 (list prices 2000, 30 and 19) whose minimum prices are 1234.5, 25
// and 18.
class PrecosAtendimentoTest : public CallTest {
protected:
    // The base fixture comes first because the inserts and dm depend on it. The context is filled
    // before carga and precos receive it, and the owner is installed before a test opens or posts
    // any dataset.
    void SetUp() override
    {
        CallTest::SetUp();
        // Product 3 is created without a net weight, which the average test relies on. The items
        // are stored with a null valor_unitario_minimo, so a minimum that shows up later was
        // written by the code under test. All three sell at or above their minimum price.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_mat.material (codigo_material, descricao) VALUES (1002, 'Mortadela');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
VALUES (3, '103', 'Mortadela', 1, 1002, 'UN', NULL, NULL, 1);
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco) VALUES (10, 3, 19);
UPDATE orvex_ven.item_preco SET preco = 2000 WHERE sequencial_tabela_preco = 10 AND sequencial_produto = 1;
UPDATE orvex_ven.item_preco SET preco_minimo = CASE sequencial_produto WHEN 1 THEN 1234.5 WHEN 2 THEN 25 ELSE 18 END
 WHERE sequencial_tabela_preco = 10;
UPDATE orvex_ven.tabela_preco SET variacao_unidade_vendida = 1, tipo_qtde_negociada = 'P' WHERE sequencial_tabela_preco = 10;
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  sequencial_tabela_preco, sequencial_condicao_pagamento, situacao, data_emissao, fechado, quantidade_prevista)
VALUES (900, 900, 1, 500, 7, 10, 1, 'E', '2024-05-15', 0, 100);
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, valor_unitario_tabela, valor_unitario_minimo, cancelado)
VALUES (9001, 900, 1, 5, 'U', 1300, 1300, NULL, 0), (9002, 900, 2, 5, 'U', 30, 30, NULL, 0),
       (9003, 900, 3, 5, 'U', 19, 19, NULL, 0);
)SQL"));
        contexto.codigo_cliente = 500;
        contexto.codigoRepresentante = 7;
        contexto.codigoEmpresa = 1;
        carga = std::make_unique<sales::CargaAtendimento>(*dm, contexto);
        // Edit on order 900 makes the rules work on the stored items; tests of a new call switch
        // to Insert themselves.
        carga->setQueryState(QStringLiteral("Edit"), 900);
        carga->vExibirQtdeNegociadaMixProduto = true;
        dm->setOwner(&dono);
        precos = std::make_unique<PrecosAtendimento>(*dm, *carga, contexto);
        precos->tabela = 10.0;
    }
    void TearDown() override
    {
        // The price rules go before the base fixture takes down what they refer to. The owner is
        // uninstalled because dono belongs to this class and is destroyed before the members of
        // the base class.
        precos.reset();
        dm->setOwner(nullptr);
        CallTest::TearDown();
    }

    // Opens order 900 with its items as the screen would have them. It reads the database anew, so
    // a test that changes rows by SQL has to do so before calling it. The order is left in edit
    // state, ready for the rules to write its quantity fields.
    void abrePedido()
    {
        abre(dm->CDS_Pedido, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                              {QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
        dm->CDS_Pedido.edit();
        abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
        // Both item pointers are set by hand to the stored items, since no form does it here.
        dm->CDS_Item = &dm->CDS_ItemPedidoEdicao;
        dm->DTS_Item = &dm->CDS_ItemPedidoEdicao;
    }

    // item: unit price, table price, minimum price as stored.
    QStringList itensGravados()
    {
        // Reads the table itself, not the datasets of dm, so it shows what was really saved.
        // COALESCE is needed because one null would turn the whole concatenated line null. The
        // cast to float8 drops trailing zeros, so 1234.5000 reads 1234.5. Sorting by the text
        // works because the item numbers have equal length.
        data::Query q(conn, QStringLiteral(
                                "SELECT sequencial_item_pedido || ':' || valor_unitario::float8 || '/' ||"
                                " COALESCE(valor_unitario_tabela::float8::text, '-') || '/' ||"
                                " COALESCE(valor_unitario_minimo::float8::text, '-')"
                                " FROM orvex_ven.item_pedido WHERE sequencial_pedido = 900 ORDER BY 1"));
        q.exec();
        QStringList r;
        for (int i = 0; i < q.rowCount(); ++i)
            r << q.value(i, 0).toString();
        return r;
    }
    // The counterpart of itensGravados for the values held in the dataset, without the table
    // price. Comparing both shows whether memory and database moved together. The walk leaves the
    // cursor past the last item, so position it again before reading a field.
    QStringList itensEmCache()
    {
        data::DataSet &ds = dm->CDS_ItemPedidoEdicao;
        QStringList r;
        for (ds.first(); !ds.eof(); ds.next()) {
            const QVariant minimo = ds.field(QStringLiteral("VALOR_UNITARIO_MINIMO")).value();
            // Numbers are written with Qt's default of six significant digits, enough for prices
            // such as 1234.5 but not for longer ones.
            r << QStringLiteral("%1:%2/%3").arg(ds.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asDouble())
                     .arg(ds.field(QStringLiteral("VALOR_UNITARIO")).asDouble())
                     .arg(minimo.isNull() ? QStringLiteral("-") : QString::number(minimo.toDouble()));
        }
        return r;
    }

    // Members are destroyed in reverse order, so dono and contexto outlive carga and precos, which
    // were given them directly or through dm.
    DonoQueRecusa dono;
    ScriptedDialogs dialogs;
    sales::ContextoAtendimento contexto;
    std::unique_ptr<sales::CargaAtendimento> carga;
    std::unique_ptr<PrecosAtendimento> precos;
};

TEST_F(PrecosAtendimentoTest, ValidaTabelaPrecoAndCalculaMedia)
{
    struct Caso {
        const char *valor;
        bool esperado;
    };
    db.exec(QStringLiteral("DELETE FROM orvex.config_orvex"));
    // A missing row counts as not using price tables, the same answer as NULL and 0 below.
    EXPECT_FALSE(precos->ValidaTabelaPreco()); // no configuration row
    db.exec(QStringLiteral("INSERT INTO orvex.config_orvex (id_config_orvex) VALUES (1)"));
    for (const Caso &c : {Caso{"NULL", false}, Caso{"1", true}, Caso{"0", false}}) {
        db.exec(QStringLiteral("UPDATE orvex.config_orvex SET utiliza_tabela_preco = %1").arg(QString::fromLatin1(c.valor)));
        EXPECT_EQ(precos->ValidaTabelaPreco(), c.esperado) << c.valor;
    }
    // The argument is the product code, not its sequential number: 103 is product 3. A product
    // without net weight and an unknown code both give 0, so the result can't tell them apart.
    EXPECT_EQ(precos->CalculaMedia(QStringLiteral("101")), 2.5);
    EXPECT_EQ(precos->CalculaMedia(QStringLiteral("103")), 0.0); // no net weight
    EXPECT_EQ(precos->CalculaMedia(QStringLiteral("999")), 0.0); // no product
}

TEST_F(PrecosAtendimentoTest, MinimumPricesFillOnlyOpenOrdersAndMarkForTheRight)
{
    // Gives the third item no minimum. Its text then serves as the sample of an empty minimum for
    // the other rows.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_preco SET preco_minimo = 0 WHERE sequencial_produto = 3"));
    struct Caso {
        const char *fechado;
        bool preenche;
    };
    // Only a stored 0 or -1 lets the minimum prices be filled; NULL is treated like the closed
    // order, not like 0.
    for (const Caso &c : {Caso{"1", false}, Caso{"NULL", false}, Caso{"0", true}, Caso{"-1", true}}) {
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET fechado = %1 WHERE sequencial_pedido = 900")
                    .arg(QString::fromLatin1(c.fechado)));
        abrePedido();
        precos->ItemPreenchePrecoMinimo();
        data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
        QStringList textos;
        for (itens.first(); !itens.eof(); itens.next())
            textos << itens.field(QStringLiteral("PRECO_MINIMO")).asString();
        // Taken from the run itself, so the test doesn't fix how an absent minimum is written,
        // only that unfilled rows look the same.
        const QString zero = textos.value(2);
        if (c.preenche)
            EXPECT_EQ(textos, (QStringList{QStringLiteral("1.234,5000"), QStringLiteral("25,0000"), zero}))
                << c.fechado;
        else
            EXPECT_EQ(textos, (QStringList{zero, zero, zero})) << c.fechado;
        // Ends the edit state that abrePedido began, before the next turn opens the order again.
        dm->CDS_Pedido.cancel();
    }
    // Item 9002 sells at 30 above its 25; lower it below.
    data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
    itens.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 9002.0);
    itens.edit();
    // At four places 24.99995 is 249999.5 ten-thousandths, which goes up to 25.0000 and equals the
    // minimum. The next price, 24.9999, is already at four places and stays below.
    itens.field(QStringLiteral("VALOR_UNITARIO")).setValue(24.99995); // shown as 25,0000: not below
    itens.post();
    const int linha = itens.recNo();
    EXPECT_FALSE(precos->abaixoDoMinimo(itens, linha));
    itens.edit();
    itens.field(QStringLiteral("VALOR_UNITARIO")).setValue(24.9999);
    itens.post();
    EXPECT_TRUE(precos->abaixoDoMinimo(itens, linha));
    // Rows count from 0, so 2 is the third item, 9003, whose product had its minimum set to 0
    // above.
    EXPECT_FALSE(precos->abaixoDoMinimo(itens, 2)); // no minimum: never below
    // abaixoDoMinimo only compares prices; marcaAbaixoDoMinimo also asks for this right, so the
    // same row is marked or not depending on it.
    carga->vPERMITE_LIBERAR_PRECO_VENDA = false;
    EXPECT_FALSE(precos->marcaAbaixoDoMinimo(itens, linha));
    carga->vPERMITE_LIBERAR_PRECO_VENDA = true;
    EXPECT_TRUE(precos->marcaAbaixoDoMinimo(itens, linha));
    // The last turn of the loop cancelled the edit, so the order is put back in edit state first.
    // One item below its minimum, 9002, is enough for a true answer, which is also kept in
    // vExisteValorAbaixoMinimo.
    dm->CDS_Pedido.edit();
    EXPECT_TRUE(precos->verificaPrecoMinimo());
    EXPECT_TRUE(precos->vExisteValorAbaixoMinimo);
}

TEST_F(PrecosAtendimentoTest, CalcularDeclinedChangesNoPrice)
{
    abrePedido();
    const QStringList gravados = itensGravados();
    // Stops the test at once if the setup leaves no mix to distribute, because the checks below
    // would then say nothing about a declined calculation.
    ASSERT_GT(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 0);
    // The answer has to be queued before the click, since the question is asked and answered
    // inside it. No ends the click with EAbort, not with a normal return.
    dialogs.answer(Dialogs::Button::No);
    EXPECT_THROW(precos->btnCalcularClick(), EAbort);
    const auto m = dialogs.take();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].text, PrecosAtendimento::PerguntaCalcular);
    EXPECT_EQ(m[0].kind, Dialogs::Kind::Confirmation);
    EXPECT_EQ(itensGravados(), gravados);
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).asDouble(), 100);
    // The minimum prices were refreshed all the same.
    dm->CDS_ItemPedidoEdicao.first();
    EXPECT_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("PRECO_MINIMO")).asString(), QStringLiteral("1.234,5000"));
}

TEST_F(PrecosAtendimentoTest, CalcularImposesTheMinimumOnEveryItem)
{
    abrePedido();
    // Read before the click, which overwrites the expected quantity: the order's 100 becomes this
    // total, and the remainder falls to 0.
    const double total = dm->CDS_ItemPedidoEdicao.field(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDouble();
    dialogs.answer(Dialogs::Button::Yes);
    precos->btnCalcularClick();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{PrecosAtendimento::PerguntaCalcular});
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).asDouble(), total);
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 0);
    // Unit, table and minimum price all take the product's minimum, so item 9001 goes from 1300 to
    // 1234.5 in each of them.
    EXPECT_EQ(itensGravados(), (QStringList{QStringLiteral("9001:1234.5/1234.5/1234.5"), QStringLiteral("9002:25/25/25"),
                                            QStringLiteral("9003:18/18/18")}));
    // The dataset has to show the saved prices too, or a later post could work from the old ones.
    EXPECT_EQ(itensEmCache(), (QStringList{QStringLiteral("9001:1234.5/1234.5"), QStringLiteral("9002:25/25"),
                                           QStringLiteral("9003:18/18")}));
    EXPECT_EQ(dono.calls.count(QStringLiteral("CDS_ItemPedidoEdicaoBeforePost")), 3 + 3); // prices, then minimum texts
}

TEST_F(PrecosAtendimentoTest, CalcularRefusedOnTheThirdItemLeavesEverythingAsBefore)
{
    // Product 3 belongs to the last item, so the refusal comes when the two before it may already
    // carry new prices. Those have to be undone in the database and in the dataset alike.
    abrePedido();
    const QStringList gravados = itensGravados();
    const QStringList emCache = itensEmCache();
    // Set after both snapshots, so that only the calculation meets the refusal.
    dono.recusaProduto = 3;
    dialogs.answer(Dialogs::Button::Yes);
    EXPECT_THROW(precos->btnCalcularClick(), EAbort);
    dialogs.take();
    EXPECT_EQ(itensGravados(), gravados);
    EXPECT_EQ(itensEmCache(), emCache);
    // The order's expected quantity goes back with the items; left at their total, it would no
    // longer match the restored prices.
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).asDouble(), 100);
    // A transaction left open after the exception would hold back whatever the connection runs
    // next.
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(PrecosAtendimentoTest, QuantityExitsKeepTheMixInStep)
{
    abrePedido();
    const double total = dm->CDS_ItemPedidoEdicao.field(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDouble();
    // The summary's entry takes the order's value and the remainder follows.
    EXPECT_EQ(precos->edtQuantidadePrevistaExit(7), std::optional<double>(100));
    // The 7 passed to the exit is dropped in favour of the order's 100, so the remainder is 100
    // less the item total.
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), sales::restanteMix(100, total));
    // Copying "Quantidade Pretendida" happens outside "Edit" only.
    EXPECT_EQ(precos->copiaQuantidadePretendida(3, 100), std::optional<double>(100));
    // Outside Edit the typed 3 does replace the order's 100. The temporary items are opened, still
    // empty, because the remainder of a new call is worked out from them.
    carga->setQueryState(QStringLiteral("Insert"), 0);
    abre(dm->CDS_TempItemPedido);
    EXPECT_EQ(precos->copiaQuantidadePretendida(3, 100), std::optional<double>(3));
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).asDouble(), 3);
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 0); // no temporary items
    // A closed order is left alone.
    dm->CDS_Pedido.field(QStringLiteral("FECHADO")).setValue(1.0);
    // An empty optional tells the caller to leave the entry as it is, unlike the values returned
    // above.
    EXPECT_EQ(precos->edtQuantidadePrevistaExit(5), std::nullopt);
}

// Client 500's own tables: 10 (released, conditions 1 and 2 through the
// client's situation) and 11 (blocked). A campaign for table 10.
class LookupsPrecoTest : public PrecosAtendimentoTest {
protected:
    // Adds to the base setup what the lookups need. The new tables are inserted before
    // ConsultaTabelaPreco runs, so that its result can include table 11. Table 11 is blocked by
    // its occurrence with situacao B.
    void SetUp() override
    {
        PrecosAtendimentoTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
  variacao_unidade_vendida) VALUES (11, 11, 'Tabela Onze', 1, 'UN', 0);
INSERT INTO orvex_ven.ocorrencia_tabela_preco (sequencial_tabela_preco, data, situacao) VALUES (11, '2024-05-01', 'B');
INSERT INTO orvex_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco) VALUES (500, 10), (500, 11);
)SQL"));
        carga->setQueryState(QStringLiteral("Insert"), 0);
        dm->ConsultaTabelaPreco(500, 7, 0, 1, 0);
        // Counts each requested load and notes in the list's parameters which table, condition and
        // campaign were current at that moment, without opening the list.
        precos->carregaListaPrecos = [this] {
            ++cargas;
            data::DataSet &l = dm->CDS_ConsultaPrecos;
            l.setParam(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), precos->tabela);
            l.setParam(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), precos->condicao);
            l.setParam(QStringLiteral("ID_CAMPANHA_FIFO"), precos->campanha);
        };
        precos->mostraCampanhas = [this](const sales::PainelCampanha &p) { painel = p; };
        // Collects the tables the rules go back to, in order, so a test can check both the value
        // and how often it happened.
        precos->voltaTabela = [this](const QVariant &t) { voltou << t; };
    }
    int cargas = 0;
    sales::PainelCampanha painel;
    QVariantList voltou;
};

TEST_F(LookupsPrecoTest, ClosingOnTheSameTableReloadsNothing)
{
    // The setup already put 10 in precos->tabela, yet the first close-up loads the list; only the
    // second, with nothing changed since that load, is skipped.
    auto r = precos->DBLookupTabelaPrecoCloseUp(10.0);
    EXPECT_EQ(cargas, 1);
    EXPECT_EQ(r.tabela, QVariant(10.0));
    EXPECT_FALSE(r.condicao.isNull());
    EXPECT_TRUE(r.condicaoHabilitada);
    EXPECT_EQ(carga->ultimaTabelaSelecionada, 10);
    r = precos->DBLookupTabelaPrecoCloseUp(10.0);
    EXPECT_FALSE(r.recarregou);
    EXPECT_EQ(precos->DBLookupTabelaPrecoExit(10.0).tabela, QVariant(10.0));
    // The lookups return whether they reloaded. Passing back the condition and campaign already in
    // use must give false and leave the counter at 1.
    EXPECT_FALSE(precos->DBLookupComboBox1CloseUp(r.condicao));
    EXPECT_FALSE(precos->DBLkC_CampanhaFIFOCloseUp(precos->campanha));
    EXPECT_EQ(cargas, 1);
    // Another condition or campaign does reload.
    EXPECT_TRUE(precos->DBLookupComboBox1CloseUp(2.0));
    // No row for campaign 5 is inserted here; a different value is enough to cause a reload. With
    // the condition change before it the counter goes from 1 to 3.
    EXPECT_TRUE(precos->DBLkC_CampanhaFIFOCloseUp(5.0));
    EXPECT_EQ(cargas, 3);
}

TEST_F(LookupsPrecoTest, ABlockedTableGivesWayToThePreviousOne)
{
    // Makes 10 the last accepted table, the one a refused choice falls back to.
    precos->DBLookupTabelaPrecoCloseUp(10.0);
    // Leaving the field and closing the list must refuse in the same way, so both go through the
    // same checks.
    for (const bool saida : {false, true}) {
        const auto r = saida ? precos->DBLookupTabelaPrecoExit(11.0) : precos->DBLookupTabelaPrecoCloseUp(11.0);
        EXPECT_EQ(dialogs.takeTexts(),
                  QStringList{QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada! "
                                             "Tabela de Preço (11-Tabela Onze).")});
        EXPECT_EQ(r.tabela, QVariant(10.0));
        EXPECT_EQ(carga->ultimaTabelaSelecionada, 10);
    }
    // One return to table 10 for each refused attempt, and the counter below shows that neither
    // reloaded the list.
    EXPECT_EQ(voltou, (QVariantList{10.0, 10.0}));
    EXPECT_EQ(cargas, 1);
}

TEST_F(LookupsPrecoTest, CampaignPanelNeedsTwoRows)
{
    precos->tabela = 10.0;
    EXPECT_FALSE(precos->carregaCampanhasFIFO().visivel); // only "Nenhuma"
    EXPECT_FALSE(painel.visivel);
    // The campaign is tied to representative 7 and table 10, the ones in use here, and becomes the
    // second row next to "Nenhuma".
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.campanha_fifo (id_campanha_fifo, descricao, codigo_empresa, id_faixa_fifo, data_vigencia_inicial,
  data_vigencia_final) VALUES (5, 'Queima', 1, NULL, '2024-05-01', '2024-05-31');
INSERT INTO orvex_ven.campanha_fifo_representante VALUES (5, 7);
INSERT INTO orvex_ven.campanha_fifo_tabela_preco VALUES (5, 10);
)SQL"));
    const auto p = precos->carregaCampanhasFIFO();
    EXPECT_TRUE(p.visivel);
    EXPECT_TRUE(p.habilitado);
    EXPECT_EQ(p.campanha.toDouble(), 5); // same band as "Nenhuma" (0), and dated rows come first
    // For a stored order the panel can't be changed, even though the same campaign was open to
    // choice under Insert.
    carga->setQueryState(QStringLiteral("Edit"), 900);
    EXPECT_FALSE(precos->carregaCampanhasFIFO().habilitado);
}

} // namespace
