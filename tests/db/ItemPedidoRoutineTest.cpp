// The call's item routine (ORVEX_CRM.PKG_ATENDIMENTO_CALLCENTER.INCLUIR_ITEM_PEDIDO)
// and orvex.so_numero, through the module's connection with bound values.
#include "ConnectedTest.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace orvex;
using namespace orvex::test;

namespace {

// Order 1000 of client 500 in company 1; products 123 ARROZ and 456 CARNE;
// price table 10 lists ARROZ at 20.00. Keys of new items start at 5001.
class ItemPedidoRoutineTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the clock and the inserts below go through db.
        // The order is stored without items, so each test decides which item rows exist.
        ConnectedTest::SetUp();
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
        // setval marks 5000 as already handed out, so the first new item gets 5001, a key the
        // tests compare literally. CARNE has no row in item_preco, which matters for the table
        // price its items end up with.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora');
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social) VALUES (500, 'Mercado');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida, peso_liquido)
VALUES (1, '123', 'ARROZ', 'UN', 5), (2, '456', 'CARNE', 'KG', 12);
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco)
VALUES (10, 10, 'Tabela', 1, 'UN');
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco) VALUES (10, 1, 20);
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao)
VALUES (1000, '1000', 1, 500, 'A');
SELECT setval('orvex_ven.sq_item_pedido', 5000);
)SQL"));
    }

    // INCLUIR_ITEM_PEDIDO for order 1000 with the values that vary here.
    double inclui(double produto, double quantidade, const QString &tipo, double preco, const QString &observacao = {})
    {
        return inclui(conn, produto, quantidade, tipo, preco, observacao);
    }
    // Takes the connection as a parameter and touches no fixture member, so incluiNoOutro can run
    // it on a second thread while the test goes on using conn.
    double inclui(data::Connection &c, double produto, double quantidade, const QString &tipo, double preco,
                  const QString &observacao = {})
    {
        // The arguments are positional: the order of the placeholders decides which parameter a
        // value reaches, not the order of the binds. The cast makes DATA a timestamp whatever type
        // the bound value arrives with.
        data::Query q(c, QStringLiteral(
            "SELECT orvex_crm.pkg_atendimento_callcenter__incluir_item_pedido(:TABELA, :PRODUTO, :EMPRESA, :CLIENTE,"
            " :CONDICAO, CAST(:DATA AS TIMESTAMP), :LINHA, :REGIAO, :REPRESENTANTE, :PEDIDO, :FATURAMENTO, :TIPO,"
            " :MODO, :VALOR, :QUANTIDADE, :DESCONTO, :TIPO_DESCONTO, :PESO_MINIMO, :MINIMO, :OBSERVACAO, :CAMPANHA)"));
        q.bind(QStringLiteral("TABELA"), 10.0).bind(QStringLiteral("PRODUTO"), produto).bind(QStringLiteral("EMPRESA"), 1.0);
        q.bind(QStringLiteral("CLIENTE"), 500.0).bind(QStringLiteral("CONDICAO"), 1.0);
        q.bind(QStringLiteral("DATA"), QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
        q.bind(QStringLiteral("LINHA"), 0.0).bind(QStringLiteral("REGIAO"), 0.0).bind(QStringLiteral("REPRESENTANTE"), 7.0);
        q.bind(QStringLiteral("PEDIDO"), 1000.0).bind(QStringLiteral("FATURAMENTO"), QVariant());
        q.bind(QStringLiteral("TIPO"), tipo).bind(QStringLiteral("MODO"), QStringLiteral("C"));
        q.bind(QStringLiteral("VALOR"), preco).bind(QStringLiteral("QUANTIDADE"), quantidade);
        q.bind(QStringLiteral("DESCONTO"), 0.0).bind(QStringLiteral("TIPO_DESCONTO"), QStringLiteral("DV"));
        // MINIMO repeats the price of the call, so the price given is never below the minimum
        // passed with it.
        q.bind(QStringLiteral("PESO_MINIMO"), 0.0).bind(QStringLiteral("MINIMO"), preco);
        q.bind(QStringLiteral("OBSERVACAO"), observacao).bind(QStringLiteral("CAMPANHA"), 0.0);
        q.exec();
        return q.scalar().toDouble();
    }

    // The cast to float8 drops the trailing zeros of numeric columns, so quantities read 12 or
    // 2.5. Only a null remark shows as "-"; an empty one would leave the last field empty.
    QStringList itens()
    {
        return rows(conn, QStringLiteral(
            "SELECT sequencial_item_pedido, sequencial_produto, quantidade::float8, tipo_unidade_medida,"
            " valor_unitario::float8, valor_unitario_tabela::float8, coalesce(observacao, '-')"
            " FROM orvex_ven.item_pedido ORDER BY 1"));
    }

    static int pid(data::Connection &c) { return rows(c, QStringLiteral("SELECT pg_backend_pid()")).value(0).toInt(); }

    // Another agent's session runs INCLUIR_ITEM_PEDIDO on its own thread
    // while this session holds a transaction open; returns the error text
    // ("" when it wrote) once this session's transaction has ended.
    struct Outro {
        // The thread works on this struct by reference, so the struct has to outlive it, and erro
        // may be read only after the join. Destroying the struct with the thread still joinable
        // would terminate the program.
        data::Connection conn;
        std::thread thread;
        std::string erro;
        int pid = 0;
    };
    void incluiNoOutro(Outro &o, double produto, double quantidade)
    {
        connectAs(QStringLiteral("agente2"), o.conn);
        o.pid = pid(o.conn);   // before the thread takes the connection
        // Both handlers are needed, because an exception that leaves a thread's function
        // terminates the process. Product and quantity are captured by value, since the parameters
        // are gone once this method returns.
        o.thread = std::thread([this, &o, produto, quantidade] {
            try {
                inclui(o.conn, produto, quantidade, QStringLiteral("U"), 20);
            } catch (const data::DatabaseError &e) {
                o.erro = e.serverMessage().toStdString();
            } catch (const std::exception &e) {
                o.erro = e.what();
            }
        });
    }
};

TEST_F(ItemPedidoRoutineTest, OneRowPerProductUpdatedInPlace)
{
    // Quote, semicolon and dashes would break the statement if the remark were pasted into the SQL
    // text; as a bound value they are plain data.
    EXPECT_EQ(inclui(1, 10, QStringLiteral("U"), 19.5, QStringLiteral("sem 'sal'; -- ok")), 5001);
    EXPECT_EQ(inclui(2, 2.5, QStringLiteral("P"), 30), 5002);
    // The same product again: the same key, the latest values.
    EXPECT_EQ(inclui(1, 12, QStringLiteral("U"), 19), 5001);
    // The second write of ARROZ passed no remark, so the first one is gone. Its charged price is
    // 19 beside the listed 20, while CARNE, absent from the price table, has the call's own 30 in
    // both price columns.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("5001/1/12/U/19/20/-"), QStringLiteral("5002/2/2.5/P/30/30/-")}));
}

TEST_F(ItemPedidoRoutineTest, RefusedQuantitiesNameTheProduct)
{
    // Zero, a negative and a fraction of a unit. The product is the same each time, so the trace
    // below names the quantity to tell the cases apart.
    struct Caso {
        double produto, quantidade;
        const char *tipo;
    } casos[] = {{1, 0, "U"}, {1, -1, "U"}, {1, 2.5, "U"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quantidade);
        try {
            inclui(c.produto, c.quantidade, QString::fromLatin1(c.tipo), 10);
            ADD_FAILURE() << "accepted";
        } catch (const data::DatabaseError &e) {
            // P0001 is the code of an exception raised by the routine itself; a constraint
            // violation or a broken statement would carry another one. The message names the
            // product by its code 123, not by its key 1.
            EXPECT_EQ(e.sqlState(), QStringLiteral("P0001"));
            EXPECT_TRUE(e.serverMessage().startsWith(QStringLiteral("ORVEX-20001: ATENÇÃO: A quantidade informada do produto 123 ")))
                << e.serverMessage().toStdString();
        }
    }
    // The accepted call below still gets 5001, so the refusals used up no key: PostgreSQL does not
    // take sequence values back after an error.
    EXPECT_TRUE(itens().isEmpty());
    // Fractions are accepted by weight.
    EXPECT_EQ(inclui(1, 2.5, QStringLiteral("P"), 10), 5001);
}


// Two sessions add the same new product to the order at once: the second
// waits for the first's transaction and then updates the row it wrote.
TEST_F(ItemPedidoRoutineTest, TwoSessionsAddingOneNewProductLeaveOneRowWithTheLaterQuantity)
{
    conn.begin();
    EXPECT_EQ(inclui(1, 5, QStringLiteral("U"), 20), 5001);
    Outro outro;
    incluiNoOutro(outro, 1, 7);
    // The result is only kept here and judged after the join. Leaving the test at this point would
    // destroy a running thread, and without the commit the other session would stay blocked.
    const bool esperou = db.waitLockWait(outro.pid);
    conn.commit();
    outro.thread.join();
    EXPECT_TRUE(esperou) << "the second writer did not wait for the first";
    EXPECT_EQ(outro.erro, "");
    EXPECT_EQ(itens(), QStringList{QStringLiteral("5001/1/7/U/20/20/-")});
    outro.conn.close();
}

// An item write into an order whose closing is under way waits for the
// closing's transaction (the validation takes the order's lock), then finds
// the order closed and is refused; nothing is written.
TEST_F(ItemPedidoRoutineTest, AnItemWriteWaitsForTheClosingAndIsThenRefused)
{
    conn.begin();
    // The answer is ignored, since only the lock matters here. Validation and update share one
    // transaction, so the lock is held until the commit below.
    conn.execute(QStringLiteral("SELECT orvex_ven.pkg_pedido__validar_pedido(1000)"));
    conn.execute(QStringLiteral("UPDATE orvex_ven.pedido SET fechado = 1 WHERE sequencial_pedido = 1000"));
    Outro outro;
    incluiNoOutro(outro, 1, 7);
    const bool esperou = db.waitLockWait(outro.pid);
    conn.commit();
    outro.thread.join();
    EXPECT_TRUE(esperou) << "the item write did not wait for the closing";
    // The refusal quotes the closed state, which was committed only after the other session had
    // started its call, so the routine reads the order after its wait and not before.
    EXPECT_EQ(outro.erro, "ORVEX-20001: Operação não permitida! O pedido [ 1000 ] está fechado e não aceita itens.");
    EXPECT_TRUE(itens().isEmpty());
    outro.conn.close();
}

TEST_F(ItemPedidoRoutineTest, AClosedCancelledOrInvoicedOrderTakesNoItem)
{
    // Stores the row that the refused writes below must leave at quantity 3.
    EXPECT_EQ(inclui(1, 3, QStringLiteral("U"), 20), 5001);
    struct Caso {
        const char *estado;
        const char *erro;   // "" when the write is taken
    } casos[] = {
        {"fechado = 1", "ORVEX-20001: Operação não permitida! O pedido [ 1000 ] está fechado e não aceita itens."},
        {"situacao = 'C'", "ORVEX-20001: Operação não permitida! O pedido [ 1000 ] está cancelado e não aceita itens."},
        {"situacao = 'F'", "ORVEX-20001: Operação não permitida! O pedido [ 1000 ] já foi faturado e não aceita itens."},
        {"situacao = 'F', fechado = 1", "ORVEX-20001: Operação não permitida! O pedido [ 1000 ] já foi faturado e não aceita itens."},
        {"fechado = 0", ""},
        {"fechado = NULL", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.estado);
        // The first update undoes the previous case before the second applies this one. With both
        // 'F' and closed set, the expected text is the one for an invoiced order, so that check
        // comes first.
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'A', fechado = 0;"
                               "UPDATE orvex_ven.pedido SET %1").arg(QString::fromUtf8(c.estado)));
        QString erro;
        try {
            inclui(1, 9, QStringLiteral("U"), 20);   // the product already in the order
            inclui(2, 1, QStringLiteral("P"), 30);   // a product new to it
        } catch (const data::DatabaseError &e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("P0001"));
            erro = e.serverMessage();
        }
        EXPECT_EQ(erro, QString::fromUtf8(c.erro));
        if (*c.erro) {
            EXPECT_EQ(itens(), QStringList{QStringLiteral("5001/1/3/U/20/20/-")});
        }
        // The new product's key differs from case to case because the sequence moves on, so the
        // clean-up keeps 5001 and deletes the rest.
        db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET quantidade = 3 WHERE sequencial_item_pedido = 5001;"
                               "DELETE FROM orvex_ven.item_pedido WHERE sequencial_item_pedido <> 5001"));
    }
}

TEST_F(ItemPedidoRoutineTest, AnItemNeedsAStoredOrder)
{
    // Inserts directly, without the routine, so it is the table that has to refuse. Product 1
    // exists; only order 999 does not.
    EXPECT_THROW(data::Query(conn, QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido,"
                                                  " sequencial_pedido, sequencial_produto) VALUES (1, 999, 1)"))
                     .exec(),
                 data::DatabaseError);
}

TEST_F(ItemPedidoRoutineTest, SoNumeroKeepsTheDigits)
{
    // Null stays null and shows as 'nulo'. Text without digits gives an empty string: a null there
    // would turn the whole concatenation into null.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT orvex.so_numero('  12-3a ') || '|' || coalesce(orvex.so_numero(NULL), 'nulo')"
                                        " || '|' || orvex.so_numero('abc')")),
              QStringList{QStringLiteral("123|nulo|")});
}

} // namespace
