/*
 * Appends messages to one text file a day, in a folder that comes from a setting or lies beside
 * the executable. The caller passes the folder and the time, so the entry's file name and its time
 * stamp come from the same moment.
 */
#include "SaveLog.h"

#include "db/ModuleSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace orvex::entry {

namespace {

// Keeps `nome` a plain file name: separators and ".." cannot leave the folder.
QString safeFileStem(QString nome)
{
    // Separators go first, then the dots: "../loja" becomes ".._loja" and then "__loja".
    nome.replace(u'/', u'_').replace(u'\\', u'_');
    nome.replace(QStringLiteral(".."), QStringLiteral("_"));
    return nome;
}

} // namespace

QString logFolder()
{
    const QString configured = db::ModuleSettings::logDir();
    if (!configured.isEmpty())
        return configured;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/LogPDV/");
}

void saveLog(const QString &folder, const QString &msg, const QString &nome, const QDateTime &now)
{
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return;
    // An empty nome on 2 March 2024 gives "Notificacoes_240302.txt".
    const QString day = now.toString(QStringLiteral("yyMMdd"));
    const QString stem = nome.isEmpty() ? QStringLiteral("Notificacoes_") : safeFileStem(nome);
    QFile file(dir.filePath(stem + day + QStringLiteral(".txt")));
    // Opened without the Text flag, so the CR LF written below is not translated again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o log %1: %2")
                                     .arg(file.fileName(), file.errorString()).toStdString());

    QString text;
    // The test is case-sensitive, and a message with both words is treated as INICIO.
    if (msg.contains(QStringLiteral("INICIO")))
        text = msg + QStringLiteral("\r\n");
    else if (msg.contains(QStringLiteral("FIM")))
        text = msg + QStringLiteral("\r\n\r\n");
    else
        text = now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + msg + QStringLiteral("\r\n");
    const QByteArray bytes = text.toUtf8();
    // QFile buffers its writes, so a full disk may only show at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o log %1: %2")
                                     .arg(file.fileName(), file.errorString()).toStdString());
}

} // namespace orvex::entry
