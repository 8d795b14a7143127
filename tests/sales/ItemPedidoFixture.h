#pragma once
// The item dialog's data: a small company, two products, price tables and a
// stand-in price function, and the product list the dialog edits, as the
// call screen's list holds it. Shared by the dialog's rule tests (here) and
// the dialog's own (tests/order).
#include "ConnectedTest.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "sales/order/DetalhesItemPedido.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace orvex::test {

// Company 1 with default warehouse 5; products 12 "ARROZ" (billed in
// kilograms, 2.5 kg a unit, 2.0 kg average in warehouse 5) and 123 "FEIJAO"
// (units, 12 a package); price tables 10 (per item, "UN") and 20 ("CA").
// The price function is replaced by one that answers the prices of
// teste_preco and records its arguments in teste_ppl.
class ItemPedidoFixture : public ConnectedTest {
protected:
    void SetUp() override
    {
        // The base setup comes first, since the clock and the script below act on the inherited
        // database.
        ConnectedTest::SetUp();
        // The server's day is the same as cabecalho.dataEmissao below, so a rule that compares the
        // two gives the same result whatever day the tests run.
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        // Product 12 weighs 2.5 by its own record but 2.0 on average in stock (80 / 40), so a
        // result shows which weight was used: 3 units give 7.5 or 6. The function returns one row
        // for each row of teste_preco, which must therefore keep exactly one. It runs with its
        // caller's rights, hence the grants on both helper tables. The one minimum fills both
        // minimum columns, and the maximum is 0.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Um');
INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao, ativo) VALUES (5, 1, 'Central', 1);
INSERT INTO orvex_ven.parametros (codigo_empresa, almoxarifado_padrao) VALUES (1, 5);
INSERT INTO orvex.config_orvex (condicao_pagamento_vista) VALUES (77);
INSERT INTO orvex_ven.linha VALUES (4, 'Graos');
INSERT INTO orvex_mat.material (codigo_material, descricao) VALUES (1, 'Arroz'), (2, 'Feijao');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
VALUES (12, '12', 'ARROZ', 4, 1, 'KG', NULL, 2.5, 1), (123, '123', 'FEIJAO', 4, 2, 'UN', NULL, 1.2, 12);
INSERT INTO orvex_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, sequencial_produto, codigo_material,
  quantidade, peso, peso_medio) VALUES (1, 5, 12, 1, 40, 80, 2.0), (1, 5, 123, 2, 7, 8.4, 1.2);
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco)
VALUES (10, 10, 'Por item', 1, 'UN'), (20, 20, 'Condicao', 1, 'CA');
CREATE TABLE public.teste_preco (minimo numeric, tabela numeric, liberado numeric, promocao numeric, acordo numeric);
INSERT INTO public.teste_preco VALUES (0, 10, 0, 0, 0);
CREATE TABLE public.teste_ppl (tabela numeric, produto numeric, condicao numeric, linha numeric, peso numeric,
  quantidade_prevista numeric, item numeric, campanha numeric);
GRANT ALL ON public.teste_preco, public.teste_ppl TO PUBLIC;
CREATE OR REPLACE FUNCTION orvex_ven.pkg_tabela_preco__ppl_tabela_preco(
    p_seq_tabela_preco numeric, p_seq_produto numeric, p_codigo_empresa numeric, p_codigo_cliente numeric,
    p_seq_condicao_pagamento numeric, p_data timestamp, p_sequencial_linha numeric,
    p_sequencial_regiao_venda numeric, p_codigo_representante numeric, p_seq_especie_cobranca numeric,
    p_id_secao_comercial numeric, p_peso numeric, p_quantidade_prevista numeric,
    p_sequencial_item_pedido numeric, p_id_campanha_fifo numeric)
RETURNS TABLE (sequencial_tabela_preco numeric, sequencial_produto numeric,
               preco_tabela numeric, preco_minimo numeric, preco_minimo_tabela numeric, preco_maximo numeric,
               peso_minimo_negociado numeric, preco_base numeric, preco_acordo numeric, preco_promocao numeric,
               preco_fifo numeric, preco_liberado numeric, venda_liberada numeric,
               numero_tabela_base numeric, tabela_preco_base numeric, sequencial_produto_base numeric)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO public.teste_ppl VALUES (p_seq_tabela_preco, p_seq_produto, p_seq_condicao_pagamento,
    p_sequencial_linha, p_peso, p_quantidade_prevista, p_sequencial_item_pedido, p_id_campanha_fifo);
  RETURN QUERY SELECT p_seq_tabela_preco, p_seq_produto, t.tabela, t.minimo, t.minimo, 0::numeric, 0::numeric,
    0::numeric, t.acordo, t.promocao, 0::numeric, t.liberado, 1::numeric, 0::numeric, 0::numeric, 0::numeric
    FROM public.teste_preco t;
END $$;
)SQL"));
        // The list: both products, as the call screen's product list holds them.
        for (const auto &[nome, tipo] : std::initializer_list<std::pair<const char *, QMetaType::Type>>{
                 {"SEQUENCIAL_PRODUTO", QMetaType::Double}, {"CODIGO_PRODUTO", QMetaType::QString},
                 {"DESCRICAO", QMetaType::QString}, {"CODIGO_UNIDADE_MEDIDA", QMetaType::QString},
                 {"UNIDADE_MEDIDA_PEDIDO", QMetaType::QString}, {"QUANTIDADE", QMetaType::Double},
                 {"VALOR_UNITARIO", QMetaType::Double}, {"VALOR_TOTAL", QMetaType::Double},
                 {"QTDE_DISPONIVEL_PRODUCAO", QMetaType::Double}, {"PESO_DISPONIVEL_PRODUCAO", QMetaType::Double},
                 {"OBSERVACAO_ITEM", QMetaType::QString}, {"ID_CAMPANHA_FIFO", QMetaType::Double}})
            lista.addField(QString::fromLatin1(nome), QMetaType(tipo));
        // The fields have to be defined before this call, which builds the data set from them;
        // rows can be added only afterwards.
        lista.createDataSet();
        linha(12, "12", "ARROZ", "KG", "KG");
        linha(123, "123", "FEIJAO", "UN", "UN");
        // Appending leaves the cursor on product 123. Going back to the first row makes product 12
        // the current one for valor and for the rules.
        lista.first();
        // Company 1 and table 10 are the ones seeded above, so default warehouse 5 and the "UN"
        // table apply unless a test changes the header.
        cabecalho.codigoEmpresa = 1;
        cabecalho.sequencialTabelaPreco = 10;
        cabecalho.codigoCliente = 500;
        cabecalho.sequencialCondicaoPagamento = 2;
        cabecalho.dataEmissao = QDateTime(QDate(2024, 5, 15), QTime(0, 0));
    }

    // Sets only the five identifying columns. Quantity, prices and availability stay unset, as for
    // a product not yet ordered.
    void linha(double produto, const char *codigo, const char *descricao, const char *unidade, const char *tipo)
    {
        lista.append();
        lista.field(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(produto);
        lista.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QString::fromLatin1(codigo));
        lista.field(QStringLiteral("DESCRICAO")).setValue(QString::fromLatin1(descricao));
        lista.field(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).setValue(QString::fromLatin1(unidade));
        lista.field(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).setValue(QString::fromLatin1(tipo));
        lista.post();
    }

    // Rewrites the single price row. The defaults also clear what an earlier call set: precos(8,
    // 10) leaves the released, promotion and agreement prices at 0. Numbers are written with six
    // significant digits, so 1234.567 would be stored as 1234.57.
    void precos(double minimo, double tabela, double liberado = 0, double promocao = 0, double acordo = 0)
    {
        db.exec(QStringLiteral("UPDATE public.teste_preco SET minimo = %1, tabela = %2, liberado = %3, promocao = %4,"
                               " acordo = %5")
                    .arg(minimo).arg(tabela).arg(liberado).arg(promocao).arg(acordo));
    }

    // Takes the row placed last in the log, which is the newest as long as rows are only added.
    // Null arguments are skipped by concat_ws and leave no gap, so a call without a line gives
    // seven numbers instead of eight.
    QString ultimaChamada()
    {
        return db.scalar(QStringLiteral(
            "SELECT concat_ws(' ', tabela, produto, condicao, linha, peso, quantidade_prevista, item, campanha)"
            " FROM public.teste_ppl ORDER BY ctid DESC LIMIT 1"));
    }

    double valor(const char *campo) { return lista.field(QString::fromLatin1(campo)).asDouble(); }

    // Built on the inherited connection, which exists by then because base classes are constructed
    // before members.
    data::DataSet lista{conn};
    sales::CabecalhoItem cabecalho;
};

} // namespace orvex::test
