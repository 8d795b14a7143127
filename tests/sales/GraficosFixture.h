#pragma once

#include "CallFixture.h"
#include "db/SharedRoutines.h"
#include "sales/client/ConsultaGraficosCliente.h"

namespace orvex::test {

// Invoices of the last year around client 500 (a branch of head office
// 600), the server clock on 2024-05-15: the period of the month charts runs
// from 06/2023 to 05/2024.
//   client 500: 07/2023 R$ 100 (10 kg of product 1), 01/2024 R$ 200 (two
//               invoices: 20 kg of product 2 and 5 kg of product 1),
//               05/2024 R$ 50 (3 kg of product 1);
//   head office 600: 03/2024 R$ 400 (40 kg of product 2);
//   not counted: a cancelled invoice of 500, one of 500 in company 2, one
//   of 500 from 2022 and one of client 900, outside the group.
class GraficosTest : public CallTest {
protected:
    void SetUp() override
    {
        CallTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, cgc, cgc_matriz) VALUES (900, 'Outro Ltda', '99999999000199', NULL);
INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, nota_saida, data_emissao,
  situacao_nf, valor_total) VALUES
  (1, 1, 500, 1001, '2023-07-10 09:00', 'G', 100),
  (2, 1, 500, 1002, '2024-01-05 09:00', 'G', 120),
  (3, 1, 500, 1003, '2024-01-31 23:59', 'G', 80),
  (4, 1, 500, 1004, '2024-05-15 08:00', 'G', 50),
  (5, 1, 600, 1005, '2024-03-01 00:00', 'G', 400),
  (6, 1, 500, 1006, '2024-02-10 09:00', 'C', 999),
  (7, 2, 500, 1007, '2024-02-10 09:00', 'G', 999),
  (8, 1, 500, 1008, '2022-02-10 09:00', 'G', 999),
  (9, 1, 900, 1009, '2024-02-10 09:00', 'G', 999);
INSERT INTO orvex_ven.item_nota_saida (sequencial_nota_saida, sequencial_produto, quantidade, peso, valor_total) VALUES
  (1, 1, 4, 10, 100), (2, 2, 2, 20, 120), (3, 1, 2, 5, 80), (4, 1, 1, 3, 50), (5, 2, 4, 40, 400),
  (6, 1, 9, 99, 999), (7, 1, 9, 99, 999), (8, 1, 9, 99, 999), (9, 1, 9, 99, 999);
)SQL"));
    }

    static sales::ClientesGraficos cliente500(bool somenteCliente = false)
    {
        sales::ClientesGraficos c;
        c.codigoCliente = 500;
        c.cgc = QStringLiteral("11111111000111");
        c.cgcMatriz = QStringLiteral("33333333000133");
        c.somenteCliente = somenteCliente;
        return c;
    }

    // The twelve months of the period, oldest first.
    static QStringList mesesDoPeriodo()
    {
        return {QStringLiteral("06/2023"), QStringLiteral("07/2023"), QStringLiteral("08/2023"),
                QStringLiteral("09/2023"), QStringLiteral("10/2023"), QStringLiteral("11/2023"),
                QStringLiteral("12/2023"), QStringLiteral("01/2024"), QStringLiteral("02/2024"),
                QStringLiteral("03/2024"), QStringLiteral("04/2024"), QStringLiteral("05/2024")};
    }

    // Item keys under key 19 (and nothing under key 20), as the cuts list
    // and other windows of the session may leave them.
    static void poluiChaves()
    {
        db::LimpaClausulaIn(19);
        for (double chave : {1.0, 2.0, 900.0})
            db::InsereClausulaIn(19, chave);
        db::LimpaClausulaIn(20);
    }
};

} // namespace orvex::test
