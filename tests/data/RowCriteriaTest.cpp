/*
 * Checks which rows of a small product dataset a set of conditions accepts. Before each test the
 * fixture opens a connection, builds the dataset from declared fields instead of a query, and
 * posts its rows. A test then sets conditions and collects the codes of the accepted rows in
 * dataset order, so the expected lists check order as well as membership. One row has no
 * description and another no code, which shows how conditions treat nulls.
 */
#include "DataTestSupport.h"
#include "data/DataSet.h"
#include "data/RowCriteria.h"

#include <gtest/gtest.h>

using namespace orvex::data;

namespace orvex::test {

// The grid's own conditions over the rows a dataset shows: what a search box
// sets on top of the dataset's filter.
class RowCriteriaTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        connection = openAppConnection(db);
        produtos = std::make_unique<DataSet>(*connection);
        // Both fields are declared before createDataSet, and each row is posted before the next is
        // appended, so the rows keep this order: 12, 123, 1, 2 and the one without a code.
        produtos->addField(QStringLiteral("CODIGO_PRODUTO"), QMetaType::fromType<double>());
        produtos->addField(QStringLiteral("DESCRICAO"), QMetaType::fromType<QString>());
        produtos->createDataSet();
        const QList<QPair<QVariant, QVariant>> linhas = {
            {12.0, QStringLiteral("Copo D'Agua")}, {123.0, QStringLiteral("COPO AMERICANO")},
            {1.0, QStringLiteral("Queijo São Jorge")}, {2.0, QVariant()}, {QVariant(), QStringLiteral("Pão 50% integral")},
        };
        for (const auto &[codigo, descricao] : linhas) {
            produtos->append();
            produtos->field(QStringLiteral("CODIGO_PRODUTO")).setValue(codigo);
            produtos->field(QStringLiteral("DESCRICAO")).setValue(descricao);
            produtos->post();
        }
    }

    // Codes of the rows the criteria accept, among the rows the dataset shows ("-": none).
    QStringList aceitas(const RowCriteria &c)
    {
        QStringList r;
        for (int row = 0; row < produtos->recordCount(); ++row)
            if (c.accepts(*produtos, row)) {
                const QVariant codigo = produtos->valueAt(row, 0);
                r << (codigo.isNull() ? QStringLiteral("-") : codigo.toString());
            }
        return r;
    }

    // Declared before the dataset so that it is destroyed after it, because the dataset is built
    // on this connection.
    std::unique_ptr<Connection> connection;
    std::unique_ptr<DataSet> produtos;
};

TEST_F(RowCriteriaTest, EachOperatorMatchesAsTheFieldsTypeSays)
{
    using Op = RowCriteria::Operator;
    // NotEqual 12 accepts the row without a code, while Greater and LessOrEqual leave it out. A
    // text that is no number equals no code, and an unknown field accepts no row. Like ignores
    // case, accented letters included, and must cover the whole text: copo finds nothing, copo%
    // finds two rows. Quotes in a pattern are plain text.
    const struct {
        const char *campo;
        Op op;
        QVariant valor;
        QStringList codigos;
    } casos[] = {
        {"CODIGO_PRODUTO", Op::Equal, QStringLiteral("12"), {"12"}},
        {"CODIGO_PRODUTO", Op::Equal, QStringLiteral("doze"), {}},
        {"CODIGO_PRODUTO", Op::NotEqual, 12, {"123", "1", "2", "-"}},
        {"CODIGO_PRODUTO", Op::Greater, 2, {"12", "123"}},
        {"CODIGO_PRODUTO", Op::LessOrEqual, 2, {"1", "2"}},
        {"DESCRICAO", Op::Like, QStringLiteral("%copo%"), {"12", "123"}},
        {"DESCRICAO", Op::Like, QStringLiteral("%d'agua%"), {"12"}},
        {"DESCRICAO", Op::Like, QStringLiteral("%SÃO%"), {"1"}},
        {"DESCRICAO", Op::Like, QStringLiteral("copo%"), {"12", "123"}},
        {"DESCRICAO", Op::Like, QStringLiteral("%americano"), {"123"}},
        {"DESCRICAO", Op::Like, QStringLiteral("copo americano"), {"123"}},
        {"DESCRICAO", Op::Like, QStringLiteral("copo"), {}},
        {"DESCRICAO", Op::Like, QStringLiteral("C_PO%"), {"12", "123"}},
        {"DESCRICAO", Op::Like, QStringLiteral("%50%%"), {"-"}},
        {"DESCRICAO", Op::Like, QStringLiteral("%' OR '1'='1%"), {}},
        {"SEM_CAMPO", Op::Equal, 1, {}},
    };
    for (const auto &c : casos) {
        RowCriteria criterios;
        criterios.set(produtos.get(), QString::fromLatin1(c.campo), c.op, c.valor);
        EXPECT_EQ(aceitas(criterios), c.codigos) << c.campo << ' ' << c.valor.toString().toStdString();
    }
}

TEST_F(RowCriteriaTest, ConditionsAddUpOnePerFieldOverTheDatasetsFilter)
{
    using Op = RowCriteria::Operator;
    RowCriteria criterios;
    EXPECT_TRUE(criterios.isEmpty());
    EXPECT_EQ(aceitas(criterios).size(), 5);
    // %o% alone leaves out just the row with the null description; a code above 10 then narrows
    // the other four to 12 and 123. The field is found whatever the case of its name.
    criterios.set(produtos.get(), QStringLiteral("DESCRICAO"), Op::Like, QStringLiteral("%o%"));
    criterios.set(produtos.get(), QStringLiteral("codigo_produto"), Op::Greater, 10);
    EXPECT_EQ(aceitas(criterios), (QStringList{"12", "123"}));
    // A new condition on a field replaces its earlier one.
    criterios.set(produtos.get(), QStringLiteral("CODIGO_PRODUTO"), Op::Less, 100);
    EXPECT_EQ(aceitas(criterios), (QStringList{"12", "1"}));
    // They test the rows the dataset's own filter left.
    produtos->setFilter(QStringLiteral("CODIGO_PRODUTO IN (1, 123)"));
    produtos->setFiltered(true);
    EXPECT_EQ(aceitas(criterios), QStringList{"1"});
    EXPECT_TRUE(criterios.remove(QStringLiteral("Codigo_Produto")));
    EXPECT_FALSE(criterios.remove(QStringLiteral("CODIGO_PRODUTO")));
    // The description condition still stands after the code's is removed, and both rows the filter
    // left contain an o.
    EXPECT_EQ(aceitas(criterios), (QStringList{"123", "1"}));
    criterios.clear();
    EXPECT_TRUE(criterios.isEmpty());
}

} // namespace orvex::test
