// Cost of the dataset layer over plain libpq for a large result:
//   open   - DataSet::open() time / the same statement read with libpq into nothing
//   filter - one pass of the queue's filter expression over every row
//   memory - heap held by the open DataSet / heap held by libpq's result
// Needs a PostgreSQL server named by the libpq environment; writes nothing
// but a temporary table of its own session.
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <malloc.h>
#include <vector>

using namespace orvex::data;

namespace {

constexpr int Rows = 100000;
constexpr int Runs = 5;

const char *const Fill = R"SQL(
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
FROM generate_series(1, 100000) g
)SQL";

const char *const Select = "SELECT * FROM bench_fila ORDER BY id";

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd; // small blocks and mmapped ones
}

template <typename F>
double medianMs(F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        Connection connection; // the libpq environment names the server and database
        connection.open();
        connection.execute(QString::fromUtf8(Fill));
        connection.execute(QStringLiteral("ANALYZE bench_fila"));
        pg_conn *pg = connection.handle();

        // Plain libpq: the same statement, text format, read into nothing.
        const double plainMs = medianMs([&] {
            PGresult *r = PQexecParams(pg, Select, 0, nullptr, nullptr, nullptr, nullptr, 0);
            if (PQntuples(r) != Rows)
                std::fprintf(stderr, "unexpected row count %d\n", PQntuples(r));
            PQclear(r);
        });

        size_t before = heapInUse();
        PGresult *held = PQexecParams(pg, Select, 0, nullptr, nullptr, nullptr, nullptr, 0);
        const size_t libpqBytes = heapInUse() - before;
        PQclear(held);

        DataSet ds(connection);
        ds.setSql(QString::fromUtf8(Select));
        const double openMs = medianMs([&] {
            ds.close();
            ds.open();
        });
        ds.close();
        size_t dataSetBytes = 0;
        {
            before = heapInUse();
            DataSet fresh(connection);
            fresh.setSql(QString::fromUtf8(Select));
            fresh.open();
            fresh.setFilter(QStringLiteral(" TIPO IN ( 'A' , 'B' ) AND DATA_AGENDA_FILTRO = '05/03/2024'"));
            fresh.setFiltered(true); // with the dense columns of a filter and a footer sum
            (void)fresh.sum(QStringLiteral("LIMITE_CREDITO"));
            dataSetBytes = heapInUse() - before;
        }
        ds.open();

        ds.setFilter(QStringLiteral(" TIPO IN ( 'A' , 'B' ) AND DATA_AGENDA_FILTRO = '05/03/2024'"));
        // The first pass also lays the two columns out densely; later passes
        // (the desk re-filters on every click) read only that.
        const auto firstStart = std::chrono::steady_clock::now();
        ds.setFiltered(true);
        const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstStart).count();
        ds.setFiltered(false);
        int visible = 0;
        // Each run switches the filter on (parse, bind, one pass over every
        // row) and off again (which only drops the list of visible rows).
        const double onOffMs = medianMs([&] {
            ds.setFiltered(true);
            visible = ds.recordCount();
            ds.setFiltered(false);
        });
        const double filterMs = onOffMs;
        const double sumMs = medianMs([&] { (void)ds.sum(QStringLiteral("LIMITE_CREDITO")); });

        std::printf("rows=%d columns=%d visible_after_filter=%d\n", Rows, ds.fieldCount(), visible);
        std::printf("open: %.1f ms vs plain libpq %.1f ms -> ratio %.2f (target <= 1.20)\n", openMs, plainMs,
                    openMs / plainMs);
        std::printf("filter: %.2f ms per pass over %d rows, switching on and off (target <= 10 ms); first pass %.2f ms\n",
                    filterMs, Rows, firstMs);
        std::printf("memory: %.1f B/row vs libpq %.1f B/row -> ratio %.2f (target <= 2.00)\n",
                    double(dataSetBytes) / Rows, double(libpqBytes) / Rows, double(dataSetBytes) / double(libpqBytes));
        std::printf("footer sum: %.2f ms over %d rows\n", sumMs, Rows);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_dataset: %s\n", e.what());
        return 1;
    }
    return 0;
}
