/*
 * Gives each test a seeded database with a fixed server clock and a data module wired to a
 * recording owner. SetUp prepares the connection, the clock and the rows in that order, then
 * builds the module with a pointer to the owner; TearDown releases the module before the
 * connection goes. Tests open datasets through the module, and any handler it calls on the owner
 * leaves its name in a list they can compare. The hand-built call context uses the same keys as
 * the seeded rows, so the two must be changed together.
 */
#pragma once

#include "ConnectedTest.h"
#include "ScriptedDialogs.h"
#include "sales/call/ContextoAtendimento.h"
#include "sales/module/TDMTelemarketing.h"
#include "sales/module/TelemarketingOwner.h"
#include "data/Field.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

namespace orvex::test {

// An owner of a given kind that records which of its handlers ran.
class FakeOwner : public sales::TelemarketingOwner {
public:
    // The kind is fixed here and has no setter, so a test that needs another kind must construct
    // its own owner.
    explicit FakeOwner(Kind kind) : m_kind(kind) {}
    Kind ownerKind() const override { return m_kind; }

    // Like the handlers below, this appends its own name and leaves the dataset untouched. No base
    // implementation is called, so a test sees that the event arrived, not the effects a real
    // owner would have.
    void CDS_ConsultaPrecosAfterOpen(data::DataSet &) override { calls << QStringLiteral("CDS_ConsultaPrecosAfterOpen"); }
    void CDS_PedidoAfterInsert(data::DataSet &) override { calls << QStringLiteral("CDS_PedidoAfterInsert"); }
    void CDS_PedidoBeforePost(data::DataSet &) override { calls << QStringLiteral("CDS_PedidoBeforePost"); }
    void CDS_ItemPedidoEdicaoBeforePost(data::DataSet &) override { calls << QStringLiteral("CDS_ItemPedidoEdicaoBeforePost"); }
    void CDS_ItemPedidoEdicaoBeforeDelete(data::DataSet &) override { calls << QStringLiteral("CDS_ItemPedidoEdicaoBeforeDelete"); }
    void CDS_TempItemPedidoAfterOpen(data::DataSet &) override { calls << QStringLiteral("CDS_TempItemPedidoAfterOpen"); }
    void CDS_TempItemPedidoBeforePost(data::DataSet &) override { calls << QStringLiteral("CDS_TempItemPedidoBeforePost"); }
    void CDS_TempItemPedidoAfterPost(data::DataSet &) override { calls << QStringLiteral("CDS_TempItemPedidoAfterPost"); }
    void CDS_TempItemPedidoAfterScroll(data::DataSet &) override { calls << QStringLiteral("CDS_TempItemPedidoAfterScroll"); }
    void Q_TempItemPedidoAfterScroll(data::DataSet &) override { calls << QStringLiteral("Q_TempItemPedidoAfterScroll"); }
    void Q_TempItemPedidoBeforeOpen(data::DataSet &) override { calls << QStringLiteral("Q_TempItemPedidoBeforeOpen"); }
    void CDS_ItemDistribuicaoRedeBeforePost(data::DataSet &) override { calls << QStringLiteral("CDS_ItemDistribuicaoRedeBeforePost"); }
    void CDS_UltimasComprasBeforePost(data::DataSet &) override { calls << QStringLiteral("CDS_UltimasComprasBeforePost"); }
    void CDS_FinanceiroAfterOpen(data::DataSet &) override { calls << QStringLiteral("CDS_FinanceiroAfterOpen"); }
    void CDS_FinanceiroRedeAfterOpen(data::DataSet &) override { calls << QStringLiteral("CDS_FinanceiroRedeAfterOpen"); }
    void CDS_ClienteAfterOpen(data::DataSet &) override { calls << QStringLiteral("CDS_ClienteAfterOpen"); }
    // Returns the value the test stored and leaves no entry in the list, so queries for the
    // selected order don't disturb a comparison of recorded events.
    double sequencialPedidoSelecionado() const override { return pedidoSelecionado; }

    // Names in the order the handlers ran, with repeats kept: two posts of the same dataset that
    // both reach the owner give two equal entries. Nothing here empties the list, so a test
    // interested in one step clears it just before that step.
    QStringList calls;
    // Stays 0 until a test assigns the order number the owner should report.
    double pedidoSelecionado = 0;

private:
    Kind m_kind;
};

// The call of client 500 by agent 7 in company 1, as the desk hands it over.
inline sales::ContextoAtendimento contextoCliente500()
{
    // Fields not assigned below keep whatever the type gives them by default.
    sales::ContextoAtendimento c;
    c.codigo_cliente = 500;
    c.codigoRepresentante = 7;
    c.cgc = QStringLiteral("11111111000111");
    // Equals the cgc of seeded client 600 and the cgc_matriz of client 500; this shared value is
    // what ties the branch to its head office in the data.
    c.cgc_matriz = QStringLiteral("33333333000133");
    c.codigoEmpresa = 1;
    // Matches the nome_fantazia of client 500, not its razao_social, which is 'Mercado Bom Preco
    // Ltda'.
    c.descNomeCliente = QStringLiteral("Bom Preco");
    return c;
}

// A small company: company 1 (takes part in the credit) and 2 (does not),
// agent 7 of client 500 (a branch of head office 600), two products of
// line 1 in the agent's table 10, payment conditions 1 (cash) and 2 (30
// days), charge kinds 1 (boleto), 2 (card) and 9 (cash), category 1.
// The server clock is Wednesday 2024-05-15 10:00.
class CallTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the steps below use its database and connection.
        ConnectedTest::SetUp();
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        // Several inserts give no column list, such as those for condicao_pagamento and linha, so
        // they depend on the column order of the schema. Some rows differ on purpose of coverage:
        // product 2 has a null weight unit and 12 per package against 1 for product 1, agent 8 has
        // no entity, and client 600 has no billing address. The default charge kind is 9 in
        // parametros but 1 in parametro_callcenter, so a result shows which table supplied it.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, participa_credito_cobranca, frete_padrao, versao_xml_nfe)
VALUES (1, 'Distribuidora Um', 1, 0, '4.00'), (2, 'Filial Dois', 0, 9, '3.10');
INSERT INTO orvex_ven.parametros (codigo_empresa, tipo_nome_cliente, filtro_categoria_pedido,
  id_especie_cobranca_padrao, busca_especie_cobranca_venda, tabela_preco_descentralizada)
VALUES (1, 'F', 0, 9, 1, 0);
INSERT INTO orvex_crm.parametro_callcenter (codigo_empresa, sequencial_tabela_preco, sequencial_categoria_pedido,
  sequencial_condicao_pagamento, id_especie_cobranca, id_tipo_ocorrencia_venda)
VALUES (1, 10, 1, 1, 1, 3);
INSERT INTO orvex_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao) VALUES (1, 1, 'Normal');
INSERT INTO orvex_ven.condicao_pagamento VALUES (1, '001', 'A vista', 1), (2, '030', '30 dias', 1);
INSERT INTO orvex_ven.parcela_condicao VALUES (1, 1, 0, 100), (2, 1, 30, 100);
INSERT INTO orvex_fin.situacao_cliente_condicao (sequencial_situacao_cliente, sequencial_condicao_pagamento,
  codigo_empresa, principal) VALUES (1, 1, NULL, 1), (1, 2, 1, 0);
INSERT INTO orvex_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia, cpf_cnpj, endereco,
  numero, cidade, uf) VALUES (100, 500, 'J', 'Mercado Bom Preco Ltda', 'Bom Preco', '11111111000111', 'Rua A', '10',
  'Goiania', 'GO'), (200, 7, 'F', 'Agente Sete', 'Sete', '22222222222', NULL, NULL, NULL, NULL);
INSERT INTO orvex_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)
VALUES (7, 200, 'Sete Representacoes', 'Agente Sete'), (8, NULL, 'Oito Representacoes', 'Agente Oito');
INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, tipo_pessoa, cgc, cgc_matriz,
  codigo_situacao, limite_credito, limite_pedido, endereco, numero, bairro, cidade, uf, cep,
  endereco_cobranca, numero_cobranca, cidade_cobranca, uf_cobranca, data_cadastro, inscricao_estadual)
VALUES (600, NULL, 'Rede Matriz SA', 'Matriz', 'J', '33333333000133', NULL, 1, 10000, 3000, 'Av B', '1', 'Centro',
        'Goiania', 'GO', '74000-000', NULL, NULL, NULL, NULL, '2020-01-01', '10.123.456-7'),
       (500, 100, 'Mercado Bom Preco Ltda', 'Bom Preco', 'J', '11111111000111', '33333333000133', 1, 5000, 1000,
        'Rua A', '10', 'Setor Sul', 'Goiania', 'GO', '74100-000', 'Rua Cobranca', '20', 'Anapolis', 'GO',
        '2021-02-03', '10.999.888-1');
INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (500, 7);
INSERT INTO orvex_ven.linha VALUES (1, 'Frios');
INSERT INTO orvex_ven.linha_representante VALUES (1, 7);
INSERT INTO orvex_mat.material (codigo_material, descricao) VALUES (1000, 'Queijo'), (1001, 'Presunto');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
VALUES (1, '101', 'Queijo Prato', 1, 1000, 'UN', 'KG', 2.5, 1), (2, '102', 'Presunto Cozido', 1, 1001, 'UN', NULL, 3, 12);
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
  variacao_unidade_vendida) VALUES (10, 10, 'Tabela Dez', 1, 'UN', 0);
INSERT INTO orvex_ven.tabela_preco_representante VALUES (10, 7);
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco) VALUES (10, 1, 20), (10, 2, 30);
INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo)
VALUES (1, 'Boleto', 'BO'), (2, 'Cartao', 'CT'), (9, 'Carteira', 'DI');
INSERT INTO orvex_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (1, 'Venda');
INSERT INTO orvex_ven.categoria_pedido_representante VALUES (1, 7, 1);
)SQL"));
        // Built last, so whatever the module reads from here on finds the clock and the rows in
        // place.
        dm = std::make_unique<sales::TDMTelemarketing>(&owner, conn);
    }
    void TearDown() override
    {
        // The module was given the connection, so it is destroyed while that still exists. Left to
        // the member's own destructor, it would outlive the base TearDown.
        dm.reset();
        ConnectedTest::TearDown();
    }

    // Opens `ds` with the given parameters.
    static void abre(data::DataSet &ds, const QList<QPair<QString, QVariant>> &params = {})
    {
        // Closing first lets a test call this again on an open dataset and have the query run with
        // the new values. Parameters missing from the list are not reset here, and an empty list
        // simply reopens the dataset.
        ds.close();
        for (const auto &[name, value] : params)
            ds.setParam(name, value);
        ds.open();
    }

    // Declared before the module, so it is destroyed after it and the pointer the module received
    // stays valid throughout. GoogleTest creates a new fixture object per test, so recorded names
    // don't carry over.
    FakeOwner owner{sales::TelemarketingOwner::Kind::Atendimento};
    // Null until SetUp has finished and again after TearDown, so it can't be used in a fixture
    // constructor or destructor.
    std::unique_ptr<sales::TDMTelemarketing> dm;
};

} // namespace orvex::test
