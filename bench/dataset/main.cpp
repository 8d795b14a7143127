// Cost of the dataset layer over plain libpq, each side reading every value:
//   read   - DataSet::open() then valueAt() of every field of every row /
//            the same statement run with libpq, every value read and converted
//            (numbers to double, date-times to a time stamp, texts to QString)
//   memory - heap the open DataSet holds / the raw values (the cells' lengths
//            as sent, numbers and date-times counted at 8 bytes, nulls at 0)
//   filter - one pass of the queue's filter expression over every row
//   locate - the desk's counters: one locate per day of the week, first call
//            and the ones after it, and a locate on a key of unique values
// at 10,000, 100,000 and 400,000 rows of 20 columns, to show how cost grows.
// The two reads take turns run by run (many more runs at the small sizes),
// and the medians of each side, of their ratio run by run and of the client's
// CPU time are shown. Absolute times on a shared machine are noise: the ratios
// are the measure.
// Needs a PostgreSQL server named by the libpq environment; writes nothing
// but temporary tables of its own session.
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <libpq-fe.h>
#include <malloc.h>
#include <vector>

using namespace orvex::data;

namespace {

constexpr int Runs = 5;

// Runs of the read comparison per size: about the same time at each size, so
// the small sizes, quick and noisy, get many more samples.
int readRuns(int rows)
{
    return rows <= 10000 ? 61 : rows <= 100000 ? 15 : 7;
}

// Column kinds of the table below, for the libpq reader (text, number, date-time).
enum Kind { T, N, D };
constexpr Kind Kinds[] = {N, T, D, T, T, N, N, N, N, N, N, N, T, T, T, D, D, N, T, N};

QString fillSql(int rows)
{
    return QStringLiteral(R"SQL(
CREATE TEMP TABLE bench_fila AS
SELECT g::numeric(10) AS id,
       (ARRAY['A','B','C','N','L'])[1 + g % 5]::varchar(1) AS tipo,
       (timestamp '2024-03-04' + (g % 7) * interval '1 day')::timestamp(0) AS data_agenda_filtro,
       ('Cliente número ' || g)::varchar(60) AS razao_social,
       ('Fantasia ' || g)::varchar(60) AS nome_fantasia,
       (g * 1.25)::numeric(12,2) AS limite_credito,
       (g % 1000)::numeric(8) AS quantidade,
       (g * 0.125)::numeric(12,3) AS peso,
       (g * 0.0101)::numeric(12,4) AS preco,
       (g % 50)::numeric(5,2) AS desconto,
       (g * 3)::numeric(10) AS codigo_cliente,
       (g % 300)::numeric(6) AS codigo_representante,
       (ARRAY['São Paulo','Campinas','Santos','Sorocaba'])[1 + g % 4]::varchar(40) AS cidade,
       'SP'::varchar(2) AS uf,
       ('(11) 9' || lpad(g::text, 8, '0'))::varchar(20) AS telefone,
       (timestamp '2020-01-01 08:00:00' + g * interval '1 minute')::timestamp(0) AS data_cadastro,
       CASE WHEN g % 3 = 0 THEN NULL ELSE (timestamp '2024-01-01' + (g % 60) * interval '1 day')::timestamp(0) END AS ultima_compra,
       (g % 10)::numeric(2) AS situacao,
       CASE WHEN g % 4 = 0 THEN NULL ELSE ('observação ' || g)::varchar(100) END AS observacao,
       (g % 2)::numeric(1) AS ativo
FROM generate_series(1, %1) g
)SQL").arg(rows);
}

const char *const Select = "SELECT * FROM bench_fila ORDER BY id";

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd; // small blocks and mmapped ones
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Median wall-clock time of `runs` runs; the median of this process's own CPU
// time (the client's share, without the server's) goes to `cpu` when asked:
// on a machine shared with other work the wall clock waits for the CPU.
template <typename F>
double medianMs(F &&f, int runs = Runs, double *cpu = nullptr)
{
    std::vector<double> times, cpus;
    for (int i = 0; i < runs; ++i) {
        const double c0 = cpuMs();
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpus.push_back(cpuMs() - c0);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpus.begin(), cpus.end());
    if (cpu)
        *cpu = cpus[cpus.size() / 2];
    return times[times.size() / 2];
}

// "2024-03-04 08:00:00" to seconds, as a hand-written libpq reader would.
qint64 stampOf(const char *p, int length)
{
    if (length < 10)
        return 0;
    auto num = [&](int at, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i)
            v = v * 10 + (p[at + i] - '0');
        return v;
    };
    const qint64 days = QDate(num(0, 4), num(5, 2), num(8, 2)).toJulianDay();
    const int secs = length >= 19 ? num(11, 2) * 3600 + num(14, 2) * 60 + num(17, 2) : 0;
    return days * 86400 + secs;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Sizes {
    int rows, runs;
    double pairRatio; // median over the runs of dataset / libpq, each pair run back to back
    double libpqReadMs, dataSetReadMs, dataSetOpenMs;
    double libpqCpuMs, dataSetCpuMs;
    double rawBytes, dataSetBytes, libpqBytes;
    double filterMs, locateFirstMs, locateAfterMs, locateKeyMs;
};

Sizes measure(Connection &connection, int rows)
{
    Sizes s{};
    s.rows = rows;
    connection.execute(QStringLiteral("DROP TABLE IF EXISTS bench_fila"));
    connection.execute(fillSql(rows));
    connection.execute(QStringLiteral("ANALYZE bench_fila"));
    pg_conn *pg = connection.handle();

    // Plain libpq: run, read and convert every value, free.
    double checksum = 0;
    auto libpqRead = [&] {
        PGresult *r = PQexecParams(pg, Select, 0, nullptr, nullptr, nullptr, nullptr, 0);
        const int n = PQntuples(r), m = PQnfields(r);
        if (n != rows || m != int(std::size(Kinds)))
            std::fprintf(stderr, "unexpected shape %d x %d\n", n, m);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < m; ++c) {
                if (PQgetisnull(r, i, c))
                    continue;
                const char *v = PQgetvalue(r, i, c);
                const int len = PQgetlength(r, i, c);
                switch (Kinds[c]) {
                case N: {
                    double x = 0;
                    std::from_chars(v, v + len, x);
                    checksum += x;
                    break;
                }
                case D:
                    checksum += double(stampOf(v, len));
                    break;
                case T:
                    checksum += QString::fromUtf8(v, len).size();
                    break;
                }
            }
        }
        PQclear(r);
    };

    // The DataSet: open, then every value through the public API.
    DataSet reader(connection);
    reader.setSql(QString::fromUtf8(Select));
    auto dataSetRead = [&] {
        reader.close();
        reader.open();
        const int n = reader.recordCount(), m = reader.fieldCount();
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < m; ++c) {
                const QVariant v = reader.valueAt(i, c);
                checksum += v.isNull() ? 0 : 1;
            }
    };

    // The two sides take turns, each run's first side alternating, so both
    // meet the same load from whatever else the machine runs; a warm-up run
    // of each goes first.
    libpqRead();
    dataSetRead();
    const int runs = readRuns(rows);
    std::vector<double> libpqMs, dataSetMs, libpqCpu, dataSetCpu, pairRatios;
    for (int i = 0; i < runs; ++i) {
        double wall[2], cpu[2];
        for (int k = 0; k < 2; ++k) {
            const bool libpqSide = (k == 0) == (i % 2 == 0);
            const double c0 = cpuMs();
            const auto start = std::chrono::steady_clock::now();
            if (libpqSide)
                libpqRead();
            else
                dataSetRead();
            wall[libpqSide ? 0 : 1] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            cpu[libpqSide ? 0 : 1] = cpuMs() - c0;
        }
        libpqMs.push_back(wall[0]);
        dataSetMs.push_back(wall[1]);
        libpqCpu.push_back(cpu[0]);
        dataSetCpu.push_back(cpu[1]);
        pairRatios.push_back(wall[1] / wall[0]);
    }
    s.runs = runs;
    s.libpqReadMs = median(libpqMs);
    s.dataSetReadMs = median(dataSetMs);
    s.libpqCpuMs = median(libpqCpu);
    s.dataSetCpuMs = median(dataSetCpu);
    s.pairRatio = median(pairRatios);
    s.dataSetOpenMs = medianMs([&] {
        reader.close();
        reader.open();
    }, runs);
    reader.close();

    // The raw values, and libpq's own result size for reference.
    size_t before = heapInUse();
    PGresult *held = PQexecParams(pg, Select, 0, nullptr, nullptr, nullptr, nullptr, 0);
    s.libpqBytes = double(heapInUse() - before);
    for (int i = 0; i < PQntuples(held); ++i)
        for (int c = 0; c < PQnfields(held); ++c)
            if (!PQgetisnull(held, i, c))
                s.rawBytes += Kinds[c] == T ? PQgetlength(held, i, c) : 8;
    PQclear(held);

    {
        before = heapInUse();
        DataSet ds(connection);
        ds.setSql(QString::fromUtf8(Select));
        ds.open();
        s.dataSetBytes = double(heapInUse() - before);

        ds.setFilter(QStringLiteral(" TIPO IN ( 'A' , 'B' ) AND DATA_AGENDA_FILTRO = '05/03/2024'"));
        s.filterMs = medianMs([&] {
            ds.setFiltered(true);
            checksum += ds.recordCount();
            ds.setFiltered(false);
        }, 5);

        // The counters: one locate per day of the week, the first builds the index.
        const QDate monday(2024, 3, 4);
        auto week = [&] {
            for (int day = -1; day < 6; ++day)
                checksum += ds.locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(monday.addDays(day), QTime(0, 0)));
        };
        s.locateFirstMs = medianMs([&] {
            ds.first();
            checksum += ds.locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(monday, QTime(0, 0)));
        }, 1);
        s.locateAfterMs = medianMs(week, 5) / 7;
        ds.locate(QStringLiteral("CODIGO_CLIENTE"), 3); // first one, linear
        int key = rows;
        s.locateKeyMs = medianMs([&] { checksum += ds.locate(QStringLiteral("CODIGO_CLIENTE"), double(3 * key--)); }, 5);
    }
    if (checksum == 42)
        std::printf(" ");
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        Connection connection; // the libpq environment names the server and database
        connection.open();
        std::vector<Sizes> all;
        for (int rows : {10000, 100000, 400000})
            all.push_back(measure(connection, rows));

        std::printf("%8s %10s %10s %7s %8s %9s %9s %7s %9s %9s %9s %9s\n", "rows", "libpq ms", "dataset ms",
                    "ratio", "open ms", "raw B/row", "ds B/row", "ratio", "libpq B/r", "filter ms", "locate1 ms",
                    "locateN ms");
        for (const Sizes &s : all)
            std::printf("%8d %10.1f %10.1f %7.2f %8.1f %9.1f %9.1f %7.2f %9.1f %9.2f %9.3f %9.4f\n", s.rows,
                        s.libpqReadMs, s.dataSetReadMs, s.dataSetReadMs / s.libpqReadMs, s.dataSetOpenMs,
                        s.rawBytes / s.rows, s.dataSetBytes / s.rows, s.dataSetBytes / s.rawBytes,
                        s.libpqBytes / s.rows, s.filterMs, s.locateFirstMs, s.locateAfterMs);
        for (const Sizes &s : all)
            std::printf("rows %d: %d interleaved runs; median of each run's dataset / libpq ratio %.2f\n", s.rows,
                        s.runs, s.pairRatio);
        for (const Sizes &s : all)
            std::printf("rows %d: client CPU of the read: libpq %.1f ms, dataset %.1f ms -> ratio %.2f\n", s.rows,
                        s.libpqCpuMs, s.dataSetCpuMs, s.dataSetCpuMs / s.libpqCpuMs);
        for (const Sizes &s : all)
            std::printf("rows %d: locate on a unique key after the first %.4f ms; cost per row read: libpq %.3f us, "
                        "dataset %.3f us\n",
                        s.rows, s.locateKeyMs, 1000 * s.libpqReadMs / s.rows, 1000 * s.dataSetReadMs / s.rows);
        std::printf("targets: read ratio <= 1.20, memory ratio <= 2.00, filter <= 10 ms at 100k, "
                    "locate after the first <= 1 ms at 100k, cost per row flat across sizes\n");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_dataset: %s\n", e.what());
        return 1;
    }
    return 0;
}
