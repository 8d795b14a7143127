#pragma once

#include "CallFixture.h"
#include "sales/client/PerfilCliente.h"

namespace orvex::test {

// The call fixture's company seen from the customer profile. Client 500 is
// a branch of head office 600 (CNPJ 33333333000133); 700 is another branch
// of it; 800 and 801 have no CNPJ (empty text or none) and no head office.
// Client 500 owes 6000 (its limit is 5000), head office 600 owes 1000, and a
// settled title of 500 is worth 200. Client 500 was blocked on 01/03 and
// 02/04/2024 and released on 03/04. Its twelve orders (1..12, emitted on
// 1..12 May) each hold one item: products 1 "Queijo Prato", 2 "Presunto
// Cozido" and 3 "Doce d'Água" in turn.
class PerfilTest : public CallTest {
protected:
    void SetUp() override
    {
        CallTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, nome_fantazia, tipo_pessoa, cgc, cgc_matriz,
  codigo_situacao, limite_credito, limite_pedido) VALUES
  (700, 'Filial Dois Ltda', 'Filial Dois', 'J', '44444444000144', '33333333000133', 1, 100, 100),
  (800, 'Sem Cnpj Ltda', 'Sem Cnpj', 'J', '', '', 1, 0, 0),
  (801, 'Sem Cnpj Dois', 'Sem Cnpj Dois', 'J', NULL, NULL, 1, 0, 0);
INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo,
  data_emissao, data_vencimento, valor, data_baixa, valor_recebido) VALUES
  (1, 1, 500, 'T1', '2024-04-01', '2024-05-01', 6000, NULL, NULL),
  (2, 1, 500, 'T2', '2024-03-01', '2024-04-05', 200, '2024-04-10', 200),
  (3, 1, 600, 'T3', '2024-04-01', '2024-05-01', 1000, NULL, NULL);
INSERT INTO orvex_fin.historico_bloqueio_cliente (codigo_cliente, data, tipo, motivo) VALUES
  (500, '2024-03-01 14:35', 'B', 'Atraso'), (500, '2024-04-02 08:05', 'B', 'Atraso'),
  (500, '2024-04-03 09:00', 'D', 'Pago');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
VALUES (3, '103', 'Doce d''Água', 1, 1000, 'UN', NULL, 1, 1);
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  id_especie_cobranca, situacao, data_emissao)
SELECT n, 1, 500, 7, 1, 'A', DATE '2024-05-01' + (n - 1) FROM generate_series(1, 12) n;
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario)
SELECT n, n, (n - 1) % 3 + 1, 1, 'U', 10 FROM generate_series(1, 12) n;
)SQL"));
        perfil = std::make_unique<sales::PerfilCliente>(*dm);
        dm->setOwner(perfil.get());
    }
    void TearDown() override
    {
        if (dm)
            dm->setOwner(nullptr);
        perfil.reset();
        CallTest::TearDown();
    }

    // The numbers under a key of the session's scratch lists, in order.
    QStringList chave(int k)
    {
        return rows(conn, QStringLiteral("SELECT numero FROM orvex.clausula_in WHERE chave = %1 ORDER BY numero").arg(k));
    }

    std::unique_ptr<sales::PerfilCliente> perfil;
};

} // namespace orvex::test
