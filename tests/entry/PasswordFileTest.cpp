/*
 * Writes each sample to a temporary file and compares what readPasswordFile returns with the
 * expected password. A missing file gives no value at all, while an empty file gives an empty
 * password, so a caller can tell them apart.
 */
#include "QtPrinters.h"
#include "host/PasswordFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvex::host::readPasswordFile;

namespace {

// The file gives the same password the environment would: blanks at either
// end stay, only one trailing line end goes.
TEST(PasswordFileTest, KeepsBlanksAndDropsOneLineEnd)
{
    // In "depois \n\n" only the last newline goes and the first stays in the password; "\r\n" goes
    // as one line end.
    const struct {
        QByteArray content;
        QString password;
    } cases[] = {
        {"segredo\n", QStringLiteral("segredo")},
        {"segredo", QStringLiteral("segredo")},
        {"segredo\r\n", QStringLiteral("segredo")},
        {"  com brancos \t\n", QStringLiteral("  com brancos \t")},
        {" antes", QStringLiteral(" antes")},
        {"depois \n\n", QStringLiteral("depois \n")},
        {"ação\n", QStringLiteral("ação")},
        {"\n", QString()},
        {"", QString()},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("senha"));
    for (const auto &c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        // Closing flushes the buffered bytes, which the reader would otherwise miss.
        f.close();
        const auto got = readPasswordFile(path);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.password) << c.content.toStdString();
    }
    EXPECT_FALSE(readPasswordFile(dir.filePath(QStringLiteral("nao-existe"))).has_value());
}

} // namespace
