/*
 * Seeds one open order, its items and a running call, then reads back as text whatever ending that
 * call may change. The readers return rows with their columns joined by "/", and tudo gathers them
 * into one snapshot that a test takes before and after an action. falhaEm makes a chosen write
 * fail, so that the same snapshot can show that nothing was left behind.
 */
#pragma once

// The ending of a call on a small fixture, shared by the rules' tests and
// the finalize dialog's tests.
#include "CallFixture.h"

#include <QStringList>

namespace orvex::test {

// Order 9000 of client 500 (boleto, cash condition) with two priced items, in
// call 300 of agent 7 started at 09:50; occurrence types 3 "Venda" (a sale),
// 4 "Retornar" (asks for a schedule, 2 days ahead), 5 the cancellation type.
class FinalizarFixture : public CallTest {
protected:
    void SetUp() override
    {
        // The inserts below refer to price table 10, agent 7 and products 1 and 2, which are not
        // created here, so the base set-up has to run first.
        CallTest::SetUp();
        db.exec(QStringLiteral(
            "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,"
            " sequencial_tabela_preco, sequencial_condicao_pagamento, codigo_representante, data_emissao,"
            " id_especie_cobranca, sequencial_categoria_pedido)"
            " VALUES (9000, '9000', 1, 500, 'A', 10, 1, 7, '2024-05-15', 1, 1);"
            "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
            " valor_unitario, tipo_unidade_medida) VALUES (7001, 9000, 1, 4, 20, 'U'), (7002, 9000, 2, 2, 30, 'U');"
            "INSERT INTO orvex_ven.motivo_cancelamento VALUES (3, 'Cancelado no atendimento');"
            "INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, exige_agendamento, dias_agendamento,"
            " ocorrencia_venda) VALUES (3, 'Venda', 0, NULL, 1), (4, 'Retornar', 1, 2, 0), (5, 'Cancelamento', 0, NULL, 0);"
            "INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, codigo_cliente,"
            " id_agente_vendas, inicio_atendimento) VALUES (300, 1, 500, 7, '2024-05-15 09:50');"));
    }

    // A null reads as "-", which keeps it apart from 0: "1/0/A/-" is a closed order, "-/-/C/3" one
    // cancelled with reason 3 and not closed.
    QStringList pedido()
    {
        return rows(conn, QStringLiteral(
            "SELECT coalesce(fechado::text, '-'), coalesce(revalidar_pedido::text, '-'), situacao,"
            " coalesce(sequencial_motivo_cancelamento::text, '-') FROM orvex_ven.pedido WHERE sequencial_pedido = 9000"));
    }
    QStringList chamada()
    {
        return rows(conn, QStringLiteral(
            "SELECT coalesce(tipo_atendimento, '-'), coalesce(to_char(final_atendimento, 'YYYY-MM-DD HH24:MI'), '-')"
            " FROM orvex_crm.atendimento_callcenter WHERE id_atendimento_callcenter = 300"));
    }
    // The key gives the order of the rows, so a test can expect the sale before the cancellation
    // that follows it.
    QStringList historico()
    {
        return rows(conn, QStringLiteral(
            "SELECT id_tipo_ocorrencia, coalesce(sequencial_pedido::text, '-'), coalesce(nome_contato, '-'),"
            " coalesce(to_char(data_agenda, 'YYYY-MM-DD HH24:MI'), '-'), finalizar_venda_sem_fechar_ped::text"
            " FROM orvex_crm.historico_ocorrencia ORDER BY id_historico_ocorrencia"));
    }
    // pedido() sees order 9000 alone; the count of orders also catches one generated from it. Item
    // rows are not part of the snapshot.
    QStringList tudo()
    {
        QStringList r = pedido() + chamada() + historico();
        r += rows(conn, QStringLiteral("SELECT 'agenda', count(*) FROM orvex_crm.agenda_callcenter"));
        r += rows(conn, QStringLiteral("SELECT 'pedidos', count(*) FROM orvex_ven.pedido"));
        return r;
    }
    // The trigger name is fixed, so drop the trigger before calling this again for the same table.
    // The condition goes into WHEN and may use NEW for an insert or update.
    void falhaEm(const QString &tabela, const QString &evento, const QString &condicao)
    {
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION orvex.falha_teste() RETURNS trigger LANGUAGE plpgsql AS"
                               " $$ BEGIN RAISE EXCEPTION 'falha injetada'; END $$;"
                               "CREATE TRIGGER falha_teste BEFORE %1 ON %2 FOR EACH ROW WHEN (%3)"
                               " EXECUTE FUNCTION orvex.falha_teste();")
                    .arg(evento, tabela, condicao));
    }
};

} // namespace orvex::test
