/*
 * Runs the database's stored routines one expression at a time and compares each result, as text,
 * with a literal. Each test first inserts the rows its figures depend on, adding to what CallTest
 * supplies, and then hands confere a table of expressions and expected texts, which go through
 * valor one by one. Because the comparison is on text, an expectation fixes the number of decimals
 * as well as the value. The inserted dates are placed around the fixture's fixed day, so moving
 * that day changes the overdue and availability figures.
 */
#include "CallFixture.h"

#include "data/Query.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;

namespace {

// The server routines the datasets call, each on a fixture that shows its
// rule. Today is Wednesday 2024-05-15.
class ServerRoutinesTest : public CallTest {
protected:
    // Evaluates any scalar SQL expression, a routine call or a parenthesised subquery, and returns
    // it as text. The cast to text lets numbers, timestamps and counts share one comparison. An
    // empty result does not tell a NULL from an empty string.
    QString valor(const QString &expressao)
    {
        // The expression is SQL code, so it is pasted into the statement rather than bound as a
        // value. The parentheses make the cast apply to the whole expression and not just to its
        // last operand.
        data::Query q(conn, QStringLiteral("SELECT (%1)::text").arg(expressao));
        q.exec();
        return q.scalar().toString();
    }
    // Plain pointers keep the tables short. They are meant for string literals, which outlive the
    // call.
    struct Caso {
        const char *expressao;
        const char *esperado;
    };
    // Uses EXPECT, so a mismatch does not stop the remaining cases, and prints the expression
    // because every failure is reported from the same line.
    void confere(std::initializer_list<Caso> casos)
    {
        for (const Caso &c : casos)
            EXPECT_EQ(valor(QString::fromUtf8(c.expressao)), QString::fromUtf8(c.esperado)) << c.expressao;
    }
    // Gives client 500 open, part-paid, settled and foreign-company titles, one cheque tied to an
    // invoice and one returned. The expected totals are sums over these rows, so changing an
    // amount or a date here shifts several expectations at once.
    void recebiveis()
    {
        // The amount received is NULL in some open rows and 0 in another. Both have to count as
        // nothing received: title 2, with NULL, must still show its full 500 as open.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo,
  data_emissao, data_vencimento, valor, valor_juros, data_baixa, valor_recebido) VALUES
  (1, 1, 500, 'A', '2024-04-01', '2024-05-11', 1000, 2, NULL, 200),     -- Saturday: due Monday 13th, 2 days late
  (2, 1, 500, 'B', '2024-05-10', '2024-05-20', 500, 1, NULL, NULL),      -- due in 5 days
  (3, 1, 500, 'C', '2024-05-12', '2024-06-30', 300, 1, NULL, NULL),      -- due later
  (4, 1, 500, 'D', '2024-03-01', '2024-04-01', 400, 0, '2024-04-11', 400), -- paid 10 days late
  (5, 1, 500, 'E', '2024-03-01', '2024-04-10', 100, 0, '2024-04-05', 100), -- paid early
  (6, 2, 500, 'F', '2024-04-01', '2024-04-15', 900, 5, NULL, NULL);      -- company out of the credit
INSERT INTO orvex_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_cliente, numero_cheque, data_emissao,
  data_vencimento, valor, valor_recebido, data_baixa, sequencial_nota_saida) VALUES
  (1, 1, 500, '001', '2024-04-20', '2024-05-30', 600, 0, NULL, 1),
  (2, 1, 500, '002', '2024-04-20', '2024-04-30', 300, NULL, NULL, NULL);
INSERT INTO orvex_fin.devolucao_cheque_pre (sequencial_cheque_pre, data_devolucao, motivo_devolucao) VALUES
  (2, '2024-05-05', 'Sem fundos');
INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, nota_saida, data_emissao)
VALUES (1, 1, 500, 777, '2024-04-20');
)SQL"));
    }
};

// The overdue 1100 (800 of title A, 300 of cheque 002) and the 1400 still to fall due (500 + 300 +
// 600) add up to the debt of 2500. The 500 due within 7 days is title B, already part of the 1400.
// In the average delay, 'A' counts only title D, giving 10, while 'T' also counts E, whose early
// payment weighs as 0 and not as -5: (10 + 0) / 2 = 5.
TEST_F(ServerRoutinesTest, ReceivablesAndDebt)
{
    recebiveis();
    // Title 1 falls on a Saturday, so its interest runs from Monday the 13th: 800 on that day and
    // 804 two days later, where counting from Saturday would give 808. Cheque 2 earns from its
    // return on 5 May and not from its due date: 300 x 1% / 30 x 10 days = 1.00. The largest
    // accumulation takes full values: 1000 + 500 + 300 + 600 + 300 = 2700.
    confere({
        {"orvex_fin.pkg_financeiro__vencimento_prorrogado('2024-05-11')", "2024-05-13 00:00:00"},
        {"orvex_fin.pkg_financeiro__vencimento_prorrogado('2024-05-12 15:00')", "2024-05-13 00:00:00"},
        {"orvex_fin.pkg_financeiro__vencimento_prorrogado('2024-05-14')", "2024-05-14 00:00:00"},
        {"orvex_fin.pkg_titulo_receber__valor_aberto(1)", "800.00"},
        {"orvex_fin.pkg_titulo_receber__valor_aberto(4)", "0"},
        {"orvex_fin.pkg_titulo_receber__valor_atualizado(1)", "804.00"},       // 800 + 2 days x 2
        {"orvex_fin.pkg_titulo_receber__valor_atualizado(1, '2024-05-13')", "800.00"},
        {"orvex_fin.pkg_titulo_receber__valor_atualizado(2)", "500.00"},
        {"orvex_fin.pkg_cheque_pre__valor_aberto(1)", "600.00"},
        {"orvex_fin.pkg_cheque_pre__valor_atualizado(1, '2024-05-15')", "600.00"},
        {"orvex_fin.pkg_cheque_pre__valor_atualizado(2, '2024-05-15')", "301.00"}, // returned 10 days ago: 1%/30 a day
        {"orvex_ven.nota_saida_cheque(1)", "777"},
        {"orvex_ven.nota_saida_cheque(2)", ""},
        // 800 + 500 + 300 of titles, 600 + 300 of cheques; company 2 does not count.
        {"orvex_fin.pkg_cliente__valor_debito(500)", "2500.00"},
        {"orvex_fin.pkg_cliente_acumulo_debito__valor_debito_vencido(500)", "1100.00"},  // title A and cheque 002
        {"orvex_fin.pkg_cliente_acumulo_debito__valor_debito_a_vencer(500)", "1400.00"},
        {"orvex_fin.pkg_cliente_acumulo_debito__valor_debito_vincendo(500)", "500.00"},  // due within 7 days
        {"orvex_fin.pkg_cliente__media_dias_atraso(500, 'A')", "10.00"},
        {"orvex_fin.pkg_cliente__media_dias_atraso(500, 'T')", "5.00"},
        {"orvex_fin.pkg_cliente__media_dias_atraso(600, 'A')", "0"},
        // Open at once: everything issued up to 12 May, less D and E settled in April (full values).
        {"orvex_fin.pkg_cliente_acumulo_debito__maior_acumulo(500)", "2700.00"},
        {"orvex_fin.pkg_cliente_acumulo_debito__data_maior_acumulo(500)", "2024-05-12 00:00:00"},
    });
}

// Pending orders add 2 x 50 = 100 for order 1 and 4 x 10 = 40 for order 2, whose cancelled item of
// 99 stays out. Orders 3 and 5, in situations 'F' and 'C', do not count. Order 4 belongs to
// company 2, so its 30 appears only when the company argument is 0.
TEST_F(ServerRoutinesTest, ClientTextsLimitsAndPendingOrders)
{
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.local_entrega (sequencial_local_entrega, codigo_local, codigo_cliente, endereco, bairro, cidade, uf)
VALUES (1, 'L1', 500, 'Rua do Deposito 5', 'Distrito', 'Goiania', 'GO');
UPDATE orvex_fin.cliente SET ignorar_limite_credito_matriz = 1 WHERE codigo_cliente = 600;
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao) VALUES
  (1, 1, 500, 'A'), (2, 1, 500, 'E'), (3, 1, 500, 'F'), (4, 2, 500, 'A'), (5, 1, 500, 'C');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, cancelado) VALUES
  (1, 1, 2, 2, 'U', 50, 0), (2, 2, 1, 4, 'P', 10, 0), (3, 2, 2, 1, 'U', 99, 1), (4, 3, 2, 1, 'U', 70, 0),
  (5, 4, 2, 1, 'U', 30, 0), (6, 5, 2, 1, 'U', 20, 0);
)SQL"));
    confere({
        {"orvex_fin.pkg_cliente__retorna_local_entrega(500, NULL)",
         "Rua A, 10 - Setor Sul - Goiania/GO - CEP: 74100-000"},
        {"orvex_fin.pkg_cliente__retorna_local_entrega(500, 1)", "L1 - Rua do Deposito 5 - Distrito - Goiania/GO"},
        {"orvex_fin.pkg_cliente__retorna_local_entrega(600, 1)", ""},   // another client's place
        {"orvex_fin.pkg_cliente__retorna_nome_cliente(500, 1)", "Bom Preco"},  // company 1 shows fantasy names
        {"orvex_fin.pkg_cliente__retorna_nome_cliente(500, 2)", "Mercado Bom Preco Ltda"},
        {"orvex_fin.pkg_cliente__limite_credito(500)", "10000.00"},     // the head office's
        {"orvex_fin.pkg_cliente__limite_credito(600)", "10000.00"},
        {"orvex_fin.pkg_cliente__pedidos_pendentes(500, 1)", "140.00"},   // orders 1 and 2, cancelled item out
        {"orvex_fin.pkg_cliente__pedidos_pendentes(500, 0)", "170.00"},   // every company
        {"orvex_fin.pkg_cliente__pedidos_pendentes(500, 1, 1)", "40.00"}, // leaving order 1 out
        {"orvex_ven.notas_pedido(3)", ""},
    });
    // Has to come after the table above, which expects client 500 to show the head office's 10000.
    // With the flag set, the same call must return the client's own 5000.
    db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET ignorar_limite_credito_matriz = 1 WHERE codigo_cliente = 500"));
    EXPECT_EQ(valor(QStringLiteral("orvex_fin.pkg_cliente__limite_credito(500)")), QStringLiteral("5000.00"));
}

TEST_F(ServerRoutinesTest, ChargeKindsStockFactorAndAverageWeight)
{
    // Some inserts name no columns and so depend on the column order of their tables. Table 20 has
    // volume pricing switched on, to contrast with table 10, which multiplies nothing.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, ativa) VALUES (3, 'Antiga', 'BO', 0);
INSERT INTO orvex_ven.condicao_pagamento VALUES (3, '999', 'Inativa', 0);
INSERT INTO orvex_mat.almoxarifado VALUES (1, 1, 'Central', 1), (2, 1, 'Fechado', 0), (3, 2, 'Outra', 1);
INSERT INTO orvex_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, sequencial_produto, codigo_material,
  quantidade, peso, quantidade_reservada, peso_reservado, peso_medio, data_atualizacao) VALUES
  (1, 1, 1, 1000, 20, 50, 5, 12.5, 2.4, '2024-05-15 08:00'),
  (1, 2, 1, 1000, 99, 99, 0, 0, NULL, NULL),
  (2, 3, 1, 1000, 7, 7, 0, 0, 9, NULL),
  (1, 1, 2, 1001, 10, 30, 0, 0, 3.1, '2024-05-16 08:00');
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, variacao_unidade_vendida)
VALUES (20, 20, 'Volume', 1);
)SQL"));
    // A payment condition of 0 leaves only the kind to be checked, so kind 1 passes and the
    // unknown kind 77 does not. The average weight takes the product first and the company second:
    // (1, 2) finds the 9 of company 2, and (2, 2) finds no row.
    confere({
        {"orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(1, 2)", "1"},
        {"orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(9, 1)", "1"},  // cash with cash
        {"orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(9, 2)", "0"},  // cash with 30 days
        {"orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(3, 1)", "0"},  // inactive kind
        {"orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(1, 3)", "0"},  // inactive condition
        {"orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(1, 0)", "1"},
        {"orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(77, 0)", "0"},
        // Active warehouses of the company, less what is reserved, as of the day.
        {"(SELECT quantidade_disponivel || '/' || peso_disponivel FROM orvex_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 1000, '2024-05-15'))",
         "15.000/37.500"},
        {"(SELECT count(*) FROM orvex_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, 1001, '2024-05-15'))", "0"},
        {"(SELECT count(*) FROM orvex_mat.pkg_saldo_estoque__ppl_saldo_disponivel(1, NULL, '2024-05-16'))", "2"},
        {"(SELECT sum(quantidade) FROM orvex_ven.pkg_estoque_integrado__ppl_estoque_integrado(1, '2024-08-13', 2, 0, 0, 0))",
         "25.000"},
        {"orvex_ven.pkg_item_preco__calcula_fator(20, 2, 3)", "36.000"},  // 3 units of 12 pieces
        {"orvex_ven.pkg_item_preco__calcula_fator(10, 2, 3)", "3.000"},   // a table without volume pricing
        {"orvex_ven.pkg_item_preco__calcula_fator(NULL, 2, 2.5)", "2.500"},
        {"orvex_ven.pkg_item_preco__calcula_fator(20, 2, NULL)", "0.000"},
        {"orvex_ven.pkg_item_pedido__peso_medio(1, 1)", "2.4000"},
        {"orvex_ven.pkg_item_pedido__peso_medio(1)", "2.4000"},           // the session's company
        {"orvex_ven.pkg_item_pedido__peso_medio(1, 2)", "9.0000"},
        {"orvex_ven.pkg_item_pedido__peso_medio(2, 2)", ""},
    });
}

// On 15 May promotions 1 and 2 both cover product 1 for agent 7, yet one row must come out, at 17
// and not 18. Agent 8 is linked to promotion 1 alone and gets 18. The June promotion must not
// appear on either date.
TEST_F(ServerRoutinesTest, PromotionsAndTablePrices)
{
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.promocao (id_promocao, descricao, data_inicial, data_final) VALUES
  (1, 'Maio', '2024-05-01', '2024-05-31'), (2, 'Relampago', '2024-05-15', '2024-05-15'), (3, 'Junho', '2024-06-01', '2024-06-30');
INSERT INTO orvex_ven.promocao_representante VALUES (1, 7), (2, 7), (3, 7), (1, 8);
INSERT INTO orvex_ven.item_promocao (id_promocao, sequencial_tabela_preco, sequencial_produto, preco_promocional) VALUES
  (1, 10, 1, 18), (2, 10, 1, 17), (3, 10, 2, 25);
UPDATE orvex_ven.item_preco SET preco_minimo = 19, preco_maximo = 22 WHERE sequencial_produto = 1;
)SQL"));
    // The aggregated texts have no ORDER BY, which is harmless while each holds a single row; a
    // second product would make the order unpredictable. The table price stays at 20 although a
    // promotion sells the product at 17 that day.
    confere({
        {"(SELECT string_agg(sequencial_produto || ':' || preco_promocional, ',') FROM orvex_ven.pkg_promocao__ppl_promocao_representante(7, '2024-05-15'))",
         "1:17.0000"},
        {"(SELECT string_agg(sequencial_produto || ':' || preco_promocional, ',') FROM orvex_ven.pkg_promocao__ppl_promocao_representante(8, '2024-05-16'))",
         "1:18.0000"},
        {"(SELECT preco_tabela || '/' || preco_minimo || '/' || preco_maximo || '/' || venda_liberada FROM "
         "orvex_ven.pkg_tabela_preco__ppl_tabela_preco(10, 1, 1, 500, 1, '2024-05-15', 1, NULL, 7, 1, 0, 0, 0, 0, 0))",
         "20.0000/19.0000/22.0000/1"},
        // One row for any arguments: a product without a price has zeros.
        {"(SELECT count(*) || '/' || max(preco_tabela) FROM orvex_ven.pkg_tabela_preco__ppl_tabela_preco(10, 3, 1, 500, 1,"
         " '2024-05-15', 1, NULL, 7, 1, 0, 0, 0, 0, 0))",
         "1/0"},
    });
}

} // namespace
