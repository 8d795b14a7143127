/*
 * Loads the built module as a host would, resolves its exported functions by name and calls them
 * through plain function pointers. The order is connect, open the desk, LibExit, unload.
 */
#include "TestDatabase.h"

#include <QStringList>

#include <QApplication>
#include <QLibrary>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using DBSyncXEFn = void (*)(void *, void *, const char *);
using ExFTelemarketingFn = void (*)(void *, bool);
using LibExitFn = void (*)();

class ModuleTest : public orvex::test::DatabaseTest {};

TEST_F(ModuleTest, LoadConnectOpenExitUnloadLeavesNothing)
{
    QLibrary module(QStringLiteral(ORVEX_MODULE_PATH));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    auto dbSync = reinterpret_cast<DBSyncXEFn>(module.resolve("DBSyncXE"));
    auto openDesk = reinterpret_cast<ExFTelemarketingFn>(module.resolve("Ex_F_Telemarketing"));
    auto libExit = reinterpret_cast<LibExitFn>(module.resolve("LibExit"));
    // resolve() returns null for a name that is not exported, and the casts are unchecked, so the
    // pointer types above must match the exported signatures.
    ASSERT_TRUE(dbSync && openDesk && libExit);

    dbSync(nullptr, nullptr, db.connectionText().toUtf8().constData());
    // With false the call returns while the desk is still open, so its window can be looked up
    // below.
    openDesk(nullptr, false);
    QStringList shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w->objectName();
    EXPECT_EQ(shown, QStringList{QStringLiteral("F_Telemarketing")});
    libExit();  // frees the desk and the global lookup forms
    // A widget that outlived the unload would have its code removed from under it, so none may
    // remain at this point.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(module.unload());
}

TEST_F(ModuleTest, ConnectionFailureReachesTheHostAsAnError)
{
    QLibrary module(QStringLiteral(ORVEX_MODULE_PATH));
    ASSERT_TRUE(module.load());
    auto dbSync = reinterpret_cast<DBSyncXEFn>(module.resolve("DBSyncXE"));
    auto libExit = reinterpret_cast<LibExitFn>(module.resolve("LibExit"));
    // The exception crosses the library boundary and is caught by its standard base class; its
    // text must name the database that was asked for.
    try {
        dbSync(nullptr, nullptr, "SERVER NAME=nao_existe\r\nUSER NAME=teste");
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("nao_existe"), std::string::npos) << e.what();
    }
    libExit();
    module.unload();
}

} // namespace
