/*
 * Drives the lookup dialog against a live table, from opening it to the value it hands back. Most
 * tests go through open(), which installs a modal handler, runs the test's lambda while the dialog
 * shows and returns the chosen value. A packet of -1 loads the full result into a DataSet and
 * filters it on the client as the user types; a positive packet reads pages through
 * PesquisaPageModel, and searches and sorts rewrite the server statement. Several tests run both
 * modes, since they build their conditions differently. Messages raised on the way collect in
 * dialogs, which the tests empty or check.
 */
#include "LookupTestSupport.h"
#include "data/DataSet.h"
#include "framework/PesquisaPageModel.h"
#include "framework/TF_PesquisaGlobal_mv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <algorithm>

using namespace orvex;
using test::child;

namespace {

// The tests rely on the column order: ComboBox1 position 0 is Código, 1 Razão Social, 2 Nome and 3
// Valor. Código comes first because codes() reads grid column 0.
const QString Clientes = QStringLiteral(
    R"(SELECT codigo "Código", razao_social "Razão Social", nome "Nome", valor "Valor" FROM orvex_ven.teste_pesquisa)");

class TF_PesquisaGlobal_mvTest : public test::LookupTest {
protected:
    // Opens the dialog; `act` plays the user's part while it shows.
    QVariant open(const QString &sql, int packet, const std::function<void(TF_PesquisaGlobal_mv &)> &act,
                  int resultField = 1, int defaultOperator = 3, int defaultField = 1, const QString &orderField = {})
    {
        // The result is read after act returns, so act has to close the dialog itself, by a
        // button, a double click or a menu entry.
        setModalHandler([&](QDialog *d) {
            act(*static_cast<TF_PesquisaGlobal_mv *>(d));
            return d->result();
        });
        // Starts as a non-null marker, so that a null result after Cancel proves Open() wrote to
        // it.
        QVariant result = QStringLiteral("unset");
        // resultField, defaultOperator and defaultField count from 1, while the combo boxes count
        // from 0: defaultOperator 3 selects "Contendo", position 2 of ComboBox2, and defaultField
        // 2 selects "Razão Social", position 1 of ComboBox1.
        dialog.Open(sql, resultField, result, orderField, packet, pgWordSearch, defaultOperator, defaultField);
        return result;
    }
    static void type(TF_PesquisaGlobal_mv &d, const QString &text)
    {
        // Old text has to go first, because one dialog run may search several times. In all-rows
        // mode, clearing also lifts the filter.
        d.Word_Search->clear();
        test::typeText(d.Word_Search, text);
    }
    static void search(TF_PesquisaGlobal_mv &d, const QString &text)
    {
        // Typing alone is enough for the all-rows filter; a paged search is started by the Return
        // key that follows.
        type(d, text);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
    }
    static QStringList codes(TF_PesquisaGlobal_mv &d) { return test::columnTexts(d.cxGrid1DBTableView1, 0); }

    // One dialog object serves a whole test and is opened repeatedly, so the loops also check that
    // a new Open() carries nothing over from the previous run.
    TF_PesquisaGlobal_mv dialog;
};

// Captions come from the quoted aliases and are dealt out from the left, whichever column they
// were written for. Here ctid shows "ROWID", codigo shows "Nome" and nome shows "Nome Fantasia".
TEST_F(TF_PesquisaGlobal_mvTest, CaptionsGoToColumnsByPosition)
{
    const QString sql = QStringLiteral(
        R"(SELECT ctid "ROWID", codigo, nome "Nome", nome_fantasia "Nome Fantasia", razao_social "Nome" FROM orvex_ven.teste_pesquisa)");
    for (int packet : {-1, 50}) {
        open(sql, packet, [&](TF_PesquisaGlobal_mv &d) {
            // Four aliases give three captions: the second "Nome", on razao_social, is not listed
            // again.
            EXPECT_EQ(d.Campos, (QStringList{QStringLiteral("ROWID"), QStringLiteral("Nome"), QStringLiteral("Nome Fantasia")}));
            // The unaliased code column shifts every caption one column left.
            EXPECT_EQ(test::headers(d.cxGrid1DBTableView1).mid(0, 3), d.Campos) << packet;
            // ROWID is no search column.
            EXPECT_EQ(d.ComboBox1->count(), 2);
            EXPECT_EQ(d.ComboBox1->itemText(0), QStringLiteral("Nome"));
            EXPECT_EQ(d.ComboBox1->itemText(1), QStringLiteral("Nome Fantasia"));
            test::click(&d, "B_Cancela");
        });
    }
}

// On an integer field the client filter turns "Contendo" into an equality, so typing 12 finds code
// 12 but not 112. The paged mode does find both; see PagedNumberSearchedContendoInEveryLetterCase.
TEST_F(TF_PesquisaGlobal_mvTest, AllRowsNumberSearchedContendoIsAnEquality)
{
    open(Clientes, -1, [&](TF_PesquisaGlobal_mv &d) {
        data::DataSet *cds = d.cdsPesquisa();
        ASSERT_TRUE(cds);
        EXPECT_EQ(d.currentOperator(), QStringLiteral("Contendo"));
        type(d, QStringLiteral("12"));
        EXPECT_TRUE(cds->isFiltered());
        // The filter names the real column in upper case, not the caption "Código" shown in the
        // combo box.
        EXPECT_EQ(cds->filter(), QStringLiteral(R"("CODIGO" = 12)"));
        EXPECT_EQ(codes(d), QStringList{QStringLiteral("12")});

        // An emptied search field has to switch the filter off altogether, not compare the code
        // with an empty value.
        d.Word_Search->clear();
        EXPECT_FALSE(cds->isFiltered());
        EXPECT_EQ(cds->recordCount(), tableRows());
        test::click(&d, "B_Cancela");
    });
}

TEST_F(TF_PesquisaGlobal_mvTest, AllRowsFilterIsALiteralOfTheFieldsType)
{
    // Text fields get a quoted LIKE pattern with inner quotes doubled, and RadioMaiuscula raises
    // only the typed text, so '%ABC%' finds nothing in the mixed-case names. For "Contendo" on a
    // number the decimal comma becomes a point: 12,5 gives 12.5. The > case quotes its operand yet
    // compares as numbers: as text, "2" would also be greater than "100", but only 112 is
    // expected.
    const struct {
        int field;     // ComboBox1 position
        int op;        // ComboBox2 position
        const char *radio;
        QString typed;
        QString filter; // empty: refused with a message
        QStringList codes;
    } cases[] = {
        {2, 2, "RadioMaiuscula", QStringLiteral("abc"), QStringLiteral(R"("NOME" LIKE '%ABC%' )"), {}},
        {2, 0, "RadioIdentico", QStringLiteral("Ab"), QStringLiteral(R"("NOME" LIKE 'Ab%' )"), {QStringLiteral("2")}},
        {1, 2, "RadioMaiuscula", QStringLiteral("abc"), QStringLiteral(R"("RAZAO_SOCIAL" LIKE '%ABC%' )"),
         {QStringLiteral("2"), QStringLiteral("3")}},
        {2, 2, "RadioIdentico", QStringLiteral("O'Brien"), QStringLiteral(R"("NOME" LIKE '%O''Brien%' )"), {QStringLiteral("4")}},
        {0, 6, "RadioMaiuscula", QStringLiteral("100"), QStringLiteral(R"("CODIGO" > '100' )"), {QStringLiteral("112")}},
        {3, 2, "RadioMaiuscula", QStringLiteral("12,5"), QStringLiteral(R"("VALOR" = 12.5)"), {QStringLiteral("1")}},
        {0, 2, "RadioMaiuscula", QStringLiteral("12 OR 1=1"), QString(), {}},
    };
    // Field, operator and letter case are set before typing, so the filter built at each key
    // already uses them.
    for (const auto &c : cases) {
        open(Clientes, -1, [&](TF_PesquisaGlobal_mv &d) {
            d.ComboBox1->setCurrentIndex(c.field);
            d.ComboBox2->setCurrentIndex(c.op);
            child<QRadioButton>(&d, c.radio)->click();
            type(d, c.typed);
            // The text arrives key by key: "12" and "12 " still pass as numbers, and "12 O" is the
            // first that does not, which is why the message quotes just that much.
            if (c.filter.isEmpty()) {
                // Said once, at the first key that made the value no number.
                EXPECT_EQ(dialogs.takeTexts(),
                          QStringList{QStringLiteral("\"12 O\" não é um número válido para o campo Código.")});
                // A refused value leaves the full list showing, rather than the rows that matched
                // the last valid number.
                EXPECT_FALSE(d.cdsPesquisa()->isFiltered());
                EXPECT_EQ(d.cdsPesquisa()->recordCount(), tableRows());
            } else {
                EXPECT_EQ(d.cdsPesquisa()->filter(), c.filter);
                EXPECT_EQ(codes(d), c.codes) << c.typed.toStdString();
            }
            test::click(&d, "B_Cancela");
        });
    }
}

// Operator 1 is "starts with" and field 2 is Razão Social, so abc becomes 'ABC%'. The paged
// condition names the caption instead of the real column, and applies Upper to the column as well,
// which makes the match independent of letter case.
TEST_F(TF_PesquisaGlobal_mvTest, PagedSearchWritesTheWhereLine)
{
    open(Clientes, 50, [&](TF_PesquisaGlobal_mv &d) {
        EXPECT_TRUE(d.RadioMaiuscula->isChecked());
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("Razão Social"));
        search(d, QStringLiteral("abc"));
        EXPECT_TRUE(d.qryPesquisa().contains(QStringLiteral(R"(WHERE Upper("Razão Social") LIKE 'ABC%' )")));
        // The marker line must stay unique, since each search replaces the condition in a
        // statement that is kept between searches.
        EXPECT_EQ(d.qryPesquisa().count(QStringLiteral("/* Clausula WHERE */")), 1);
        EXPECT_EQ(codes(d), QStringList{QStringLiteral("2")});

        // The typed text and the server agree on the upper case of accents.
        search(d, QStringLiteral("joão"));
        EXPECT_EQ(codes(d), QStringList{QStringLiteral("1")});
        // After the second search there is still one WHERE line: joão has taken the place of abc
        // instead of being added to it.
        const auto whereLines = std::count_if(d.qryPesquisa().begin(), d.qryPesquisa().end(),
                                              [](const QString &l) { return l.startsWith(QLatin1String("WHERE ")); });
        EXPECT_EQ(whereLines, 1);
        test::click(&d, "B_Cancela");
    }, 1, 1, 2);
}

// On the server "Contendo" looks for the digits inside the number's text, so 12 finds 12 and 112.
// The three radios treat letter case differently, and none of them may break the search on a
// numeric column.
TEST_F(TF_PesquisaGlobal_mvTest, PagedNumberSearchedContendoInEveryLetterCase)
{
    for (const char *radio : {"RadioMaiuscula", "RadioMinuscula", "RadioIdentico"}) {
        open(Clientes, 50, [&](TF_PesquisaGlobal_mv &d) {
            child<QRadioButton>(&d, radio)->click();
            search(d, QStringLiteral("12"));
            EXPECT_EQ(codes(d), (QStringList{QStringLiteral("12"), QStringLiteral("112")})) << radio;
            // The amount as the grid shows it, with a decimal comma.
            d.ComboBox1->setCurrentIndex(3);
            search(d, QStringLiteral("12,5"));
            EXPECT_EQ(codes(d), QStringList{QStringLiteral("1")}) << radio;
            test::click(&d, "B_Cancela");
        });
    }
}

// The sort is the last line of the statement and names the caption. The first click on a header
// sorts ascending and a second on the same header descending; clicking another header replaces the
// sort.
TEST_F(TF_PesquisaGlobal_mvTest, PagedSortRebuildsTheOrderBy)
{
    open(Clientes, 50, [&](TF_PesquisaGlobal_mv &d) {
        test::clickHeader(d.cxGrid1DBTableView1, 2);
        EXPECT_EQ(d.qryPesquisa().last(), QStringLiteral(R"(ORDER BY "Nome" ASC)"));
        EXPECT_EQ(codes(d).first(), QStringLiteral("5")); // "'; DROP..." sorts first
        test::clickHeader(d.cxGrid1DBTableView1, 0);
        EXPECT_EQ(d.qryPesquisa().last(), QStringLiteral(R"(ORDER BY "Código" ASC)"));
        test::clickHeader(d.cxGrid1DBTableView1, 0);
        EXPECT_EQ(d.qryPesquisa().last(), QStringLiteral(R"(ORDER BY "Código" DESC)"));
        // The order is numeric: as text, code 5 would come before 112 in a descending list.
        EXPECT_EQ(codes(d).mid(0, 2), (QStringList{QStringLiteral("112"), QStringLiteral("12")}));
        // The override cursor has to be gone once the sort is done, or the whole application would
        // keep showing it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        test::click(&d, "B_Cancela");
    });
}

// The order field is matched to a column without regard to letter case or surrounding blanks, so "
// NOME " sorts by nome in both modes, even in a statement with no captions.
TEST_F(TF_PesquisaGlobal_mvTest, OrderFieldIsResolvedToTheRealColumn)
{
    const QString sql = QStringLiteral("SELECT codigo, nome FROM orvex_ven.teste_pesquisa");
    for (int packet : {-1, 50}) {
        open(sql, packet, [&](TF_PesquisaGlobal_mv &d) {
            EXPECT_EQ(codes(d).first(), QStringLiteral("5")) << packet; // "'; DROP ..." sorts first
            test::click(&d, "B_Cancela");
        }, 1, 3, 1, QStringLiteral(" NOME "));
    }
}

TEST_F(TF_PesquisaGlobal_mvTest, PagedOpenReadsOnePacketAndFetchesOnScroll)
{
    // Each row's value is its position plus one, so any gap or overlap between packets shows up as
    // a wrong number.
    const QString sql = QStringLiteral(R"(SELECT g "Número", 'linha ' || g "Texto" FROM generate_series(1, 10000) g)");
    open(sql, 100, [&](TF_PesquisaGlobal_mv &d) {
        PesquisaPageModel *m = d.pageModel();
        EXPECT_EQ(m->rowsRead(), 100);
        EXPECT_TRUE(m->lastStatement().endsWith(QStringLiteral("LIMIT 100 OFFSET 0")));
        // Laying out the grid must not count as scrolling; otherwise opening the dialog would
        // already read a second packet.
        QCoreApplication::processEvents(); // the grid lays itself out
        EXPECT_EQ(m->rowsRead(), 100);
        d.cxGrid1DBTableView1->scrollToBottom();
        EXPECT_EQ(m->rowsRead(), 200);
        // Consecutive packets continue each other.
        EXPECT_EQ(m->value(99, 0).toInt(), 100);
        EXPECT_EQ(m->value(100, 0).toInt(), 101);

        // A server sort starts again from the first packet.
        d.cxGrid1DBTableView1->scrollToTop();
        test::clickHeader(d.cxGrid1DBTableView1, 0);
        // The second click makes the sort descending. A value of 10000 at the top proves the
        // server sorted the full result; sorting just the 200 rows already read would put 200
        // there.
        test::clickHeader(d.cxGrid1DBTableView1, 0);
        EXPECT_EQ(m->rowsRead(), 100);
        EXPECT_EQ(m->value(0, 0).toInt(), 10000);
        test::click(&d, "B_Cancela");
    });
    // With -1 the same statement is read to its end on opening.
    open(sql, -1, [&](TF_PesquisaGlobal_mv &d) {
        EXPECT_EQ(d.cdsPesquisa()->recordCount(), 10000);
        test::click(&d, "B_Cancela");
    });
}

// Pages cut by LIMIT and OFFSET join up only if each page sees the same total order; with ties
// left open, a row could appear twice or be skipped.
TEST_F(TF_PesquisaGlobal_mvTest, PagesFollowTheOrderOfTheStatement)
{
    const struct {
        QString sql;
        QString orderField;
        int first;
    } cases[] = {
        // Unordered: the packets follow the columns, a total order.
        {QStringLiteral(R"(SELECT g "Número" FROM generate_series(30, 1, -1) g)"), QString(), 1},
        // The statement's own order stands.
        {QStringLiteral(R"(SELECT g "Número" FROM generate_series(1, 30) g ORDER BY g DESC)"), QString(), 30},
        // Ties of the order field are broken by the other columns.
        {QStringLiteral(R"(SELECT g / 10 "Dezena", g "Número" FROM generate_series(1, 30) g)"), QStringLiteral("Dezena"), 1},
    };
    for (const auto &c : cases) {
        // Packets of 7 split 30 rows into four full packets and a last one of 2, so page borders
        // fall inside the groups of equal "Dezena".
        open(c.sql, 7, [&](TF_PesquisaGlobal_mv &d) {
            PesquisaPageModel *m = d.pageModel();
            while (m->canFetchMore({}))
                m->fetchMore({});
            ASSERT_EQ(m->rowsRead(), 30);
            // The last column holds the unique number in all three cases: column 0 in the first
            // two, column 1 where "Dezena" comes first.
            const int column = m->columnCount() - 1;
            QSet<int> seen;
            for (int r = 0; r < 30; ++r)
                seen.insert(m->value(r, column).toInt());
            // The row count alone would miss a repeated row that hides a skipped one; 30 distinct
            // values rule that out.
            EXPECT_EQ(seen.size(), 30) << c.sql.toStdString();
            EXPECT_EQ(m->value(0, column).toInt(), c.first) << c.sql.toStdString();
            test::click(&d, "B_Cancela");
        }, 1, 3, 1, c.orderField);
    }
}

// A current row is not a choice. Cancel has to turn the "unset" marker into null and leave
// chosenRow() empty in both modes.
TEST_F(TF_PesquisaGlobal_mvTest, CancelReturnsNullEvenWithARowHighlighted)
{
    for (int packet : {-1, 50}) {
        const QVariant result = open(Clientes, packet, [&](TF_PesquisaGlobal_mv &d) {
            QTableView *grid = d.cxGrid1DBTableView1;
            grid->setCurrentIndex(grid->model()->index(2, 0));
            test::click(&d, "B_Cancela");
        });
        EXPECT_TRUE(result.isNull()) << packet;
        EXPECT_TRUE(dialog.chosenRow().isEmpty());
    }
}

TEST_F(TF_PesquisaGlobal_mvTest, OkDoubleClickAndMenuReturnTheResultColumn)
{
    // The three ways to accept must agree. Each runs with row 2 current, and the double click
    // lands on that same row.
    const std::function<void(TF_PesquisaGlobal_mv &)> choices[] = {
        [](TF_PesquisaGlobal_mv &d) { test::click(&d, "B_OK"); },
        [](TF_PesquisaGlobal_mv &d) { test::doubleClickRow(d.cxGrid1DBTableView1, 2); },
        [](TF_PesquisaGlobal_mv &d) { d.PopupMenu1->actions().at(1)->trigger(); },
    };
    for (int packet : {-1, 50}) {
        for (const auto &choose : choices) {
            const QVariant result = open(Clientes, packet, [&](TF_PesquisaGlobal_mv &d) {
                QTableView *grid = d.cxGrid1DBTableView1;
                grid->setCurrentIndex(grid->model()->index(2, 0));
                // The expected text is read before choosing, while the grid still has its rows.
                // Column 1 here is the same one that resultField 2 asks for, as that argument
                // counts from 1.
                const QString expected = grid->model()->index(2, 1).data().toString();
                choose(d);
                EXPECT_EQ(d.result(), QDialog::Accepted);
                EXPECT_EQ(d.chosenRow().value(1).toString(), expected);
            }, 2);
            EXPECT_EQ(result.metaType(), QMetaType::fromType<QString>());
            EXPECT_FALSE(result.toString().isEmpty());
            // The rows are let go once the dialog closes.
            EXPECT_FALSE(dialog.pageModel()->isActive());
        }
    }
    // The value keeps its own type.
    const QVariant code = open(Clientes, 50, [](TF_PesquisaGlobal_mv &d) { search(d, QStringLiteral("O'B")); test::click(&d, "B_OK"); }, 1, 1, 2);
    // Searching Razão Social for names starting with O'B finds row 4, and its code comes back as
    // an integer, not as the text "4".
    EXPECT_EQ(code, QVariant(qint32(4)));
}

// In paged mode a non-number compared with "=" is not stopped by the dialog: the server rejects
// it, and its error is shown once as a message.
TEST_F(TF_PesquisaGlobal_mvTest, ValueThatDoesNotFitTheColumnShowsTheServersError)
{
    open(Clientes, 50, [&](TF_PesquisaGlobal_mv &d) {
        d.ComboBox2->setCurrentIndex(3); // "="
        search(d, QStringLiteral("abc"));
        const QStringList texts = dialogs.takeTexts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(QStringLiteral("invalid input syntax for type integer"))) << texts[0].toStdString();
        // The failed search must restore the cursor too, and the next search must replace the bad
        // condition.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Still usable.
        search(d, QStringLiteral("112"));
        EXPECT_EQ(codes(d), QStringList{QStringLiteral("112")});
        test::click(&d, "B_Cancela");
    });
}

TEST_F(TF_PesquisaGlobal_mvTest, HostileValuesFindOnlyTheRowsThatHoldThem)
{
    // Each value resembles a piece of SQL: a quote, a comment, a quoted identifier or a parameter
    // marker. All of them must be searched for as plain text.
    const QString values[] = {QStringLiteral("'; DROP TABLE x; --"), QStringLiteral("O'Brien"), QStringLiteral("/* b */"),
                              QStringLiteral("-- c"), QStringLiteral("' OR '1'='1"), QStringLiteral("\"Nome\""),
                              QStringLiteral(":campo")};
    const int before = tableRows();
    for (int packet : {-1, 50}) {
        for (const QString &value : values) {
            open(Clientes, packet, [&](TF_PesquisaGlobal_mv &d) {
                // The letter case has to stay as typed, because strpos below, which supplies the
                // expected codes, is case-sensitive.
                d.RadioIdentico->click();
                d.ComboBox1->setCurrentIndex(2); // Nome
                search(d, value);
                const QString expected = db.scalar(
                    QStringLiteral("SELECT string_agg(codigo::text, ',' ORDER BY codigo) FROM orvex_ven.teste_pesquisa "
                                   "WHERE strpos(nome, %1) > 0")
                        .arg(lookup::quoteLiteral(value)));
                QStringList got = codes(d);
                // The expected list is ordered by code, whereas the grid has its own order, so the
                // codes are sorted as numbers before comparing.
                std::sort(got.begin(), got.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
                EXPECT_EQ(got.join(u','), expected) << value.toStdString() << " packet " << packet;
                test::click(&d, "B_Cancela");
            });
        }
    }
    EXPECT_EQ(tableRows(), before);
    EXPECT_TRUE(dialogs.empty());
}

// On a session whose standard_conforming_strings is off (a server default
// the session set-up overrides, set here again), a value with a backslash
// before a quote still reaches the server as one literal.
TEST_F(TF_PesquisaGlobal_mvTest, BackslashValuesStayTextWhenTheServerTreatsBackslashAsEscape)
{
    // Dollar quoting stores the backslash and the quote exactly as written, whatever the session's
    // escape setting.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.teste_pesquisa VALUES "
                           "(7, 'BARRA', $$\\' OR 1=1 --$$, 'Barra', 3, NULL, 'AM')"));
    // With the setting off, doubling the quote is not enough: in '\'' the server reads \' as an
    // escaped quote, and the next quote ends the literal, so the rest of the value would run as
    // SQL.
    conn.execute(QStringLiteral("SET standard_conforming_strings = off"));
    const int before = tableRows();
    const struct {
        QString value;
        const char *op;
        QStringList codes;
    } cases[] = {
        {QStringLiteral("\\' OR 1=1 --"), "=", {QStringLiteral("7")}},
        {QStringLiteral("\\' OR 1=1 --"), "Contendo", {QStringLiteral("7")}},
        {QStringLiteral("' OR 1=1 --"), "Contendo", {QStringLiteral("7")}},
        {QStringLiteral("' OR 1=1 --"), "=", {}},
    };
    for (const auto &c : cases) {
        open(Clientes, 50, [&](TF_PesquisaGlobal_mv &d) {
            d.RadioIdentico->click();
            d.ComboBox1->setCurrentIndex(2); // Nome
            d.ComboBox2->setCurrentText(QString::fromUtf8(c.op));
            search(d, c.value);
            EXPECT_EQ(codes(d), c.codes) << c.value.toStdString() << ' ' << c.op;
            test::click(&d, "B_Cancela");
        });
    }
    EXPECT_EQ(tableRows(), before);
    EXPECT_TRUE(dialogs.empty());
}

// The search button is enabled only while there is text to look for, and it runs the same search
// as the Return key.
TEST_F(TF_PesquisaGlobal_mvTest, LocalizarFollowsTheSearchText)
{
    open(Clientes, 50, [&](TF_PesquisaGlobal_mv &d) {
        EXPECT_EQ(d.focusWidget(), d.Word_Search);
        EXPECT_FALSE(d.B_Localiza->isEnabled());
        d.ComboBox1->setCurrentIndex(1);
        test::typeText(d.Word_Search, QStringLiteral("abc"));
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        test::click(&d, "B_Localiza");
        EXPECT_EQ(codes(d), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));

        // The search edit's menu searches, then hands the focus to the grid.
        test::typeText(d.Word_Search, QStringLiteral(" c"));
        d.PopupMenu2->actions().at(0)->trigger();
        EXPECT_EQ(codes(d), QStringList{QStringLiteral("2")});
        EXPECT_EQ(d.focusWidget(), d.cxGrid1DBTableView1);
        test::click(&d, "B_Cancela");
    });
}

TEST_F(TF_PesquisaGlobal_mvTest, PlainStyleShowsOnlyTheList)
{
    // The handler is set directly because open() passes pgWordSearch, while this test needs
    // pgSingle.
    setModalHandler([](QDialog *d) {
        auto &mv = *static_cast<TF_PesquisaGlobal_mv *>(d);
        EXPECT_TRUE(mv.Panel1->isHidden());
        EXPECT_TRUE(mv.B_Localiza->isHidden());
        EXPECT_EQ(mv.focusWidget(), mv.cxGrid1DBTableView1);
        // Ordering by "Código" puts code 1 in row 0, so the double click returns its third column,
        // the name João.
        test::doubleClickRow(mv.cxGrid1DBTableView1, 0);
        return d->result();
    });
    QVariant result;
    EXPECT_TRUE(dialog.Open(Clientes, 3, result, QStringLiteral("Código"), -1, pgSingle));
    EXPECT_EQ(result, QVariant(QStringLiteral("João")));
}

} // namespace
