// The checks that end a call and the removal of an order without items: the
// header's date checks and the limit per order as tables of values, the stock
// for the automatic cut and the removal against the database.
#include "CallFixture.h"

#include "core/EAbort.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "sales/call/EncerramentoAtendimento.h"
#include "sales/call/FinalizacaoAtendimento.h"

namespace orvex::test {
namespace {

using sales::FinalizacaoAtendimento;
using orvex::EAbort;

// Tests the end of a sales call at three levels: static checks on plain values, single database
// operations of FinalizacaoAtendimento, and EncerramentoAtendimento, which runs the checks in
// sequence and reaches the screen through hooks. The database tests work on the same seeded
// orders, so a case that changes rows either rolls back its transaction or puts back the columns
// it uses. A refusal comes out as false, as an EAbort or as an exception with a text, and the
// tests keep these apart because the ending reacts differently to each.
QDateTime dia(int d, int h = 0)
{
    // The month is fixed, so cases differ only in day and hour: dia(20, 10) is 20 May at 10:00 and
    // dia(14) is midnight.
    return QDateTime(QDate(2024, 5, d), QTime(h, 0));
}

TEST(FinalizacaoVerificaEntrega, FirstRefusalOfTheHeader)
{
    struct Caso {
        const char *nome;
        FinalizacaoAtendimento::DadosEntrega dados;
        QString esperado;
    };
    using F = FinalizacaoAtendimento;
    // Issue is at 10:00, and the cases around the limit use the same hour. 20 May at 10:00 is
    // therefore exactly 5 days later and passes, while 21 May at 10:00 is 6 days later and is
    // refused.
    const QDateTime emissao = dia(15, 10);
    // The values are layout, issue, delivery, shipment flag, shipment client and maximum days; an
    // empty result means accepted. A missing delivery date is refused for layout 3 but passes for
    // layout 1. A maximum of 0 is a real limit and not "no limit": delivery one day after issue is
    // refused. The last row breaks two rules at once, and the missing date has to be reported
    // before the missing client.
    const Caso casos[] = {
        {"layout 3 sem entrega", {3, emissao, {}, false, 0, 5}, F::MensagemDataEntregaObrigatoria},
        {"outro layout sem entrega", {1, emissao, {}, false, 0, 5}, {}},
        {"entrega antes da emissao", {0, emissao, dia(14), false, 0, 5}, F::MensagemEntregaAntesEmissao},
        {"entrega no dia da emissao", {3, emissao, emissao, false, 0, 5}, {}},
        {"remessa sem cliente", {0, emissao, dia(16), true, 0, 5}, F::MensagemClienteRemessa},
        {"remessa com cliente negativo", {0, emissao, {}, true, -1, 5}, F::MensagemClienteRemessa},
        {"remessa com cliente", {0, emissao, dia(16), true, 600, 5}, {}},
        {"emissao + 5 passa", {0, emissao, dia(20, 10), false, 0, 5}, {}},
        {"emissao + 6 recusa", {0, emissao, dia(21, 10), false, 0, 5}, F::mensagemDiasEntrega(5)},
        {"limite 0 dias", {0, emissao, dia(16, 10), false, 0, 0}, F::mensagemDiasEntrega(0)},
        {"data antes do limite vem primeiro", {3, emissao, {}, true, 0, 5}, F::MensagemDataEntregaObrigatoria},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(F::verificaEntrega(c.dados), c.esperado) << c.nome;
    // The table above compares the function with its own output, so only this literal checks the
    // wording and the place of the number.
    EXPECT_EQ(F::mensagemDiasEntrega(5),
              QString::fromUtf8("Data de Entrega ultrapassou o limite permitido de 5 dias ! Verificar o Parametro "
                                "\"Dias Máximo Entrega\" no cadastro de Parametro Comercial!"));
}

TEST(FinalizacaoLimitePedido, EnforcedOnlyWithBothFlagsAPositiveLimitAndNoCard)
{
    struct Caso {
        const char *nome;
        FinalizacaoAtendimento::DadosLimite dados;
        bool excede;
    };
    // The values are order total, client limit, network limit, category flag, client flag and kind
    // of charge. The client limit governs unless it is 0; only then does the network limit apply.
    // So 1500 against 0 and 1200 exceeds the limit, but 1500 against 2000 and 1200 does not,
    // although it is above 1200. A total equal to the limit passes.
    const Caso casos[] = {
        {"acima do limite", {1500, 1000, 0, true, true, "BO"}, true},
        {"igual ao limite", {1000, 1000, 0, true, true, "BO"}, false},
        {"cartao isento", {1500, 1000, 0, true, true, "CT"}, false},
        {"categoria sem bloqueio", {1500, 1000, 0, false, true, "BO"}, false},
        {"cliente sem bloqueio", {1500, 1000, 0, true, false, "BO"}, false},
        {"limite 0 isento", {1500, 0, 0, true, true, "BO"}, false},
        {"limite da rede quando o do cliente e 0", {1500, 0, 1200, true, true, "BO"}, true},
        {"limite do cliente vence o da rede", {1500, 2000, 1200, true, true, "BO"}, false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(FinalizacaoAtendimento::ultrapassaLimitePedido(c.dados), c.excede) << c.nome;
}

TEST(FinalizacaoMix, ExpectedQuantityAboveTheItems)
{
    // The expected quantity comes first. The mix is missed only when it is strictly larger than
    // the quantity sold, so 0 against 0, with nothing expected, is not a miss.
    EXPECT_TRUE(FinalizacaoAtendimento::mixNaoAtingido(10, 9));
    EXPECT_FALSE(FinalizacaoAtendimento::mixNaoAtingido(10, 10));
    EXPECT_FALSE(FinalizacaoAtendimento::mixNaoAtingido(0, 0));
}

// Order 9000 of client 500 with two items (product 1: 4 units, product 2:
// 2 units, the second with a distribution row); order 9001 of the same client
// untouched; 10 units of product 1 in stock in company 1.
class FinalizacaoAtendimentoTest : public CallTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the rows below refer to client 500 and to products
        // that this method does not insert.
        CallTest::SetUp();
        // The stock row holds 12 units with 2 reserved, which leaves the 10 available that the
        // expected values below build on.
        db.exec(QStringLiteral(
            "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,"
            " sequencial_tabela_preco, sequencial_condicao_pagamento, codigo_representante, data_emissao)"
            " VALUES (9000, '9000', 1, 500, 'A', 10, 1, 7, '2024-05-15'), (9001, '9001', 1, 500, 'A', 10, 1, 7, '2024-05-15');"
            "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
            " tipo_unidade_medida) VALUES (7001, 9000, 1, 4, 'U'), (7002, 9000, 2, 2, 'U'), (7003, 9001, 1, 1, 'U');"
            "INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,"
            " codigo_cliente_1) VALUES (1, 7002, 600);"
            "INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (1, 1, 'Central');"
            "INSERT INTO orvex_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, sequencial_produto, codigo_material,"
            " quantidade, quantidade_reservada) VALUES (1, 1, 1, 1000, 12, 2);"));
        // These are rows of the session, so they go in through conn, the connection that the
        // object under test works on.
        executa(QStringLiteral(
            "INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade, valor_unitario, valor_total)"
            " VALUES (1, 4, 20, 80), (2, 2, 30, 60)"));
        // Key 91 lists the two items of order 9000 and has to be cleared by the operations that
        // use it. Key 20 is unrelated and has to survive them, which shows that the clearing is
        // limited to its own key.
        executa(QStringLiteral("SELECT orvex.insere_clausula_in_numeros(91, ARRAY[7001, 7002]::numeric[])"));
        executa(QStringLiteral("SELECT orvex.insere_clausula_in_numeros(20, ARRAY[1]::numeric[])"));
    }

    // Runs on conn and so joins a transaction the test has opened there; the rollback then undoes
    // the statement too.
    void executa(const QString &sql)
    {
        data::Query q(conn, sql);
        q.exec();
    }
    // Flattens five tables into lines such as item/7001 or chave/20/1, so that one comparison
    // shows what went and what stayed. It lists keys only: a changed column does not show here.
    // Rows are sorted to keep the comparison stable, except in the distribution table, which is
    // seeded with a single row.
    QStringList estado()
    {
        QStringList r = rows(conn, QStringLiteral("SELECT 'pedido', sequencial_pedido FROM orvex_ven.pedido ORDER BY 2"));
        r += rows(conn, QStringLiteral("SELECT 'item', sequencial_item_pedido FROM orvex_ven.item_pedido ORDER BY 2"));
        r += rows(conn, QStringLiteral("SELECT 'rede', sequencial_item_pedido FROM orvex_ven.pedido_distribuicao_rede"));
        r += rows(conn, QStringLiteral("SELECT 'temp', sequencial_produto FROM orvex_crm.temp_item_pedido ORDER BY 2"));
        r += rows(conn, QStringLiteral("SELECT 'chave', chave, numero FROM orvex.clausula_in ORDER BY 2, 3"));
        return r;
    }

    // Taking the messages empties the list, so a loop has to take them on each pass or an earlier
    // case's text would count in the next.
    ScriptedDialogs dialogs;
    FinalizacaoAtendimento fin{conn};
};

TEST_F(FinalizacaoAtendimentoTest, StockOfTheProductPlusWhatTheOrderHolds)
{
    // 10 available + the 4 the order already holds.
    EXPECT_DOUBLE_EQ(fin.disponivelCaixa(9000, 1, 1), 14);
    // Order 9001 holds 1 unit of the product, so it can use 10 + 1 = 11. The same stock gives a
    // different answer for each order.
    EXPECT_DOUBLE_EQ(fin.disponivelCaixa(9001, 1, 1), 11);
    // The order holds 2 units of product 2, yet the answer is 0: without a stock row, the order's
    // own quantity is not added.
    EXPECT_DOUBLE_EQ(fin.disponivelCaixa(9000, 2, 1), 0) << "no stock row";
    EXPECT_DOUBLE_EQ(fin.disponivelCaixa(9000, 1, 2), 0) << "other company";

    struct Caso {
        double unidades;
        bool passa;
    };
    // With 14 available, 14.4 passes and 14.6 is refused, so the comparison works on whole units:
    // 14.4 counts as 14 and 14.6 as 15.
    for (const Caso &c : {Caso{14, true}, Caso{14.4, true}, Caso{1, true}, Caso{15, false}, Caso{14.6, false}}) {
        EXPECT_EQ(fin.verificaSaldoCorte(QStringLiteral("101-Queijo Prato"), 9000, 1, c.unidades, 1), c.passa)
            << c.unidades;
        const auto msgs = dialogs.take();
        if (c.passa) {
            EXPECT_TRUE(msgs.isEmpty());
        } else {
            ASSERT_EQ(msgs.size(), 1);
            EXPECT_EQ(msgs[0].title, QStringLiteral(".:Erro:."));
            // The message names the units as they were passed in, and the 14 that include the
            // order's own 4, not the 10 in stock.
            EXPECT_EQ(msgs[0].text, FinalizacaoAtendimento::mensagemSaldoCorte(QStringLiteral("101-Queijo Prato"),
                                                                                c.unidades, 14));
        }
    }
    // Checks the wording against a literal, and that whole quantities are shown without decimals
    // although they are passed as doubles.
    EXPECT_EQ(FinalizacaoAtendimento::mensagemSaldoCorte(QStringLiteral("101-Queijo Prato"), 15, 14),
              QString::fromUtf8("Operação não permitida! Foram informadas 15 unidades para o produto (101-Queijo Prato)"
                                " e a digitação de pedidos está configurado para Corte Automático de Pedido e o Produto"
                                " (101-Queijo Prato) possui 14 no estoque.)"));
}

TEST_F(FinalizacaoAtendimentoTest, StockCountsAWeightItemInUnitsOfItsNetWeight)
{
    executa(QStringLiteral("UPDATE orvex_ven.item_pedido SET quantidade = 10, tipo_unidade_medida = 'P'"
                           " WHERE sequencial_item_pedido = 7001"));
    // The item's quantity is now 10, but it still counts as 4 units, so the result stays 10 + 4.
    // Adding the stored quantity as it is would give 20.
    EXPECT_DOUBLE_EQ(fin.disponivelCaixa(9000, 1, 1), 14) << "10 kg of a 2.5 kg product are 4 units";
}

TEST_F(FinalizacaoAtendimentoTest, RemovalTakesTheOrderItsRowsAndTheSessionRows)
{
    EXPECT_TRUE(fin.excluiPedido(9000));
    EXPECT_TRUE(dialogs.empty());
    // Only the other order, its item and the unrelated key remain. The distribution row hangs on
    // item 7002, not on the order itself, and has to go as well.
    EXPECT_EQ(estado(), QStringList({"pedido/9001", "item/7003", "chave/20/1"}));
    // With no transaction open beforehand, the removal must not leave one behind.
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(FinalizacaoAtendimentoTest, RemovalOfAnOrderAlreadyGoneClearsTheSessionRows)
{
    // An order that does not exist counts as removed, so a repeated removal succeeds. The
    // temporary items and key 91 are still cleared, while the stored rows of order 9000, including
    // its distribution row, are not touched.
    EXPECT_TRUE(fin.excluiPedido(9999));
    EXPECT_EQ(estado(), QStringList({"pedido/9000", "pedido/9001", "item/7001", "item/7002", "item/7003", "rede/7002",
                                     "chave/20/1"}));
}

TEST_F(FinalizacaoAtendimentoTest, RemovalRefusesAnOrderOthersDependOn)
{
    struct Caso {
        const char *nome;
        const char *sql;
        QString mensagem;
    };
    // Each statement gives order 9000 a single reason to be kept, and one is enough. The three
    // that concern a card or a link share a message; an order derived from this one has its own.
    const Caso casos[] = {
        {"situacao do cartao", "UPDATE orvex_ven.pedido SET cartao_situacao = 'P' WHERE sequencial_pedido = 9000",
         FinalizacaoAtendimento::MensagemExcluiComCartao},
        {"link", "UPDATE orvex_ven.pedido SET id_link = 'abc' WHERE sequencial_pedido = 9000",
         FinalizacaoAtendimento::MensagemExcluiComCartao},
        {"historico do cartao",
         "INSERT INTO orvex_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao,"
         " data) VALUES (1, 9000, 'A', '2024-05-15')",
         FinalizacaoAtendimento::MensagemExcluiComCartao},
        {"pedido derivado", "UPDATE orvex_ven.pedido SET sequencial_pedido_origem = 9000 WHERE sequencial_pedido = 9001",
         FinalizacaoAtendimento::MensagemExcluiComDerivados},
    };
    const QStringList antes = estado();
    for (const Caso &c : casos) {
        // The blocking change is made inside a transaction of the test, so the rollback takes it
        // away and the next case starts with its own reason only.
        conn.begin();
        executa(QString::fromUtf8(c.sql));
        // Taken after the case's statement, so the later comparison shows only what the removal
        // itself did.
        const QStringList preparado = estado();
        EXPECT_FALSE(fin.excluiPedido(9000)) << c.nome;
        const auto msgs = dialogs.take();
        ASSERT_EQ(msgs.size(), 1) << c.nome;
        EXPECT_EQ(msgs[0].text, c.mensagem) << c.nome;
        EXPECT_EQ(msgs[0].title, QStringLiteral(".:Aviso:.")) << c.nome;
        EXPECT_EQ(estado(), preparado) << c.nome;
        // A refusal must leave the caller's transaction open; the rollback below depends on it.
        EXPECT_TRUE(conn.inTransaction()) << c.nome;
        conn.rollback();
    }
    EXPECT_EQ(estado(), antes);
}

TEST_F(FinalizacaoAtendimentoTest, RemovalFailingMidwayLeavesEverything)
{
    // The trigger makes the delete of the order row fail. Whatever the removal deleted before that
    // point has to come back, the session rows included, since estado lists them too.
    db.exec(QStringLiteral(
        "CREATE FUNCTION orvex_ven.falha_teste() RETURNS trigger LANGUAGE plpgsql AS"
        " $$ BEGIN RAISE EXCEPTION 'falha injetada'; END $$;"
        "CREATE TRIGGER falha_teste BEFORE DELETE ON orvex_ven.pedido FOR EACH ROW EXECUTE FUNCTION orvex_ven.falha_teste();"));
    const QStringList antes = estado();
    EXPECT_THROW(fin.excluiPedido(9000), data::DatabaseError);
    EXPECT_EQ(estado(), antes);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(FinalizacaoAtendimentoTest, RemovalInsideTheCallersTransactionLeavesItOpen)
{
    const QStringList antes = estado();
    // When the caller already has a transaction, the removal works inside it and does not commit.
    // The rollback at the end therefore restores the order, its rows and the session rows
    // together.
    conn.begin();
    EXPECT_TRUE(fin.excluiPedido(9000));
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(estado(), QStringList({"pedido/9001", "item/7003", "chave/20/1"}));
    conn.rollback();
    EXPECT_EQ(estado(), antes);
}

TEST(FinalizacaoEdicaoCartao, AnAlteredCardOrderCannotBeFinalizedAgain)
{
    ScriptedDialogs dialogs;
    // Editing or a card alone is no obstacle; only the two together are refused, as the third call
    // shows.
    EXPECT_TRUE(FinalizacaoAtendimento::verificaEdicaoCartao(QStringLiteral("Insert"), QStringLiteral("CT")));
    EXPECT_TRUE(FinalizacaoAtendimento::verificaEdicaoCartao(QStringLiteral("Edit"), QStringLiteral("BO")));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(FinalizacaoAtendimento::verificaEdicaoCartao(QStringLiteral("Edit"), QStringLiteral("CT")));
    const auto msgs = dialogs.take();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].title, QStringLiteral(".:Aviso:."));
    EXPECT_TRUE(msgs[0].text.contains(QStringLiteral("Reabrir eou Alterar"))) << msgs[0].text.toStdString();
}

TEST_F(FinalizacaoAtendimentoTest, AnAlteredOrderIsClosedOnlyWhenValidAndNothingIsBelowItsMinimum)
{
    // Gives the orders a kind of charge, a category and prices, so that the price set to 0 in the
    // loop is the only thing that makes order 9000 invalid.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET id_especie_cobranca = 1, sequencial_categoria_pedido = 1,"
                           " revalidar_pedido = 1;"
                           "UPDATE orvex_ven.item_pedido SET valor_unitario = 10;"));
    struct Caso {
        const char *nome;
        bool valido, abaixoMinimo, permiteSemFechar;
        const char *esperado;  // FECHADO/REVALIDAR_PEDIDO, or "erro"
    };
    // A valid order with nothing below its minimum is closed and no longer marked for validation.
    // An item below the minimum, or an invalid order that may end without closing, is saved as
    // open and stays marked. Without that permission the invalid order raises the validation
    // error.
    const Caso casos[] = {
        {"valido", true, false, false, "1/0"},
        {"item abaixo do minimo", true, true, false, "0/1"},
        {"invalido, encerrar sem fechar permitido", false, false, true, "0/1"},
        {"invalido", false, false, false, "erro"},
    };
    // The error has to name the item whose price is set to 0: item 7002 is product 2, shown by its
    // code 102.
    const QString erro = QString::fromUtf8(
        "O item está com o valor unitário zerado. Verifique! Produto: 102 - Presunto Cozido");
    for (const Caso &c : casos) {
        // This loop has no rollback, so what one case writes would reach the next. Both columns
        // are put back first, and the price then decides whether the order is valid.
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET fechado = NULL, revalidar_pedido = 1;"
                               "UPDATE orvex_ven.item_pedido SET valor_unitario = %1 WHERE sequencial_item_pedido = 7002")
                    .arg(c.valido ? 10 : 0));
        if (QString::fromLatin1(c.esperado) == QStringLiteral("erro")) {
            try {
                fin.fechaPedidoEdicao(9000, c.abaixoMinimo, c.permiteSemFechar);
                // Reached only when no exception came; without it, a normal return would skip the
                // check of the text unnoticed.
                ADD_FAILURE() << c.nome;
            } catch (const std::runtime_error &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), erro) << c.nome;
            }
        } else {
            // The call returns the FECHADO it has written, which is the first figure of the
            // expected pair.
            EXPECT_EQ(fin.fechaPedidoEdicao(9000, c.abaixoMinimo, c.permiteSemFechar),
                      QString::fromLatin1(c.esperado).startsWith(u'1') ? 1 : 0) << c.nome;
        }
        // After the error the row must be as the reset left it: FECHADO null, shown as a dash, and
        // the mark still 1.
        const QString gravado = QString::fromLatin1(c.esperado) == QStringLiteral("erro") ? QStringLiteral("-/1")
                                                                                          : QString::fromLatin1(c.esperado);
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT coalesce(fechado::text, '-'), revalidar_pedido::text"
                                            " FROM orvex_ven.pedido WHERE sequencial_pedido = 9000")),
                  QStringList({gravado})) << c.nome;
        EXPECT_FALSE(conn.inTransaction()) << c.nome;
    }
}

TEST_F(FinalizacaoAtendimentoTest, CutsTakenBackAreMadeGoodAndTheirKeyCleared)
{
    // The three items get a cut of 3, but key 91 lists only 7001 and 7002. Item 7003 therefore has
    // to keep its null, shown as a dash.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET quantidade_corte = 3"));
    FinalizacaoAtendimento::confirmaCortesResgatados(conn);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT sequencial_item_pedido, coalesce(quantidade_resgatada::float8::text, '-')"
                                        " FROM orvex_ven.item_pedido ORDER BY 1")),
              QStringList({"7001/3", "7002/3", "7003/-"}));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT chave, numero FROM orvex.clausula_in")), QStringList({"20/1"}));
    // Replication mode has to be off when the call returns, because later work goes on over the
    // same connection.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT orvex.pkg_rpl__replication_mode()::text")), QStringList({"false"}));
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(FinalizacaoAtendimentoTest, TheOrdersPartOfTheEnding)
{
    // Makes order 9000 valid by default, so a case fails only through what its own function or
    // statement changes.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET id_especie_cobranca = 1, sequencial_categoria_pedido = 1;"
                           "UPDATE orvex_ven.item_pedido SET valor_unitario = 10;"
                           "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
                           " situacao, data_emissao) VALUES (9002, '9002', 1, 500, 'A', '2024-05-15');"));
    using F = FinalizacaoAtendimento;
    struct Caso {
        const char *nome;
        std::function<void(F::DadosPedido &)> prepara;
        const char *sql;          // run before, inside the case's transaction
        // "false" means the order cannot be finalized as it stands, "abort" that a check stopped
        // the process after showing its message. The caller handles the two differently, so they
        // must not be mixed up.
        const char *resultado;    // "true", "false", "abort" or the error's text
        QStringList mensagens;
        const char *pedido;       // FECHADO of order 9000 afterwards, "gone" when deleted
    };
    const QString erroPreco = QString::fromUtf8(
        "O item está com o valor unitário zerado. Verifique! Produto: 102 - Presunto Cozido");
    // The default item asks for 15 units where 14 are available, so a case that turns on the
    // automatic cut fails unless it also lowers the units, as "saldo bastante" does with 14.
    const QString saldo = F::mensagemSaldoCorte(QStringLiteral("101-Queijo Prato"), 15, 14);
    // A shortage gives false, but with network distribution it shows a second message and aborts.
    // Expecting 7 units against the order's 6 aborts, expecting 6 passes. An order without items
    // is deleted and gives true; one that claims items but has none stored is deleted as well but
    // gives false. For a new order, validation leaves FECHADO null; only an edit writes it, as 1,
    // or as 0 with an item below the minimum.
    const Caso casos[] = {
        {"sem itens", [](F::DadosPedido &d) { d.temItens = false; }, "", "true", {}, "gone"},
        {"sem itens, com link", [](F::DadosPedido &d) { d.temItens = false; },
         "UPDATE orvex_ven.pedido SET id_link = 'L1' WHERE sequencial_pedido = 9000", "false",
         {F::MensagemExcluiComCartao}, "-"},
        {"edicao com cartao", [](F::DadosPedido &d) { d.queryState = QStringLiteral("Edit"); d.tipoEspecieCobranca = QStringLiteral("CT"); },
         "", "false", {F::MensagemEdicaoCartao}, "-"},
        {"sem saldo", [](F::DadosPedido &d) { d.corteAutomatico = true; }, "", "false", {saldo}, "-"},
        {"sem saldo com distribuicao", [](F::DadosPedido &d) { d.corteAutomatico = true; d.distribuicaoRede = true; },
         "", "abort", {saldo, F::MensagemSemSaldoDistribuicao}, "-"},
        {"saldo bastante", [](F::DadosPedido &d) { d.corteAutomatico = true; d.itens[0].unidades = 14; }, "", "true", {}, "-"},
        {"mix nao atingido", [](F::DadosPedido &d) { d.mixQuantidadePrevista = true; d.quantidadePrevista = 7; },
         "", "abort", {F::MensagemMixNaoAtingido}, "-"},
        {"mix atingido", [](F::DadosPedido &d) { d.mixQuantidadePrevista = true; d.quantidadePrevista = 6; }, "", "true", {}, "-"},
        {"limite por pedido", [](F::DadosPedido &d) { d.limite = {100, 50, 0, true, true, QStringLiteral("BO")}; },
         "", "abort", {F::MensagemLimitePedido}, "-"},
        {"limite com cartao", [](F::DadosPedido &d) { d.limite = {100, 50, 0, true, true, QStringLiteral("CT")}; },
         "", "true", {}, "-"},
        {"nenhum item armazenado", [](F::DadosPedido &) {}, "DELETE FROM orvex_ven.item_pedido WHERE sequencial_pedido = 9000",
         "false", {}, "gone"},
        {"validacao sem gravar", [](F::DadosPedido &) {}, "", "true", {}, "-"},
        {"erro de validacao", [](F::DadosPedido &) {}, "UPDATE orvex_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_item_pedido = 7002",
         "erro", {}, "-"},
        {"erro de validacao, encerrar sem fechar", [](F::DadosPedido &d) { d.permiteSemFechar = true; },
         "UPDATE orvex_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_item_pedido = 7002", "true", {}, "-"},
        {"edicao fecha", [](F::DadosPedido &d) { d.queryState = QStringLiteral("Edit"); }, "", "true", {}, "1"},
        {"edicao abaixo do minimo", [](F::DadosPedido &d) { d.queryState = QStringLiteral("Edit"); d.existeValorAbaixoMinimo = true; },
         "", "true", {}, "0"},
    };
    for (const Caso &c : casos) {
        // Built anew for each case, so that the changes made by prepara do not carry over.
        F::DadosPedido d;
        d.queryState = QStringLiteral("Insert");
        d.sequencialPedido = 9000;
        d.codigoEmpresa = 1;
        d.temItens = true;
        d.tipoEspecieCobranca = QStringLiteral("BO");
        d.itens = {{QStringLiteral("101"), QStringLiteral("Queijo Prato"), 1, 15}};
        // Agrees with the stored items of order 9000, 4 + 2 units; the mix cases compare their 7
        // and 6 with it.
        d.totalQuantidadeItens = 6;
        c.prepara(d);
        // The finalization runs inside this transaction, and the rollback at the end of the loop
        // brings back an order that the case has deleted or closed.
        conn.begin();
        if (*c.sql)
            executa(QString::fromUtf8(c.sql));
        QString resultado;
        // EAbort has its own handler ahead of the general one, so a stop that has already shown
        // its message stays distinct from an error. Only the expected price error is shortened to
        // "erro"; a different one appears with its full text in the failure.
        try {
            resultado = fin.finalizarPedido(d) ? QStringLiteral("true") : QStringLiteral("false");
        } catch (const EAbort &) {
            resultado = QStringLiteral("abort");
        } catch (const std::runtime_error &e) {
            resultado = QString::fromUtf8(e.what()) == erroPreco ? QStringLiteral("erro") : QString::fromUtf8(e.what());
        }
        EXPECT_EQ(resultado, QString::fromLatin1(c.resultado)) << c.nome;
        EXPECT_EQ(dialogs.takeTexts(), c.mensagens) << c.nome;
        const QStringList fechado = rows(conn, QStringLiteral("SELECT coalesce(fechado::text, '-') FROM orvex_ven.pedido"
                                                              " WHERE sequencial_pedido = 9000"));
        // A deleted order returns no row, and value(0, ...) turns the empty list into "gone".
        EXPECT_EQ(fechado.value(0, QStringLiteral("gone")), QString::fromLatin1(c.pedido)) << c.nome;
        conn.rollback();
    }
}

// The ending of the call: the dialog and the header save are hooks that record.
class EncerramentoTest : public FinalizacaoAtendimentoTest {
protected:
    void SetUp() override
    {
        FinalizacaoAtendimentoTest::SetUp();
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET id_especie_cobranca = 1, sequencial_categoria_pedido = 1;"
                               "UPDATE orvex_ven.item_pedido SET valor_unitario = 10;"));
        enc.contexto.idAtendimentoCallcenter = 300;
        // Only counts, so a test can tell whether the header was saved at all.
        enc.gravaCabecalho = [this] { ++gravacoes; };
        // Reads the member at the time of the call, so a test can change pedido between two
        // endings.
        enc.lePedido = [this] { return pedido; };
        // Records whether to finalize, which order, and whether to end the call: 1/9000/1
        // finalizes order 9000, while 0/0/1 ends the call without an order. okNoDialogo plays the
        // user's answer.
        enc.mostraFinalizar = [this](const sales::FinalizarOcorrencia::Contexto &c) {
            dialogos << QStringLiteral("%1/%2/%3").arg(c.finalizar).arg(c.sequencialPedido).arg(c.encerraAtendimento);
            return okNoDialogo;
        };
        enc.paraRelogio = [this] { ++relogio; };
        pedido.queryState = QStringLiteral("Insert");
        pedido.sequencialPedido = 9000;
        pedido.codigoEmpresa = 1;
        pedido.tipoEspecieCobranca = QStringLiteral("BO");
        // State and order number are kept both here and in pedido. A test that switches to an edit
        // has to change both, or the two halves of the ending would see different orders.
        dados.queryState = QStringLiteral("Insert");
        dados.sequencialPedido = 9000;
        dados.temItens = true;
        dados.entrega.dataEmissao = dia(15, 10);
        dados.entrega.diasMaximoEntrega = 5;
    }
    QString fechado()
    {
        return rows(conn, QStringLiteral("SELECT coalesce(fechado::text, '-') FROM orvex_ven.pedido WHERE sequencial_pedido = 9000"))
            .value(0, QStringLiteral("gone"));
    }

    sales::EncerramentoAtendimento enc{conn};
    sales::EncerramentoAtendimento::Dados dados;
    FinalizacaoAtendimento::DadosPedido pedido;
    QStringList dialogos;
    bool okNoDialogo = true;
    int gravacoes = 0;
    int relogio = 0;
};

TEST_F(EncerramentoTest, ANewOrderGoesToTheDialogAndTheCallEndsOnItsOk)
{
    EXPECT_TRUE(enc.encerraAtendimento(dados));
    EXPECT_EQ(gravacoes, 1);
    EXPECT_EQ(dialogos, QStringList({"1/9000/1"}));
    EXPECT_EQ(relogio, 1);
    EXPECT_EQ(fechado(), QStringLiteral("-")) << "closing is the dialog's";

    // Cancelling the dialog keeps the call going: the result is false, the clock is not stopped a
    // second time and no message appears.
    okNoDialogo = false;
    EXPECT_FALSE(enc.encerraAtendimento(dados));
    EXPECT_EQ(relogio, 1);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(EncerramentoTest, FailuresAreShownAndTheCallGoesOn)
{
    // Failures of the ending are shown in one form: this fixed opening, a line break and the text
    // of the failure.
    const QString falha = sales::EncerramentoAtendimento::MensagemFalha + QStringLiteral("\n");
    dados.entrega.layoutExportacaoDados = 3;
    EXPECT_FALSE(enc.encerraAtendimento(dados));
    EXPECT_EQ(dialogs.takeTexts(), QStringList({falha + FinalizacaoAtendimento::MensagemDataEntregaObrigatoria}));
    // Put back so that the next step fails for its own reason only.
    dados.entrega.layoutExportacaoDados = 0;

    pedido.limite = {100, 50, 0, true, true, QStringLiteral("BO")};
    EXPECT_FALSE(enc.encerraAtendimento(dados));
    // Two messages: the check shows its own and aborts, and the ending then reports the text of
    // the EAbort. The validation error below gives only one, since nothing was shown before it was
    // raised.
    EXPECT_EQ(dialogs.takeTexts(),
              QStringList({FinalizacaoAtendimento::MensagemLimitePedido, falha + QStringLiteral("Operation aborted")}));
    pedido.limite = {};

    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_item_pedido = 7002"));
    EXPECT_FALSE(enc.encerraAtendimento(dados));
    EXPECT_EQ(dialogs.takeTexts(),
              QStringList({falha + QString::fromUtf8("O item está com o valor unitário zerado. Verifique! Produto: 102 - Presunto Cozido")}));
    // None of the three failures may get as far as the dialog or close the order.
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_EQ(fechado(), QStringLiteral("-"));
}

TEST_F(EncerramentoTest, AnIncompleteOrderEndsWithoutItOnlyWhenTheAgentSaysSo)
{
    // 15 units against 14 available make the finalization return false rather than raise an error,
    // and that result leads to the question instead of the failure message.
    pedido.corteAutomatico = true;
    pedido.itens = {{QStringLiteral("101"), QStringLiteral("Queijo Prato"), 1, 15}};
    // Answers are queued before the call, because the question is asked and answered inside it.
    dialogs.answer(Dialogs::Button::No);
    EXPECT_FALSE(enc.encerraAtendimento(dados));
    // The stock message comes first, so only the last text is the question.
    EXPECT_EQ(dialogs.takeTexts().last(), sales::EncerramentoAtendimento::PerguntaErrosDigitacao);
    EXPECT_TRUE(dialogos.isEmpty());

    dialogs.answer(Dialogs::Button::Yes);
    EXPECT_TRUE(enc.encerraAtendimento(dados));
    dialogs.takeTexts();
    // After Yes the dialog opens without the order, so the call ends and nothing is finalized.
    EXPECT_EQ(dialogos, QStringList({"0/0/1"}));
}

TEST_F(EncerramentoTest, WithoutItemsTheOrderIsRemovedAfterTheQuestion)
{
    dados.temItens = false;
    dialogs.answer(Dialogs::Button::No);
    EXPECT_FALSE(enc.encerraAtendimento(dados));
    EXPECT_EQ(dialogs.takeTexts(), QStringList({sales::EncerramentoAtendimento::PerguntaSemItens}));
    EXPECT_EQ(fechado(), QStringLiteral("-"));

    // No transaction is open here, so the change stays until it is undone by hand below. Agreeing
    // to the question does not override the refusal: the order stays and the call goes on.
    executa(QStringLiteral("UPDATE orvex_ven.pedido SET cartao_situacao = 'P' WHERE sequencial_pedido = 9000"));
    dialogs.answer(Dialogs::Button::Yes);
    EXPECT_FALSE(enc.encerraAtendimento(dados));
    EXPECT_EQ(dialogs.takeTexts(),
              QStringList({sales::EncerramentoAtendimento::PerguntaSemItens, FinalizacaoAtendimento::MensagemExcluiComCartao}));
    EXPECT_EQ(fechado(), QStringLiteral("-"));
    executa(QStringLiteral("UPDATE orvex_ven.pedido SET cartao_situacao = NULL WHERE sequencial_pedido = 9000"));

    dialogs.answer(Dialogs::Button::Yes);
    EXPECT_TRUE(enc.encerraAtendimento(dados));
    dialogs.takeTexts();
    EXPECT_EQ(fechado(), QStringLiteral("gone"));
    // Of the three attempts only the last reaches the dialog, and it carries no order since that
    // has just been deleted.
    EXPECT_EQ(dialogos, QStringList({"0/0/1"}));
    // The header is not saved on this path, neither when the user declines nor before the order is
    // removed.
    EXPECT_EQ(gravacoes, 0);
}

TEST_F(EncerramentoTest, AnAlteredOrderIsClosedWithoutTheDialog)
{
    dados.queryState = QStringLiteral("Edit");
    pedido.queryState = QStringLiteral("Edit");
    // A valid edit is closed by the ending itself, which is why FECHADO is 1 although no dialog
    // was opened.
    EXPECT_TRUE(enc.encerraAtendimento(dados));
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_EQ(fechado(), QStringLiteral("1"));

    // The refusal of an edited card order comes back as false, so it is followed by the same
    // question as a shortage, and No keeps the call open.
    pedido.tipoEspecieCobranca = QStringLiteral("CT");
    dialogs.answer(Dialogs::Button::No);
    EXPECT_FALSE(enc.encerraAtendimento(dados));
    EXPECT_EQ(dialogs.takeTexts(), QStringList({FinalizacaoAtendimento::MensagemEdicaoCartao,
                                                sales::EncerramentoAtendimento::PerguntaErrosDigitacao}));
}

} // namespace
} // namespace orvex::test
