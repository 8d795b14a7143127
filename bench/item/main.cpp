// One temporary item posted on a new order ("Insert") through the item
// rules, measured against the statements it runs replayed alone through
// libpq:
//   post    - the item row put into edit with a new quantity and posted
//             (the rules' checks, the price function and the row's write)
//   libpq   - every statement one post sent (caught with the libpq trace),
//             sent again as they were, one by one
//   ratio   - post / libpq
// Environment: the libpq one (PGHOST, PGPORT), ORVEX_BENCH_DB (database,
// default orvex_demo), ORVEX_BENCH_LOGIN (a demo login whose password is its
// name, default ana), ORVEX_ROLE_PASSWORD; ORVEX_BENCH_VERBOSE=1 names the
// statements the replay refused.
#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Connection.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "db/SharedRoutines.h"
#include "sales/order/RegrasItemPedido.h"
#include "sales/module/TDMTelemarketing.h"
#include "../common/RastroLibpq.h"
#include "../common/Mediana.h"
#include "../common/ConexaoDemo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvex;

namespace {

constexpr int Runs = 21;

template <typename F>
double medianMs(F &&f)
{
    return bench::medianaMs(Runs, f);
}

// A refusal would end the run: its text goes to stderr.
class DialogosNoConsole : public Dialogs {
public:
    Button message(Kind, const QString &text, const QString &, Buttons, Button, bool) override
    {
        std::fprintf(stderr, "bench_item: %s\n", qPrintable(text));
        return Button::Ok;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Dialogs::install(std::make_unique<DialogosNoConsole>());

    const QString base = bench::bancoDemo();
    const QString login = bench::loginDemo();
    data::Connection conn;
    if (!bench::abreConexaoDemo(conn, base, login, "bench_item"))
        return 1;

    // The client with the longest history, a product released on a table of
    // its agent's and a payment condition and category of the company.
    data::Query escolha(conn, QStringLiteral(
        "WITH c AS (SELECT p.codigo_cliente FROM orvex_ven.pedido p WHERE p.codigo_empresa = 1"
        "           GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1),"
        " o AS (SELECT p.* FROM orvex_ven.pedido p JOIN c ON c.codigo_cliente = p.codigo_cliente"
        "        WHERE p.codigo_empresa = 1 AND p.sequencial_tabela_preco IS NOT NULL"
        "          AND p.sequencial_condicao_pagamento IS NOT NULL ORDER BY p.sequencial_pedido DESC LIMIT 1)"
        " SELECT o.codigo_cliente, o.codigo_representante, o.sequencial_tabela_preco, o.sequencial_condicao_pagamento,"
        "  o.sequencial_categoria_pedido, o.id_especie_cobranca, pr.codigo_produto, pr.sequencial_produto, ip.preco"
        " FROM o JOIN orvex_ven.item_preco ip ON ip.sequencial_tabela_preco = o.sequencial_tabela_preco"
        "  AND ip.venda_liberada = 1 AND ip.preco > 0"
        " JOIN orvex_ven.produto pr ON pr.sequencial_produto = ip.sequencial_produto"
        " ORDER BY pr.sequencial_produto LIMIT 1"));
    escolha.exec();
    if (escolha.rowCount() == 0) {
        std::fprintf(stderr, "bench_item: no order with a priced product in %s\n", qPrintable(base));
        return 1;
    }
    const auto col = [&](const char *nome) { return escolha.value(0, QString::fromLatin1(nome)); };

    sales::TDMTelemarketing dm(nullptr, conn);
    sales::RegrasItemPedido regras(dm, 1);
    dm.setOwner(&regras);
    dm.Query_State = QStringLiteral("Insert");
    dm.Q_ParametrosVendas.setParam(QStringLiteral("CODIGO_EMPRESA"), 1.0);
    dm.Q_ParametrosVendas.open();
    dm.CDS_Pedido.setParam(QStringLiteral("CODIGO_CLIENTE"), col("codigo_cliente"));
    dm.CDS_Pedido.setParam(QStringLiteral("CODIGO_EMPRESA"), 1.0);
    dm.CDS_Pedido.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), 0.0);
    dm.CDS_Pedido.open();
    dm.CDS_Pedido.append();
    for (const char *campo : {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "SEQUENCIAL_TABELA_PRECO",
                              "SEQUENCIAL_CONDICAO_PAGAMENTO", "SEQUENCIAL_CATEGORIA_PEDIDO", "ID_ESPECIE_COBRANCA"})
        dm.CDS_Pedido.field(QString::fromLatin1(campo)).setValue(col(QByteArray(campo).toLower().constData()));
    dm.CDS_Pedido.field(QStringLiteral("CODIGO_EMPRESA")).setValue(1.0);
    dm.CDS_Pedido.field(QStringLiteral("DATA_EMISSAO")).setValue(db::DataHoraServidor());

    data::Query temp(conn, QStringLiteral(
        "INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade, valor_unitario, valor_total)"
        " VALUES (:P, 1, :V, :V)"));
    temp.bind(QStringLiteral("P"), col("sequencial_produto")).bind(QStringLiteral("V"), col("preco"));
    temp.exec();
    data::DataSet &itens = dm.CDS_TempItemPedido;
    itens.open();

    int quantidade = 1;
    bool recusado = false;
    const auto posta = [&] {
        itens.first();
        itens.edit();
        itens.field(QStringLiteral("QUANTIDADE")).setValue(double(quantidade = quantidade % 5 + 1));
        try {
            itens.post();
        } catch (const EAbort &) {
            recusado = true;
            itens.cancel();
        }
    };
    posta(); // warm

    const std::vector<bench::Enviado> enviados = bench::rastreia(conn.handle(), posta);

    const double tempo = medianMs(posta);
    int falhas = 0;
    const double libpq = medianMs([&] { falhas = bench::reenvia(conn.handle(), enviados); });

    std::printf("database %s, client %.0f, product %s, login %s%s\n", qPrintable(base),
                col("codigo_cliente").toDouble(), qPrintable(col("codigo_produto").toString()), qPrintable(login),
                recusado ? " (the rules refused the item)" : "");
    std::printf("post  one item     %8.2f ms\n", tempo);
    std::printf("libpq %zu statements %8.2f ms (%d refused on replay)\n", enviados.size(), libpq, falhas);
    std::printf("ratio %.2f\n", libpq > 0 ? tempo / libpq : 0.0);
    if (getenv("ORVEX_BENCH_VERBOSE")) {
        // Each statement alone, slowest first.
        std::vector<std::pair<double, QByteArray>> porComando;
        for (const bench::Enviado &e : enviados) {
            const double ms = medianMs([&] { bench::reenvia(conn.handle(), {e}); });
            porComando.emplace_back(ms, e.sql.simplified().left(110));
        }
        std::sort(porComando.rbegin(), porComando.rend());
        for (const auto &[ms, sql] : porComando)
            std::printf("%8.2f ms  %s\n", ms, sql.constData());
    }
    dm.CDS_Pedido.cancel();
    db::setConnection(nullptr);
    Dialogs::install(nullptr);
    return recusado ? 2 : 0;
}
