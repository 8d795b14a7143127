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

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>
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
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// One statement as the screen sent it: its text and its parameters (text
// format; a null is a missing value).
struct Enviado {
    QByteArray sql;
    std::vector<Oid> tipos;
    std::vector<std::optional<QByteArray>> valores;
    bool simples = false;
};

// The trace writes bytes outside printable ASCII as \\xNN.
QByteArray semEscapes(const QByteArray &texto)
{
    QByteArray out;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\\' && i + 3 < texto.size() && texto[i + 1] == 'x') {
            bool ok = false;
            const int b = texto.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(b);
                i += 3;
                continue;
            }
        }
        out += texto[i];
    }
    return out;
}

// The tokens of a trace line: "quoted", 'quoted' and bare words.
QList<QByteArray> tokens(const QByteArray &linha)
{
    QList<QByteArray> out;
    int i = 0;
    const int n = int(linha.size());
    while (i < n) {
        const char c = linha[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '"' || c == '\'') {
            int j = i + 1;
            while (j < n && !(linha[j] == c && (j + 1 == n || linha[j + 1] == ' ' || linha[j + 1] == '\t')))
                ++j;
            out << QByteArray(1, c) + linha.mid(i + 1, j - i - 1);
            i = j + 1;
        } else {
            int j = i;
            while (j < n && linha[j] != ' ' && linha[j] != '\t')
                ++j;
            out << linha.mid(i, j - i);
            i = j;
        }
    }
    return out;
}

// Reads the frontend messages of a libpq trace: Query, Parse and Bind.
std::vector<Enviado> leTrace(const QString &arquivo)
{
    std::vector<Enviado> out;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    Enviado atual;
    while (!f.atEnd()) {
        const QByteArray linha = f.readLine().trimmed();
        const QList<QByteArray> t = tokens(linha);
        if (t.size() < 3 || t[0] != "F")
            continue;
        if (t[2] == "Query" && t.size() > 3) {
            Enviado e;
            e.sql = semEscapes(t[3].mid(1));
            e.simples = true;
            out.push_back(e);
        } else if (t[2] == "Parse") {
            // The text may hold quotes and spaces: take it whole, up to the
            // parameter count and types at the end of the line.
            static const QRegularExpression parse(QStringLiteral("Parse\\s+\"\" \"(.*)\" (\\d+)((?: \\d+)*)$"),
                                                  QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = parse.match(QString::fromLatin1(linha));
            if (!m.hasMatch())
                continue;
            atual = Enviado{};
            atual.sql = semEscapes(m.captured(1).toLatin1());
            const QStringList oids = m.captured(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &o : oids)
                atual.tipos.push_back(Oid(o.toUInt()));
        } else if (t[2] == "Bind" && t.size() > 5) {
            int k = 5;
            const int nFormatos = t[k++].toInt();
            k += nFormatos;
            const int nParams = t.value(k++).toInt();
            Enviado e = atual;
            for (int p = 0; p < nParams && k < t.size(); ++p) {
                const int tamanho = t[k++].toInt();
                if (tamanho < 0) {
                    e.valores.emplace_back(std::nullopt);
                } else {
                    e.valores.emplace_back(semEscapes(t.value(k++).mid(1)));
                }
            }
            out.push_back(e);
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const QString base = qEnvironmentVariable("ORVEX_BENCH_DB", QStringLiteral("orvex_demo"));
    const QString login = qEnvironmentVariable("ORVEX_BENCH_LOGIN", QStringLiteral("ana"));
    data::Connection conn;
    conn.setParam(QStringLiteral("dbname"), base);
    conn.setParam(QStringLiteral("user"), login);
    conn.setParam(QStringLiteral("password"), login);
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    conn.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
    try {
        conn.open();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_call: %s\n", e.what());
        return 1;
    }
    db::setConnection(&conn);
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
    QTemporaryFile trace;
    trace.open();
    FILE *saida = std::fopen(QFile::encodeName(trace.fileName()).constData(), "w");
    PQtrace(conn.handle(), saida);
    PQsetTraceFlags(conn.handle(), PQTRACE_SUPPRESS_TIMESTAMPS);
    abre();
    PQuntrace(conn.handle());
    std::fclose(saida);
    const std::vector<Enviado> enviados = leTrace(trace.fileName());

    const double tela = medianMs(abre);
    int falhas = 0;
    const double libpq = medianMs([&] {
        falhas = 0;
        for (const Enviado &e : enviados) {
            PGresult *r = nullptr;
            if (e.simples) {
                r = PQexec(conn.handle(), e.sql.constData());
            } else {
                std::vector<const char *> v;
                for (const auto &x : e.valores)
                    v.push_back(x ? x->constData() : nullptr);
                r = PQexecParams(conn.handle(), e.sql.constData(), int(v.size()),
                                 e.tipos.size() == v.size() ? e.tipos.data() : nullptr, v.data(), nullptr,
                                 nullptr, 0);
            }
            const ExecStatusType s = PQresultStatus(r);
            if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
                if (falhas++ < 5 && getenv("ORVEX_BENCH_VERBOSE"))
                    std::fprintf(stderr, "refused: %.80s: %s", e.sql.constData(), PQresultErrorMessage(r));
            }
            PQclear(r);
        }
    });

    std::printf("database %s, %d products, client %.0f with %d orders, login %s\n", qPrintable(base),
                produtos.scalar().toInt(), contexto.codigo_cliente, cliente.value(0, 2).toInt(), qPrintable(login));
    std::printf("tela  Insert open %8.1f ms\n", tela);
    std::printf("libpq %zu statements %8.1f ms (%d refused on replay)\n", enviados.size(), libpq, falhas);
    std::printf("ratio %.2f\n", libpq > 0 ? tela / libpq : 0.0);
    setModalHandler({});
    db::setConnection(nullptr);
    return 0;
}
