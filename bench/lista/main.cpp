// The price list of a call on a table of 10,000 products:
//   carga    - ListaPrecos::carregaListaPrecos (the list opened, its products
//              stored under key 12) / the list's statement alone, run with
//              the same values and read whole (target: ratio <= 1.3)
//   caixas   - one pass of filtraProdutos: "Pedido Atual", "Ultima Compra",
//              "Promoções" and "Cortes" (a walk of the list), and "Nunca
//              Comprados" (the bought set read and the list walked) (<= 10 ms)
//   pesquisa - one search keystroke: the grid's description criterion set
//              over the rows the boxes left, and the rows counted (<= 10 ms)
// Medians (and fastest) of 9 runs. Needs the test template (ORVEX_TEST_TEMPLATE, default
// orvex_template) and the test login "teste" on the server the libpq
// environment names, and ORVEX_ROLE_PASSWORD; works in a database of its own,
// dropped at the end.
#include "TestDatabase.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "framework/DBBandedGrid.h"
#include "sales/call/CargaAtendimento.h"
#include "sales/order/ListaPrecos.h"
#include "sales/module/TDMTelemarketing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvex;

namespace {

constexpr int Runs = 9;
constexpr int Produtos = 10000;

// Median wall time of the runs; `minimo`, when given, gets the fastest run
// (on a machine shared with other work, the run least disturbed by it).
template <typename F>
double medianMs(F &&f, double *minimo = nullptr)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    if (minimo)
        *minimo = ms.front();
    return ms[ms.size() / 2];
}

// One company, agent 7 of client 500, table 10 with every product of line 1,
// an invoiced order of the client with every tenth product.
QString dados()
{
    return QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, participa_credito_cobranca, frete_padrao, versao_xml_nfe)
VALUES (1, 'Distribuidora Um', 1, 0, '4.00');
INSERT INTO orvex_ven.parametros (codigo_empresa, tipo_nome_cliente, filtro_categoria_pedido,
  id_especie_cobranca_padrao, busca_especie_cobranca_venda, tabela_preco_descentralizada) VALUES (1, 'F', 0, 9, 0, 0);
INSERT INTO orvex_crm.parametro_callcenter (codigo_empresa, sequencial_tabela_preco, sequencial_categoria_pedido,
  sequencial_condicao_pagamento, id_especie_cobranca, id_tipo_ocorrencia_venda) VALUES (1, 10, 1, 1, 9, 3);
INSERT INTO orvex_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao) VALUES (1, 1, 'Normal');
INSERT INTO orvex_ven.condicao_pagamento VALUES (1, '001', 'A vista', 1);
INSERT INTO orvex_ven.parcela_condicao VALUES (1, 1, 0, 100);
INSERT INTO orvex_fin.situacao_cliente_condicao (sequencial_situacao_cliente, sequencial_condicao_pagamento,
  codigo_empresa, principal) VALUES (1, 1, NULL, 1);
INSERT INTO orvex_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)
VALUES (7, NULL, 'Sete Representacoes', 'Agente Sete');
INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, tipo_pessoa, cgc,
  codigo_situacao, limite_credito, limite_pedido, data_cadastro)
VALUES (500, NULL, 'Mercado Bom Preco Ltda', 'Bom Preco', 'J', '11111111000111', 1, 5000, 1000, '2021-02-03');
INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (500, 7);
INSERT INTO orvex_ven.linha VALUES (1, 'Frios');
INSERT INTO orvex_ven.linha_representante VALUES (1, 7);
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
  variacao_unidade_vendida) VALUES (10, 10, 'Tabela Dez', 1, 'UN', 0);
INSERT INTO orvex_ven.tabela_preco_representante VALUES (10, 7);
INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (9, 'Carteira', 'DI');
INSERT INTO orvex_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (1, 'Venda');
INSERT INTO orvex_ven.categoria_pedido_representante VALUES (1, 7, 1);
INSERT INTO orvex_mat.material (codigo_material, descricao)
SELECT 100000 + g, 'Material ' || g FROM generate_series(1, %1) g;
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
SELECT g, g::text, 'PRODUTO ' || g || ' ' || (ARRAY['QUEIJO','PRESUNTO','COPO','MORTADELA'])[1 + g % 4], 1,
       100000 + g, 'UN', CASE WHEN g % 3 = 0 THEN 'KG' END, 1.5, 1
  FROM generate_series(1, %1) g;
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco)
SELECT 10, g, 10 + g % 50 FROM generate_series(1, %1) g;
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, data_emissao) VALUES (700, 700, 1, 500, 7, 'F', '2024-05-02');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, valor_unitario_tabela, cancelado)
SELECT 70000 + g, 700, g, 2, 'U', 10, 10, 0 FROM generate_series(10, %1, 10) g;
ANALYZE;
)SQL")
        .arg(Produtos);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::TestDatabase db;
    db.exec(dados());

    data::Connection conn;
    conn.setParams(db.connectionParams(QStringLiteral("teste")));
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    conn.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
    conn.open();
    db::setConnection(&conn);

    {
        sales::TDMTelemarketing dm(nullptr, conn);
        sales::ContextoAtendimento contexto;
        contexto.codigo_cliente = 500;
        contexto.codigoRepresentante = 7;
        contexto.codigoEmpresa = 1;
        sales::CargaAtendimento carga(dm, contexto);
        sales::ListaPrecos lista(dm, carga, contexto);
        carga.setQueryState(QStringLiteral("Insert"), 0);
        carga.carregaPerfilCliente();
        carga.carregaDadosAtendimento();

        data::DataSet &ds = dm.CDS_ConsultaPrecos;
        const double carregaMs = medianMs([&] { lista.carregaListaPrecos(); });
        std::printf("lista: %d produtos\n", ds.recordCount());

        data::Query sozinha(conn, ds.sql());
        for (const QString &nome : sozinha.paramNames())
            sozinha.bind(nome, ds.param(nome));
        const double consultaMs = medianMs([&] {
            sozinha.exec();
            sozinha.clearResult();
        });
        std::printf("carga: %.1f ms, consulta sozinha %.1f ms, razão %.2f (meta <= 1.3)\n", carregaMs, consultaMs,
                    carregaMs / consultaMs);

        sales::FiltrosProdutos caixas;
        caixas[sales::CaixaFiltro::PedidoAtual] = true;
        caixas[sales::CaixaFiltro::UltimaCompra] = true;
        caixas[sales::CaixaFiltro::Promocoes] = true;
        caixas[sales::CaixaFiltro::Cortes] = true;
        double minimo = 0;
        const double caixasMs = medianMs([&] { lista.filtraProdutos(caixas); }, &minimo);
        std::printf("caixas (Pedido Atual, Ultima Compra, Promoções, Cortes): %.2f ms (mínimo %.2f ms), %d produtos"
                    " (meta <= 10)\n", caixasMs, minimo, ds.recordCount());
        sales::FiltrosProdutos nunca;
        nunca[sales::CaixaFiltro::NuncaComprados] = true;
        const double nuncaMs = medianMs([&] { lista.filtraProdutos(nunca); }, &minimo);
        std::printf("caixas (Nunca Comprados): %.2f ms (mínimo %.2f ms), %d produtos (meta <= 10)\n", nuncaMs, minimo,
                    ds.recordCount());

        DBBandedGrid grade;
        grade.setDataSet(&ds);
        const QString textos[] = {QStringLiteral("%Q%"), QStringLiteral("%QU%"), QStringLiteral("%QUE%"),
                                  QStringLiteral("%QUEI%"), QStringLiteral("%QUEIJ%")};
        int tecla = 0;
        int linhas = 0;
        const double pesquisaMs = medianMs([&] {
            grade.clearColumnFilters();
            grade.setColumnFilter(QStringLiteral("DESCRICAO"), DBBandedGrid::FilterOperator::Like, textos[tecla++ % 5]);
            linhas = grade.rowCount();
        }, &minimo);
        std::printf("pesquisa (uma tecla sobre %d produtos): %.2f ms (mínimo %.2f ms), %d linhas (meta <= 10)\n",
                    ds.recordCount(), pesquisaMs, minimo, linhas);
    }
    db::setConnection(nullptr);
    conn.close();
    return 0;
}
