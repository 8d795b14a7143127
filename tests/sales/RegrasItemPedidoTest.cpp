// The item rules installed on the data module: every post of a temporary or
// stored item row, the stored item's deletion, the remaining mix, the header
// lookups and the clearing of the temporary items.
#include "CallFixture.h"

#include "core/EAbort.h"
#include "data/Query.h"
#include "sales/order/RegrasItemPedido.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;
using sales::RegrasItemPedido;

namespace {

// What the stand-in price function returns for every product.
struct Precos {
    // Released by default, so a case that says nothing about release gets past that check and
    // reaches the rule it is about. The test cases fill this struct with designated initializers,
    // which C++ accepts only in declaration order, so moving a field breaks the cases that name it
    // together with its neighbours.
    double vendaLiberada = 1;
    double precoFifo = 0;
    double precoMinimoTabela = 0;
    double precoAcordo = 0;
    double precoLiberado = 0;
    double precoBase = 0;
    double tabelaPrecoBase = 0;
    double numeroTabelaBase = 0;
    // Kept as text because a double has no null. The text goes unquoted into the function body,
    // where both "0" and "NULL" take the ::numeric cast.
    const char *sequencialProdutoBase = "0"; // SQL text: "NULL" for none
    double precoPromocao = 0;
    double precoMinimo = 0;
    double pesoMinimoNegociado = 0;
    double precoMaximo = 0;
};

// Seventeen significant digits are enough to bring a double back unchanged, so a price such as
// 9.99996 or 10.00004 reaches the server without being rounded on the way. QString::number writes
// a decimal point whatever the locale, as SQL needs. The cast gives the literal the type that the
// function's result columns declare.
QString sqlNumero(double v)
{
    return QString::number(v, 'g', 17) + QStringLiteral("::numeric");
}

// Client 500 of the fixture with credit 10,000 (its head office's), a debit
// of 2,000 and another open order of 3,500: 5,500 available with the
// category's 10% tolerance. The category and the client block on credit;
// the charge kind is a boleto. Order 900 is the header, in edit.
class RegrasItemPedidoTest : public CallTest {
protected:
    // The steps build on each other: the base fixture supplies the connection and data module, the
    // rows must exist before the sets that read them are opened, and the rules must own the module
    // before a test posts anything.
    void SetUp() override
    {
        CallTest::SetUp();
        // The credit figures come from these rows: 10,000 plus 10% tolerance is 11,000, less the
        // 2,000 debit, less 35 x 100 = 3,500 of order 800, which leaves 5,500. The credit tests
        // sit exactly on that border, so changing a value here moves their expected results.
        // Product key 5 has code 123, unlike keys 3 and 4, whose codes are the key plus 100.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
VALUES (3, '103', 'Arroz Granel', 1, 1000, 'KG', NULL, 5, 1), (4, '104', 'Caixa Frango 12kg', 1, 1000, 'UN', NULL, 12, 1),
       (5, '123', 'ARROZ', 1, 1000, 'UN', NULL, 1, 1);
UPDATE orvex_fin.cliente SET limite_pedido = 0, bloqueio_limite = 1;
UPDATE orvex_ven.categoria_pedido SET tolerancia = 10, bloqueio_por_limite = 1;
INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo,
  data_emissao, data_vencimento, valor) VALUES (1, 1, 500, 'T1', '2024-05-01', '2024-06-01', 2000);
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao) VALUES (800, 800, 1, 500, 7, 'A');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario) VALUES (8001, 800, 2, 35, 'U', 100);
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido, id_especie_cobranca,
  data_emissao) VALUES (900, 900, 1, 500, 7, 'E', 10, 1, 1, 1, '2024-05-15 10:00');
)SQL"));
        precos({});
        regras = std::make_unique<RegrasItemPedido>(*dm, 1, &owner);
        // The callbacks capture the fixture and read its flags when called, so a test can change
        // validaTabela or mix after SetUp and the next event sees the new value. The others only
        // record what the rules asked of the screen.
        regras->ValidaTabelaPreco = [this] { return validaTabela; };
        regras->vExibirQtdeNegociadaMixProduto = [this] { return mix; };
        regras->focaValorUnitario = [this] { focos << QStringLiteral("VALOR_UNITARIO"); };
        regras->focaQuantidadeItem = [this] { focos << QStringLiteral("edtQuantidade"); };
        regras->aplicaBloqueioCabecalho = [this](const sales::BloqueioCabecalho &b) { bloqueios << b; };
        regras->habilitaBotoesItem = [this](bool h) { botoes << h; };
        // From here the module's events reach the rules first. They were built with the fixture's
        // owner as the next receiver, which EventsGoOnToTheNextOwner relies on.
        dm->setOwner(regras.get());
        dm->Query_State = QStringLiteral("Insert");
        abre(dm->Q_ParametrosVendas, {{QStringLiteral("CODIGO_EMPRESA"), 1.0}});
        cobranca(1);
        // The header is opened for order 900 and then put in edit, since cabecalho() writes fields
        // without calling edit() itself and the remaining mix is written to this row too.
        abre(dm->CDS_Pedido, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                              {QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
        dm->CDS_Pedido.edit();
    }

    // The current charge kind of the header's list.
    void cobranca(double id)
    {
        // Reopens the list for the given charge kind and makes it the current record. Calling it
        // again within a test switches the order to another kind, as the card cases do with 2.
        abre(dm->CDS_Cobranca, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_REPRESENTANTE"), 7.0},
                                {QStringLiteral("ID_ESPECIE_COBRANCA"), id},
                                {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), 1.0}});
        // A fatal assertion needs a function that returns void, and it leaves only this helper. A
        // caller goes on after it fails, with the failure recorded.
        ASSERT_TRUE(dm->CDS_Cobranca.locate(QStringLiteral("ID_ESPECIE_COBRANCA"), id));
    }

    // Replaces the price function by one that returns `p` for any product.
    void precos(const Precos &p)
    {
        // The parameter list and result columns must match those in
        // ThePriceFunctionIsAskedForTheItem and the function already in the database. PostgreSQL
        // refuses to replace a function whose result columns change, and with other parameter
        // types it would create an overload beside the old one. The placeholders follow the order
        // of the result columns, not that of the struct: %1 is preco_minimo and %10 is
        // venda_liberada. The first call to arg fills %1 to %9 and the second the four that are
        // left.
        db.exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION orvex_ven.pkg_tabela_preco__ppl_tabela_preco("
            " p_seq_tabela_preco numeric, p_seq_produto numeric, p_codigo_empresa numeric, p_codigo_cliente numeric,"
            " p_seq_condicao_pagamento numeric, p_data timestamp, p_sequencial_linha numeric,"
            " p_sequencial_regiao_venda numeric, p_codigo_representante numeric, p_seq_especie_cobranca numeric,"
            " p_id_secao_comercial numeric, p_peso numeric, p_quantidade_prevista numeric,"
            " p_sequencial_item_pedido numeric, p_id_campanha_fifo numeric)"
            " RETURNS TABLE (sequencial_tabela_preco numeric, sequencial_produto numeric,"
            " preco_tabela numeric, preco_minimo numeric, preco_minimo_tabela numeric, preco_maximo numeric,"
            " peso_minimo_negociado numeric, preco_base numeric, preco_acordo numeric, preco_promocao numeric,"
            " preco_fifo numeric, preco_liberado numeric, venda_liberada numeric,"
            " numero_tabela_base numeric, tabela_preco_base numeric, sequencial_produto_base numeric)"
            " LANGUAGE sql STABLE AS $$ SELECT p_seq_tabela_preco, p_seq_produto, 0::numeric, %1, %2, %3, %4, %5, %6,"
            " %7, %8, %9, %10, %11, %12, %13::numeric $$")
                    .arg(sqlNumero(p.precoMinimo), sqlNumero(p.precoMinimoTabela), sqlNumero(p.precoMaximo),
                         sqlNumero(p.pesoMinimoNegociado), sqlNumero(p.precoBase), sqlNumero(p.precoAcordo),
                         sqlNumero(p.precoPromocao), sqlNumero(p.precoFifo), sqlNumero(p.precoLiberado))
                    .arg(sqlNumero(p.vendaLiberada), sqlNumero(p.numeroTabelaBase), sqlNumero(p.tabelaPrecoBase),
                         QString::fromLatin1(p.sequencialProdutoBase)));
    }

    // A temporary row of this session, written as the insertion writes it.
    void tempItem(double produto, double quantidade, double unitario, double total)
    {
        // Goes straight to the table and so past the rules: no check runs and valor_total is
        // stored as given. An open set doesn't show the row until temp() reopens it.
        data::Query q(conn, QStringLiteral(
            "INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade, valor_unitario, valor_total)"
            " VALUES (:P, :Q, :V, :T)"));
        q.bind(QStringLiteral("P"), produto).bind(QStringLiteral("Q"), quantidade);
        q.bind(QStringLiteral("V"), unitario).bind(QStringLiteral("T"), total);
        q.exec();
    }

    // Closing and reopening makes the set read the table again, including rows that tempItem()
    // wrote, and drops a row still being edited. The reference is to the module's own set, so
    // references from earlier calls remain valid but see the new contents.
    data::DataSet &temp()
    {
        data::DataSet &t = dm->CDS_TempItemPedido;
        t.close();
        // A null that still carries the type double, so the parameter has a type although it has
        // no value.
        t.setParam(QStringLiteral("PESO_MEDIO"), QVariant(QMetaType::fromType<double>()));
        t.open();
        return t;
    }

    // A new temporary row of product `codigo`, ready to be posted.
    data::DataSet &novoItem(const QString &codigo, double quantidade, double unitario)
    {
        // Only the code is set, not the product key: finding the key is left to the rules when the
        // row is posted. The row is still in insert state on return, so a test can add or change
        // fields before the post.
        data::DataSet &t = temp();
        t.append();
        t.field(QStringLiteral("CODIGO_PRODUTO")).setValue(codigo);
        // Several expected messages quote "(123 - ARROZ)", so product 123 needs its real
        // description. For the other codes any text will do.
        t.field(QStringLiteral("DESCRICAO")).setValue(
            codigo == u"123" ? QStringLiteral("ARROZ") : QStringLiteral("Produto ") + codigo);
        t.field(QStringLiteral("QUANTIDADE")).setValue(quantidade);
        t.field(QStringLiteral("VALOR_UNITARIO")).setValue(unitario);
        return t;
    }

    // Writes to the edited header in memory without posting it. SetUp must have put CDS_Pedido in
    // edit first.
    void cabecalho(const char *campo, const QVariant &v)
    {
        dm->CDS_Pedido.field(QString::fromLatin1(campo)).setValue(v);
    }

    // Runs `post` and returns the messages it showed; `recusado` says
    // whether it must end with the abort.
    QStringList posta(data::DataSet &ds, bool recusado)
    {
        // Non-fatal checks are used so that the messages are collected below even when the outcome
        // is wrong. Otherwise they would stay queued and be counted against the next post.
        if (recusado)
            EXPECT_THROW(ds.post(), EAbort);
        else
            EXPECT_NO_THROW(ds.post());
        return dialogs.takeTexts();
    }

    // Reads one number from the first column of the first row. No row and a null both give -1, so
    // a test expecting 0 does not pass by accident on an empty result, but a query whose answer
    // may really be -1 can't be told apart.
    double numeroSql(const QString &sql)
    {
        data::Query q(conn, sql);
        q.exec();
        return q.rowCount() > 0 && !q.value(0, 0).isNull() ? q.value(0, 0).toDouble() : -1;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<RegrasItemPedido> regras;
    bool validaTabela = false;
    bool mix = false;
    // These three lists grow through the whole test and are not emptied between posts. A test
    // either compares the list after its first post or looks at the last entry.
    QStringList focos;
    QList<sales::BloqueioCabecalho> bloqueios;
    QList<bool> botoes;
};

// The code is checked twice: directly through the static function, then as stored by a post, which
// shows that the temporary row's handler applies it.
TEST_F(RegrasItemPedidoTest, TheDiscountLabelGivesTheCode)
{
    // Labels outside the four known ones give back the second argument. Because that argument is
    // "DP" here, the "-%" row alone would not tell a match from the fallback.
    const struct {
        const char *label;
        const char *esperado;
    } casos[] = {{"+%", "AP"}, {"+$", "AV"}, {"-%", "DP"}, {"-$", "DV"}, {"x", "DP"}, {"", "DP"}};
    for (const auto &c : casos)
        EXPECT_EQ(RegrasItemPedido::codigoAcrescimoDesconto(QString::fromUtf8(c.label), QStringLiteral("DP")).toString(),
                  QString::fromLatin1(c.esperado))
            << c.label;

    // Posted, the row stores the code of its label.
    data::DataSet &t = novoItem(QStringLiteral("101"), 2, 20);
    t.field(QStringLiteral("DESC_TIPO_ACRESCIMO_DESCONTO")).setValue(QStringLiteral("+%"));
    EXPECT_TRUE(posta(t, false).isEmpty());
    // numeroSql() returns only numbers, so the text comparison is done in SQL and comes back as 1
    // or 0.
    EXPECT_EQ(numeroSql(QStringLiteral(
                  "SELECT CASE WHEN tipo_acrescimo_desconto = 'AP' THEN 1 ELSE 0 END FROM orvex_crm.temp_item_pedido")),
              1);
}

// One row is refused four times for three different reasons and then accepted. The quantity is put
// right before the price and the price before the product, so each refusal shows the next check.
TEST_F(RegrasItemPedidoTest, ATemporaryRowNeedsQuantityPriceAndProduct)
{
    data::DataSet &t = novoItem(QStringLiteral("101"), 0, 20);
    // The exact list also proves that the post stopped at the first fault, with no second message
    // added.
    EXPECT_EQ(posta(t, true), QStringList{QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: 0")});
    EXPECT_EQ(focos, QStringList{QStringLiteral("edtQuantidade")});
    // A refused post leaves the row in insert state. That is why the fields below are corrected
    // and posted again without a new append() or edit().
    EXPECT_EQ(t.state(), data::DataSet::State::Insert);

    t.field(QStringLiteral("QUANTIDADE")).setValue(-1.5);
    // The value is shown with a decimal comma, and -1.5 shows that negatives are refused as well
    // as zero.
    EXPECT_EQ(posta(t, true), QStringList{QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: -1,5")});

    t.field(QStringLiteral("QUANTIDADE")).setValue(2.0);
    t.field(QStringLiteral("VALOR_UNITARIO")).setValue(0.0);
    // Here the kind of the dialog matters, and posta() returns only the texts, so the test
    // collects the full messages itself.
    EXPECT_THROW(t.post(), EAbort);
    auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(mensagens[0].text, QStringLiteral("O item está com o valor unitário zerado. Verifique!"));

    t.field(QStringLiteral("VALOR_UNITARIO")).setValue(20.0);
    t.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QStringLiteral("999"));
    EXPECT_THROW(t.post(), EAbort);
    mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].text, QStringLiteral("É necessário informar um produto!"));
    EXPECT_EQ(mensagens[0].title, QStringLiteral(".:Aviso:."));
    EXPECT_TRUE(mensagens[0].topmost);
    // What the handler wrote before the refusal stays: no product key, the total.
    EXPECT_TRUE(t.field(QStringLiteral("SEQUENCIAL_PRODUTO")).isNull());

    t.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QStringLiteral("101"));
    EXPECT_TRUE(posta(t, false).isEmpty());
    // Once the code is known, the rules fill in key and line and total the row: 2 x 20 = 40.
    EXPECT_EQ(t.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble(), 1);
    EXPECT_EQ(t.field(QStringLiteral("SEQUENCIAL_LINHA")).asDouble(), 1);
    EXPECT_EQ(t.field(QStringLiteral("VALOR_TOTAL")).asDouble(), 40);
    // The post leaves the product's weight in xPeso, where the price request finds it: 3 units of
    // this product ask with 3 x 2.5 = 7.5.
    EXPECT_EQ(regras->xPeso, 2.5);
}

// Three checks are told apart here. With quantity 0 a stored row is accepted although a temporary
// one would be refused, and the price function's "not released" is not raised either, but the
// credit check still runs.
TEST_F(RegrasItemPedidoTest, AStoredRowWithoutQuantitySkipsThePriceChecksButNotTheCredit)
{
    // Every product now counts as not released, so a price check that ran by mistake would show
    // its message.
    precos({.vendaLiberada = 0});
    db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                           " sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario)"
                           " VALUES (9001, 900, 1, 5, 'U', 20)"));
    dm->Query_State = QStringLiteral("Edit");
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
    itens.edit();
    itens.field(QStringLiteral("QUANTIDADE")).setValue(0.0);
    // No quantity message, no price function refusal.
    EXPECT_TRUE(posta(itens, false).isEmpty());

    // Credit used up by other open orders: even a row without quantity is refused.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET quantidade = 100 WHERE sequencial_item_pedido = 8001"));
    // With 10,000 held by order 800, the available credit is 11,000 - 2,000 - 10,000 = -1,000. The
    // order itself is worth 0 x 21 = 0, which is above -1,000, so it is refused.
    itens.edit();
    itens.field(QStringLiteral("VALOR_UNITARIO")).setValue(21.0);
    EXPECT_EQ(posta(itens, true), QStringList{RegrasItemPedido::MensagemLimiteCredito});
}

// The same total is worked out twice, by calculaValorTotal() in the program and by
// valor_total_item in the database. Both are held to one expected value, so the two must be
// changed together.
TEST_F(RegrasItemPedidoTest, TheItemTotalEqualsTheServerFunction)
{
    // The last three rows check rounding to two places on exact ties, which go to the even digit:
    // 0.125 gives 0.12, 0.135 gives 0.14 and 3 x 1.005 = 3.015 gives 3.02. The double for 1.005
    // lies slightly below it, so rounding the plain binary product would give 3.01.
    const struct {
        const char *codigo;
        const char *tipo; // U by unit, P by weight
        double quantidade;
        double unitario;
        double esperado;
    } casos[] = {
        {"103", "U", 3, 10.00, 150.00}, // kept in KG, sold by unit: × net weight 5
        {"103", "P", 15, 10.00, 150.00},
        {"102", "U", 3, 10.00, 30.00},
        {"102", "U", 1, 0.125, 0.12}, // ties to even
        {"102", "U", 1, 0.135, 0.14},
        {"102", "U", 3, 1.005, 3.02},
    };
    data::DataSet &t = temp();
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 x %3").arg(QString::fromLatin1(c.codigo)).arg(c.quantidade).arg(c.unitario).toStdString());
        t.append();
        t.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QString::fromLatin1(c.codigo));
        // The key must be set by hand because no post runs here to look it up. In this table it is
        // the code minus 100, so 103 gives 3. Product 123 breaks that pattern and can't be added
        // this way.
        t.field(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(QString::fromLatin1(c.codigo).toDouble() - 100);
        t.field(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setValue(QString::fromLatin1(c.tipo));
        t.field(QStringLiteral("QUANTIDADE")).setValue(c.quantidade);
        t.field(QStringLiteral("VALOR_UNITARIO")).setValue(c.unitario);
        // A post would set the weight, but calculaValorTotal() is called directly. The 5 must
        // agree with the net weight of product 103 in SetUp, which the server query below reads
        // from the table.
        regras->xPeso = QString::fromLatin1(c.codigo) == u"103" ? 5 : 3;
        regras->calculaValorTotal(t);
        EXPECT_EQ(t.field(QStringLiteral("VALOR_TOTAL")).asDouble(), c.esperado);
        // Unit and weight come from the product row, so only the quantity, the price and the kind
        // of sale are passed in. The casts give the server numeric values instead of binary
        // doubles.
        data::Query q(conn, QStringLiteral(
            "SELECT orvex_ven.valor_total_item(CAST(:Q AS numeric), CAST(:V AS numeric), :T, P.CODIGO_UNIDADE_MEDIDA,"
            " P.PESO_LIQUIDO) FROM orvex_ven.produto P WHERE P.CODIGO_PRODUTO = :C"));
        q.bind(QStringLiteral("Q"), c.quantidade).bind(QStringLiteral("V"), c.unitario);
        q.bind(QStringLiteral("T"), QString::fromLatin1(c.tipo)).bind(QStringLiteral("C"), QString::fromLatin1(c.codigo));
        q.exec();
        EXPECT_EQ(q.value(0, 0).toDouble(), c.esperado);
        // Drops the unposted row, so the next case starts from an empty one.
        t.cancel();
    }
    // Without a product key there is nothing to total.
    t.append();
    // The fresh row has no key yet. The refusal comes from the calculation itself, not from a post
    // handler.
    EXPECT_THROW(regras->calculaValorTotal(t), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{RegrasItemPedido::MensagemSemProduto});
}

// ---- Credit

struct CasoCredito {
    // Used as the last part of the test's name, so it has to be unique in the suite and made of
    // letters, digits and underscores.
    const char *nome;
    // Runs after SetUp has opened the header, so a changed category or client limit takes effect
    // only because the rules look it up at the post.
    const char *sql;      // run before the post
    double cobranca;      // charge kind of the header's list
    double outrasLinhas;  // value of the order's other temporary rows
    double quantidade;    // of product 101 at 20.00
    const char *mensagem; // empty: passes
};

class CreditoTest : public RegrasItemPedidoTest, public ::testing::WithParamInterface<CasoCredito> {};

// The order's value is the sum of the other temporary rows and the row being posted, as it stands
// in the edit. Each case picks those two parts to land on or just beyond a limit.
TEST_P(CreditoTest, TheOrderValueAgainstTheClientsCredit)
{
    const CasoCredito &c = GetParam();
    // An empty text means the case needs no change to the fixture's data.
    if (*c.sql)
        db.exec(QString::fromUtf8(c.sql));
    cobranca(c.cobranca);
    // Must come before novoItem(), which reopens the set. Product 2 is used so that this row
    // differs from the product 101 row being posted.
    if (c.outrasLinhas > 0)
        tempItem(2, 1, c.outrasLinhas, c.outrasLinhas);
    data::DataSet &t = novoItem(QStringLiteral("101"), c.quantidade, 20);
    const QString esperado = QString::fromUtf8(c.mensagem);
    const QStringList mensagens = posta(t, !esperado.isEmpty());
    EXPECT_EQ(mensagens, esperado.isEmpty() ? QStringList{} : QStringList{esperado});
    // The total is checked for accepted and refused posts alike, including the cases in which
    // nothing blocks on it. The values are whole numbers, so the exact comparison of doubles
    // holds.
    EXPECT_EQ(regras->valor_total_pedido, c.outrasLinhas + c.quantidade * 20);
}

// The credit limit itself is allowed: 5,000 + 25 x 20 = 5,500 passes and 5,000 + 30 x 20 = 5,600
// does not. Without a tolerance 4,500 is left, and 4,000 + 500 just fits. An order of 100 by a
// client of the same head office leaves 5,400, so 5,500 fails. The box order takes 10 x 5 = 50 and
// leaves 5,450, enough for 4,900 + 500 = 5,400. Were it multiplied by weight, it would take 600
// and the case would fail.
INSTANTIATE_TEST_SUITE_P(
    Casos, CreditoTest,
    ::testing::Values(
        CasoCredito{"AboveTheAvailable", "", 1, 5000, 30, "Pedido Ultrapassou o limite de Crédito do Cliente !"},
        CasoCredito{"EqualToTheAvailable", "", 1, 5000, 25, ""},
        CasoCredito{"CardCharge", "", 2, 5000, 30, ""},
        CasoCredito{"CategoryDoesNotBlock", "UPDATE orvex_ven.categoria_pedido SET bloqueio_por_limite = 0", 1, 5000, 30, ""},
        CasoCredito{"ClientNotBlocked", "UPDATE orvex_fin.cliente SET bloqueio_limite = 0", 1, 5000, 30, ""},
        CasoCredito{"PerOrderLimit", "UPDATE orvex_fin.cliente SET limite_pedido = 5000 WHERE codigo_cliente = 500", 1,
                    5000, 25, "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"},
        CasoCredito{"NetworkPerOrderLimit", "UPDATE orvex_fin.cliente SET limite_pedido = 5000 WHERE codigo_cliente = 600",
                    1, 5000, 25, "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"},
        CasoCredito{"NullToleranceCountsAsZero", "UPDATE orvex_ven.categoria_pedido SET tolerancia = NULL", 1, 4000, 25,
                    ""},
        CasoCredito{"HeadOfficeGroupOrdersCount",
                    "INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, cgc_matriz,"
                    " codigo_situacao) VALUES (501, 'Filial Dois', 'J', '44444444000144', '33333333000133', 1);"
                    "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
                    " codigo_representante, situacao) VALUES (801, 801, 1, 501, 7, 'A');"
                    "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                    " quantidade, tipo_unidade_medida, valor_unitario) VALUES (8011, 801, 2, 1, 'U', 100)",
                    1, 5000, 25, "Pedido Ultrapassou o limite de Crédito do Cliente !"},
        // A 12 kg box sold by unit, 10 × 5.00, counts 50.00 (not 600.00).
        CasoCredito{"BoxOfAProductKeptInUnits",
                    "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                    " quantidade, tipo_unidade_medida, valor_unitario) VALUES (8002, 800, 4, 10, 'U', 5)",
                    1, 4900, 25, ""}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(RegrasItemPedidoTest, InEditTheOrdersStoredItemsCountTowardsTheCredit)
{
    // The order being altered already holds 5,000 of product 102.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                           " sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario)"
                           " VALUES (9001, 900, 2, 50, 'U', 100), (9002, 900, 1, 1, 'U', 20)"));
    // In this state the order's value is taken from the stored items set, so that set has to be
    // opened for order 900 first.
    dm->Query_State = QStringLiteral("Edit");
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
    ASSERT_TRUE(itens.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 9002.0));
    itens.edit();
    itens.field(QStringLiteral("QUANTIDADE")).setValue(30.0);
    EXPECT_EQ(posta(itens, true), QStringList{RegrasItemPedido::MensagemLimiteCredito});
    // 50 x 100 from the other item plus 30 x 20 from the edited one. The new quantity replaces the
    // stored 1, since counting both would give 5,620.
    EXPECT_EQ(regras->valor_total_pedido, 5600);

    // The row is still in edit after the refusal. 5,000 + 25 x 20 = 5,500 equals what is
    // available, so it also shows that the stored items of this order are not taken off the
    // available credit a second time.
    itens.field(QStringLiteral("QUANTIDADE")).setValue(25.0);
    EXPECT_TRUE(posta(itens, false).isEmpty());
    EXPECT_EQ(numeroSql(QStringLiteral("SELECT quantidade FROM orvex_ven.item_pedido WHERE sequencial_item_pedido = 9002")),
              25);
}

// ---- Price regimes

struct CasoRegime {
    // Also ends the test's name, under the same limits as in CasoCredito.
    const char *nome;
    Precos precos;
    double unitario;
    // The number exists only in this test. It is turned into the settings that select a regime: 1
    // sets the parameter and the table callback, 2 the header's condition field, 3 the callback
    // alone.
    int regime;           // 0 neither, 1 below the table, 2 condition, 3 table
    double campanhaItem;  // ID_CAMPANHA_FIFO of the item
    bool campanhaHeader;  // a campaign selected in the header
    const char *mensagem; // empty: passes
    // Left out in most cases. Among those here, only the refusals of the table regime move the
    // focus.
    bool foco = false;    // the unit price takes the focus
};

class RegimeTest : public RegrasItemPedidoTest, public ::testing::WithParamInterface<CasoRegime> {};

// One item of product 123 is posted under each combination of prices and regime. Its value is far
// below the available credit, so a refusal comes from a price rule.
TEST_P(RegimeTest, ThePriceRulesOfTheRegime)
{
    const CasoRegime &c = GetParam();
    precos(c.precos);
    if (c.regime == 1)
        db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET item_pedido_abaixo_tabela = 1"));
    // SetUp opened this set before the update above, so it must be read again for regime 1 to take
    // effect.
    abre(dm->Q_ParametrosVendas, {{QStringLiteral("CODIGO_EMPRESA"), 1.0}});
    validaTabela = c.regime == 1 || c.regime == 3;
    // Written as an explicit 0 for the other regimes, so that the condition rule is clearly off.
    cabecalho("CONDICAO_DESCONTO_ACRESCER", c.regime == 2 ? 1.0 : 0.0);
    // Builds the selected campaign as a set in memory, with no query behind it. The field can only
    // be added while the set is closed, and it is added only if missing, so an existing definition
    // is kept.
    if (c.campanhaHeader) {
        data::DataSet &campanha = dm->CDS_Campanha;
        campanha.close();
        if (!campanha.findField(QStringLiteral("ID_CAMPANHA_FIFO")))
            campanha.addField(QStringLiteral("ID_CAMPANHA_FIFO"), QMetaType::fromType<double>());
        campanha.createDataSet();
        campanha.append();
        campanha.field(QStringLiteral("ID_CAMPANHA_FIFO")).setValue(3.0);
        campanha.post();
    }
    data::DataSet &t = novoItem(QStringLiteral("123"), 2, c.unitario);
    t.field(QStringLiteral("ID_CAMPANHA_FIFO")).setValue(c.campanhaItem);
    const QString esperado = QString::fromUtf8(c.mensagem);
    EXPECT_EQ(posta(t, !esperado.isEmpty()), esperado.isEmpty() ? QStringList{} : QStringList{esperado});
    // The comparison also fails when the focus moves without need, not just when it fails to move.
    EXPECT_EQ(focos, c.foco ? QStringList{QStringLiteral("VALOR_UNITARIO")} : QStringList{});
    // Regime 1 keeps the table's minimum, 7 in its case, as the table price and leaves the minimum
    // field null, though the function returned a minimum of 10.
    if (esperado.isEmpty() && c.regime == 1) {
        EXPECT_EQ(t.field(QStringLiteral("VALOR_UNITARIO_TABELA")).asDouble(), c.precos.precoMinimoTabela);
        EXPECT_TRUE(t.field(QStringLiteral("VALOR_UNITARIO_MINIMO")).isNull());
    }
    // The table regime instead stores the minimum returned by the function. It is stored even
    // where it did not act as a floor, as with 12 against a price of 10.
    if (esperado.isEmpty() && c.regime == 3) {
        EXPECT_EQ(t.field(QStringLiteral("VALOR_UNITARIO_MINIMO")).asDouble(), c.precos.precoMinimo);
    }
}

// The regimes treat a fifth decimal differently. For 9.99996 the condition cuts to 9.9999 and
// refuses it against 10, while the table rounds to 10.0000 and accepts it. The promotion floor of
// 10.00004 is not rounded, so that same 10.0000 is too low, although the message prints 10,0000. A
// released price replaces the agreement whether lower (19.99 against 30) or higher (19.99 against
// 5). A header campaign lifts the table's minimum and maximum but not the Fifo floor.
INSTANTIATE_TEST_SUITE_P(
    Casos, RegimeTest,
    ::testing::Values(
        CasoRegime{"NotReleased", {.vendaLiberada = 0}, 10, 0, 0, false,
                   "Este produto não está liberado na tabela de preço ! "},
        CasoRegime{"BelowTheFifoPrice", {.precoFifo = 8.5}, 8.4, 0, 4, false,
                   "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 8,5000 ) !"},
        CasoRegime{"FifoPriceWithoutItemCampaign", {.precoFifo = 8.5}, 8.4, 0, 0, false, ""},
        CasoRegime{"BelowTheTableAllowed", {.precoMinimoTabela = 7, .precoMinimo = 10, .precoMaximo = 1}, 5, 1, 0,
                   false, ""},
        CasoRegime{"ConditionTruncatesBeforeComparing", {.precoAcordo = 10}, 9.99996, 2, 0, false,
                   "Valor unitário não pode ser menor que 10,0000 !"},
        CasoRegime{"ConditionEqualToTheAgreement", {.precoAcordo = 10}, 10, 2, 0, false, ""},
        CasoRegime{"ConditionEqualToTheReleased", {.precoAcordo = 30, .precoLiberado = 19.99}, 19.99, 2, 0, false, ""},
        CasoRegime{"ConditionBelowTheReleased", {.precoAcordo = 5, .precoLiberado = 19.99}, 19.98, 2, 0, false,
                   "Valor unitário não pode ser menor que 19,9900 !"},
        CasoRegime{"TableRoundsBeforeComparing", {.precoMinimo = 10, .precoMaximo = 100}, 9.99996, 3, 0, false, ""},
        CasoRegime{"TableBelowTheMinimum", {.precoMinimo = 10, .precoMaximo = 100}, 9.99, 3, 0, false,
                   "Valor unitário do produto (123 - ARROZ) não pode ser menor que 10,0000 !", true},
        CasoRegime{"BaseTableWithoutTheProduct",
                   {.tabelaPrecoBase = 1, .numeroTabelaBase = 7, .sequencialProdutoBase = "NULL", .precoMaximo = 100},
                   10, 3, 0, false, "O Produto 123 não está informado na Tabela Base 7 .Verifique!", true},
        CasoRegime{"PromotionFloorNotRounded",
                   {.precoBase = 20, .tabelaPrecoBase = 1, .numeroTabelaBase = 7, .precoPromocao = 10.00004,
                    .precoMinimo = 8, .precoMaximo = 100},
                   9.99996, 3, 0, false, "Valor unitário do produto (123 - ARROZ) não pode ser menor que 10,0000 !",
                   true},
        CasoRegime{"AboveTheBaseNoFloor",
                   {.precoBase = 9, .tabelaPrecoBase = 1, .numeroTabelaBase = 7, .precoMinimo = 12, .precoMaximo = 100},
                   10, 3, 0, false, ""},
        CasoRegime{"HeaderCampaignWaivesTheFloor", {.precoMinimo = 10, .precoMaximo = 12}, 9, 3, 0, true, ""},
        CasoRegime{"HeaderCampaignWaivesTheMaximum", {.precoMinimo = 10, .precoMaximo = 12}, 13, 3, 0, true, ""},
        CasoRegime{"HeaderCampaignKeepsTheFifoFloor", {.precoFifo = 8.5, .precoMinimo = 10, .precoMaximo = 12}, 8.4, 3,
                   4, true, "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 8,5000 ) !"},
        CasoRegime{"NeitherRegime", {.precoMinimo = 10, .precoMaximo = 1}, 5, 0, 0, false, ""}),
    [](const auto &info) { return std::string(info.param.nome); });

// What the price function is asked for the item: weight and expected
// quantity by the kind of table and item set, the cash condition of a 'CA'
// table.
TEST_F(RegrasItemPedidoTest, ThePriceFunctionIsAskedForTheItem)
{
    // This version writes down what it was asked and answers with zero prices and the product
    // released, so the posts go through. It can't be STABLE like the other one, because PostgreSQL
    // lets only volatile functions insert. It also runs with the rights of its caller, which is
    // why the table needs the grant.
    db.exec(QStringLiteral(R"SQL(
CREATE TABLE public.pedido_preco (peso numeric, quantidade_prevista numeric, condicao numeric, empresa numeric);
GRANT ALL ON public.pedido_preco TO orvex_user;
CREATE OR REPLACE FUNCTION orvex_ven.pkg_tabela_preco__ppl_tabela_preco(
  p_seq_tabela_preco numeric, p_seq_produto numeric, p_codigo_empresa numeric, p_codigo_cliente numeric,
  p_seq_condicao_pagamento numeric, p_data timestamp, p_sequencial_linha numeric,
  p_sequencial_regiao_venda numeric, p_codigo_representante numeric, p_seq_especie_cobranca numeric,
  p_id_secao_comercial numeric, p_peso numeric, p_quantidade_prevista numeric,
  p_sequencial_item_pedido numeric, p_id_campanha_fifo numeric)
RETURNS TABLE (sequencial_tabela_preco numeric, sequencial_produto numeric,
  preco_tabela numeric, preco_minimo numeric, preco_minimo_tabela numeric, preco_maximo numeric,
  peso_minimo_negociado numeric, preco_base numeric, preco_acordo numeric, preco_promocao numeric,
  preco_fifo numeric, preco_liberado numeric, venda_liberada numeric,
  numero_tabela_base numeric, tabela_preco_base numeric, sequencial_produto_base numeric)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO public.pedido_preco VALUES (p_peso, p_quantidade_prevista, p_seq_condicao_pagamento, p_codigo_empresa);
  RETURN QUERY SELECT p_seq_tabela_preco, p_seq_produto, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric,
    0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 1::numeric, 0::numeric, 0::numeric, 0::numeric;
END $$;
)SQL"));
    // Returns weight, expected quantity, condition and company of the last request. The row count
    // proves that one post asks once, and the deletion lets each call see only the post before it.
    const auto pedido = [this] {
        data::Query q(conn, QStringLiteral("SELECT peso, quantidade_prevista, condicao, empresa FROM public.pedido_preco"));
        q.exec();
        EXPECT_EQ(q.rowCount(), 1);
        QList<double> v;
        for (int c = 0; c < 4; ++c)
            v << q.value(0, c).toDouble();
        db.exec(QStringLiteral("DELETE FROM public.pedido_preco"));
        return v;
    };
    // Set from the start, yet the first two requests expect 0 for it: the header's quantity is
    // passed on only once mix is true.
    cabecalho("QUANTIDADE_PREVISTA", 40.0);

    // By unit: the weight of the units; by weight: the kilograms.
    data::DataSet *t = &novoItem(QStringLiteral("101"), 3, 20);
    EXPECT_TRUE(posta(*t, false).isEmpty());
    // 3 units x 2.5 of weight each.
    EXPECT_EQ(pedido(), (QList<double>{7.5, 0, 1, 1}));
    t = &novoItem(QStringLiteral("102"), 4, 20);
    t->field(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setValue(QStringLiteral("P"));
    EXPECT_TRUE(posta(*t, false).isEmpty());
    // Sold by weight, the quantity of 4 is already the weight and is passed without multiplying.
    EXPECT_EQ(pedido(), (QList<double>{4, 0, 1, 1}));

    // A table with an expected quantity per order: the header's, no weight;
    // a 'CA' table is priced at the cash condition of the configuration.
    mix = true;
    db.exec(QStringLiteral("UPDATE orvex_ven.tabela_preco SET tipo_preco = 'CA';"
                           "INSERT INTO orvex.config_orvex (condicao_pagamento_vista) VALUES (2)"));
    // Reopening the set here is harmless to the earlier rows, which are already posted. The
    // pointer is assigned again only for readability, as novoItem() returns the same set.
    t = &novoItem(QStringLiteral("123"), 2, 20);
    EXPECT_TRUE(posta(*t, false).isEmpty());
    // The weight drops to 0 because the expected quantity takes its place, and condition 2 from
    // the configuration replaces the header's 1.
    EXPECT_EQ(pedido(), (QList<double>{0, 40, 2, 1}));

    // The stored set passes the items' factor total instead.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                           " sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario)"
                           " VALUES (9001, 900, 1, 5, 'U', 20), (9002, 900, 2, 7, 'U', 20)"));
    dm->Query_State = QStringLiteral("Edit");
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
    itens.edit();
    itens.field(QStringLiteral("QUANTIDADE")).setValue(6.0);
    EXPECT_TRUE(posta(itens, false).isEmpty());
    // 12 is 5 + 7, the quantities as they were when the set was opened. The 6 being posted is not
    // yet part of the total.
    EXPECT_EQ(pedido(), (QList<double>{0, 12, 2, 1}));
}

// The check is called directly, without a post. The row is needed only because the message names
// its product.
TEST_F(RegrasItemPedidoTest, TheMaximumPrice)
{
    data::DataSet &t = novoItem(QStringLiteral("123"), 1, 1);
    // When l is not zero it alone is the limit: 11 passes although m is 10. When l is zero, m
    // applies. A price equal to the limit passes in both cases. The two messages differ by one
    // space before "é", which the comparison notices, and 1.000,0000 checks the thousands
    // separator.
    const struct {
        double u, l, m;
        const char *mensagem;
    } casos[] = {
        {11, 12, 10, ""},
        {12, 12, 10, ""},
        {12.5, 12, 10, "O valor máximo permitido do produto (123 - ARROZ) é de R$ 12,0000"},
        {11, 0, 10, "O valor máximo permitido do produto (123 - ARROZ)  é de R$ 10,0000"},
        {10, 0, 10, ""},
        {0, 0, 10, ""},
        {1234.5, 0, 1000, "O valor máximo permitido do produto (123 - ARROZ)  é de R$ 1.000,0000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.u);
        const QString esperado = QString::fromUtf8(c.mensagem);
        if (esperado.isEmpty()) {
            EXPECT_NO_THROW(regras->verificaPrecoMaximo(t, c.u, c.l, c.m));
            // A price that passes must also be silent, since a warning without an abort would
            // otherwise go unseen.
            EXPECT_TRUE(dialogs.empty());
        } else {
            EXPECT_THROW(regras->verificaPrecoMaximo(t, c.u, c.l, c.m), EAbort);
            const auto mensagens = dialogs.take();
            ASSERT_EQ(mensagens.size(), 1);
            EXPECT_EQ(mensagens[0].text, esperado);
            EXPECT_EQ(mensagens[0].title, QStringLiteral(".:Aviso:."));
        }
    }
}

TEST_F(RegrasItemPedidoTest, TheBillingProductFollowsItsCode)
{
    data::DataSet &t = novoItem(QStringLiteral("101"), 1, 20);
    t.field(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO")).setValue(QStringLiteral("102"));
    EXPECT_TRUE(posta(t, false).isEmpty());
    // The key is looked up from the billing code, separately from the product's own key: 102 gives
    // 2 while the row itself is product 101.
    EXPECT_EQ(t.field(QStringLiteral("SEQUENCIAL_PRODUTO_FATURAMENTO")).asDouble(), 2);

    t.edit();
    t.field(QStringLiteral("QUANTIDADE")).setValue(2.0);
    // A null code has to clear the key as well. If it didn't, the row would go on pointing to
    // product 2 with no code shown.
    t.field(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO")).setValue(QVariant());
    EXPECT_TRUE(posta(t, false).isEmpty());
    EXPECT_TRUE(t.field(QStringLiteral("SEQUENCIAL_PRODUTO_FATURAMENTO")).isNull());
}

// ---- Distribution link

TEST_F(RegrasItemPedidoTest, ANewStoredItemTakesTheStoresOfTheOrdersOldestDistributionRow)
{
    // Row 902 is inserted before 901, so the order of insertion and the order of the ids disagree.
    // The expected stores are those of 901, which shows that the lowest id is the one taken.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario) VALUES (9001, 900, 2, 1, 'U', 30), (9002, 900, 3, 1, 'U', 1);
INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido, codigo_cliente_1,
  codigo_cliente_2) VALUES (902, 9002, 700, NULL), (901, 9001, 501, 502);
)SQL"));
    dm->Query_State = QStringLiteral("Edit");
    cabecalho("DISTRIBUICAO_REDE", 1.0);
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
    itens.append();
    // The key is already there after append(), before the post, so it can be kept to find the
    // distribution row later.
    const double novo = itens.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asDouble();
    itens.field(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(900.0);
    itens.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QStringLiteral("101"));
    itens.field(QStringLiteral("QUANTIDADE")).setValue(2.0);
    itens.field(QStringLiteral("VALOR_UNITARIO")).setValue(20.0);
    // Posted through the data module and not with itens.post(), because the link is written
    // together with the item's row in this path.
    EXPECT_NO_THROW(dm->post(itens));
    EXPECT_TRUE(dialogs.empty());
    const QString loja = QStringLiteral("SELECT codigo_cliente_%1 FROM orvex_ven.pedido_distribuicao_rede"
                                        " WHERE sequencial_item_pedido = %2");
    EXPECT_EQ(numeroSql(loja.arg(1).arg(novo)), 501);
    EXPECT_EQ(numeroSql(loja.arg(2).arg(novo)), 502);

    // An edited item that has its row keeps it.
    itens.edit();
    itens.field(QStringLiteral("QUANTIDADE")).setValue(3.0);
    EXPECT_NO_THROW(dm->post(itens));
    // The two rows from the start and the one for the new item. The edit of the new item must not
    // add a fourth.
    EXPECT_EQ(numeroSql(QStringLiteral("SELECT count(*) FROM orvex_ven.pedido_distribuicao_rede")), 3);
}

TEST_F(RegrasItemPedidoTest, TheFirstDistributedItemHasNoStoresAndAFailedItemNoRow)
{
    dm->Query_State = QStringLiteral("Edit");
    cabecalho("DISTRIBUICAO_REDE", 1.0);
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
    // Leaves the new row in insert state and returns its key. The caller posts it, so the same
    // steps serve the failing and the good item.
    const auto novoItemPedido = [&](double quantidade) {
        itens.append();
        itens.field(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(900.0);
        itens.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QStringLiteral("101"));
        itens.field(QStringLiteral("QUANTIDADE")).setValue(quantidade);
        itens.field(QStringLiteral("VALOR_UNITARIO")).setValue(20.0);
        return itens.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asDouble();
    };
    // The apply fails (a quantity the column cannot hold; a card order, so
    // no credit block stops it first): no row is left.
    cobranca(2);
    const double falho = novoItemPedido(1e13);
    // The answer has to be waiting before the post, since the failure asks its question while
    // dm->post() is still running.
    dialogs.answer(Dialogs::Button::No);
    EXPECT_THROW(dm->post(itens), EAbort);
    EXPECT_EQ(dialogs.take().size(), 1);
    EXPECT_EQ(numeroSql(QStringLiteral("SELECT count(*) FROM orvex_ven.pedido_distribuicao_rede WHERE"
                                       " sequencial_item_pedido = %1").arg(falho)),
              0);
    // The one item left is 8001 of order 800 from SetUp, so the failed item isn't stored either.
    EXPECT_EQ(numeroSql(QStringLiteral("SELECT count(*) FROM orvex_ven.item_pedido")), 1);

    // Adding another item after the failure shows that the set and the connection can still be
    // used.
    const double novo = novoItemPedido(2);
    EXPECT_NO_THROW(dm->post(itens));
    // The row must exist even with no stores to copy. The first and the last store column are
    // checked for null.
    EXPECT_EQ(numeroSql(QStringLiteral("SELECT count(*) FROM orvex_ven.pedido_distribuicao_rede"
                                       " WHERE sequencial_item_pedido = %1 AND codigo_cliente_1 IS NULL"
                                       " AND codigo_cliente_50 IS NULL").arg(novo)),
              1);
}

TEST_F(RegrasItemPedidoTest, AFailedLinkTakesTheItemBackWithIt)
{
    // The item exists beforehand, so a rollback can be seen as a return to quantity 1 and not only
    // as a missing row.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                           " sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario)"
                           " VALUES (9001, 900, 1, 1, 'U', 20)"));
    // Makes the linking step fail after the item's own update, the one moment at which the two
    // could come apart.
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION orvex_ven.vincula_distribuicao_item(p_sequencial_item_pedido"
                           " numeric, p_sequencial_pedido numeric) RETURNS numeric LANGUAGE plpgsql AS"
                           " $$ BEGIN RAISE EXCEPTION 'sem lojas'; END $$"));
    dm->Query_State = QStringLiteral("Edit");
    cabecalho("DISTRIBUICAO_REDE", 1.0);
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
    itens.edit();
    itens.field(QStringLiteral("QUANTIDADE")).setValue(4.0);
    EXPECT_THROW(dm->post(itens), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("sem lojas")});
    // The update to 4 was undone in the database, and the next check shows the same for the row
    // held in memory. If only one went back, the user would see a quantity that is not stored.
    EXPECT_EQ(numeroSql(QStringLiteral("SELECT quantidade FROM orvex_ven.item_pedido WHERE sequencial_item_pedido = 9001")),
              1);
    EXPECT_EQ(itens.field(QStringLiteral("QUANTIDADE")).asDouble(), 1);
    // A transaction left open here would hold its locks and draw the following statements into it.
    EXPECT_FALSE(conn.inTransaction());
}

// ---- Deleting, the temporary set's events

TEST_F(RegrasItemPedidoTest, AStoredItemCutToNothingCannotBeDeleted)
{
    // Deletion is refused only when both conditions meet: 9001 has quantity 0 and a cut of 5. Item
    // 9002 has a cut but still 2 left, and 9003 has quantity 0 but a null cut, which counts as
    // none.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                           " sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario, quantidade_corte)"
                           " VALUES (9001, 900, 1, 0, 'U', 20, 5), (9002, 900, 2, 2, 'U', 30, 1),"
                           " (9003, 900, 3, 0, 'U', 1, NULL)"));
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    data::DataSet &itens = dm->CDS_ItemPedidoEdicao;
    ASSERT_TRUE(itens.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 9001.0));
    EXPECT_THROW(itens.deleteRecord(), EAbort);
    const auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].text, QStringLiteral("Não é permitido deletar este produto pois o mesmo possui corte automático"));
    EXPECT_EQ(mensagens[0].title, QStringLiteral(".:Aviso:."));

    // The refusal left the set usable, so the two allowed items are deleted through the same one.
    for (double outro : {9002.0, 9003.0}) {
        ASSERT_TRUE(itens.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), outro));
        EXPECT_NO_THROW(itens.deleteRecord());
    }
    // Counted in the database, which shows that each deletion was applied at once. The refused
    // 9001 is what remains.
    EXPECT_EQ(numeroSql(QStringLiteral("SELECT count(*) FROM orvex_ven.item_pedido WHERE sequencial_pedido = 900")), 1);
}

// The remaining mix is the header's expected quantity less the total of the temporary items,
// worked out again each time the set is opened. That is why temp() follows each change.
TEST_F(RegrasItemPedidoTest, TheRemainingMixNeverGoesBelowZero)
{
    mix = true;
    cabecalho("QUANTIDADE_PREVISTA", 10.0);
    temp();
    EXPECT_EQ(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 10);
    tempItem(1, 4, 20, 80);
    temp();
    EXPECT_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDouble(), 4);
    // 10 expected less 4 entered.
    EXPECT_EQ(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 6);
    cabecalho("QUANTIDADE_PREVISTA", 1.0);
    tempItem(2, 40, 30, 1200);
    temp();
    // The test asks only that the total exceeds the expected 1, because the products' factors can
    // change its exact value. That is enough for the difference to be negative and be held at 0.
    EXPECT_GT(dm->CDS_TempItemPedido.field(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDouble(), 1);
    EXPECT_EQ(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 0);

    // Only in "Insert", and only while the header is being edited.
    cabecalho("QUANTIDADE_PREVISTA", 100.0);
    // The expected quantity is now 100, so a recalculation would normally change the field. It
    // keeps its earlier 0, which shows that the value is left alone in this state.
    dm->Query_State = QStringLiteral("Edit");
    temp();
    EXPECT_EQ(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 0);
}

TEST_F(RegrasItemPedidoTest, TheFirstItemLocksTheHeaderLookupsAndTheEmptySetUnlocksThem)
{
    // Puts the four flags in a fixed order so that one comparison covers them. True means that the
    // lookup can be used.
    const auto estado = [](const sales::BloqueioCabecalho &b) {
        return QList<bool>{b.condicao, b.tabela, b.agente, b.categoria};
    };
    const QList<bool> livres{true, true, true, true};
    const QList<bool> travados{false, false, false, false};

    // A set that is closed counts like an empty one and leaves the header free.
    dm->CDS_TempItemPedido.close();
    EXPECT_EQ(estado(regras->bloqueiaCabecalho()), livres);

    data::DataSet &t = novoItem(QStringLiteral("101"), 1, 20);
    EXPECT_TRUE(posta(t, false).isEmpty());
    ASSERT_FALSE(bloqueios.isEmpty());
    // Only the last call matters, as opening the set and appending the row may have sent others
    // before it.
    EXPECT_EQ(estado(bloqueios.last()), travados);

    regras->limpaTempItem();
    EXPECT_EQ(estado(regras->bloqueiaCabecalho()), livres);

    // An order being altered keeps its agent, condition and category.
    dm->Query_State = QStringLiteral("Edit");
    // Here the temporary set is open and empty, and on the next lines closed. The result is the
    // same, so in this state the locks don't depend on the temporary items.
    EXPECT_EQ(estado(regras->bloqueiaCabecalho()), (QList<bool>{false, true, false, false}));
    dm->CDS_TempItemPedido.close();
    EXPECT_EQ(estado(regras->bloqueiaCabecalho()), (QList<bool>{false, true, false, false}));
}

TEST_F(RegrasItemPedidoTest, TheItemButtonsFollowTheCurrentRecord)
{
    // Called by hand on an empty set, so the check for a missing record doesn't depend on which
    // events opening it fires.
    regras->CDS_TempItemPedidoAfterScroll(temp());
    ASSERT_FALSE(botoes.isEmpty());
    EXPECT_FALSE(botoes.last());
    tempItem(1, 1, 20, 20);
    tempItem(2, 1, 30, 30);
    temp();
    // Moving to the second row makes the set fire its own scroll event, which must switch the
    // buttons on.
    dm->CDS_TempItemPedido.next();
    EXPECT_TRUE(botoes.last());
}

TEST_F(RegrasItemPedidoTest, TheTemporaryItemsAreFactoredByTheHeadersTable)
{
    temp();
    // temp() sets only PESO_MEDIO, so the 10, the table of order 900, was put there by the rules
    // while the set was being opened.
    EXPECT_EQ(dm->CDS_TempItemPedido.param(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).toDouble(), 10);
}

TEST_F(RegrasItemPedidoTest, ClearingTheTemporaryItemsTouchesOnlyThisSession)
{
    // A second connection under another user stands for another agent working at the same time
    // with the same temporary table name.
    data::Connection outra;
    connectAs(QStringLiteral("agente2"), outra);
    data::Query deOutro(outra, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade)"
                                              " VALUES (1, 3)"));
    deOutro.exec();
    tempItem(1, 1, 20, 20);
    tempItem(2, 1, 30, 30);
    temp();

    // Not in "Edit".
    dm->Query_State = QStringLiteral("Edit");
    regras->limpaTempItem();
    // Two and not three: the other session's row is not visible here, and the call above removed
    // nothing in this state.
    EXPECT_EQ(dm->CDS_TempItemPedido.recordCount(), 2);

    dm->Query_State = QStringLiteral("Insert");
    regras->limpaTempItem();
    EXPECT_TRUE(dm->CDS_TempItemPedido.isEmpty());
    // Checked in the table as well as in the set, since emptying only the set would bring the rows
    // back at the next opening.
    EXPECT_EQ(numeroSql(QStringLiteral("SELECT count(*) FROM orvex_crm.temp_item_pedido")), 0);
    data::Query conta(outra, QStringLiteral("SELECT count(*) FROM orvex_crm.temp_item_pedido"));
    conta.exec();
    // Has to be asked through the other connection, because this session can't see that row.
    EXPECT_EQ(conta.value(0, 0).toInt(), 1);
    outra.close();
}

TEST_F(RegrasItemPedidoTest, EventsGoOnToTheNextOwner)
{
    data::DataSet &t = novoItem(QStringLiteral("101"), 1, 20);
    // Opening the set and appending the row can report events too. Clearing the list leaves just
    // those of the post.
    owner.calls.clear();
    EXPECT_TRUE(posta(t, false).isEmpty());
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("CDS_TempItemPedidoBeforePost")));
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("CDS_TempItemPedidoAfterPost")));

    // A refusal stops the event here.
    owner.calls.clear();
    // The accepted row is edited again, so the same row and handler give both outcomes.
    t.edit();
    t.field(QStringLiteral("QUANTIDADE")).setValue(0.0);
    EXPECT_EQ(posta(t, true).size(), 1);
    // The rules run their own checks before passing the event on, so the next owner doesn't hear
    // of a post that was refused.
    EXPECT_FALSE(owner.calls.contains(QStringLiteral("CDS_TempItemPedidoBeforePost")));
}

} // namespace
