/*
 * Checks form helpers that save and restore check boxes in a per-user text file, enable or lock
 * the controls of a panel, and tick a box silently. The filter tests use a small dialog whose
 * boxes count their handler runs, and a fixture that points the cache folder at a temporary one.
 * One dialog saves and a fresh one loads, so the state can only travel through the file; other
 * tests write the file by hand to try foreign and unreadable content.
 */
#include "QtPrinters.h"
#include "framework/FormHelpers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orvex;

namespace {

// A screen class of its own, so the file's section is named after it.
class TF_TesteFiltros : public QDialog {
    Q_OBJECT
public:
    // The object name is what box() searches by, so it must be set here. Both signals are counted
    // because setChecked emits toggled alone, while a simulated click would emit clicked too.
    TF_TesteFiltros()
    {
        auto *layout = new QVBoxLayout(this);
        for (const char *name : {"ckbVendas", "ckbVendasRede", "ckbAgendados"}) {
            auto *box = new QCheckBox(QString::fromLatin1(name), this);
            box->setObjectName(QString::fromLatin1(name));
            layout->addWidget(box);
            QObject::connect(box, &QCheckBox::toggled, this, [this] { ++handlerRuns; });
            QObject::connect(box, &QCheckBox::clicked, this, [this] { ++handlerRuns; });
        }
    }
    QCheckBox *box(const char *name) { return findChild<QCheckBox *>(QString::fromLatin1(name)); }
    // The order of this list is the order in which the saved lines are expected in the file.
    CheckBoxList list()
    {
        CheckBoxList l;
        for (const char *n : {"ckbVendas", "ckbVendasRede", "ckbAgendados"})
            l.append({QString::fromLatin1(n), box(n)});
        return l;
    }
    int handlerRuns = 0;
};

class PersisteFiltrosTest : public ::testing::Test {
protected:
    // Each test its own per-user cache folder: tests run side by side.
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        // Set before the path is first asked for. If the path still fell outside the temporary
        // folder, the fatal assertion below would end the test before it touched the user's own
        // file.
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        ASSERT_TRUE(filtrosFilePath().startsWith(cache.path()));
    }
    QTemporaryDir cache;
    QStringList fileLines()
    {
        QFile f(filtrosFilePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void writeFile(const QString &text)
    {
        // The temporary cache starts empty, so the folder has to be made first. The file is closed
        // when this helper returns, which puts the whole text on disk before the code under test
        // reads it.
        QDir().mkpath(QFileInfo(filtrosFilePath()).absolutePath());
        QFile f(filtrosFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

TEST_F(PersisteFiltrosTest, SavesAndRestoresWithoutRunningHandlers)
{
    TF_TesteFiltros saved;
    saved.box("ckbVendas")->setChecked(true);
    saved.box("ckbAgendados")->setChecked(false);
    saved.box("ckbVendasRede")->setChecked(true);
    // Lower-case e saves just as E does below. A ticked box is stored as -1 and a clear one as 0.
    EXPECT_EQ(PersisteFiltros(QStringLiteral("e"), &saved, saved.list()), 1);
    EXPECT_EQ(fileLines(), (QStringList{
                               QStringLiteral("<TF_TesteFiltros>"),
                               QStringLiteral("<componentes>"),
                               QStringLiteral("componente valor=\"-1\">ckbVendas</componente>"),
                               QStringLiteral("componente valor=\"-1\">ckbVendasRede</componente>"),
                               QStringLiteral("componente valor=\"0\">ckbAgendados</componente>"),
                               QStringLiteral("</componentes>"),
                               QStringLiteral("</TF_TesteFiltros>"),
                           }));

    // Saving again replaces each box's own line, even when names contain one another.
    saved.box("ckbVendas")->setChecked(false);
    EXPECT_EQ(PersisteFiltros(QStringLiteral("E"), &saved, saved.list()), 1);
    const QStringList lines = fileLines();
    // Still two section tags, two componentes tags and three boxes: lines were replaced, not
    // added. ckbVendas is the start of ckbVendasRede, so a match on part of the name would change
    // the wrong line.
    EXPECT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[2], QStringLiteral("componente valor=\"0\">ckbVendas</componente>"));
    EXPECT_EQ(lines[3], QStringLiteral("componente valor=\"-1\">ckbVendasRede</componente>"));

    TF_TesteFiltros restored;
    // Ticked beforehand so that the stored 0 has something to clear. This runs the toggled
    // handler, hence the reset of the counter before loading.
    restored.box("ckbAgendados")->setChecked(true);
    restored.handlerRuns = 0;
    EXPECT_EQ(PersisteFiltros(QStringLiteral("L"), &restored, restored.list()), 1);
    EXPECT_FALSE(restored.box("ckbVendas")->isChecked());
    EXPECT_TRUE(restored.box("ckbVendasRede")->isChecked());
    EXPECT_FALSE(restored.box("ckbAgendados")->isChecked());
    EXPECT_EQ(restored.handlerRuns, 0);
}

TEST_F(PersisteFiltrosTest, OtherScreenSectionMissingFileAndBadLines)
{
    TF_TesteFiltros screen;
    EXPECT_EQ(PersisteFiltros(QStringLiteral("L"), &screen, screen.list()), 0);  // no file
    writeFile(QStringLiteral("<TF_Outra>\n<componentes>\ncomponente valor=\"-1\">ckbVendas</componente>\n"
                             "</componentes>\n</TF_Outra>\n"));
    // The same box name under another screen's section does not count: nothing is loaded and the
    // result is 0, as it is for an empty list.
    EXPECT_EQ(PersisteFiltros(QStringLiteral("L"), &screen, screen.list()), 0);
    EXPECT_FALSE(screen.box("ckbVendas")->isChecked());
    EXPECT_EQ(PersisteFiltros(QStringLiteral("L"), &screen, {}), 0);

    // Another screen's section survives our save; an unreadable line is skipped.
    writeFile(QStringLiteral("<TF_Outra>\n<componentes>\ncomponente valor=\"-1\">ckbVendas</componente>\n"
                             "</componentes>\n</TF_Outra>\n"
                             "<TF_TesteFiltros>\n<componentes>\ncomponente valor=\"talvez\">ckbVendas</componente>\n"
                             "componente valor=\"True\">ckbAgendados</componente>\n</componentes>\n</TF_TesteFiltros>\n"));
    // The value talvez leaves its box as it was, True ticks the other, and the load still returns
    // 1.
    EXPECT_EQ(PersisteFiltros(QStringLiteral("L"), &screen, screen.list()), 1);
    EXPECT_FALSE(screen.box("ckbVendas")->isChecked());
    EXPECT_TRUE(screen.box("ckbAgendados")->isChecked());
    // Saving also adds a line for ckbVendasRede, which the section lacked, and keeps the other
    // screen's five lines first and unchanged.
    EXPECT_EQ(PersisteFiltros(QStringLiteral("E"), &screen, screen.list()), 1);
    const QStringList lines = fileLines();
    EXPECT_EQ(lines.mid(0, 5).join(u'|'), QStringLiteral("<TF_Outra>|<componentes>|componente valor=\"-1\">ckbVendas</componente>|</componentes>|</TF_Outra>"));
    EXPECT_TRUE(lines.contains(QStringLiteral("componente valor=\"0\">ckbVendasRede</componente>")));
    EXPECT_EQ(lines.last(), QStringLiteral("</TF_TesteFiltros>"));
}

TEST(HabilitaControlesTest, TextEditsBecomeReadOnlyOthersDisabledAtAnyDepth)
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    auto *group = new QGroupBox(&panel);
    auto *inner = new QWidget(group);
    auto *button = new QPushButton(inner);
    auto *check = new QCheckBox(inner);
    auto *date = new QDateEdit(inner);
    // The line edit stays enabled but read-only, so its text can still be selected and copied. The
    // date edit is disabled as a whole although it has a line edit inside. The nested controls sit
    // two levels down, in a plain widget within a group box, and in Qt they count as enabled only
    // if their parents are too, so the second call must leave the containers enabled as well.
    HabilitaControles(&panel, false);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(date->isEnabled());
    HabilitaControles(&panel, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(button->isEnabled() && check->isEnabled() && date->isEnabled());
}

TEST(MarcaSemEventoTest, SetsStateWithoutSignals)
{
    QCheckBox box;
    int runs = 0;
    QObject::connect(&box, &QCheckBox::toggled, [&] { ++runs; });
    QObject::connect(&box, &QCheckBox::stateChanged, [&] { ++runs; });
    MarcaSemEvento(true, &box);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(runs, 0);
    QLineEdit other;
    // A widget that is not a check box is accepted and ignored.
    MarcaSemEvento(true, &other);  // left unchanged, no crash
}

} // namespace

#include "FormHelpersTest.moc"
