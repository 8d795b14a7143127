#pragma once

#include "ConnectedTest.h"
#include "ScriptedDialogs.h"
#include "core/Modal.h"

namespace orvex::test {

// Clients with their registration data, login TESTE.
//   500 entity 100, CNPJ "11.222.333/0001-81", main and billing address in
//       Goiânia (CEP 74000-000), one delivery place (key 10, "10").
//   501 entity 101, São Paulo, no places.
//   502 without entity.
// Postal codes 74000-000 (Av Goiás, Goiânia GO) and 01310-100 (Avenida
// Paulista, São Paulo SP). Entity 100 has one phone (PR 55 62 33334444).
// TESTE may register clients (entity type 1). Configuration: phones kept,
// billing CNPJ of a place must differ from the client's. New places take
// keys from 41 on, new phones from 901 on.
class DetalhesClienteTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Um');
INSERT INTO orvex.config_orvex (id_config_orvex, utiliza_telemarketing, aprovacao_limite_credito) VALUES (1, 1, 1);
INSERT INTO orvex_fin.cidade (id_cidade, descricao, uf) VALUES (1, 'Goiânia', 'GO'), (2, 'São Paulo', 'SP');
INSERT INTO orvex_fin.cep (cep, logradouro, codigo_cidade) VALUES ('74000-000', 'Av Goiás', 1),
  ('01310-100', 'Avenida Paulista', 2);
INSERT INTO orvex_mat.estado (uf, nome) VALUES ('GO', 'Goiás'), ('SP', 'São Paulo');
INSERT INTO orvex_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, endereco, bairro, cidade, cep, uf,
  e_mail, fone, fax, celular, contato) VALUES
  (100, 500, 'J', 'Mercado Bom Preco Ltda', 'Av Goias', 'Centro', 'Goiania', '74000-000', 'GO', 'bom@preco.com',
   '(62) 3333-4444', NULL, '62 99999-0000', 'Maria'),
  (101, 501, 'J', 'Paulista Ltda', 'Av Paulista', 'Bela Vista', 'Sao Paulo', '01310-100', 'SP', NULL, NULL, NULL,
   NULL, NULL);
INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, tipo_pessoa, cgc, cep, endereco, numero,
  bairro, cidade, uf, fone, e_mail, cep_cobranca, endereco_cobranca, numero_cobranca, bairro_cobranca,
  cidade_cobranca, uf_cobranca, limite_credito) VALUES
  (500, 100, 'Mercado Bom Preco Ltda', 'J', '11.222.333/0001-81', '74000-000', 'Av Goias', '10', 'Centro',
   'Goiania', 'GO', '(62) 3333-4444', 'bom@preco.com', '74000-000', 'AV GOIAS', '10', 'CENTRO', 'Goiania', 'GO',
   1500.5),
  (501, 101, 'Paulista Ltda', 'J', '99.888.777/0001-66', '01310-100', 'Av Paulista', '900', 'Bela Vista',
   'Sao Paulo', 'SP', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (502, NULL, 'Sem Entidade Ltda', 'J', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL);
INSERT INTO orvex_fin.local_entrega (sequencial_local_entrega, codigo_local, codigo_cliente, endereco, cidade, uf,
  cep, cnpj_cobranca) VALUES (10, '10', 500, 'RUA DO DEPOSITO', 'GOIANIA', 'GO', '74000-000', '11222333000262');
INSERT INTO orvex_ven.telefone_entidade (id_telefone_entidade, id_entidade, tipo_telefone, ddi, ddd, numero_telefone)
VALUES (1, 100, 'PR', 55, 62, 33334444);
INSERT INTO orvex_ven.tipo_entidade (id_tipo_entidade, descricao) VALUES (1, 'Cliente'), (2, 'Fornecedor');
INSERT INTO orvex_ven.setup_entidade (id_setup_entidade, username) VALUES (1, 'TESTE');
INSERT INTO orvex_ven.item_setup_entidade (id_setup_entidade, id_tipo_entidade, permissao_full, permissao_cadastro)
VALUES (1, 1, 0, 1);
SELECT setval('orvex_fin.sq_local_entrega', 40);
SELECT setval('orvex_ven.sq_telefone_entidade', 900);
)SQL"));
    }

    void TearDown() override
    {
        setModalHandler({});
        ConnectedTest::TearDown();
    }

    QString cliente(const QString &colunas, int codigo = 500)
    {
        return db.scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM orvex_fin.cliente WHERE codigo_cliente = %2")
                             .arg(colunas)
                             .arg(codigo));
    }
    QString entidade(const QString &colunas, int id = 100)
    {
        return db.scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM orvex_ven.entidade WHERE id_entidade = %2")
                             .arg(colunas)
                             .arg(id));
    }

    ScriptedDialogs dialogs;
};

} // namespace orvex::test
