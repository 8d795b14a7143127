/*
 * Plays a user's lookups in the search dialog, once for each of its two variants, on a table of
 * eight rows. The steps run inside the modal session while Open is still waiting, so the dialog's
 * query, rows and visibility are checked there, and the returned value after Open comes back. The
 * last test covers the two shared dialogs instead: how they are created, found and released.
 */
#include "LookupTestSupport.h"
#include "data/DataSet.h"
#include "framework/DBGrid.h"
#include "framework/PesquisaGlobais.h"
#include "framework/TF_PesquisaGlobalXE.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

using namespace orvex;

namespace {

// The row identifier is the first column, so codigo is the second. It is hidden in the grid, which
// puts grid column 1 at Razão Social while dataset field 1 is codigo.
const QString Clientes = QStringLiteral(
    R"(SELECT ctid "ROWID", codigo, razao_social "Razão Social", nome FROM orvex_ven.teste_pesquisa)");

// Both twins, which must behave alike, by name.
std::unique_ptr<TF_PesquisaGlobal7> twin(const std::string &name)
{
    if (name == "XE")
        return std::make_unique<TF_PesquisaGlobalXE>();
    return std::make_unique<TF_PesquisaGlobal7>();
}

// The parameter names the variant, and each test body runs unchanged on both.
class TF_PesquisaGlobal7Test : public test::LookupTest, public ::testing::WithParamInterface<std::string> {
protected:
    // By default the result comes from field 2 counted from one, the codigo column, so the tests
    // expect codes back.
    QVariant open(const std::function<void(TF_PesquisaGlobal7 &)> &act, int resultField = 2,
                  const QString &orderField = {}, int defaultOperator = 3, int defaultField = 2)
    {
        setModalHandler([&](QDialog *d) {
            act(*static_cast<TF_PesquisaGlobal7 *>(d));
            return d->result();
        });
        // The starting text differs from both a code and null, so a null result after cancelling
        // shows that Open itself wrote it.
        QVariant result = QStringLiteral("unset");
        dialog->Open(Clientes, resultField, result, orderField, pgWordSearch, defaultOperator, defaultField);
        return result;
    }
    static void search(TF_PesquisaGlobal7 &d, const QString &text)
    {
        d.Word_Search->clear();
        test::typeText(d.Word_Search, text);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
    }

    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() already works
    // in this initializer.
    std::unique_ptr<TF_PesquisaGlobal7> dialog = twin(GetParam());
};

TEST_P(TF_PesquisaGlobal7Test, ColumnsAreTheFieldNamesWithRowidHidden)
{
    open([&](TF_PesquisaGlobal7 &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Pesquisa "));
        // Unquoted names as the dataset shows them, in upper case.
        EXPECT_EQ(test::headers(d.DBGrid1), (QStringList{QStringLiteral("CODIGO"), QStringLiteral("Razão Social"),
                                                         QStringLiteral("NOME")}));
        QStringList items;
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            items << d.ComboBox1->itemText(i);
        EXPECT_EQ(items, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("Razão Social"), QStringLiteral("NOME")}));
        test::click(&d, "B_Cancela");
    });
    // Open must leave the dataset closed, also when the lookup was cancelled.
    EXPECT_FALSE(dialog->cdsMain()->isActive());
}

TEST_P(TF_PesquisaGlobal7Test, SearchFindingOneRowChoosesIt)
{
    const QVariant result = open([&](TF_PesquisaGlobal7 &d) {
        d.ComboBox1->setCurrentIndex(1); // Razão Social
        search(d, QStringLiteral("o'brien"));
        // The typed text is raised to upper case to match Upper on the column, and its quote is
        // doubled.
        EXPECT_TRUE(d.querySql().contains(QStringLiteral(R"(WHERE Upper("Razão Social") LIKE '%O''BRIEN%' )")));
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    EXPECT_EQ(result, QVariant(qint32(4)));
    EXPECT_FALSE(dialog->cdsMain()->isActive());
}

TEST_P(TF_PesquisaGlobal7Test, SearchFindingSeveralOrNoneStaysOpen)
{
    const QVariant result = open([&](TF_PesquisaGlobal7 &d) {
        d.ComboBox1->setCurrentIndex(1);
        search(d, QStringLiteral("abc"));
        EXPECT_TRUE(d.isVisible());
        // ABC COMERCIO and MERCADO ABC both match, so the user has to choose, starting on the
        // first row.
        EXPECT_EQ(d.cdsMain()->recordCount(), 2);
        EXPECT_EQ(d.cdsMain()->recNo(), 0);
        EXPECT_EQ(d.DBGrid1->currentIndex().row(), 0);

        search(d, QStringLiteral("nada disso"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.cdsMain()->recordCount(), 0);

        // A number column with a pattern compares its text.
        d.ComboBox1->setCurrentIndex(0);
        search(d, QStringLiteral("12"));
        // Codes 12 and 112 both contain the text 12. Comparing by value would find one row, and
        // the dialog would choose it and close.
        EXPECT_EQ(d.cdsMain()->recordCount(), 2);
        test::click(&d, "B_Cancela");
    });
    EXPECT_TRUE(result.isNull());
}

TEST_P(TF_PesquisaGlobal7Test, ColumnTitleOrdersByThatColumn)
{
    const QVariant result = open([&](TF_PesquisaGlobal7 &d) {
        test::clickHeader(d.DBGrid1, 2); // nome
        // The title shows NOME, but the quoted identifier must have the column's real lower-case
        // spelling, or PostgreSQL would not find it.
        EXPECT_EQ(d.querySql().last(), QStringLiteral(R"(ORDER BY "nome" ASC)"));
        // Code 5 belongs to the name that starts with a quote, which sorts first.
        EXPECT_EQ(d.cdsMain()->field(1).asInteger(), 5);
        test::clickHeader(d.DBGrid1, 1);
        EXPECT_EQ(d.querySql().last(), QStringLiteral(R"(ORDER BY "Razão Social" ASC)"));
        test::click(&d, "B_OK");
    });
    EXPECT_EQ(result, QVariant(qint32(2))); // ABC COMERCIO comes first
}

TEST_P(TF_PesquisaGlobal7Test, EachOpenStartsAfresh)
{
    // A reused dialog: the second lookup knows nothing of the first one's search.
    open([&](TF_PesquisaGlobal7 &d) {
        d.ComboBox1->setCurrentIndex(1);
        search(d, QStringLiteral("abc"));
        test::click(&d, "B_Cancela");
    });
    const QVariant result = open([&](TF_PesquisaGlobal7 &d) {
        // The full count proves that the earlier condition, which left two rows, is gone.
        EXPECT_EQ(d.cdsMain()->recordCount(), tableRows());
        test::click(&d, "B_OK");
    }, 2, QStringLiteral(" NOME "));
    // The order field names the real column: "'; DROP ..." sorts first.
    EXPECT_EQ(result, QVariant(qint32(5)));
}

// The parameter text becomes part of the test's name, so a new one may contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Twins, TF_PesquisaGlobal7Test, ::testing::Values(std::string("F7"), std::string("XE")),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

TEST(PesquisaGlobaisTest, CreatedOnceAndFreedXEFirst)
{
    // Expects that nothing in this process has created the shared dialogs before.
    EXPECT_EQ(F_PesquisaGlobal7(), nullptr);
    criaPesquisasGlobais();
    TF_PesquisaGlobal7 *f7 = F_PesquisaGlobal7();
    TF_PesquisaGlobalXE *xe = F_PesquisaGlobalXE();
    ASSERT_NE(f7, nullptr);
    ASSERT_NE(xe, nullptr);
    EXPECT_EQ(f7->objectName(), QStringLiteral("F_PesquisaGlobal7"));
    EXPECT_EQ(xe->objectName(), QStringLiteral("F_PesquisaGlobalXE"));
    criaPesquisasGlobais();
    EXPECT_EQ(F_PesquisaGlobal7(), f7);

    // Each reference is cleared before its dialog goes, XE first.
    QStringList order;
    // The signal comes from the QObject destructor, when the dialog's own class is already gone.
    // The slot therefore looks at the global references and leaves xe alone.
    QObject::connect(xe, &QObject::destroyed, [&] {
        order << QStringLiteral("XE");
        EXPECT_EQ(F_PesquisaGlobalXE(), nullptr);
        EXPECT_NE(F_PesquisaGlobal7(), nullptr);
    });
    QObject::connect(f7, &QObject::destroyed, [&] {
        order << QStringLiteral("7");
        EXPECT_EQ(F_PesquisaGlobal7(), nullptr);
    });
    // The order is checked right after this call with no event loop in between, so the dialogs
    // must be deleted at once. Both local pointers dangle from here on.
    liberaPesquisasGlobais();
    EXPECT_EQ(order, (QStringList{QStringLiteral("XE"), QStringLiteral("7")}));
    EXPECT_EQ(F_PesquisaGlobalXE(), nullptr);
}

} // namespace
