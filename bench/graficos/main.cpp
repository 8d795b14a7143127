// The client charts ("Faturamento / Mês (R$)", "Faturamento / Mês (KG)",
// "Produtos mais vendidos") for a branch of a head-office group of 50
// clients with five years of invoices, measured against their statements:
//   query   - the chart's statement alone, through the dataset layer's Query
//   grafico - the chart's data as the widget reads it (the data module's
//             dataset opened, its rows turned into bars)
//   ratio   - grafico / query (target 1.3 or less)
//   widget  - the whole load of the chart widget: both scratch keys refilled
//             and the three charts drawn
// The group (clients 9000001 to 9000050, 9000001 the head office) and its
// invoices are added once by the administrator login (ORVEX_BENCH_ADMIN,
// default postgres) when the database lacks them.
//
// With --captura DIR nothing is measured: the call screen is opened on the
// demo client with the most invoices of the last year, and DIR/atendimento-perfil.png
// (its "Perfil" tab) and DIR/graficos.png (the charts) are saved.
//
// Environment: the libpq one (PGHOST, PGPORT), ORVEX_BENCH_DB (database,
// default orvex_demo), ORVEX_BENCH_LOGIN (a demo login whose password is its
// name, default ana), ORVEX_ROLE_PASSWORD.
#include "call/TF_TelemarketingAtendimento.h"
#include "customer/GraficosCliente.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "db/SharedRoutines.h"
#include "framework/Modal.h"
#include "sales/client/ConsultaGraficosCliente.h"
#include "sales/module/TDMTelemarketing.h"
#include "../common/Mediana.h"
#include "../common/ConexaoDemo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvex;

namespace {

constexpr int Runs = 5;

template <typename F>
double medianMs(F &&f)
{
    return bench::medianaMs(Runs, f);
}

// The group and five years of weekly invoices of three items each, added
// once.
const QString SqlGrupo = QStringLiteral(R"SQL(
DO $$
DECLARE produtos numeric[];
BEGIN
  IF EXISTS (SELECT 1 FROM orvex_fin.cliente WHERE codigo_cliente = 9000001) THEN
    RETURN;
  END IF;
  SELECT array_agg(sequencial_produto ORDER BY sequencial_produto) INTO produtos
    FROM (SELECT sequencial_produto FROM orvex_ven.produto ORDER BY 1 LIMIT 300) p;
  INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, cgc, cgc_matriz)
  SELECT 9000000 + g, 'Rede Bench ' || g, (90000000000000 + g)::text,
         CASE WHEN g = 1 THEN NULL ELSE '90000000000001' END
    FROM generate_series(1, 50) g;
  INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, nota_saida, data_emissao,
                                    situacao_nf, valor_total)
  SELECT 900000000 + c * 10000 + d, 1, 9000000 + c, 900000000 + c * 10000 + d,
         date_trunc('day', localtimestamp) - make_interval(days => d), 'G', 100 + (c * d) % 900
    FROM generate_series(1, 50) c, generate_series(0, 5 * 365 - 1, 7) d;
  INSERT INTO orvex_ven.item_nota_saida (sequencial_nota_saida, sequencial_produto, quantidade, peso, valor_total)
  SELECT n.sequencial_nota_saida, produtos[1 + (n.sequencial_nota_saida::bigint * 7 + i * 13) % cardinality(produtos)],
         1 + i, 2.5 * (1 + i), n.valor_total / 3
    FROM orvex_ven.nota_saida n, generate_series(0, 2) i
   WHERE n.codigo_cliente BETWEEN 9000001 AND 9000050;
END $$)SQL");

// The demo client with the most invoices of the last year in company 1.
const QString SqlClienteDemo = QStringLiteral(
    "SELECT n.codigo_cliente, MIN(cr.codigo_representante), c.cgc, c.cgc_matriz, c.razao_social"
    " FROM orvex_ven.nota_saida n JOIN orvex_fin.cliente c ON c.codigo_cliente = n.codigo_cliente"
    " JOIN orvex_fin.cliente_representante cr ON cr.codigo_cliente = n.codigo_cliente"
    " WHERE n.codigo_empresa = 1 AND n.data_emissao >= orvex.sysdate() - INTERVAL '1 year'"
    "   AND n.codigo_cliente < 9000000"
    " GROUP BY n.codigo_cliente, c.cgc, c.cgc_matriz, c.razao_social ORDER BY count(*) DESC, 1 LIMIT 1");

int captura(data::Connection &conn, const QString &pasta)
{
    data::Query q(conn, SqlClienteDemo);
    q.exec();
    if (q.rowCount() == 0) {
        std::fprintf(stderr, "bench_graficos: no client with invoices of the last year\n");
        return 1;
    }
    sales::ContextoAtendimento contexto;
    contexto.codigo_cliente = q.value(0, 0).toDouble();
    contexto.codigoRepresentante = q.value(0, 1).toDouble();
    contexto.cgc = q.value(0, 2).toString();
    contexto.cgc_matriz = q.value(0, 3).toString();
    contexto.descNomeCliente = q.value(0, 4).toString();
    contexto.codigoEmpresa = 1;
    contexto.inicio_atendimento = db::DataHoraServidor();

    call::TF_TelemarketingAtendimento tela(contexto);
    tela.setQueryState(QStringLiteral("Insert"));
    tela.show();
    tela.setWindowState(Qt::WindowNoState);
    tela.resize(1280, 800);
    tela.PageControl1->setCurrentWidget(tela.TabPerfil);
    tela.PageControlPerfil->setCurrentWidget(tela.TabTitulos);
    QApplication::processEvents();
    const QString perfil = QDir(pasta).filePath(QStringLiteral("atendimento-perfil.png"));
    bool ok = tela.grab().save(perfil);
    std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(perfil));

    tela.PageControlPerfil->setCurrentWidget(tela.TabGraficos);
    QApplication::processEvents();
    const QString graficos = QDir(pasta).filePath(QStringLiteral("graficos.png"));
    const bool okGraficos = tela.GraficosCliente1->grab().save(graficos);
    std::printf("%s %s\n", okGraficos ? "saved" : "could not save", qPrintable(graficos));
    tela.atendimentoFinalizado = true;
    tela.close();
    return ok && okGraficos ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments();
    const int capturaArg = args.indexOf(QStringLiteral("--captura"));

    const QString base = bench::bancoDemo();
    const QString login = bench::loginDemo();
    data::Connection conn;
    if (!bench::abreConexaoDemo(conn, base, login, "bench_graficos"))
        return 1;
    setModalHandler([](QDialog *) { return 0; });

    int rc = 0;
    if (capturaArg >= 0) {
        rc = captura(conn, args.value(capturaArg + 1, QStringLiteral(".")));
    } else {
        try {
            data::Connection admin;
            admin.setParam(QStringLiteral("dbname"), base);
            admin.setParam(QStringLiteral("user"), qEnvironmentVariable("ORVEX_BENCH_ADMIN", QStringLiteral("postgres")));
            admin.open();
            data::Query grupo(admin, SqlGrupo);
            grupo.exec();
            admin.close();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_graficos: the group could not be added: %s\n", e.what());
            return 1;
        }

        sales::TDMTelemarketing dm(nullptr, conn);
        sales::ClientesGraficos clientes;
        clientes.codigoCliente = 9000002;
        clientes.cgc = QStringLiteral("90000000000002");
        clientes.cgcMatriz = QStringLiteral("90000000000001");
        sales::ConsultaGraficosCliente consulta(dm, clientes, 1);
        consulta.preencheClientes();
        consulta.preencheDias();

        struct Grafico {
            const char *nome;
            data::DataSet *dataSet;
            std::function<sales::DadosGrafico()> le;
        };
        const Grafico graficos[] = {
            {"Faturamento / Mes (R$)", &dm.Q_GraficoFaturamento, [&] { return consulta.faturamentoMes(); }},
            {"Faturamento / Mes (KG)", &dm.Q_GraficoProdutoMes, [&] { return consulta.pesoMes(); }},
            {"Produtos mais vendidos", &dm.Q_GraficoProdutos, [&] { return consulta.produtos(); }},
        };
        std::printf("database %s, group of 50 clients, five years of weekly invoices, login %s\n",
                    qPrintable(base), qPrintable(login));
        double somaQueries = 0;
        for (const Grafico &g : graficos) {
            const QString sql = g.dataSet->sql();
            int linhas = 0;
            auto query = [&] {
                data::Query q(conn, sql);
                q.bind(QStringLiteral("CODIGO_EMPRESA"), 1.0);
                q.exec();
                linhas = q.rowCount();
            };
            query(); // warm
            const double msQuery = medianMs(query);
            int barras = 0;
            g.le();
            const double msGrafico = medianMs([&] { barras = int(g.le().barras.size()); });
            somaQueries += msQuery;
            std::printf("%-24s query %7.1f ms (%d rows)  grafico %7.1f ms (%d bars)  ratio %.2f\n", g.nome, msQuery,
                        linhas, msGrafico, barras, msQuery > 0 ? msGrafico / msQuery : 0.0);
        }
        customer::GraficosCliente widget(dm, clientes, 1);
        widget.resize(1000, 600);
        widget.carregaGraficos();
        const double msWidget = medianMs([&] { widget.carregaGraficos(); });
        std::printf("widget load (keys 19 and 20 refilled, three charts drawn) %7.1f ms; three queries %7.1f ms\n",
                    msWidget, somaQueries);
    }
    setModalHandler({});
    db::setConnection(nullptr);
    return rc;
}
