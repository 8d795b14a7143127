// Test main: a headless QApplication under GoogleTest.
#include "framework/MessageBoxDialogs.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// Qt's model checker (QAbstractItemModelTester) reports a broken model
// contract as a warning of the category "qt.modeltest" and carries on:
// here that warning fails the running test.
void failOnModelTestWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && context.category
        && qstrcmp(context.category, "qt.modeltest") == 0)
        ADD_FAILURE() << "qt.modeltest: " << message.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    g_previousHandler = qInstallMessageHandler(failOnModelTestWarnings);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    orvex::MessageBoxDialogs::installStandard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
