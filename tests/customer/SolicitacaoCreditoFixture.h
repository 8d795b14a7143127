#pragma once

#include "ConnectedTest.h"
#include "ScriptedDialogs.h"
#include "core/Modal.h"

#include <QDateTime>

namespace orvex::test {

// Clients of a credit request. Server clock 2024-05-15 10:00:00, login TESTE.
//   601 company ("J"), head office of the network 11222333000181: credit
//       10.000, 2.000 per order, 1.500 of open titles (and 900 settled),
//       pending orders 300 in company 1 and 200 in company 2 (an invoiced
//       one of 1.000 does not count).
//   602 person ("F"), no limits, no debt.
//   603 branch of 601 ("J"), 500 per order of its own; shares 601's credit.
//   604 without person type.
// Category 1 has a tolerance of 10%. Requests take keys from 701 on.
class SolicitacaoCreditoTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Um'), (2, 'Filial Dois');
INSERT INTO orvex_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao)
VALUES (1, 1, 'Normal'), (2, 2, 'Bloqueado');
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, nome_fantazia, tipo_pessoa, cgc, cgc_matriz,
  codigo_situacao, limite_credito, limite_pedido) VALUES
  (601, 'Matriz Alimentos Ltda', 'Matriz', 'J', '11222333000181', NULL, 1, 10000, 2000),
  (602, 'Joana da Silva', 'Mercearia da Joana', 'F', '12345678909', NULL, 2, NULL, NULL),
  (603, 'Matriz Alimentos Ltda - Loja 2', 'Loja 2', 'J', '11222333000262', '11222333000181', 1, NULL, 500),
  (604, 'Sem Tipo Ltda', NULL, NULL, '99888777000166', NULL, NULL, 100, NULL);
INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo,
  data_emissao, data_vencimento, valor, data_baixa, valor_recebido) VALUES
  (1, 1, 601, 'T1', '2024-04-01', '2024-05-01', 1000, NULL, NULL),
  (2, 2, 601, 'T2', '2024-04-01', '2024-05-20', 500, NULL, NULL),
  (3, 1, 601, 'T3', '2024-03-01', '2024-04-01', 900, '2024-04-01', 900);
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (1, '101', 'Queijo');
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao)
VALUES (9001, 1, 1, 601, 'A'), (9002, 2, 2, 601, 'E'), (9003, 3, 1, 601, 'F');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario) VALUES
  (1, 9001, 1, 10, 'P', 30), (2, 9002, 1, 4, 'P', 50), (3, 9003, 1, 10, 'P', 100);
INSERT INTO orvex_ven.categoria_pedido (sequencial_categoria_pedido, descricao, tolerancia) VALUES (1, 'Venda', 10);
SELECT setval('orvex_fin.sq_limite_solicitacao', 700);
)SQL"));
    }

    void TearDown() override
    {
        setModalHandler({});
        ConnectedTest::TearDown();
    }

    int solicitacoes() { return db.scalar(QStringLiteral("SELECT count(*) FROM orvex_fin.limite_solicitacao")).toInt(); }
    QString ultimaChave() { return db.scalar(QStringLiteral("SELECT last_value FROM orvex_fin.sq_limite_solicitacao")); }

    ScriptedDialogs dialogs;
};

} // namespace orvex::test
