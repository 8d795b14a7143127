/*
 * Checks the log writer against real files in a temporary directory that disappears after each
 * test. A call to saveLog picks the file from an optional name and the date, creates the folder
 * when needed and appends one entry. The tests pass the time in, so file names and line prefixes
 * are exact, and they also cover hostile names and a folder that cannot be created.
 */
#include "entry/SaveLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvex::entry;

namespace {

class SaveLogTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // The path ends in a slash because file names are appended to it directly. The fixture does
    // not create the folder, so the first test also shows that saveLog does.
    QString folder() const { return tmp.path() + QStringLiteral("/LogPDV/"); }
    QByteArray read(const QString &file) const
    {
        QFile f(folder() + file);
        // The marker keeps a missing file distinct from an empty one in a failed comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // This moment gives the file suffix 240305 and the line prefix 05/03/2024 14:07:09.
    const QDateTime march5{QDate(2024, 3, 5), QTime(14, 7, 9)};
};

TEST_F(SaveLogTest, WritesDailyFileWithLineRules)
{
    saveLog(folder(), QStringLiteral("PROCESSO INICIOU"), {}, march5);   // INICIO inside a word
    saveLog(folder(), QStringLiteral("pedido 12"), {}, march5);
    saveLog(folder(), QStringLiteral("FIM do processo"), {}, march5);
    saveLog(folder(), QStringLiteral("INICIO e FIM"), {}, march5);       // INICIO is tested first
    // Lines holding INICIO or FIM carry no time, and FIM adds a blank line after itself. The last
    // entry holds both words and gets no blank line, since the INICIO rule applies.
    EXPECT_EQ(read(QStringLiteral("Notificacoes_240305.txt")),
              QByteArray("PROCESSO INICIOU\r\n"
                         "05/03/2024 14:07:09 - pedido 12\r\n"
                         "FIM do processo\r\n\r\n"
                         "INICIO e FIM\r\n"));
}

TEST_F(SaveLogTest, NamedFileIsAppendedToNeverTruncated)
{
    // QFile does not create directories, so the folder must exist before the old file is written.
    QDir().mkpath(folder());
    {
        QFile f(folder() + QStringLiteral("Cielo240305.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linha antiga\r\n");
    }
    saveLog(folder(), QStringLiteral("nova"), QStringLiteral("Cielo"), march5);
    EXPECT_EQ(read(QStringLiteral("Cielo240305.txt")), QByteArray("linha antiga\r\n05/03/2024 14:07:09 - nova\r\n"));
}

TEST_F(SaveLogTest, NameCannotLeaveTheFolder)
{
    saveLog(folder(), QStringLiteral("x"), QStringLiteral("../../fora"), march5);
    EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/fora240305.txt")));
    // From LogPDV two steps up lead out of the temporary directory itself, so that place is
    // checked as well as the one directly above the folder.
    EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/../fora240305.txt")));
    const QStringList files = QDir(folder()).entryList(QDir::Files);
    // The entry is not lost: it still lands in one file inside the folder.
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files.first().contains(u'/'));
}

TEST_F(SaveLogTest, FolderThatCannotBeMadeWritesNothingAndRaisesNothing)
{
    // A plain file in the place of a parent directory makes creating the folder fail whatever
    // rights the user has.
    QFile blocker(tmp.path() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(saveLog(tmp.path() + QStringLiteral("/arquivo/LogPDV/"), QStringLiteral("x"), {}, march5));
    // Nothing anywhere: not beside the blocker, not in it, not in the working folder.
    QStringList entries;
    QDirIterator it(tmp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    EXPECT_EQ(entries, QStringList{tmp.path() + QStringLiteral("/arquivo")});
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("Notificacoes_240305.txt")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("LogPDV/Notificacoes_240305.txt")));
}

} // namespace
