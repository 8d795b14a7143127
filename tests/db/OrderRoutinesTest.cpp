/*
 * Runs the order and call-centre routines against a seeded database and compares their answers,
 * the rows they leave and the errors they raise. The base fixture stores clients, one order and
 * the reference rows; its helpers execute SQL on conn, while db prepares data, sets the server
 * clock and looks on from outside conn's transactions. Two derived fixtures add a distributed
 * order and an open call on top of that seed, so their set-ups run the base one first. Case tables
 * that change data open a transaction per case and leave it uncommitted, so the next case starts
 * from the same seed.
 */
#include "ConnectedTest.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace orvex;
using namespace orvex::test;

namespace {

// The server routines that close, distribute and cancel orders and record a
// call's outcome, called through the module's connection with bound values.
// Today is Wednesday 2024-05-15, 10:30.
//
// Fixture: client 500 (credit 10,000, subject to the credit block), a
// network of head office 600 with stores 601 and 602, agent 7, products 123
// ARROZ (by unit, "UN") and 456 CARNE (kept in "KG", 12 kg a unit), payment
// condition 10 (28 days) and 11 (no instalments), charge kinds 20 boleto,
// 21 card ("CT"), 22 inactive, 23 cash ("DI"), category 30 (tolerance 10%,
// blocks on credit) and 31 (remittance note), agent 7's minimum order of
// 100.00 for the boleto. Order 1000 of client 500: 10 × ARROZ at 50.00.
class OrderRoutinesTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        // Has to come first, since the clock and the seed go through db. The derived fixtures rely
        // on the same chain and find order 1000 already stored.
        ConnectedTest::SetUp();
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
        // Stores 601 and 602 belong to the network because their cgc_matriz 'M' equals the cgc of
        // client 600. Client 500 has none and stands alone. Condition 10 gets one instalment of
        // 100% after 28 days; condition 11 gets no parcela_condicao row, which one validation case
        // depends on.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora');
INSERT INTO orvex_fin.representante (codigo_representante, razao_social) VALUES (7, 'Agente Sete');
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, cgc, cgc_matriz, limite_credito, limite_pedido, bloqueio_limite)
VALUES (500, 'Mercado Avulso', '11', NULL, 10000, 0, 1),
       (600, 'Rede Matriz', 'M', NULL, 50000, 0, 0),
       (601, 'Rede Loja Um', 'L1', 'M', 0, 0, 0),
       (602, 'Rede Loja Dois', 'L2', 'M', 0, 0, 0);
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida, peso_liquido)
VALUES (1, '123', 'ARROZ', 'UN', 5), (2, '456', 'CARNE', 'KG', 12);
INSERT INTO orvex_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao)
VALUES (10, '28', '28 DIAS'), (11, 'SP', 'SEM PARCELAS');
INSERT INTO orvex_ven.parcela_condicao VALUES (10, 1, 28, 100);
INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, ativa)
VALUES (20, 'Boleto', 'BO', 1), (21, 'Cartão', 'CT', 1), (22, 'Antiga', 'BO', 0), (23, 'Dinheiro', 'DI', 1);
INSERT INTO orvex_ven.categoria_pedido (sequencial_categoria_pedido, descricao, tolerancia, bloqueio_por_limite, gerar_nota_remessa)
VALUES (30, 'Venda', 10, 1, 0), (31, 'Conta e Ordem', 0, 0, 1);
INSERT INTO orvex_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo)
VALUES (7, 20, 100);
INSERT INTO orvex_ven.motivo_cancelamento VALUES (3, 'Desistência');
-- the fixture's own keys stay below what the sequences hand out
SELECT setval('orvex_ven.sq_pedido', 100000), setval('orvex_ven.sq_item_pedido', 100000);
)SQL"));
        pedido(1000, 500);
        // 10 × 50.00 makes an order of 500.00, the amount that the credit, per-order limit and
        // minimum cases are built around.
        item(1, 1000, 1, 10, 50);
    }

    // Stores an order with the terms that pass validation: agent 7, category 30, condition 10 and
    // charge kind 20. Cases then change one of them. The key doubles as the order number and has
    // to stay below 100000, where the sequences begin.
    void pedido(int seq, int cliente, int fechado = 0, const char *situacao = "A")
    {
        db.exec(QStringLiteral(
                    "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
                    " codigo_representante, sequencial_categoria_pedido, sequencial_condicao_pagamento,"
                    " id_especie_cobranca, situacao, fechado, data_emissao)"
                    " VALUES (%1, %1, 1, %2, 7, 30, 10, 20, '%3', %4, '2024-05-15')")
                    .arg(seq).arg(cliente).arg(QString::fromLatin1(situacao)).arg(fechado));
    }
    // The unit kind defaults to "U", by unit; "P" means that quantity and price count by weight.
    // Keys are chosen by the caller and must not repeat across the orders of a test.
    void item(int seq, int pedido, int produto, double quantidade, double unitario, const char *tipo = "U")
    {
        db.exec(QStringLiteral(
                    "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                    " quantidade, valor_unitario, tipo_unidade_medida) VALUES (%1, %2, %3, %4, %5, '%6')")
                    .arg(seq).arg(pedido).arg(produto).arg(quantidade).arg(unitario).arg(QString::fromLatin1(tipo)));
    }

    // The routine's answer, "<null>" for null.
    QString validar(data::Connection &c, double pedido, const QVariant &p2 = {})
    {
        // An invalid p2 selects the one-argument call, which is not the same as passing 0: below
        // the minimum order, 0 gives SETAR_INCOMPLETO and the one-argument form gives the full
        // message.
        data::Query q(c, p2.isValid() ? QStringLiteral("SELECT orvex_ven.pkg_pedido__validar_pedido(:P, :P2)")
                                      : QStringLiteral("SELECT orvex_ven.pkg_pedido__validar_pedido(:P)"));
        q.bind(QStringLiteral("P"), pedido);
        if (p2.isValid())
            q.bind(QStringLiteral("P2"), p2);
        q.exec();
        const QVariant v = q.scalar();
        // Null is the routine's approval. Without the marker it would turn into an empty string,
        // and an empty answer could not be told from an approval.
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    // Runs a statement with named values and drops its result; a refusal arrives as a
    // DatabaseError, which erro turns into text. Names are given without the colon they have in
    // the SQL.
    void executa(const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> valores = {})
    {
        data::Query q(conn, sql);
        for (const auto &[nome, valor] : valores)
            q.bind(QString::fromLatin1(nome), valor);
        q.exec();
    }
    // Rows of a query through the module's connection, columns joined by "/".
    QStringList linhas(const QString &sql) { return rows(conn, sql); }
    // The text of the ORVEX-2000n error the statement raises ("" when none).
    QString erro(const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> valores = {})
    {
        try {
            executa(sql, valores);
        } catch (const data::DatabaseError &e) {
            // A non-fatal check, because fatal assertions cannot be used in a function that
            // returns a value. Another code than P0001 means that the statement failed for a
            // reason the routine did not raise itself.
            EXPECT_EQ(e.sqlState(), QStringLiteral("P0001")) << e.serverMessage().toStdString();
            return e.serverMessage();
        }
        return {};
    }
    // A digest of every row of every table of the ERP schemas.
    QString estado()
    {
        // This query writes another query: one SELECT per table, joined by UNION ALL, each giving
        // the table's name and an md5 of its rows. Rows are sorted as text, so their physical
        // order has no effect, and COALESCE gives an empty table a digest too. The odd alias keeps
        // zz_linha::text referring to the whole row, which a column of the same name would
        // prevent.
        static const QString tabelas = QStringLiteral(
            "SELECT string_agg(format('SELECT %L n, (SELECT md5(COALESCE(string_agg(zz_linha::text, ''|'' ORDER BY zz_linha::text), ''''))"
            " FROM %I.%I zz_linha) h', schemaname || '.' || tablename, schemaname, tablename), ' UNION ALL ')"
            " FROM pg_tables WHERE schemaname IN ('orvex','orvex_ven','orvex_fin','orvex_fis','orvex_crm','orvex_mat',"
            " 'orvex_rh','orvex_pcp') AND tablename <> 'senha_papel'"
            // the session registry and the session-private rows stay out of reach
            " AND has_table_privilege(format('%I.%I', schemaname, tablename), 'SELECT')");
        // The list of tables is read once per test object, and later calls rerun the stored text.
        // A table created in the middle of a test would therefore not be part of the digest.
        if (m_estado.isEmpty()) {
            data::Query q(conn, tabelas);
            q.exec();
            // Joins the names and digests in name order and hashes them once more, so two states
            // compare as one short string.
            m_estado = QStringLiteral("SELECT md5(string_agg(n || h, ',' ORDER BY n)) FROM (%1) t").arg(q.scalar().toString());
        }
        data::Query q(conn, m_estado);
        q.exec();
        return q.scalar().toString();
    }
    // Rows inserted, updated or deleted in the ERP schemas by the open
    // transaction so far (the server's own per-transaction counters).
    long long escritas()
    {
        // Complements estado: an update that writes the same values leaves the digest unchanged
        // but still raises these counters. They belong to the current transaction, so a count is
        // comparable only with one taken in the same transaction.
        data::Query q(conn, QStringLiteral(
                                "SELECT COALESCE(sum(n_tup_ins + n_tup_upd + n_tup_del), 0)::bigint FROM pg_stat_xact_all_tables"
                                " WHERE schemaname IN ('orvex','orvex_ven','orvex_fin','orvex_fis','orvex_crm','orvex_mat',"
                                " 'orvex_rh','orvex_pcp')"));
        q.exec();
        return q.scalar().toLongLong();
    }
    // Orders and items as "order/client/origin/situation" and
    // "order/product/quantity" lines, for comparing runs.
    QStringList pedidos()
    {
        // Keys are cast to text and so sort as text. That is enough here, because the lists are
        // only compared with each other and need a stable order, not a numeric one.
        return linhas(QStringLiteral(
                   "SELECT sequencial_pedido::text, codigo_cliente::text, COALESCE(sequencial_pedido_origem::text, '-'),"
                   " situacao FROM orvex_ven.pedido ORDER BY 1"))
             + linhas(QStringLiteral(
                   "SELECT i.sequencial_pedido::text, p.codigo_produto, i.quantidade::text FROM orvex_ven.item_pedido i"
                   " JOIN orvex_ven.produto p ON p.sequencial_produto = i.sequencial_produto ORDER BY 1, 2"));
    }

    // Text of the digest query, empty until estado is first called; it is not the digest itself.
    QString m_estado;
};

TEST_F(OrderRoutinesTest, RoutinesExistUnderTheNamingRuleWithTheirArguments)
{
    // to_regprocedure answers null for an unknown signature instead of raising an error, so a
    // missing routine fails its own line and the loop goes on. The argument types have to match
    // exactly, which also catches a changed parameter list.
    for (const char *assinatura : {
             "orvex_ven.pkg_pedido__validar_pedido(numeric, numeric)",
             "orvex_ven.pkg_pedido__gera_pedido_distribuicao_rede(numeric)",
             "orvex_ven.pkg_pedido__desfaz_pedido_distrib_rede(numeric)",
             "orvex_ven.pkg_pedido__cancelar(numeric, timestamp without time zone, numeric)",
             "orvex_crm.pkg_historico_ocorrencia__incluir_hist_ocorrencia_ped(numeric, numeric, varchar, numeric,"
             " numeric, timestamp without time zone, varchar, varchar, numeric, numeric, numeric, numeric, numeric)",
             "orvex_crm.pkg_historico_ocorrencia__retorna_data_agendamento(numeric, numeric)",
             "orvex_ven.valor_total_item(numeric, numeric, varchar, varchar, numeric)",
             "orvex_ven.valor_total_item(numeric)",
         })
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT to_regprocedure('%1') IS NOT NULL").arg(QString::fromLatin1(assinatura))),
                  QStringLiteral("t"))
            << assinatura;
}

TEST_F(OrderRoutinesTest, ItemTotalFollowsTheItemRules)
{
    // The arguments are SQL text in the order quantity, price, unit kind of the item, unit the
    // product is kept in, net weight. They go into the statement as literals, so NULL can be
    // written directly.
    struct Caso {
        const char *argumentos;
        const char *total;
    };
    // The net weight counts only for a product kept in KG and sold by unit: 3 × 10.00 × 5 =
    // 150.00, but 30.00 when it is kept in UN. Ties go to the even cent, so 0.125 gives 0.12 and
    // 0.135 gives 0.14, while 0.1251 is no tie and goes up. PostgreSQL's own round() on numeric
    // would make 0.13 of 0.125.
    for (const Caso &c : std::initializer_list<Caso>{
             {"3, 10.00, 'U', 'KG', 5", "150.00"},     // kept in kilograms, sold by unit: × net weight
             {"15, 10.00, 'P', 'KG', 5", "150.00"},    // sold by weight
             {"3, 10.00, 'U', 'UN', 5", "30.00"},
             {"3, 10.00, 'U', 'KG', NULL", "0.00"},    // no net weight counts 0
             {"1, 0.125, 'U', 'UN', NULL", "0.12"},    // ties to even
             {"1, 0.135, 'U', 'UN', NULL", "0.14"},
             {"3, 1.005, 'U', 'UN', NULL", "3.02"},
             {"-1, 0.125, 'U', 'UN', NULL", "-0.12"},
             {"1, 0.1251, 'U', 'UN', NULL", "0.13"},
             {"NULL, 10, 'U', 'UN', NULL", "0.00"},
             {"2.5, 3.3333, NULL, 'KG', 2", "16.67"},   // no unit kind: by unit
         }) {
        // The cast to text keeps the two decimals, so "30.00" is compared as written and a result
        // with another scale would fail.
        data::Query q(conn, QStringLiteral("SELECT orvex_ven.valor_total_item(%1)::text").arg(QString::fromLatin1(c.argumentos)));
        q.exec();
        EXPECT_EQ(q.scalar().toString(), QString::fromLatin1(c.total)) << c.argumentos;
    }
    item(2, 1000, 2, 3, 10);
    item(3, 1000, 2, 15, 10, "P");
    // The one-argument form looks the values up itself. Item 1 is 10 × 50 = 500.00, with ARROZ's
    // weight left out. Item 2 is 3 units × 10 × 12 kg = 360.00, and item 3, sold by weight, is 15
    // × 10 = 150.00.
    EXPECT_EQ(linhas(QStringLiteral("SELECT orvex_ven.valor_total_item(sequencial_item_pedido)::text FROM orvex_ven.item_pedido"
                                    " ORDER BY sequencial_item_pedido")),
              (QStringList{QStringLiteral("500.00"), QStringLiteral("360.00"), QStringLiteral("150.00")}));
    // An unknown item gives null, unlike an item with a null quantity, which counts 0.00.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COALESCE(orvex_ven.valor_total_item(99)::text, 'nulo')")), QStringList{QStringLiteral("nulo")});
}

// Each case changes the valid order 1000 in one respect and expects either the refusal text or
// "<null>". Where a limit is involved, neighbouring cases sit on both sides of it, so a change
// from "more than" to "at least" in the routine would show.
TEST_F(OrderRoutinesTest, ValidarPedidoCases)
{
    struct Caso {
        const char *nome;
        const char *preparo;   // run in the case's own transaction, rolled back after it
        double pedido;
        QVariant p2;           // invalid: the one-argument form
        const char *resposta;
    };
    // nenhum stays invalid on purpose, as that is what makes validar use the one-argument form;
    // zero and um are real second arguments.
    const QVariant zero(0), um(1), nenhum;
    const char *bloqueia = "INSERT INTO orvex_fin.historico_bloqueio_cliente (codigo_cliente, data, tipo)"
                           " VALUES (500, '2024-05-01', 'B');";
    // No unit kind is given, so the item counts by unit: 106 × 100 = 10,600.00. Client 500 has
    // 10,000 plus 10%, so 400 remain, too little for the 500.00 of order 1000. The cases that
    // should pass reuse these rows and remove one condition each.
    const char *outroFechado = "INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao, fechado)"
                               " VALUES (1001, 1, 500, 'A', 1);"
                               "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                               " quantidade, valor_unitario) VALUES (50, 1001, 1, 106, 100);";   // 10,600.00
    // %1 is the second store's share of item 1, whose quantity is 10; the first store takes 4.
    // With 7 the total is 11 and is refused, with 6 it is exactly 10, and with 0 store 602
    // receives nothing.
    const char *distribui = "UPDATE orvex_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = 1000;"
                            "INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,"
                            " codigo_cliente_1, codigo_cliente_2, quantidade_1, quantidade_2) VALUES (1, 1, 601, 602, 4, %1);";
    // A few entries have an empty preparation although their name promises one; theirs is in
    // preparos under the same name. Renaming such a case in only one of the two places would run
    // it on the untouched order.
    const std::vector<Caso> casos{
        {"valid", "", 1000, nenhum, "<null>"},
        {"valid, two arguments", "", 1000, zero, "<null>"},
        {"key 0", "", 0, nenhum, "<null>"},
        {"key -1", "", -1, zero, "<null>"},
        {"missing", "", 9999, nenhum, "Pedido [ 9999 ] não encontrado!"},
        {"cancelled", "UPDATE orvex_ven.pedido SET situacao = 'C'", 1000, nenhum, "O pedido [ 1000 ] está cancelado!"},
        {"invoiced", "UPDATE orvex_ven.pedido SET situacao = 'F'", 1000, zero, "O pedido [ 1000 ] já foi faturado!"},
        {"no items", "DELETE FROM orvex_ven.item_pedido", 1000, nenhum, "O pedido não possui itens com quantidade informada!"},
        {"only items cut to 0", "UPDATE orvex_ven.item_pedido SET quantidade = 0", 1000, nenhum,
         "O pedido não possui itens com quantidade informada!"},
        {"an item with quantity and price 0",
         "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
         " valor_unitario) VALUES (2, 1000, 2, 1, 0)", 1000, nenhum,
         "O item está com o valor unitário zerado. Verifique! Produto: 456 - CARNE"},
        {"an item cut to 0 with price 0 stays",
         "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
         " valor_unitario) VALUES (2, 1000, 2, 0, 0)", 1000, nenhum, "<null>"},
        {"no charge kind", "UPDATE orvex_ven.pedido SET id_especie_cobranca = NULL", 1000, nenhum,
         "É necessário informar a Espécie de Cobrança do pedido!"},
        {"inactive charge kind", "UPDATE orvex_ven.pedido SET id_especie_cobranca = 22", 1000, nenhum,
         "A Espécie de Cobrança (Antiga) não é permitida para a Condição de Pagamento do pedido!"},
        {"cash kind on 28 days", "UPDATE orvex_ven.pedido SET id_especie_cobranca = 23", 1000, nenhum,
         "A Espécie de Cobrança (Dinheiro) não é permitida para a Condição de Pagamento do pedido!"},
        {"condition without instalments", "UPDATE orvex_ven.pedido SET sequencial_condicao_pagamento = 11", 1000, nenhum,
         "A Condição de Pagamento (SEM PARCELAS) não possui parcelas cadastradas!"},
        {"blocked client, boleto", bloqueia, 1000, nenhum, "Não é possível realizar esta operação com um Cliente Bloqueado!"},
        {"blocked client, card", "", 1000, nenhum, "<null>"},
        {"released again later",
         "INSERT INTO orvex_fin.historico_bloqueio_cliente (codigo_cliente, data, tipo) VALUES"
         " (500, '2024-05-01', 'B'), (500, '2024-05-02', 'D')", 1000, nenhum, "<null>"},
        // 10,000 + 10% - 10,600 of another closed order leaves 400 for 500.00.
        {"over credit", outroFechado, 1000, nenhum, "Pedido Ultrapassou o limite de Crédito do Cliente !"},
        {"over credit, card", "", 1000, nenhum, "<null>"},
        {"other order still open", "", 1000, nenhum, "<null>"},
        {"other order cancelled", "", 1000, nenhum, "<null>"},
        {"category does not block", "", 1000, nenhum, "<null>"},
        {"client not subject to the block", "", 1000, nenhum, "<null>"},
        {"within the tolerance", "UPDATE orvex_ven.item_pedido SET quantidade = 216", 1000, nenhum, "<null>"},      // 10,800
        {"beyond the tolerance", "UPDATE orvex_ven.item_pedido SET quantidade = 221", 1000, nenhum,
         "Pedido Ultrapassou o limite de Crédito do Cliente !"},                                                     // 11,050
        // The boundary: 10,000 + 10% = 11,000.00 available; exactly that
        // passes, one cent more does not.
        {"exactly the available credit", "UPDATE orvex_ven.item_pedido SET quantidade = 220", 1000, nenhum, "<null>"},
        {"one cent beyond the available credit",
         "UPDATE orvex_ven.item_pedido SET quantidade = 220;"
         "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
         " valor_unitario, tipo_unidade_medida) VALUES (2, 1000, 2, 1, 0.01, 'P')", 1000, nenhum,
         "Pedido Ultrapassou o limite de Crédito do Cliente !"},
        {"no tolerance counts 0",
         "UPDATE orvex_ven.item_pedido SET quantidade = 216; UPDATE orvex_ven.categoria_pedido SET tolerancia = NULL", 1000,
         nenhum, "Pedido Ultrapassou o limite de Crédito do Cliente !"},
        {"per-order limit", "UPDATE orvex_fin.cliente SET limite_pedido = 499 WHERE codigo_cliente = 500", 1000, nenhum,
         "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"},
        {"per-order limit reached exactly", "UPDATE orvex_fin.cliente SET limite_pedido = 500 WHERE codigo_cliente = 500", 1000,
         nenhum, "<null>"},
        {"per-order limit, card", "", 1000, nenhum, "<null>"},
        // A branch (601) shares its head office's credit and counts the
        // network's closed orders, the head office's included.
        {"branch: the network's credit and orders",
         "UPDATE orvex_ven.pedido SET codigo_cliente = 601 WHERE sequencial_pedido = 1000;"
         "UPDATE orvex_fin.cliente SET bloqueio_limite = 1 WHERE codigo_cliente = 601;"
         "UPDATE orvex_fin.cliente SET limite_credito = 10000 WHERE codigo_cliente = 600;"
         "INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao, fechado)"
         " VALUES (1001, 1, 600, 'A', 1);"
         "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, valor_unitario) VALUES (50, 1001, 1, 106, 100);", 1000, nenhum,
         "Pedido Ultrapassou o limite de Crédito do Cliente !"},
        // A head office (no CGC_MATRIZ of its own) shares its credit with
        // its branches: their closed orders count against its order.
        {"head office: its branches' orders",
         "UPDATE orvex_ven.pedido SET codigo_cliente = 600 WHERE sequencial_pedido = 1000;"
         "UPDATE orvex_fin.cliente SET bloqueio_limite = 1, limite_credito = 10000 WHERE codigo_cliente = 600;"
         "INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao, fechado)"
         " VALUES (1001, 1, 601, 'A', 1);"
         "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, valor_unitario) VALUES (50, 1001, 1, 106, 100);", 1000, nenhum,
         "Pedido Ultrapassou o limite de Crédito do Cliente !"},
        {"head office: its branches' orders still open do not count",
         "UPDATE orvex_ven.pedido SET codigo_cliente = 600 WHERE sequencial_pedido = 1000;"
         "UPDATE orvex_fin.cliente SET bloqueio_limite = 1, limite_credito = 10000 WHERE codigo_cliente = 600;"
         "INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao, fechado)"
         " VALUES (1001, 1, 601, 'A', 0);"
         "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, valor_unitario) VALUES (50, 1001, 1, 106, 100);", 1000, nenhum, "<null>"},
        {"branch: the head office's per-order limit",
         "UPDATE orvex_ven.pedido SET codigo_cliente = 601 WHERE sequencial_pedido = 1000;"
         "UPDATE orvex_fin.cliente SET bloqueio_limite = 1 WHERE codigo_cliente = 601;"
         "UPDATE orvex_fin.cliente SET limite_pedido = 499 WHERE codigo_cliente = 600;", 1000, nenhum,
         "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"},
        {"a client outside the network does not count its orders",
         "UPDATE orvex_fin.cliente SET limite_credito = 600 WHERE codigo_cliente = 500;"
         "INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao, fechado)"
         " VALUES (1001, 1, 602, 'A', 1);"
         "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, valor_unitario) VALUES (50, 1001, 1, 106, 100);", 1000, nenhum, "<null>"},
        {"distribution above the item's quantity", "", 1000, nenhum,
         "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor verifique."
         " Produto: 123 - ARROZ"},
        {"distribution equal to the item's quantity", "", 1000, nenhum, "<null>"},
        {"blocked store", "", 1000, nenhum,
         "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique. Loja: 602 - Rede Loja Dois"},
        {"blocked store without quantity", "", 1000, nenhum, "<null>"},
        {"remittance missing", "UPDATE orvex_ven.pedido SET sequencial_categoria_pedido = 31", 1000, nenhum,
         "Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique."},
        {"remittance given", "UPDATE orvex_ven.pedido SET sequencial_categoria_pedido = 31, codigo_cliente_remessa = 601", 1000,
         nenhum, "<null>"},
        {"below the minimum, dialog", "UPDATE orvex_fin.especie_cobranca_repres SET pedido_minimo = 1000", 1000, zero,
         "SETAR_INCOMPLETO"},
        {"below the minimum, one argument", "UPDATE orvex_fin.especie_cobranca_repres SET pedido_minimo = 1000", 1000, nenhum,
         "Valor do Pedido (R$ 500,00) abaixo do Pedido Mínimo (R$ 1.000,00) do Agente para a Espécie de Cobrança Boleto!"},
        {"below the minimum, p2 1", "UPDATE orvex_fin.especie_cobranca_repres SET pedido_minimo = 1000", 1000, um,
         "Valor do Pedido (R$ 500,00) abaixo do Pedido Mínimo (R$ 1.000,00) do Agente para a Espécie de Cobrança Boleto!"},
        {"minimum reached exactly", "UPDATE orvex_fin.especie_cobranca_repres SET pedido_minimo = 500", 1000, zero, "<null>"},
    };
    // Cases whose preparation is built from the pieces above.
    const std::map<std::string, std::string> preparos{
        {"blocked client, card", std::string(bloqueia) + "UPDATE orvex_ven.pedido SET id_especie_cobranca = 21"},
        {"over credit, card", std::string(outroFechado) + "UPDATE orvex_ven.pedido SET id_especie_cobranca = 21"},
        {"other order still open", std::string(outroFechado) + "UPDATE orvex_ven.pedido SET fechado = 0 WHERE sequencial_pedido = 1001"},
        {"other order cancelled", std::string(outroFechado) + "UPDATE orvex_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 1001"},
        {"category does not block", std::string(outroFechado) + "UPDATE orvex_ven.categoria_pedido SET bloqueio_por_limite = 0"},
        {"client not subject to the block",
         std::string(outroFechado) + "UPDATE orvex_fin.cliente SET bloqueio_limite = 0 WHERE codigo_cliente = 500"},
        {"per-order limit, card",
         "UPDATE orvex_fin.cliente SET limite_pedido = 499 WHERE codigo_cliente = 500;"
         "UPDATE orvex_ven.pedido SET id_especie_cobranca = 21"},
        {"distribution above the item's quantity", QString::fromLatin1(distribui).arg(7).toStdString()},
        {"distribution equal to the item's quantity", QString::fromLatin1(distribui).arg(6).toStdString()},
        {"blocked store", QString::fromLatin1(distribui).arg(6).toStdString()
                              + "INSERT INTO orvex_fin.historico_bloqueio_cliente (codigo_cliente, data, tipo)"
                                " VALUES (602, '2024-05-01', 'B')"},
        {"blocked store without quantity", QString::fromLatin1(distribui).arg(0).toStdString()
                                               + "INSERT INTO orvex_fin.historico_bloqueio_cliente (codigo_cliente, data, tipo)"
                                                 " VALUES (602, '2024-05-01', 'B')"},
    };
    // The transaction is never committed, so its end takes back what the case prepared. No case
    // may rely on the rows of an earlier one.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        data::Transaction t(conn);
        // An entry in preparos wins over the text in the case itself. Only cases missing from the
        // map fall back to their own preparation, which may be empty.
        const auto p = preparos.find(c.nome);
        const QString preparo = QString::fromUtf8(p != preparos.end() ? p->second.c_str() : c.preparo);
        if (!preparo.isEmpty()) {
            conn.execute(preparo);
            // Without this check the comparison below could pass because the counters see nothing.
            // It also fails a preparation whose statements match no row.
            EXPECT_GT(escritas(), 0);   // the probe sees writes
        }
        // Counted after the preparation, so that the comparison covers the validation alone. A
        // lock taken by the routine does not count as a write.
        const long long antes = escritas();
        EXPECT_EQ(validar(conn, c.pedido, c.p2), QString::fromUtf8(c.resposta));
        EXPECT_EQ(escritas(), antes);   // the routine wrote nothing
    }
}

// Two agents close two orders of one client whose sum exceeds its credit
// (10,000 + 10% = 11,000; 6,000 each). The second validation waits for the
// first agent's transaction and then counts the order it closed.
TEST_F(OrderRoutinesTest, TwoAgentsClosingOrdersOfOneClientAreJudgedInTurn)
{
    // 120 × 50.00 makes 6,000.00 for each order. Either fits into the 11,000 on its own, but once
    // one is closed only 5,000 are left for the other.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET quantidade = 120 WHERE sequencial_item_pedido = 1"));
    pedido(1002, 500);
    item(2, 1002, 1, 120, 50);

    data::Connection outro;
    connectAs(QStringLiteral("agente2"), outro);

    // The transaction stays open across validation and closing. Ended in between, it would let the
    // second agent validate before this order counts as closed.
    conn.begin();
    EXPECT_EQ(validar(conn, 1000), QStringLiteral("<null>"));
    executa(QStringLiteral("UPDATE ORVEX_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = :P"),
            {{"P", 1000.0}});

    // The second agent validates while the first has not committed yet.
    PGconn *pg = outro.handle();
    // Sent without waiting for the answer, because the call blocks on the server until this same
    // thread commits below. A synchronous call would never return.
    ASSERT_EQ(PQsendQuery(pg, "SELECT orvex_ven.pkg_pedido__validar_pedido(1002)"), 1);
    // Serves only the failure message; the wait itself is recognised by the lock that has not been
    // granted.
    const QString pid = linhas(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    bool esperando = false;
    // Polls through db, since conn is inside its transaction and the other connection is busy. The
    // number of attempts is limited, so a validation that does not wait fails the test instead of
    // hanging it.
    for (int i = 0; i < 100000 && !esperando; ++i)
        esperando = db.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"))
                    == u"1";
    ASSERT_TRUE(esperando) << "the second validation did not wait for the first; first backend " << pid.toStdString();
    // The commit makes the closed order visible and releases the lock at the same moment, so the
    // second validation cannot go on without seeing those 6,000.
    conn.commit();

    // Blocks until the second validation has answered. Only now, after the commit, is an answer
    // due.
    PGresult *res = PQgetResult(pg);
    ASSERT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQerrorMessage(pg);
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(res, 0, 0)), QStringLiteral("Pedido Ultrapassou o limite de Crédito do Cliente !"));
    PQclear(res);
    // libpq accepts no new command on a connection until PQgetResult has returned null, and the
    // check below uses this connection again.
    while ((res = PQgetResult(pg)) != nullptr)
        PQclear(res);

    // Judged alone, either order passes.
    EXPECT_EQ(validar(outro, 1000), QStringLiteral("<null>"));
    outro.close();
}

// Adds a closed order of the head office, already split between two stores, on which the tests
// generate, undo and cancel the store orders. Order 1000 of the base seed stays beside it as an
// order without distribution.
class DistribuicaoRedeTest : public OrderRoutinesTest {
protected:
    // Order 2000 of head office 600: 10 ARROZ and 20 kg of CARNE; stores 601
    // (4 ARROZ, 20 kg CARNE) and 602 (6 ARROZ, no CARNE).
    void SetUp() override
    {
        OrderRoutinesTest::SetUp();
        pedido(2000, 600, 1);
        item(20, 2000, 1, 10, 50);
        item(21, 2000, 2, 20, 30, "P");
        // One distribution row per item, with numbered columns for the stores: position 1 is 601
        // and position 2 is 602 in both rows. The null in the second row means that 602 gets no
        // CARNE, so its order must come out with a single item.
        db.exec(QStringLiteral(
            "UPDATE orvex_ven.pedido SET distribuicao_rede = 1, quantidade_itens = 2 WHERE sequencial_pedido = 2000;"
            "INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,"
            " codigo_cliente_1, codigo_cliente_2, quantidade_1, quantidade_2) VALUES (1, 20, 601, 602, 4, 6),"
            " (2, 21, 601, 602, 20, NULL);"));
    }
    // The upper-case name reaches the same routine, as PostgreSQL folds unquoted names to lower
    // case.
    void gera(double pedido)
    {
        executa(QStringLiteral("SELECT ORVEX_VEN.PKG_PEDIDO__GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO)"),
                {{"SEQUENCIAL_PEDIDO", pedido}});
    }
    // One line per item of the orders derived from 2000, sorted by store and then by product code.
    // The store orders' own keys come from a sequence and are left out, so the lines can be
    // compared literally.
    QStringList derivados()
    {
        return linhas(QStringLiteral(
            "SELECT p.codigo_cliente::text, p.situacao, p.fechado::text, p.distribuicao_rede::text,"
            " p.quantidade_itens::text, pr.codigo_produto, i.quantidade::text, i.valor_unitario::text, i.tipo_unidade_medida"
            " FROM orvex_ven.pedido p JOIN orvex_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido"
            " JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"
            " WHERE p.sequencial_pedido_origem = 2000 ORDER BY 1, 6"));
    }
};

TEST_F(DistribuicaoRedeTest, GeraDoesNothingWithoutADistribution)
{
    // Four reasons to generate nothing: the flag is off, no store has a quantity, no distribution
    // rows exist, or the origin is cancelled. The last one is also what makes a second run
    // harmless.
    for (const char *preparo : {"UPDATE orvex_ven.pedido SET distribuicao_rede = 0 WHERE sequencial_pedido = 2000",
                                "UPDATE orvex_ven.pedido_distribuicao_rede SET quantidade_1 = 0, quantidade_2 = NULL",
                                "DELETE FROM orvex_ven.pedido_distribuicao_rede",
                                "UPDATE orvex_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 2000"}) {
        SCOPED_TRACE(preparo);
        data::Transaction t(conn);
        conn.execute(QString::fromLatin1(preparo));
        // Taken after the preparation, so the comparison covers the three calls alone. Neither an
        // order without distribution nor a missing one may raise an error, as gera would let it
        // through and fail the test.
        const QString antes = estado();
        gera(2000);
        gera(1000);   // an order that is not distributed
        gera(9999);   // no order
        EXPECT_EQ(estado(), antes);
    }
}

TEST_F(DistribuicaoRedeTest, GeraMakesOneOrderPerStoreAndCancelsTheOrigin)
{
    const QString inicial = estado();
    gera(2000);
    EXPECT_NE(estado(), inicial);
    // Each store order is closed (1) and not itself distributed (0). The item count is the store's
    // own: 2 for 601, with 4 ARROZ and 20 kg of CARNE, and 1 for 602, with 6 ARROZ. Price and unit
    // kind come from the origin's items.
    EXPECT_EQ(derivados(), (QStringList{
                               QStringLiteral("601/A/1/0/2/123/4.000/50.0000/U"),
                               QStringLiteral("601/A/1/0/2/456/20.000/30.0000/P"),
                               QStringLiteral("602/A/1/0/1/123/6.000/50.0000/U"),
                           }));
    // The date is the server clock set by the fixture, so the routine takes the time from the
    // server and not from the caller.
    EXPECT_EQ(linhas(QStringLiteral("SELECT situacao, data_cancelamento::text FROM orvex_ven.pedido WHERE sequencial_pedido = 2000")),
              QStringList{QStringLiteral("C/2024-05-15 10:30:00")});
    // The store orders carry the origin's commercial terms and no card link.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT DISTINCT codigo_representante::text, sequencial_condicao_pagamento::text, id_especie_cobranca::text,"
                  " (numero_pedido = sequencial_pedido)::text, COALESCE(cartao_situacao, '-'), usuario_criacao"
                  " FROM orvex_ven.pedido WHERE sequencial_pedido_origem = 2000")),
              QStringList{QStringLiteral("7/10/20/true/-/TESTE")});

    // The finalization may run it twice: the second run changes nothing.
    const QStringList uma = pedidos();
    // The digest covers more than the order list: a second run that only touched the cancellation
    // date or another column would show here, even if pedidos stayed equal.
    const QString antes = estado();
    gera(2000);
    EXPECT_EQ(pedidos(), uma);
    EXPECT_EQ(estado(), antes);
}

TEST_F(DistribuicaoRedeTest, DesfazRemovesTheStoreOrdersUnlessOneIsInvoicedOrShipping)
{
    // Generated once, before the transactions of the loop, so every case starts from the same
    // store orders and the successful undo after the loop still finds them.
    gera(2000);
    const QString desfaz = QStringLiteral("SELECT orvex_ven.pkg_pedido__desfaz_pedido_distrib_rede(:P)");
    struct Caso {
        const char *preparo;
        const char *situacao;
    };
    // One store order is enough to refuse the whole undo, whichever store it belongs to. Shipping
    // is recognised in two ways: the expedido mark on an item, or a weight already recorded in
    // quantidade_peso, here 19.5 of the 20 kg ordered.
    for (const Caso &c : {Caso{"UPDATE orvex_ven.pedido SET situacao = 'F' WHERE codigo_cliente = 602", "já foi faturado"},
                          Caso{"UPDATE orvex_ven.item_pedido SET expedido = 1 WHERE sequencial_pedido IN"
                               " (SELECT sequencial_pedido FROM orvex_ven.pedido WHERE codigo_cliente = 602)",
                               "está em expedição"},
                          Caso{"UPDATE orvex_ven.item_pedido SET quantidade_peso = 19.5 WHERE sequencial_pedido IN"
                               " (SELECT sequencial_pedido FROM orvex_ven.pedido WHERE codigo_cliente = 601)"
                               " AND sequencial_produto = 2",
                               "está em expedição"}}) {
        SCOPED_TRACE(c.preparo);
        data::Transaction t(conn);
        conn.execute(QString::fromLatin1(c.preparo));
        const QString antes = estado();
        const QString texto = erro(desfaz, {{"P", 2000.0}});
        // The store order named at the end has a generated key, so only the fixed beginning is
        // compared, and the reason is looked for separately.
        EXPECT_TRUE(texto.startsWith(QStringLiteral("ORVEX-20001: Não é possível desfazer a Distribuição Rede do pedido [ 2000 ]: o pedido [ ")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.situacao))) << texto.toStdString();
        // Read in the same transaction as the refused call, so besides showing that nothing was
        // removed it needs the connection to keep a transaction usable after an error.
        EXPECT_EQ(estado(), antes);
    }

    executa(desfaz, {{"P", 2000.0}});
    EXPECT_TRUE(derivados().isEmpty());
    // The undo takes away the derived orders only; the origin keeps its two items, from which the
    // stores are generated again below.
    EXPECT_EQ(linhas(QStringLiteral("SELECT count(*)::text FROM orvex_ven.item_pedido WHERE sequencial_pedido = 2000")),
              QStringList{QStringLiteral("2")});

    // Reopening from "Minhas Vendas" then closing again generates the stores anew.
    executa(QStringLiteral("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL WHERE SEQUENCIAL_PEDIDO = :P"),
            {{"P", 2000.0}});
    // Works only because the update above set the origin back to 'A'; a cancelled order generates
    // nothing. Three lines are expected again, two for 601 and one for 602.
    gera(2000);
    EXPECT_EQ(derivados().size(), 3);
}

TEST_F(DistribuicaoRedeTest, CancelarUndoesTheDistributionAndRefusesAnInvoicedOrder)
{
    const QString cancelar = QStringLiteral(
        "SELECT orvex_ven.pkg_pedido__cancelar(:SEQUENCIAL_PEDIDO, :DATA, :SEQUENCIAL_MOTIVO)");
    // Yesterday, so the stored date shows whether the routine kept the one given or put in the
    // server's current time.
    const QDateTime ontem(QDate(2024, 5, 14), QTime(17, 0));
    // Joins situation, date and motive into one value, with "-" for a null date or motive. Without
    // COALESCE a null would turn the whole text into null.
    const auto situacao = [this](int p) {
        return linhas(QStringLiteral("SELECT situacao || '/' || COALESCE(data_cancelamento::text, '-') || '/'"
                                     " || COALESCE(sequencial_motivo_cancelamento::text, '-')"
                                     " FROM orvex_ven.pedido WHERE sequencial_pedido = %1").arg(p)).value(0);
    };

    // An order in progress.
    executa(cancelar, {{"SEQUENCIAL_PEDIDO", 1000.0}, {"DATA", ontem}, {"SEQUENCIAL_MOTIVO", 3.0}});
    EXPECT_EQ(situacao(1000), QStringLiteral("C/2024-05-14 17:00:00/3"));
    // Already cancelled: left as it is.
    executa(cancelar, {{"SEQUENCIAL_PEDIDO", 1000.0}, {"DATA", QDateTime(QDate(2024, 5, 15), QTime(9, 0))},
                       {"SEQUENCIAL_MOTIVO", QVariant()}});
    // The second call passed another date and no motive, and neither replaced the first ones, so
    // repeating a cancellation cannot overwrite its record.
    EXPECT_EQ(situacao(1000), QStringLiteral("C/2024-05-14 17:00:00/3"));

    // A distributed order: its store orders go, it keeps the date and motive given (now when none).
    gera(2000);
    // Generating has already set order 2000 to 'C', yet this call still has to work: it removes
    // the store orders and records motive 3. The rule that a cancelled order is left alone
    // therefore does not cover the origin of a distribution.
    executa(cancelar, {{"SEQUENCIAL_PEDIDO", 2000.0}, {"DATA", QVariant()}, {"SEQUENCIAL_MOTIVO", 3.0}});
    EXPECT_TRUE(derivados().isEmpty());
    EXPECT_EQ(situacao(2000), QStringLiteral("C/2024-05-15 10:30:00/3"));

    // Invoiced, or missing: refused, nothing changes.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 2000"));
    const QString antes = estado();
    EXPECT_EQ(erro(cancelar, {{"SEQUENCIAL_PEDIDO", 2000.0}, {"DATA", ontem}, {"SEQUENCIAL_MOTIVO", 3.0}}),
              QStringLiteral("ORVEX-20001: Não é permitido cancelar o pedido [ 2000 ]: o pedido já foi faturado!"));
    EXPECT_EQ(erro(cancelar, {{"SEQUENCIAL_PEDIDO", 9999.0}, {"DATA", ontem}, {"SEQUENCIAL_MOTIVO", 3.0}}),
              QStringLiteral("ORVEX-20001: Pedido [ 9999 ] não encontrado!"));
    // One comparison covers both refusals, the invoiced order and the missing one, since nothing
    // else is written between them.
    EXPECT_EQ(estado(), antes);
}

// Cancelling the origin includes undoing its distribution, so an invoiced store order has to stop
// the cancellation as a whole.
TEST_F(DistribuicaoRedeTest, CancelarRefusesWhenAStoreOrderIsInvoiced)
{
    gera(2000);
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'F' WHERE codigo_cliente = 601"));
    const QString antes = estado();
    const QString texto = erro(QStringLiteral("SELECT orvex_ven.pkg_pedido__cancelar(:P, NULL, 3)"), {{"P", 2000.0}});
    EXPECT_TRUE(texto.contains(QStringLiteral("já foi faturado"))) << texto.toStdString();
    // No transaction is opened here, so the routine's own statement has to take everything back:
    // the order of store 602, which is not invoiced, must still be there.
    EXPECT_EQ(estado(), antes);
}

// Adds outcome types, the parameters of company 1 and an open call, 77, of client 500. The helpers
// record outcomes for that call and read back the history and the schedule.
class HistoricoOcorrenciaTest : public OrderRoutinesTest {
protected:
    void SetUp() override
    {
        OrderRoutinesTest::SetUp();
        // Types 2 and 4 require a schedule, 2 and 7 days ahead; the others store none. Type 9 is
        // the company's cancellation type, used when a call asks for a cancellation without naming
        // one.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, exige_agendamento, dias_agendamento, ocorrencia_venda)
VALUES (1, 'VENDA REALIZADA', 0, NULL, 1), (2, 'RETORNAR LIGAÇÃO', 1, 2, 0), (3, 'SEM INTERESSE', 0, NULL, 0),
       (9, 'PEDIDO CANCELADO', 0, NULL, 0), (4, 'VENDA COM RETORNO', 1, 7, 1);
INSERT INTO orvex_crm.parametro_callcenter (codigo_empresa, id_tipo_ocorrenciacancelamento) VALUES (1, 9);
INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas,
  inicio_atendimento) VALUES (77, 1, 500, 7, '2024-05-15 10:00');
)SQL"));
    }
    // Only what the cases vary is a parameter; call, company, client, agent, contact and remark
    // are fixed, and the expected lines repeat them literally.
    void incluir(double tipo, const QVariant &dataAgenda, const QVariant &pedido, int semFechar, int cancelar,
                 const QVariant &tipoCancelamento)
    {
        executa(QStringLiteral(
                    "SELECT ORVEX_CRM.PKG_HISTORICO_OCORRENCIA__INCLUIR_HIST_OCORRENCIA_PED(:ID_ATENDIMENTO_CALLCENTER,"
                    " :ID_TIPO_OCORRENCIA, :OBSERVACAO, :CODIGO_EMPRESA, :CODIGO_CLIENTE, :DATA_AGENDA, :NOME_CONTATO,"
                    " :TELEFONE, :SEQUENCIAL_PEDIDO, :ID_AGENTE_VENDAS, :FINALIZAR_VENDA_SEM_FECHAR_PED,"
                    " :CANCELAR_FECHAMENTO_PED, :ID_OCORRENCIACANCELAMENTO)"),
                {{"ID_ATENDIMENTO_CALLCENTER", 77.0}, {"ID_TIPO_OCORRENCIA", tipo},
                 {"OBSERVACAO", QStringLiteral("Cliente pediu retorno")}, {"CODIGO_EMPRESA", 1},
                 {"CODIGO_CLIENTE", 500.0}, {"DATA_AGENDA", dataAgenda}, {"NOME_CONTATO", QStringLiteral("JOÃO")},
                 {"TELEFONE", QStringLiteral("(11)5555-1234")}, {"SEQUENCIAL_PEDIDO", pedido},
                 {"ID_AGENTE_VENDAS", 7.0}, {"FINALIZAR_VENDA_SEM_FECHAR_PED", semFechar},
                 {"CANCELAR_FECHAMENTO_PED", cancelar}, {"ID_OCORRENCIACANCELAMENTO", tipoCancelamento}});
    }
    QStringList historico()
    {
        // The line is joined inside SQL, where a single null makes the whole result null. COALESCE
        // stands at the columns that may be empty; a null in one of the others spoils the line and
        // so fails the comparison.
        return linhas(QStringLiteral(
            "SELECT h.id_atendimento_callcenter || '/' || h.id_tipo_ocorrencia || '/' || h.codigo_empresa || '/'"
            " || h.codigo_cliente || '/' || COALESCE(h.sequencial_pedido::text, '-') || '/' || h.id_agente_vendas || '/'"
            " || h.observacao || '/' || h.nome_contato || '/' || h.telefone || '/' || COALESCE(h.data_agenda::text, '-')"
            " || '/' || (h.id_agenda_callcenter IS NOT NULL) || '/' || h.finalizar_venda_sem_fechar_ped || '/'"
            " || h.cancelar_fechamento_ped || '/' || COALESCE(h.id_ocorrenciacancelamento::text, '-') || '/'"
            " || h.data || '/' || h.usuario"
            " FROM orvex_crm.historico_ocorrencia h ORDER BY h.id_historico_ocorrencia"));
    }
    QStringList agenda()
    {
        // The last field is true when the schedule is the one the history row points to. The inner
        // query may return one row at most, so this helper fits tests that record a single
        // scheduled outcome.
        return linhas(QStringLiteral(
            "SELECT a.codigo_empresa || '/' || a.codigo_cliente || '/' || a.id_agente_vendas || '/' || a.id_tipo_ocorrencia"
            " || '/' || a.data_agenda || '/' || a.nome_contato || '/' || a.telefone || '/' || a.data_criacao || '/'"
            " || a.usuario_criacao || '/' || (a.id_agenda_callcenter = (SELECT h.id_agenda_callcenter"
            "    FROM orvex_crm.historico_ocorrencia h WHERE h.id_agenda_callcenter IS NOT NULL))"
            " FROM orvex_crm.agenda_callcenter a ORDER BY a.id_agenda_callcenter"));
    }
};

TEST_F(HistoricoOcorrenciaTest, RecordsTheOutcomeTheScheduleAndTheCancellation)
{
    const QDateTime sexta(QDate(2024, 5, 17), QTime(14, 0));
    // Chained arg calls fill the lowest marker left, so the values go in as type, order, schedule
    // date, whether a schedule exists, ended without closing, cancellation asked, cancellation
    // type. The two-string arg fills %3 and %4 together.
    const QString comum = QStringLiteral("77/%1/1/500/%2/7/Cliente pediu retorno/JOÃO/(11)5555-1234/%3/%4/%5/%6/%7/"
                                         "2024-05-15 10:30:00/TESTE");
    struct Caso {
        const char *nome;
        double tipo;
        QVariant data;
        QVariant pedido;
        int semFechar;
        int cancelar;
        QVariant tipoCancelamento;
        QStringList historico;
        QStringList agenda;
    };
    // The first cases pass Friday although their types need no schedule, and the expected date is
    // still "-": the type decides, not the argument. Type 2 without a date gets Wednesday plus two
    // days at 09:00. A cancellation adds a second line with type 9. With 0 as its type, the first
    // line keeps "-" and the second carries the 9 from the parameters.
    const std::vector<Caso> casos{
        {"sale with order", 1, sexta, 1000.0, 0, 0, 0,
         {comum.arg(1).arg(1000).arg(QStringLiteral("-"), QStringLiteral("false")).arg(0).arg(0).arg(QStringLiteral("-"))}, {}},
        {"sale ended without closing", 1, sexta, 1000.0, 1, 0, 0,
         {comum.arg(1).arg(1000).arg(QStringLiteral("-"), QStringLiteral("false")).arg(1).arg(0).arg(QStringLiteral("-"))}, {}},
        {"non-sale, no order", 3, sexta, QVariant(), 0, 0, 0,
         {comum.arg(3).arg(QStringLiteral("-")).arg(QStringLiteral("-"), QStringLiteral("false")).arg(0).arg(0).arg(QStringLiteral("-"))},
         {}},
        {"type with a schedule", 2, sexta, QVariant(), 0, 0, 0,
         {comum.arg(2).arg(QStringLiteral("-")).arg(QStringLiteral("2024-05-17 14:00:00"), QStringLiteral("true")).arg(0).arg(0)
              .arg(QStringLiteral("-"))},
         {QStringLiteral("1/500/7/2/2024-05-17 14:00:00/JOÃO/(11)5555-1234/2024-05-15 10:30:00/TESTE/true")}},
        {"type with a schedule, no date given: the proposed one", 2, QVariant(), QVariant(), 0, 0, 0,
         {comum.arg(2).arg(QStringLiteral("-")).arg(QStringLiteral("2024-05-17 09:00:00"), QStringLiteral("true")).arg(0).arg(0)
              .arg(QStringLiteral("-"))},
         {QStringLiteral("1/500/7/2/2024-05-17 09:00:00/JOÃO/(11)5555-1234/2024-05-15 10:30:00/TESTE/true")}},
        {"validation error accepted: the cancellation too", 1, sexta, 1000.0, 0, 1, 9,
         {comum.arg(1).arg(1000).arg(QStringLiteral("-"), QStringLiteral("false")).arg(0).arg(1).arg(9),
          comum.arg(9).arg(1000).arg(QStringLiteral("-"), QStringLiteral("false")).arg(0).arg(1).arg(9)},
         {}},
        {"cancellation type from the parameters", 3, sexta, QVariant(), 0, 1, 0,
         {comum.arg(3).arg(QStringLiteral("-")).arg(QStringLiteral("-"), QStringLiteral("false")).arg(0).arg(1).arg(QStringLiteral("-")),
          comum.arg(9).arg(QStringLiteral("-")).arg(QStringLiteral("-"), QStringLiteral("false")).arg(0).arg(1).arg(9)},
         {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Rolling back per case matters for the comparison as well, because historico and agenda
        // list whole tables and not only the rows of the last call.
        data::Transaction t(conn);
        incluir(c.tipo, c.data, c.pedido, c.semFechar, c.cancelar, c.tipoCancelamento);
        EXPECT_EQ(historico(), c.historico);
        EXPECT_EQ(agenda(), c.agenda);
    }   // rolled back: nothing remains
    // Also shows that the routine does not commit on its own, which would have left rows behind.
    EXPECT_TRUE(historico().isEmpty());
    EXPECT_TRUE(agenda().isEmpty());

    // The type is the one value in this call that has to be there: a null is refused with a
    // message for the user before anything is recorded.
    EXPECT_EQ(erro(QStringLiteral("SELECT orvex_crm.pkg_historico_ocorrencia__incluir_hist_ocorrencia_ped(77, NULL, 'x', 1,"
                                  " 500, NULL, NULL, NULL, NULL, 7, 0, 0, 0)")),
              QStringLiteral("ORVEX-20001: É necessário informar a Ocorrência!"));
}

TEST_F(HistoricoOcorrenciaTest, CommittedOutcomeStaysAndARolledBackOneLeavesNothing)
{
    conn.begin();
    incluir(2, QDateTime(QDate(2024, 5, 17), QTime(14, 0)), QVariant(), 0, 0, 0);
    conn.rollback();
    // Counted through db, outside conn's transaction. History and schedule are checked separately,
    // because both have to vanish together when the caller rolls back.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.historico_ocorrencia")), QStringLiteral("0"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.agenda_callcenter")), QStringLiteral("0"));

    conn.begin();
    incluir(2, QDateTime(QDate(2024, 5, 17), QTime(14, 0)), QVariant(), 0, 0, 0);
    // The same call as before, now committed: one row in each table, so nothing from the
    // rolled-back attempt has survived beside it.
    conn.commit();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.historico_ocorrencia")), QStringLiteral("1"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.agenda_callcenter")), QStringLiteral("1"));
}

TEST_F(HistoricoOcorrenciaTest, ProposedScheduleFollowsBuyingDaysAndWorkingDays)
{
    // A buying day is a flag per weekday with an optional time. Of the stored value only the time
    // of day shows up in the result: 14:30 gives the next Monday at 14:30. The clients cover a day
    // with a time, one without, one at midnight, and the day that is today itself.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, compra_seg, compra_seg_horario, compra_qui, compra_qui_horario,
  compra_sab, compra_sab_horario, compra_qua, compra_qua_horario)
VALUES (700, 'Compra segunda 14:30', 1, '1899-12-30 14:30', 0, NULL, 0, NULL, 0, NULL),
       (701, 'Compra quinta sem hora', 0, NULL, 1, NULL, 0, NULL, 0, NULL),
       (702, 'Compra sábado 08:00 e quinta 00:00', 0, NULL, 1, '1899-12-30 00:00', 1, '1899-12-30 08:00', 0, NULL),
       (703, 'Compra quarta 16:00', 0, NULL, 0, NULL, 0, NULL, 1, '1899-12-30 16:00');
)SQL"));
    struct Caso {
        QDateTime agora;
        double tipo;
        double cliente;
        const char *data;
    };
    // Wednesday, Friday evening and Saturday. The last two make the next day fall on a weekend.
    const QDateTime quarta(QDate(2024, 5, 15), QTime(10, 30)), sexta(QDate(2024, 5, 17), QTime(18, 0)),
        sabado(QDate(2024, 5, 18), QTime(9, 0));
    // The search starts at today plus the type's days, or one day when the type has none or is
    // unknown. From there it takes the first buying day, that date included, or the first day from
    // Monday to Friday when the client has none. Type 4 on Wednesday the 15th starts at the 22nd,
    // itself a Wednesday, so client 703 gets that day at 16:00; type 2 starts at Friday the 17th,
    // so client 701 waits until Thursday the 23rd.
    for (const Caso &c : std::initializer_list<Caso>{
             {quarta, 1, 500, "2024-05-16 09:00:00"},   // no buying day, no days on the type: tomorrow
             {quarta, 2, 500, "2024-05-17 09:00:00"},   // two days ahead
             {quarta, 99, 500, "2024-05-16 09:00:00"},  // unknown type: one day
             {quarta, 1, 999, "2024-05-16 09:00:00"},   // unknown client: working days
             {sexta, 1, 500, "2024-05-20 09:00:00"},    // Saturday is no working day: Monday
             {sabado, 1, 500, "2024-05-20 09:00:00"},   // nor Sunday
             {quarta, 4, 500, "2024-05-22 09:00:00"},   // seven days ahead
             {quarta, 1, 700, "2024-05-20 14:30:00"},   // next Monday, at its time
             {quarta, 1, 701, "2024-05-16 09:00:00"},   // Thursday without a time: 09:00
             {quarta, 1, 702, "2024-05-16 09:00:00"},   // Thursday at midnight counts as no time
             {sexta, 1, 702, "2024-05-18 08:00:00"},    // Saturday is a buying day
             {quarta, 1, 703, "2024-05-22 16:00:00"},   // the buying day is today: the next one
             {quarta, 4, 703, "2024-05-22 16:00:00"},
             {quarta, 2, 701, "2024-05-23 09:00:00"},   // from Friday on, next Thursday
         }) {
        // Set for each line, because the routine receives no date and reads the current one from
        // the server.
        db.setServerClock(c.agora);
        data::Query q(conn, QStringLiteral(" select orvex_crm.pkg_historico_ocorrencia__retorna_data_agendamento"
                                           "(:id_tipo_ocorrencia, :codigo_cliente ) data_agenda "));
        q.bind(QStringLiteral("id_tipo_ocorrencia"), c.tipo);
        q.bind(QStringLiteral("codigo_cliente"), c.cliente);
        q.exec();
        // Formatted before comparing, so a failure shows two readable dates. A null answer becomes
        // an empty text and fails too. The message adds clock, type and client, as these cases
        // have no name of their own.
        EXPECT_EQ(q.scalar().toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromLatin1(c.data))
            << c.agora.toString(Qt::ISODate).toStdString() << " tipo " << c.tipo << " cliente " << c.cliente;
    }
}

} // namespace
