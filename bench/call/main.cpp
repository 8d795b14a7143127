// The opening of a new order ("Insert") on the call screen, for the client
// with the longest order history, measured against the statements it runs
// replayed alone through libpq:
//   tela    - a new TF_TelemarketingAtendimento, setQueryState("Insert") and
//             shown, until the loading returns
//   libpq   - every statement the screen sent during one opening (caught
//             with the libpq trace), sent again as they were, one by one
//   ratio   - tela / libpq
// Environment: the libpq one (PGHOST, PGPORT), ORVEX_BENCH_DB (database,
// default orvex_demo), ORVEX_BENCH_LOGIN (a demo login whose password is its
// name, default ana), ORVEX_ROLE_PASSWORD; ORVEX_BENCH_VERBOSE=1 names the
// statements the replay refused.
#include "call/TF_TelemarketingAtendimento.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "db/SharedRoutines.h"
#include "framework/Modal.h"
#include "../common/RastroLibpq.h"
#include "../common/Mediana.h"
#include "../common/ConexaoDemo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <libpq-fe.h>
#include <vector>

using namespace orvex;

namespace {

constexpr int Runs = 5;

template <typename F>
double medianMs(F &&f)
{
    return bench::medianaMs(Runs, f);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const QString base = bench::bancoDemo();
    const QString login = bench::loginDemo();
    data::Connection conn;
    if (!bench::abreConexaoDemo(conn, base, login, "bench_call"))
        return 1;
    // Any message box answers itself.
    setModalHandler([](QDialog *) { return 0; });

    data::Query cliente(conn, QStringLiteral(
        "SELECT p.codigo_cliente, p.codigo_representante, count(*) FROM orvex_ven.pedido p"
        " WHERE p.codigo_empresa = 1 GROUP BY 1, 2 ORDER BY 3 DESC, 1 LIMIT 1"));
    cliente.exec();
    data::Query produtos(conn, QStringLiteral("SELECT count(*) FROM orvex_ven.produto"));
    produtos.exec();

    sales::ContextoAtendimento contexto;
    contexto.codigo_cliente = cliente.value(0, 0).toDouble();
    contexto.codigoRepresentante = cliente.value(0, 1).toDouble();
    contexto.codigoEmpresa = 1;
    contexto.inicio_atendimento = db::DataHoraServidor();
    auto abre = [&] {
        call::TF_TelemarketingAtendimento tela(contexto);
        tela.setQueryState(QStringLiteral("Insert"));
        tela.show();
        tela.atendimentoFinalizado = true;
        tela.close();
    };
    abre(); // warm

    // The statements of one opening, from the libpq trace.
    const std::vector<bench::Enviado> enviados = bench::rastreia(conn.handle(), abre);

    const double tela = medianMs(abre);
    int falhas = 0;
    const double libpq = medianMs([&] { falhas = bench::reenvia(conn.handle(), enviados); });

    std::printf("database %s, %d products, client %.0f with %d orders, login %s\n", qPrintable(base),
                produtos.scalar().toInt(), contexto.codigo_cliente, cliente.value(0, 2).toInt(), qPrintable(login));
    std::printf("tela  Insert open %8.1f ms\n", tela);
    std::printf("libpq %zu statements %8.1f ms (%d refused on replay)\n", enviados.size(), libpq, falhas);
    std::printf("ratio %.2f\n", libpq > 0 ? tela / libpq : 0.0);
    setModalHandler({});
    db::setConnection(nullptr);
    return 0;
}
