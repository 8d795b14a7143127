// The desk's open (queue, counters, today's sales) measured against the
// queue function alone, on a demo database:
//   funcao  - SELECT * FROM the queue function, read through libpq, and the
//             server's own execution time of it (EXPLAIN ANALYZE)
//   desk    - a new TF_Telemarketing shown until its counters are filled,
//             and where its time goes: its own statement on the server (the
//             function plus the columns, counts and order it adds), that
//             statement opened into the dataset, the counters, today's sales
//   ratio   - desk / funcao (target 1.2 or less)
//   before  - the function as it stood before its indexes and rewrite
//             (fila_referencia.sql, created in the session's temporary
//             schema), run side by side with the installed one on the same
//             database: installed / before, target 0.6 or less for "Meus
//             Clientes" and 0.55 or less for "Todos", and a check that both
//             return the same rows
// Environment: the libpq one (PGHOST, PGPORT), ORVEX_BENCH_DB (database,
// default orvex_demo), ORVEX_BENCH_LOGIN (a demo login whose password is its
// name, default ana), ORVEX_ROLE_PASSWORD. With --captura FILE the desk is
// opened once and saved as a picture.
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "db/SharedRoutines.h"
#include "desk/ContadoresTelemarketing.h"
#include "desk/DadosTelemarketing.h"
#include "desk/FiltroClientes.h"
#include "desk/SemanaTelemarketing.h"
#include "desk/TF_Telemarketing.h"
#include "../common/Mediana.h"
#include "../common/ConexaoDemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPixmap>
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

QDate segundaDaSemana(const QDate &hoje)
{
    const int domingo = hoje.dayOfWeek() % 7; // days since Sunday
    return hoje.addDays(1 - domingo);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments();
    const int captura = int(args.indexOf(QStringLiteral("--captura")));

    const QString base = bench::bancoDemo();
    const QString login = bench::loginDemo();
    data::Connection conn;
    if (!bench::abreConexaoDemo(conn, base, login, "bench_desk"))
        return 1;

    if (captura >= 0) {
        const QString arquivo = args.value(captura + 1, QStringLiteral("desk.png"));
        desk::TF_Telemarketing desk;
        desk.show();
        desk.setWindowState(Qt::WindowNoState);
        desk.resize(1440, 860);
        QApplication::processEvents();
        const bool ok = desk.grab().save(arquivo);
        desk.close();
        std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(arquivo));
        return ok ? 0 : 1;
    }

    const QDate segunda = segundaDaSemana(db::DataHoraServidor().date());
    const QString sqlFuncao = QStringLiteral(
        "SELECT * FROM orvex_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing(:M, 'T', :S)");
    int linhas = 0;
    auto funcao = [&](double meus) {
        return medianMs([&] {
            data::Query q(conn, sqlFuncao);
            q.bind(QStringLiteral("M"), meus);
            q.bind(QStringLiteral("S"), QDateTime(segunda, QTime(0, 0)));
            q.exec();
            linhas = q.rowCount();
        });
    };
    auto servidor = [&](double meus) {
        return medianMs([&] {
            data::Query q(conn, QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) ") + sqlFuncao);
            q.bind(QStringLiteral("M"), meus);
            q.bind(QStringLiteral("S"), QDateTime(segunda, QTime(0, 0)));
            q.exec();
        });
    };
    const int clientes = conn.isOpen()
        ? [&] {
              data::Query q(conn, QStringLiteral("SELECT count(*) FROM orvex_fin.cliente"));
              q.exec();
              return q.scalar().toInt();
          }()
        : 0;

    // Today's body beside the installed one: runs alternate, so both meet the
    // same cache and load.
    QFile referencia(QStringLiteral(":/fila_referencia.sql"));
    if (!referencia.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_desk: fila_referencia.sql missing\n");
        return 1;
    }
    conn.execute(QString::fromUtf8(referencia.readAll()));
    const QString sqlReferencia = QStringLiteral(
        "SELECT * FROM pg_temp.ppl_clientes_telemarketing_referencia(:M, 'T', :S)");
    auto lado = [&](const QString &sql, double meus) {
        QElapsedTimer t;
        t.start();
        data::Query q(conn, sql);
        q.bind(QStringLiteral("M"), meus);
        q.bind(QStringLiteral("S"), QDateTime(segunda, QTime(0, 0)));
        q.exec();
        return double(t.nsecsElapsed()) / 1e6;
    };
    auto ladoALado = [&](double meus) {
        std::vector<double> novo, antigo;
        for (int i = 0; i < Runs; ++i) {
            novo.push_back(lado(sqlFuncao, meus));
            antigo.push_back(lado(sqlReferencia, meus));
        }
        std::sort(novo.begin(), novo.end());
        std::sort(antigo.begin(), antigo.end());
        return std::pair{novo[novo.size() / 2], antigo[antigo.size() / 2]};
    };
    auto mesmasLinhas = [&](double meus) {
        data::Query q(conn, QStringLiteral(
            "SELECT (SELECT count(*) FROM (SELECT * FROM orvex_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing(:M, 'T', :S)"
            " EXCEPT ALL SELECT * FROM pg_temp.ppl_clientes_telemarketing_referencia(:M, 'T', :S)) a)"
            " + (SELECT count(*) FROM (SELECT * FROM pg_temp.ppl_clientes_telemarketing_referencia(:M, 'T', :S)"
            " EXCEPT ALL SELECT * FROM orvex_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing(:M, 'T', :S)) b)"));
        q.bind(QStringLiteral("M"), meus);
        q.bind(QStringLiteral("S"), QDateTime(segunda, QTime(0, 0)));
        q.exec();
        return q.scalar().toInt() == 0;
    };
    const auto [novoMeus, antigoMeus] = ladoALado(1);
    const auto [novoTodos, antigoTodos] = ladoALado(0);
    const bool iguaisMeus = mesmasLinhas(1);
    const bool iguaisTodos = mesmasLinhas(0);

    const double fMeus = funcao(1);
    const int linhasMeus = linhas;
    const double fTodos = funcao(0);
    const int linhasTodos = linhas;
    const double sMeus = servidor(1);
    const double sTodos = servidor(0);

    // The desk's own statement on the server: the function plus the derived
    // columns, the per-day counts and the order the desk adds to it.
    const double sDesk = medianMs([&] {
        data::Query q(conn, QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) ") + desk::DadosTelemarketing::SqlTelemarketing);
        q.bind(QStringLiteral("MEUS_CLIENTES"), 1.0);
        q.bind(QStringLiteral("P_TIPO_VISUALIZACAO"), QStringLiteral("T"));
        q.bind(QStringLiteral("P_DATA_INICIO_SEMANA"), QDateTime(segunda, QTime(0, 0)));
        q.exec();
    });

    // Where the desk's time goes: its statement opened into the dataset, the
    // counters, one day filter.
    desk::DadosTelemarketing dados;
    const double abre = medianMs([&] { dados.abreFila(true, QStringLiteral("T"), segunda); });
    const QDate hoje = db::DataHoraServidor().date();
    const auto semana = desk::datasDaSemana(hoje, 0);
    const double contadores = medianMs([&] {
        dados.CDS_Telemarketing.setFiltered(false);
        desk::ContadoresTelemarketing::calcula(dados.CDS_Telemarketing, semana, hoje, false);
    });
    const double filtro = medianMs([&] {
        dados.CDS_Telemarketing.setFilter(desk::montaFiltroClientes({}, hoje, false));
        dados.CDS_Telemarketing.setFiltered(true);
        dados.CDS_Telemarketing.setFiltered(false);
    });

    // The desk as the agent opens it ("Meus Clientes"), and the switch to "Todos".
    const double desk = medianMs([] {
        desk::TF_Telemarketing d;
        d.show();
        d.hide();
    });
    desk::TF_Telemarketing aberto;
    aberto.show();
    const double todos = medianMs([&] {
        aberto.ckbTodos->setChecked(true);  // reload for every agent + counters
        aberto.ckbMeusClientes->setChecked(true);
    }) / 2;
    const double recarga = medianMs([&] { aberto.carregaClientes(); });
    const double vendas = medianMs([&] { aberto.atualizaVendasHoje(); });
    const double conta = medianMs([&] { aberto.atualizaContadores(); });
    aberto.hide();

    std::printf("database %s, %d clients, login %s, week of %s\n", qPrintable(base), clientes, qPrintable(login),
                qPrintable(segunda.toString(QStringLiteral("dd/MM/yyyy"))));
    std::printf("funcao  meus  %6d rows  %8.1f ms (server %8.1f ms)\n", linhasMeus, fMeus, sMeus);
    std::printf("funcao  todos %6d rows  %8.1f ms (server %8.1f ms)\n", linhasTodos, fTodos, sTodos);
    std::printf("side by side meus  %8.1f ms vs before %8.1f ms -> ratio %.2f (target <= 0.60), same rows: %s\n",
                novoMeus, antigoMeus, novoMeus / antigoMeus, iguaisMeus ? "yes" : "NO");
    std::printf("side by side todos %8.1f ms vs before %8.1f ms -> ratio %.2f (target <= 0.55), same rows: %s\n",
                novoTodos, antigoTodos, novoTodos / antigoTodos, iguaisTodos ? "yes" : "NO");
    std::printf("  desk statement on the server %8.1f ms: the function %.1f ms + its counts, legend and order %.1f ms\n",
                sDesk, sMeus, sDesk - sMeus);
    std::printf("  desk statement into the dataset %8.1f ms, counters %6.1f ms, day filter %6.1f ms\n", abre,
                contadores, filtro);
    std::printf("desk open + counters (meus)    %8.1f ms  ratio %.2f (target <= 1.20)\n", desk, desk / fMeus);
    std::printf("desk reload + counters (todos) %8.1f ms  ratio %.2f (switch average)\n", todos,
                todos / ((fMeus + fTodos) / 2));
    std::printf("  carregaClientes %8.1f ms, atualizaVendasHoje %6.1f ms, atualizaContadores %6.1f ms\n", recarga,
                vendas, conta);
    db::setConnection(nullptr);
    return 0;
}
