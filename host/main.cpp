// orvex-host: a small stand-in for the ERP's host program. Loads the
// telemarketing module, hands it the connection, optionally the company, opens
// the desk and releases the module. No business logic lives here.
//
//   orvex-host --server HOST[:PORT]/DB|DB|service=NAME --user LOGIN
//              [--company N] [--set-company N] [--no-modal] [--module PATH]
// The password comes from ORVEX_DB_PASSWORD or from the file that
// --password-file or ORVEX_DB_PASSWORD_FILE names, never from the command line.
#include "PasswordFile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <exception>

namespace {

using DBSyncXEFn = void (*)(void *, void *, const char *);
using SetEmpresaFn = void (*)(double);
using ExFTelemarketingFn = void (*)(void *, bool);
using LibExitFn = void (*)();

QString readPassword(const QString &file)
{
    if (!file.isEmpty()) {
        const std::optional<QString> password = orvex::host::readPasswordFile(file);
        if (!password) {
            std::fprintf(stderr, "orvex-host: não foi possível ler %s\n", qPrintable(file));
            std::exit(2);
        }
        return *password;
    }
    return qEnvironmentVariable("ORVEX_DB_PASSWORD");
}

// The module beside the host (a build tree), else where the installed tree
// keeps it, relative to the host's own folder.
QString defaultModulePath()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString beside = bin.filePath(QStringLiteral("libtelemarketing.so"));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(bin.filePath(QStringLiteral(ORVEX_MODULE_FROM_BIN "/libtelemarketing.so")));
}

// The module writes its daily logs beside the host. Installed, that folder
// belongs to the system: unless a log folder is set (ORVEX_LOG_DIR or the
// settings file's log_dir), the logs go to the user's own data folder.
void useWritableLogDir()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvex"),
                             QStringLiteral("telemarketing"));
    if (qEnvironmentVariableIsSet("ORVEX_LOG_DIR") || settings.contains(QStringLiteral("modulo/log_dir")))
        return;
    const QFileInfo bin(QCoreApplication::applicationDirPath());
    if (bin.isWritable())
        return;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/LogPDV/");
    qputenv("ORVEX_LOG_DIR", QFile::encodeName(dir));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvex-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Abre o Telemarketing."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Banco: HOST[:PORTA]/BANCO, BANCO ou service=NOME."), QStringLiteral("server"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do banco."), QStringLiteral("user"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Empresa padrão (DEFAULT COMPANY)."), QStringLiteral("n"));
    const QCommandLineOption setCompany(QStringLiteral("set-company"), QStringLiteral("Chama SetEmpresa antes de abrir."), QStringLiteral("n"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"), QStringLiteral("Arquivo com a senha."), QStringLiteral("file"));
    const QCommandLineOption noModal(QStringLiteral("no-modal"), QStringLiteral("Abre a mesa sem modal."));
    const QCommandLineOption modulePath(QStringLiteral("module"), QStringLiteral("Caminho do módulo."), QStringLiteral("path"));
    parser.addOptions({server, user, company, setCompany, passwordFile, noModal, modulePath});
    parser.process(app);

    const QString path = parser.isSet(modulePath) ? parser.value(modulePath) : defaultModulePath();
    useWritableLogDir();
    QLibrary module(path);
    if (!module.load()) {
        std::fprintf(stderr, "orvex-host: %s\n", qPrintable(module.errorString()));
        return 2;
    }
    auto dbSync = reinterpret_cast<DBSyncXEFn>(module.resolve("DBSyncXE"));
    auto setEmpresa = reinterpret_cast<SetEmpresaFn>(module.resolve("SetEmpresa"));
    auto openDesk = reinterpret_cast<ExFTelemarketingFn>(module.resolve("Ex_F_Telemarketing"));
    auto libExit = reinterpret_cast<LibExitFn>(module.resolve("LibExit"));
    if (!dbSync || !setEmpresa || !openDesk || !libExit) {
        std::fprintf(stderr, "orvex-host: o módulo não exporta os pontos de entrada esperados\n");
        return 2;
    }

    QString pwFile = parser.value(passwordFile);
    if (pwFile.isEmpty())
        pwFile = qEnvironmentVariable("ORVEX_DB_PASSWORD_FILE");
    QString text = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n")
                       .arg(parser.value(server), parser.value(user), readPassword(pwFile));
    if (parser.isSet(company))
        text += QStringLiteral("DEFAULT COMPANY=%1\r\n").arg(parser.value(company));

    int status = 0;
    try {
        dbSync(nullptr, nullptr, text.toUtf8().constData());
        if (parser.isSet(setCompany))
            setEmpresa(parser.value(setCompany).toDouble());
        if (parser.isSet(noModal)) {
            openDesk(nullptr, false);
            app.setQuitOnLastWindowClosed(true);
            status = app.exec();
        } else {
            openDesk(nullptr, true);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvex-host: %s\n", e.what());
        status = 1;
    }
    libExit();
    module.unload();
    return status;
}
