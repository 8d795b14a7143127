// The price list and the minimum prices, measured against the server:
//   lista   - CDS_ConsultaPrecos opened on a table of 10,000 products of the
//             agent, each with a promotion and stock, through the dataset
//             layer, beside EXPLAIN ANALYZE of the same statement; ratio
//             target 1.3 or less
//   minimos - ItemPreenchePrecoMinimo over an order of 200 items (one
//             statement), beside EXPLAIN ANALYZE of the price function over
//             the same items; ratio target 1.3 or less; and the old way, one
//             price-function query per item, for comparison
// Environment: the libpq one (PGHOST, PGPORT), ORVEX_BENCH_DB (default
// orvex_template_demo), ORVEX_BENCH_LOGIN (a login whose password is its
// name, default teste), ORVEX_ROLE_PASSWORD. Everything the bench creates is
// rolled back.
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "sales/call/CargaAtendimento.h"
#include "sales/call/ContextoAtendimento.h"
#include "sales/order/PrecosAtendimento.h"
#include "sales/module/TDMTelemarketing.h"
#include "../common/Mediana.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvex;

namespace {

// Both sides of each ratio are timed over this same number of runs, so changing it keeps them
// comparable.
constexpr int Runs = 5;

template <typename F>
double medianMs(F &&f)
{
    return bench::medianaMs(Runs, f);
}

// Agent 990001 on line 990001, table 990001 ('UN') of company 1 with
// 10,000 products (codes B00001...), each in a promotion and in stock in
// one warehouse; client :C's order 990001 with 200 of them, open for the mix.
const char *const SqlDados = R"SQL(
INSERT INTO orvex_fin.representante (codigo_representante, razao_social) VALUES (990001, 'Bench');
INSERT INTO orvex_ven.linha (sequencial_linha, descricao) VALUES (990001, 'Bench');
INSERT INTO orvex_ven.linha_representante VALUES (990001, 990001);
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
  variacao_unidade_vendida) VALUES (990001, 990001, 'Bench', 1, 'UN', 1);
INSERT INTO orvex_mat.material (codigo_material, descricao)
  SELECT 990000000 + g, 'Material ' || g FROM generate_series(1, 10000) g;
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, peso_liquido)
  SELECT 990000000 + g, 'B' || lpad(g::text, 5, '0'), 'Produto ' || g, 990001, 990000000 + g, 'UN', 1 + g % 7
    FROM generate_series(1, 10000) g;
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco, desconto_concedido, preco_minimo,
  faixa1, faixa2, vlr_desconto_faixa, vlr_desconto_faixa2)
  SELECT 990001, 990000000 + g, 10 + g % 90, g % 5, 8 + g % 80, 10, 50, -0.5, -1 FROM generate_series(1, 10000) g;
INSERT INTO orvex_ven.promocao (id_promocao, descricao, codigo_empresa, data_inicial, data_final)
  VALUES (990001, 'Bench', 1, date_trunc('day', orvex.sysdate()) - interval '1 day',
          date_trunc('day', orvex.sysdate()) + interval '30 days');
INSERT INTO orvex_ven.promocao_representante VALUES (990001, 990001);
INSERT INTO orvex_ven.item_promocao (id_promocao, sequencial_tabela_preco, sequencial_produto, preco_promocional)
  SELECT 990001, 990001, 990000000 + g, 9 + g % 80 FROM generate_series(1, 10000) g;
INSERT INTO orvex_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, sequencial_produto, codigo_material,
  quantidade, peso)
  SELECT 1, (SELECT min(codigo_almoxarifado) FROM orvex_mat.v_almoxarifado), 990000000 + g, 990000000 + g, g % 300, g % 900
    FROM generate_series(1, 10000) g;
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  sequencial_tabela_preco, situacao, data_emissao, fechado, quantidade_prevista)
  VALUES (990001, 1, :C, 990001, 990001, 'E', date_trunc('day', orvex.sysdate()), 0, 100);
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, cancelado)
  SELECT 990000000 + g, 990001, 990000000 + g * 37, 1 + g % 9, 'U', 50, 0 FROM generate_series(1, 200) g;
)SQL";

// Calls the price function once per item through the LATERAL join. The fixed ids and the 100
// repeat what SqlDados inserts for the order, and the argument values match the ones the
// item-by-item loop in main fills in, so a change in one place has to be made in the others too.
// :C and :D are bound by main.
const char *const SqlMinimosServidor =
    "SELECT i.sequencial_item_pedido, ppl.preco_minimo FROM orvex_ven.item_pedido i"
    " CROSS JOIN LATERAL orvex_ven.pkg_tabela_preco__ppl_tabela_preco(990001, i.sequencial_produto, 1, :C, NULL,"
    " CAST(:D AS TIMESTAMP), 990001, NULL, 990001, NULL, 0, 0, 100, i.sequencial_item_pedido, 0) ppl"
    " WHERE i.sequencial_pedido = 990001";

} // namespace

// Seeds the rows inside one transaction, takes five timings on the same connection, prints them
// and rolls back. A ratio over its target is only printed: the exit status is 1 when a standard
// exception was caught and 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString base = qEnvironmentVariable("ORVEX_BENCH_DB", QStringLiteral("orvex_template_demo"));
    const QString login = qEnvironmentVariable("ORVEX_BENCH_LOGIN", QStringLiteral("teste"));
    // Declared outside the try so that the handler can still roll it back; the objects built on it
    // inside the block are already destroyed by then.
    data::Connection conn;
    conn.setParam(QStringLiteral("dbname"), base);
    conn.setParam(QStringLiteral("user"), login);
    conn.setParam(QStringLiteral("password"), login);
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    // Registered before open(), since the session has to be set up as part of connecting.
    conn.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
    try {
        conn.open();
        db::setConnection(&conn);
        // From here to the rollback everything runs in this transaction. The seeded rows are
        // uncommitted, so other connections cannot see them and every timed statement has to go
        // through conn. Rolling back also frees the fixed ids for the next run.
        conn.begin();
        data::Query cliente(conn, QStringLiteral("SELECT min(codigo_cliente) FROM orvex_fin.cliente"));
        cliente.exec();
        const double codigoCliente = cliente.scalar().toDouble();
        // The script is cut at each semicolon that ends a line and sent one statement at a time. A
        // semicolon at a line's end inside a literal would therefore split its statement in two.
        for (const QString &comando : QString::fromUtf8(SqlDados).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
            if (comando.trimmed().isEmpty())
                continue;
            data::Query dados(conn, comando);
            // Only the insert of the order names :C, so the client is bound just where the
            // statement has that parameter.
            if (dados.paramNames().contains(QStringLiteral("C"), Qt::CaseInsensitive))
                dados.bind(QStringLiteral("C"), codigoCliente);
            dados.exec();
        }
        // The 10,000 prices were inserted in this open transaction, where autovacuum cannot see
        // them to gather statistics. ANALYZE, unlike VACUUM, may run inside a transaction, and
        // lets the planner work from the real row counts.
        conn.execute(QStringLiteral("ANALYZE orvex_ven.item_preco"));

        // Filled in before it is handed to the constructors below. The agent and company are those
        // of the seeded rows, and the client is the one the order was inserted with.
        sales::ContextoAtendimento contexto;
        contexto.codigo_cliente = codigoCliente;
        contexto.codigoRepresentante = 990001;
        contexto.codigoEmpresa = 1;
        sales::TDMTelemarketing dm(nullptr, conn);
        sales::CargaAtendimento carga(dm, contexto);
        carga.setQueryState(QStringLiteral("Edit"), 990001);
        carga.vExibirQtdeNegociadaMixProduto = true;
        sales::PrecosAtendimento precos(dm, carga, contexto);
        precos.tabela = 990001.0;

        // The price list.
        data::DataSet &lista = dm.CDS_ConsultaPrecos;
        // One set of values serves both the dataset and the EXPLAIN, so the two sides of the ratio
        // run with the same parameters.
        const QList<QPair<QString, QVariant>> parametros = {
            {QStringLiteral("CODIGO_REPRESENTANTE"), 990001.0}, {QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
            {QStringLiteral("CODIGO_EMPRESA"), 1.0}, {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), 0.0},
            {QStringLiteral("SEQUENCIAL_TABELA_PRECO"), 990001.0}, {QStringLiteral("CONDICAO_DESCONTO_VALOR"), 0.0},
            {QStringLiteral("CONDICAO_DESCONTO_ACRESCER"), 0.0}, {QStringLiteral("COND_DESCONTO_ACRESCER_FIFO"), 0.0},
            {QStringLiteral("ID_CAMPANHA_FIFO"), 0.0}};
        int linhas = 0;
        // Each run closes the list first, so that open() has to run the statement again instead of
        // finding the dataset already open.
        const double tLista = medianMs([&] {
            lista.close();
            for (const auto &[nome, valor] : parametros)
                lista.setParam(nome, valor);
            lista.open();
            linhas = lista.recordCount();
        });
        // EXPLAIN ANALYZE executes the statement but discards its rows, so this side leaves out
        // sending them and building records. TIMING OFF spares the clock reads at each plan node.
        // The plan's own figures are not read: what counts is the time of the whole call, building
        // the query included.
        const double tListaServidor = medianMs([&] {
            data::Query q(conn, QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) ") + lista.sql());
            // Parameters the statement does not name are skipped.
            for (const auto &[nome, valor] : parametros)
                if (q.paramNames().contains(nome, Qt::CaseInsensitive))
                    q.bind(nome, valor);
            q.exec();
        });

        // Minimum prices of 200 items.
        data::DataSet &pedido = dm.CDS_Pedido;
        pedido.setParam(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
        pedido.setParam(QStringLiteral("CODIGO_EMPRESA"), 1.0);
        pedido.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), 990001.0);
        pedido.open();
        dm.CDS_ItemPedidoEdicao.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), 990001.0);
        // The seeded items use products 990000000 + g * 37 with g up to 200, so the last is number
        // 7,400 of the 10,000 and each item has a price in the table.
        dm.CDS_ItemPedidoEdicao.open();
        dm.CDS_Item = &dm.CDS_ItemPedidoEdicao;
        // Needs the order open. The same date goes to the server's statement and to the
        // item-by-item loop.
        const QDateTime emissao = pedido.field(QStringLiteral("DATA_EMISSAO")).value().toDateTime();
        // ItemPreenchePrecoMinimo takes no arguments, so the datasets, CDS_Item and precos.tabela
        // have to be set up before this point.
        const double tMinimos = medianMs([&] { precos.ItemPreenchePrecoMinimo(); });
        const double tMinimosServidor = medianMs([&] {
            data::Query q(conn, QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) ") +
                                    QString::fromLatin1(SqlMinimosServidor));
            q.bind(QStringLiteral("C"), codigoCliente);
            q.bind(QStringLiteral("D"), emissao);
            q.exec();
        });
        data::DataSet &itens = dm.CDS_ItemPedidoEdicao;
        // Every run walks the 200 items again from the first, which makes 200 calls a run. The
        // prices found are not read, only the time matters.
        const double tUmAUm = medianMs([&] {
            for (itens.first(); !itens.eof(); itens.next()) {
                // Made anew for each item, so nothing carries over from the previous one; the
                // fields left unset stand where SqlMinimosServidor passes NULL.
                sales::PrecosAtendimento::ArgumentosPreco a;
                a.tabela = 990001.0;
                a.produto = itens.field(QStringLiteral("SEQUENCIAL_PRODUTO")).value();
                a.empresa = 1.0;
                a.cliente = codigoCliente;
                a.data = emissao;
                a.linha = 990001.0;
                a.representante = 990001.0;
                a.secaoComercial = 0.0;
                a.peso = 0.0;
                a.quantidadePrevista = 100.0;
                a.itemPedido = itens.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value();
                a.campanha = 0.0;
                precos.abrePrecoProduto(a);
            }
        });

        // A ratio is client time over server time: 26 ms against 20 ms gives 1.30, just on target.
        std::printf("lista    %d rows: %.1f ms, server %.1f ms, ratio %.2f (target <= 1.30)\n", linhas, tLista,
                    tListaServidor, tLista / tListaServidor);
        std::printf("minimos  %d items: %.1f ms, server %.1f ms, ratio %.2f (target <= 1.30); one query per item %.1f ms\n",
                    itens.recordCount(), tMinimos, tMinimosServidor, tMinimos / tMinimosServidor, tUmAUm);
        // Clears the shared pointer while conn still exists, so that it does not outlive the
        // connection.
        db::setConnection(nullptr);
        conn.rollback();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_prices: %s\n", e.what());
        conn.rollback();
        return 1;
    }
    return 0;
}
