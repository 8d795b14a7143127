/*
 * Gives each desk test a connected database holding the same small week of clients, schedules,
 * calls and orders, seen from a fixed server clock. SetUp runs the base set-up first, since that
 * provides the database, then redirects the cache folder, sets the clock and loads the rows in one
 * script. Tests derive from the fixture and rely on its exact ids and times, so changing a seeded
 * row can change the expected types, counts and order in several of them. TearDown removes the
 * modal handler a test may have left before the base closes down.
 */
#pragma once

#include "ConnectedTest.h"
#include "ScriptedDialogs.h"
#include "framework/Modal.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace orvex::test {

// A company's week for the desk. Server clock: Wednesday 2024-05-15 10:00
// (week Sunday 12 to Saturday 18, Monday 13). Agents 7 (login TESTE) and 8
// (login AGENTE2), 9 (inactive entity) and 10; clients, by queue type:
//   501 A Thursday 09:00 (7)        502 B Monday 09:00 (7)
//   503 C buys on Wednesdays (7)    504 N, a schedule next Tuesday (8)
//   505 L called Tuesday on its schedule 903 (7)
//   506 M called Monday, sold (8)   507 X order Tuesday, no call (8)
//   508 Z network of 507 (8)        509 A today 15:00, blocked (7)
//   510 A today 16:00 (7)           511 B called Monday, callback Tuesday 15:00 (7)
//   512 A today 11:00 (8)
// Company 1 shows "Todos" and controls credit; company 2 does neither.
class DeskTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        // The filter-state file of each test lives in a folder of its own.
        ASSERT_TRUE(m_cache.isValid());
        // The variable belongs to the whole process, so it has to be set before a desk is created.
        // It stays set after the test, and the next SetUp overwrites it with its own folder.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        // The seeded dates are literals and get their meaning from this clock: at 10:00 on
        // Wednesday, schedule 904 at 15:00 is still ahead, while 902 on Monday is overdue.
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        // Parents are inserted before the rows that refer to them. Table fx holds what differs
        // between clients and the rest is computed from its code: 501 gets entity 1501, entity
        // phone (62) 3100-0501 and client phone (62) 3000-0501. Clients 507 and 508 share one
        // cgc_matriz, which makes them a network. Order 9001 was created at 10:20, inside call 803
        // (10:00 to 10:30), while 9002 has no call around it. The final setval makes the next
        // generated call id 1001, clear of the ids written by hand.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Um'), (2, 'Filial Dois');
INSERT INTO orvex_ven.parametros (codigo_empresa, tipo_nome_cliente, ativar_controle_anali_credito)
VALUES (1, 'F', 1), (2, 'R', 0);
INSERT INTO orvex_crm.parametro_callcenter (codigo_empresa, tipo_visualizacao, visualizar_todos_clientes,
  permitir_salvar_ped_sem_fechar, id_tipo_ocorrenciacancelamento) VALUES (1, 'T', 1, 1, 8), (2, NULL, 0, 0, NULL);
INSERT INTO orvex.usuario_empresa VALUES ('TESTE', 1), ('TESTE', 2), ('AGENTE2', 1);
INSERT INTO orvex_ven.permissao_analise_credito (codigo_empresa, usuario, solicitar_credito) VALUES (1, 'TESTE', 1);
INSERT INTO orvex_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao, bloqueia_venda)
VALUES (1, 1, 'Normal', 0), (2, 2, 'Bloqueado', 1);
INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao) VALUES (1, 'Venda realizada'), (2, 'Sem compra');
INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa) VALUES
  (200, 'Agente Sete', 1), (201, 'Agente Oito', 1), (202, 'Agente Nove', 0), (203, 'Agente Dez', 1);
INSERT INTO orvex_rh.funcionario (codigo_funcionario, nome, username, id_entidade)
VALUES (1, 'Teste', 'TESTE', 200), (2, 'Agente Dois', 'AGENTE2', 201);
INSERT INTO orvex_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia) VALUES
  (7, 200, 'Sete Repr', 'Agente Sete'), (8, 201, 'Oito Repr', 'Agente Oito'),
  (9, 202, 'Nove Repr', 'Agente Nove'), (10, 203, 'Dez Repr', 'Agente Dez');
INSERT INTO orvex_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (1, 'Venda');
INSERT INTO orvex_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante, "DEFAULT")
VALUES (1, 7, 1), (1, 8, 1);

CREATE TEMP TABLE fx (cod int, nome text, matriz text, sit int, qua int, agente int);
INSERT INTO fx VALUES
  (501, 'Agendado', NULL, 1, 0, 7), (502, 'Atrasado', NULL, 1, 0, 7), (503, 'Dia de Compra', NULL, 1, 1, 7),
  (504, 'Sem Agenda', NULL, 1, 0, 8), (505, 'Sem Venda', NULL, 1, 0, 7), (506, 'Com Venda', NULL, 1, 0, 8),
  (507, 'Venda Fora', '99000000000199', 1, 0, 8), (508, 'Loja da Rede', '99000000000199', 1, 0, 8),
  (509, 'Bloqueado', NULL, 2, 0, 7), (510, 'Agendado Hoje', NULL, 1, 0, 7), (511, 'Retornar', NULL, 1, 0, 7),
  (512, 'Agenda do Oito', NULL, 1, 0, 8);
INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa, contato, fone)
SELECT 1000 + cod, nome || ' Ltda', 1, 'Contato ' || cod, '(62) 3100-0' || cod FROM fx;
INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, cgc_matriz,
  codigo_situacao, compra_qua, fone, cidade)
SELECT cod, 1000 + cod, nome || ' Ltda', nome, lpad(cod::text, 14, '0'), matriz, sit, qua, '(62) 3000-0' || cod,
       'Goiania' FROM fx;
INSERT INTO orvex_crm.cliente_callcenter (codigo_cliente, id_agente_vendas) SELECT cod, agente FROM fx;
INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante) SELECT cod, agente FROM fx;

INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas,
  data_agenda, nome_contato, telefone) VALUES
  (901, 1, 501, 7, '2024-05-16 09:00', 'Joana', '(62) 9999-0501'),
  (902, 1, 502, 7, '2024-05-13 09:00', NULL, NULL),
  (903, 1, 505, 7, '2024-05-14 09:00', NULL, NULL),
  (904, 1, 509, 7, '2024-05-15 15:00', NULL, NULL),
  (905, 1, 510, 7, '2024-05-15 16:00', NULL, NULL),
  (906, 1, 511, 7, '2024-05-14 15:00', NULL, NULL),
  (907, 1, 512, 8, '2024-05-15 11:00', NULL, NULL),
  (908, 1, 504, 8, '2024-05-21 10:00', NULL, NULL);
INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, id_agenda_callcenter,
  codigo_cliente, id_agente_vendas, inicio_atendimento, final_atendimento) VALUES
  (801, 1, 903, 505, 7, '2024-05-14 09:10', '2024-05-14 09:20'),
  (802, 1, NULL, 511, 7, '2024-05-13 10:00', '2024-05-13 10:05'),
  (803, 1, NULL, 506, 8, '2024-05-13 10:00', '2024-05-13 10:30');
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, data_criacao, data_emissao) VALUES
  (9001, 1, 1, 506, 8, 'A', '2024-05-13 10:20', '2024-05-13'),
  (9002, 2, 1, 507, 8, 'A', '2024-05-14 11:00', '2024-05-14');
INSERT INTO orvex_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter, id_tipo_ocorrencia,
  codigo_empresa, codigo_cliente, id_agente_vendas, sequencial_pedido, data) VALUES
  (1, 803, 1, 1, 506, 8, 9001, '2024-05-13 10:30'),
  (2, 801, 2, 1, 505, 7, NULL, '2024-05-14 09:20');
SELECT setval('orvex_crm.sq_atendimento_callcenter', 1000);
)SQL"));
    }

    void TearDown() override
    {
        // Handlers usually capture a test's locals by reference, and those are gone by now, so
        // none may stay installed for the next test.
        setModalHandler({});
        ConnectedTest::TearDown();
    }

    // Counts call records that meet a piece of SQL placed straight after WHERE, so it must be a
    // complete condition. On the seeded data the default gives 3 and "id_agente_vendas = 7" gives
    // 2, which is the base to add a test's own calls to.
    int contaAtendimentos(const QString &condicao = QStringLiteral("TRUE"))
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.atendimento_callcenter WHERE ") + condicao).toInt();
    }

    // The folder is deleted with this object, and the test framework builds a new fixture object
    // for each test, so no saved filter state passes from one test to the next.
    QTemporaryDir m_cache;
    ScriptedDialogs dialogs;
};

} // namespace orvex::test
