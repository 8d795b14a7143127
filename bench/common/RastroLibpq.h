#pragma once
// The statements a screen sent, caught with the libpq trace and sent again
// alone: what the benchmarks compare the screens' own time with.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace orvex::bench {

// One statement as the screen sent it: its text and its parameters (text
// format; a null is a missing value).
struct Enviado {
    QByteArray sql;
    std::vector<Oid> tipos;
    std::vector<std::optional<QByteArray>> valores;
    bool simples = false;
};

// The trace writes bytes outside printable ASCII as \\xNN.
inline QByteArray semEscapes(const QByteArray &texto)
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
inline QList<QByteArray> tokens(const QByteArray &linha)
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
inline std::vector<Enviado> leTrace(const QString &arquivo)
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

// Sends every statement again, one by one; returns how many the server refused.
inline int reenvia(PGconn *conn, const std::vector<Enviado> &enviados)
{
    int falhas = 0;
    for (const Enviado &e : enviados) {
        PGresult *r = nullptr;
        if (e.simples) {
            r = PQexec(conn, e.sql.constData());
        } else {
            std::vector<const char *> v;
            for (const auto &x : e.valores)
                v.push_back(x ? x->constData() : nullptr);
            r = PQexecParams(conn, e.sql.constData(), int(v.size()),
                             e.tipos.size() == v.size() ? e.tipos.data() : nullptr, v.data(), nullptr, nullptr, 0);
        }
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            if (falhas++ < 5 && getenv("ORVEX_BENCH_VERBOSE"))
                std::fprintf(stderr, "refused: %.80s: %s", e.sql.constData(), PQresultErrorMessage(r));
        }
        PQclear(r);
    }
    return falhas;
}

// The statements one run of `f` sends on `conn`, caught with the libpq trace.
template <typename F>
std::vector<Enviado> rastreia(PGconn *conn, F &&f)
{
    QTemporaryFile trace;
    trace.open();
    FILE *saida = std::fopen(QFile::encodeName(trace.fileName()).constData(), "w");
    PQtrace(conn, saida);
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    f();
    PQuntrace(conn);
    std::fclose(saida);
    return leTrace(trace.fileName());
}

} // namespace orvex::bench
