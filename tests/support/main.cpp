// Test main: a headless QApplication under GoogleTest.
#include "core/Modal.h"
#include "framework/MessageBoxDialogs.h"

#include <QDialog>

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
    // A window shown modally by a test that scripted none, and still open,
    // fails that test at once instead of waiting for ctest's time-out.
    orvex::setModalFallback([](QDialog *w) {
        if (!w->isVisible())
            return w->result(); // it closed itself while showing, as under its own loop
        ADD_FAILURE() << "modal window shown without a handler: " << w->metaObject()->className() << " \""
                      << w->windowTitle().toStdString() << "\"";
        return int(QDialog::Rejected);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
