#include "EntryPoints.h"

#include "Clock.h"
#include "ConnectionText.h"
#include "TGlobal_Library.h"
#include "db/ModuleSettings.h"
#include "db/SharedRoutines.h"
#include "desk/TF_Telemarketing.h"
#include "framework/MessageBoxDialogs.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "framework/PesquisaGlobais.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <QTranslator>
#include <memory>

namespace orvex::entry {

namespace {

QPointer<desk::TF_Telemarketing> F_Telemarketing;
QTranslator *g_qtTranslator = nullptr;

// The server and local clocks may differ by at most 0.125 day (3 hours)
// either way. The server's time is wall-clock time in the business zone, so
// it is placed in that zone before the instants are compared: an agent whose
// machine runs in another zone has no clock difference.
bool clocksAgree(const QDateTime &server, const QDateTime &local)
{
    const QTimeZone business(db::ModuleSettings::timeZone().toUtf8());
    const QDateTime s(server.date(), server.time(), business.isValid() ? business : QTimeZone::systemTimeZone());
    const qint64 limit = 3LL * 3600 * 1000;
    const qint64 diff = local.msecsTo(s);
    return diff <= limit && diff >= -limit;
}

} // namespace

void ensureInitialized()
{
    if (Global_Library)
        return;
    Q_ASSERT(QApplication::instance());
    Global_Library = new TGlobal_Library(QCoreApplication::instance());
    MessageBoxDialogs::installStandard();
    criaPesquisasGlobais();  // TF_PesquisaGlobal7, then TF_PesquisaGlobalXE
    // The short date format "dd/mm/yyyy" and Portuguese texts in Qt's own dialogs.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!g_qtTranslator) {
        g_qtTranslator = new QTranslator(QCoreApplication::instance());
        if (g_qtTranslator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(g_qtTranslator);
    }
}

void DBSyncXE(const char *connectionText)
{
    ensureInitialized();
    const QString text = QString::fromUtf8(connectionText ? connectionText : "");
    data::Connection &c = Global_Library->DBXConnection;
    c.close();
    c.setParams(connectionParams(parseConnectionText(text)));
    c.open();
}

void SetEmpresa(double empresa)
{
    ensureInitialized();
    Global_Library->SetEmpresa(empresa);
}

void Ex_F_Telemarketing(bool modal)
{
    guarded([&] {
        ensureInitialized();
        if (!modal) {
            // One non-modal desk at a time: a second call brings it forward.
            if (F_Telemarketing) {
                F_Telemarketing->showNormal();
                F_Telemarketing->raise();
                F_Telemarketing->activateWindow();
                return;
            }
            auto *desk = new desk::TF_Telemarketing();
            desk->setAttribute(Qt::WA_DeleteOnClose);
            F_Telemarketing = desk;
            desk->show();
            return;
        }
        std::unique_ptr<desk::TF_Telemarketing> desk(new desk::TF_Telemarketing());
        const QDateTime server = db::DataHoraServidor();
        const QDateTime local = localNow();
        if (!clocksAgree(server, local)) {
            Dialogs::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
            return;
        }
        showModal(desk.get());
    });
}

void LibExit()
{
    guarded([] {
        if (F_Telemarketing) {
            F_Telemarketing->close();
            delete F_Telemarketing.data();
        }
        liberaPesquisasGlobais();  // TF_PesquisaGlobalXE, then TF_PesquisaGlobal7
        if (TGlobal_Library *lib = Global_Library) {
            Global_Library = nullptr;
            delete lib;
        }
        if (g_qtTranslator) {
            QCoreApplication::removeTranslator(g_qtTranslator);
            delete g_qtTranslator;
            g_qtTranslator = nullptr;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace orvex::entry
