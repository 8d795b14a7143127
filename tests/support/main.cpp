// Test main: a headless QApplication under GoogleTest.
#include "framework/MessageBoxDialogs.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    orvex::MessageBoxDialogs::installStandard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
