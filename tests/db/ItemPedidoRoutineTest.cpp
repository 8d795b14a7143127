// The call's item routine (ORVEX_CRM.PKG_ATENDIMENTO_CALLCENTER.INCLUIR_ITEM_PEDIDO)
// and orvex.so_numero, through the module's connection with bound values.
#include "ConnectedTest.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;

namespace {

// Order 1000 of client 500 in company 1; products 123 ARROZ and 456 CARNE;
// price table 10 lists ARROZ at 20.00. Keys of new items start at 5001.
class ItemPedidoRoutineTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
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
        data::Query q(conn, QStringLiteral(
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
        q.bind(QStringLiteral("PESO_MINIMO"), 0.0).bind(QStringLiteral("MINIMO"), preco);
        q.bind(QStringLiteral("OBSERVACAO"), observacao).bind(QStringLiteral("CAMPANHA"), 0.0);
        q.exec();
        return q.scalar().toDouble();
    }

    QStringList itens()
    {
        return rows(conn, QStringLiteral(
            "SELECT sequencial_item_pedido, sequencial_produto, quantidade::float8, tipo_unidade_medida,"
            " valor_unitario::float8, valor_unitario_tabela::float8, coalesce(observacao, '-')"
            " FROM orvex_ven.item_pedido ORDER BY 1"));
    }
};

TEST_F(ItemPedidoRoutineTest, OneRowPerProductUpdatedInPlace)
{
    EXPECT_EQ(inclui(1, 10, QStringLiteral("U"), 19.5, QStringLiteral("sem 'sal'; -- ok")), 5001);
    EXPECT_EQ(inclui(2, 2.5, QStringLiteral("P"), 30), 5002);
    // The same product again: the same key, the latest values.
    EXPECT_EQ(inclui(1, 12, QStringLiteral("U"), 19), 5001);
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("5001/1/12/U/19/20/-"), QStringLiteral("5002/2/2.5/P/30/30/-")}));
}

TEST_F(ItemPedidoRoutineTest, RefusedQuantitiesNameTheProduct)
{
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
            EXPECT_EQ(e.sqlState(), QStringLiteral("P0001"));
            EXPECT_TRUE(e.serverMessage().startsWith(QStringLiteral("ORVEX-20001: ATENÇÃO: A quantidade informada do produto 123 ")))
                << e.serverMessage().toStdString();
        }
    }
    EXPECT_TRUE(itens().isEmpty());
    // Fractions are accepted by weight.
    EXPECT_EQ(inclui(1, 2.5, QStringLiteral("P"), 10), 5001);
}

TEST_F(ItemPedidoRoutineTest, AnItemNeedsAStoredOrder)
{
    EXPECT_THROW(data::Query(conn, QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido,"
                                                  " sequencial_pedido, sequencial_produto) VALUES (1, 999, 1)"))
                     .exec(),
                 data::DatabaseError);
}

TEST_F(ItemPedidoRoutineTest, SoNumeroKeepsTheDigits)
{
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT orvex.so_numero('  12-3a ') || '|' || coalesce(orvex.so_numero(NULL), 'nulo')"
                                        " || '|' || orvex.so_numero('abc')")),
              QStringList{QStringLiteral("123|nulo|")});
}

} // namespace
