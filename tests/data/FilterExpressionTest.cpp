/*
 * Checks the filter language of datasets: which rows a filter keeps, where a syntax error is
 * reported, and when a literal is refused for its field. The fixture loads four rows from the
 * server and copies them into an in-memory dataset, so each row-selection case runs against both
 * kinds of storage. Filters take effect in two steps, setFilter and then setFiltered(true), and
 * the helpers switch filtering off again so the next case starts from all rows. The last test
 * builds its own keyed dataset to compare the two ways of testing membership in an IN list.
 */
#include "DataTestSupport.h"
#include "data/DataSet.h"
#include "data/DataSetError.h"
#include "data/FilterExpression.h"

#include <gtest/gtest.h>

using namespace orvex::data;

namespace orvex::test {

// The same rows twice: as read from the server (filtered on libpq's own
// texts) and as values held by an in-memory dataset.
class FilterExpressionTest : public DatabaseTest {
protected:
    // The order matters: the server dataset must be open before its fields can be copied, and the
    // in-memory fields must be added before createDataSet.
    void SetUp() override
    {
        connection = openAppConnection(db);
        server = std::make_unique<DataSet>(*connection);
        // The casts in the first row fix the column types for the whole VALUES list. Row 4 holds
        // the NULLs, and Rio and rio differ only in case.
        server->setSql(QStringLiteral(
            "SELECT * FROM (VALUES"
            " (1::numeric(10), 'A'::varchar(2), '2024-03-05 00:00:00'::timestamp(0), 'ACME Ltda'::varchar(40), 10.5::numeric(12,2), 'São Paulo'::varchar(30)),"
            " (2, 'B', '2024-03-05 00:00:00', 'Beta & Cia', 0, NULL),"
            " (3, 'C', '2024-03-06 00:00:00', 'O''Brien', -3.25, 'Rio'),"
            " (4, 'L', NULL, NULL, NULL, 'rio')"
            ") AS t(codigo, tipo, data_agenda_filtro, nome, valor, cidade) ORDER BY codigo"));
        server->open();
        memory = std::make_unique<DataSet>(*connection);
        for (Field *f : server->fields())
            memory->addField(f->name(), f->dataType());
        memory->createDataSet();
        // Each row is appended, filled and posted by field name, so NULLs reach the copy as the
        // values the server dataset returned.
        for (server->first(); !server->eof(); server->next()) {
            memory->append();
            for (Field *f : server->fields())
                memory->field(f->name()).setValue(f->value());
            memory->post();
        }
    }

    // Returns the CODIGO values of the rows the filter leaves visible, in row order and joined by
    // commas. No match gives an empty text.
    QString codes(DataSet &ds, const QString &filter)
    {
        ds.setFilter(filter);
        ds.setFiltered(true);
        QStringList list;
        for (ds.first(); !ds.eof(); ds.next())
            list.append(ds.field(QStringLiteral("CODIGO")).asString());
        ds.setFiltered(false);
        return list.join(u',');
    }

    // Declared before the datasets, which were built on it: members are destroyed in reverse
    // order, so the connection goes last.
    std::unique_ptr<Connection> connection;
    std::unique_ptr<DataSet> server;
    std::unique_ptr<DataSet> memory;
};

TEST_F(FilterExpressionTest, SelectsRowsAsTheScreensWriteThem)
{
    struct Case { const char *filter; const char *codes; };
    // Some results differ from SQL: VALOR = NULL finds the NULL row, and CIDADE <> 'Rio' keeps row
    // 2, whose city is NULL. NOT LIKE still leaves a NULL out, so only row 3 is without an a.
    // Comparisons and LIKE respect case, while field names do not. AND binds tighter than OR: in
    // CODIGO = 1 OR CODIGO = 2 AND TIPO = 'C' the second half fails for row 2, leaving row 1.
    // Dates are day first and numbers in quotes take a decimal comma.
    const Case cases[] = {
        {" TIPO IN ( 'A' , 'B' ) AND DATA_AGENDA_FILTRO = '05/03/2024'", "1,2"},
        {" TIPO IN ( 'A' , 'B' , 'C' ) AND DATA_AGENDA_FILTRO = '06/03/2024'", "3"},
        {" TIPO IN ( '0' ) ", ""},
        {"DATA_AGENDA_FILTRO = '01/01/1800'", ""},
        {"DATA_AGENDA_FILTRO >= '05/03/2024 00:00:01'", "3"},
        {"NOME LIKE '%Cia%' ", "2"},
        {"NOME LIKE 'AC%' ", "1"},
        {"NOME LIKE '%n' ", "3"},
        {"NOME LIKE 'B_ta%'", "2"},
        {"NOME LIKE 'acme%'", ""},
        {"CIDADE LIKE 'S_o Paulo'", "1"},
        {"NOME NOT LIKE '%a%'", "3"},
        {"NOME = 'O''Brien'", "3"},
        {"CODIGO = 12", ""},
        {"CODIGO = 3", "3"},
        {"CODIGO >= 2 AND CODIGO < 4", "2,3"},
        {"VALOR > 0", "1"},
        {"VALOR <= -3.25", "3"},
        {"VALOR = '10,5'", "1"},
        {"VALOR IS NULL", "4"},
        {"VALOR = NULL", "4"},
        {"CIDADE IS NOT NULL", "1,3,4"},
        {"CIDADE <> 'Rio'", "1,2,4"},
        {"CIDADE = 'rio'", "4"},
        {"CODIGO = 1 OR CODIGO = 2 AND TIPO = 'C'", "1"},
        {"(CODIGO = 1 OR CODIGO = 2) AND TIPO = 'B'", "2"},
        {"NOT CODIGO = 1 AND NOT (TIPO = 'L')", "2,3"},
        {"NOT (CODIGO IN (1, 2) OR VALOR IS NULL)", "3"},
        {"codigo not in (1,2)", "3,4"},
        {"[Nome] = 'Beta & Cia'", "2"},
        {"TRUE", "1,2,3,4"},
    };
    for (DataSet *ds : {server.get(), memory.get()}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.filter);
            EXPECT_EQ(codes(*ds, QString::fromUtf8(c.filter)), QString::fromUtf8(c.codes))
                << (ds == server.get() ? "server rows" : "memory rows");
        }
    }
}

// Positions count from 1 and point at the offending token. When the text ends too early they point
// just past its end: "CODIGO = " has 9 characters, so 10 is expected. An unclosed quote is
// reported where it opens, at 8 for 'sem fim.
TEST_F(FilterExpressionTest, MalformedInputNamesThePosition)
{
    struct Case { const char *filter; int position; };
    const Case cases[] = {
        {"CODIGO = ", 10},
        {"CODIGO = 1 AND", 15},
        {"(CODIGO = 1", 12},
        {"NOME = 'sem fim", 8},
        {"CODIGO 1", 8},
        {"TIPO IN 'A'", 9},
        {"TIPO IN ('A' 'B')", 14},
        {"CODIGO = 1 )", 12},
        {"CODIGO # 1", 8},
        {"NOME LIKE 5", 11},
        {"CODIGO IS 1", 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        try {
            // Parsing needs no dataset, so syntax errors show before any field is known. The
            // failure on the next line is reached only if nothing was thrown.
            FilterExpression::parse(QString::fromUtf8(c.filter));
            ADD_FAILURE() << "accepted";
        } catch (const DataSetError &e) {
            EXPECT_EQ(e.position(), c.position) << e.what();
            EXPECT_TRUE(e.message().contains(QString::number(c.position)));
        }
    }
}

// These filters are well formed, but a literal does not suit the field's type or the field does
// not exist. That comes out when filtering is switched on, not in setFilter, and the dataset must
// then remain unfiltered with all four rows.
TEST_F(FilterExpressionTest, LiteralsThatDoNotFitTheirFieldAreRefused)
{
    const char *cases[] = {"DATA_AGENDA_FILTRO = '31/02/2024'", "DATA_AGENDA_FILTRO = 5", "CODIGO = 'doze'",
                           "SEM_CAMPO = 1"};
    for (const char *filter : cases) {
        SCOPED_TRACE(filter);
        server->setFilter(QString::fromUtf8(filter));
        EXPECT_THROW(server->setFiltered(true), DataSetError);
        EXPECT_FALSE(server->isFiltered());
        EXPECT_EQ(server->recordCount(), 4);
    }
}

// Key lists ("SEQUENCIAL_PRODUTO IN (...)" with thousands of keys) are
// looked up in a hash set built once; membership stays exact (12 is not 123)
// and agrees with the plain walk the list takes when a NULL is among its items.
TEST_F(FilterExpressionTest, KeyListsMatchExactlyAndAgreeWithTheWalk)
{
    DataSet keys(*connection);
    keys.addField(QStringLiteral("SEQUENCIAL_PRODUTO"), QMetaType::fromType<double>());
    keys.addField(QStringLiteral("SIGLA"), QMetaType::fromType<QString>());
    keys.createDataSet();
    // 12 and 123 share leading digits, 0 and -5 test zero and sign, and the empty QVariant makes a
    // row with a NULL key.
    const QList<QVariant> produtos = {12.0, 123.0, 1.0, 0.0, -5.0, QVariant(), 7.0};
    for (const QVariant &p : produtos) {
        keys.append();
        keys.field(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(p);
        // Text keys are built from the number, as in P12, and are NULL in the same row as the
        // numeric key.
        keys.field(QStringLiteral("SIGLA")).setValue(p.isNull() ? QVariant() : QVariant(QStringLiteral("P%1").arg(p.toDouble())));
        keys.post();
    }
    // The row with the NULL key adds an empty item, which is why an expected list can contain two
    // commas in a row, as in -5,,7.
    auto shown = [&](const QString &filter) {
        keys.setFilter(filter);
        keys.setFiltered(true);
        QStringList list;
        for (keys.first(); !keys.eof(); keys.next())
            list.append(keys.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asString());
        keys.setFiltered(false);
        return list.join(u',');
    };
    struct Case { const char *filter; const char *shown; };
    // NOT before the whole test keeps the NULL row, because the inner IN is false for it, while
    // NOT IN leaves that row out. -0 must find 0, and 2.5 among the items must not disturb the
    // match on 7.
    const Case cases[] = {
        {"SEQUENCIAL_PRODUTO IN (12)", "12"},
        {"SEQUENCIAL_PRODUTO IN (12 , 123)", "12,123"},
        {"SEQUENCIAL_PRODUTO IN (123)", "123"},
        {"SEQUENCIAL_PRODUTO  IN (-1)", ""},
        {"NOT SEQUENCIAL_PRODUTO IN (12 , 0)", "123,1,-5,,7"}, // NOT of a null row's test
        {"SEQUENCIAL_PRODUTO IN (-0)", "0"},
        {"SEQUENCIAL_PRODUTO IN (7, 2.5)", "7"},
        {"SEQUENCIAL_PRODUTO NOT IN (1, 12, 123)", "0,-5,7"},
        {"SIGLA IN ('P12', 'P1')", "12,1"},
        {"SIGLA NOT IN ('P12')", "123,1,0,-5,7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(shown(QString::fromUtf8(c.filter)), QString::fromUtf8(c.shown));
        // The same list with a NULL among its items is walked item by item.
        QString walked = QString::fromUtf8(c.filter);
        // Every filter here ends with its list, so the last parenthesis closes it: IN (12) becomes
        // IN (12, NULL). The expected rows stay the same, so a NULL item neither matches the NULL
        // row nor empties a NOT IN, as it would in SQL.
        walked.insert(walked.lastIndexOf(u')'), QStringLiteral(", NULL"));
        EXPECT_EQ(shown(walked), QString::fromUtf8(c.shown));
    }

    // A long list: every even key from 0 to 40,000 (the products 12 and 0 among them).
    QStringList pares;
    // Makes 20,001 keys. 123, 1 and 7 are odd, -5 is below the range and NULL matches nothing, so
    // 12 and 0 remain, in row order and not list order.
    for (int k = 0; k <= 40000; k += 2)
        pares.append(QString::number(k));
    EXPECT_EQ(shown(QStringLiteral("SEQUENCIAL_PRODUTO IN (") + pares.join(QStringLiteral(" , ")) + u')'), "12,0");
}

} // namespace orvex::test
