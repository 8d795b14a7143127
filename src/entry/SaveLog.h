#pragma once

#include <QDateTime>
#include <QString>

namespace orvex::entry {

// Appends one entry to the daily log "LogPDV/<Nome or Notificacoes_>yymmdd.txt"
// in `folder` (created with its parents when missing; when it cannot be made,
// nothing is written and nothing raised). A message containing "INICIO" is
// written alone; one containing "FIM" alone and followed by an empty line;
// any other after the time stamp "dd/mm/yyyy hh:mm:ss - ". Lines end in CR LF.
// `Nome` names a file inside the folder, never a path. Throws when the file
// cannot be written.
void saveLog(const QString &folder, const QString &msg, const QString &nome, const QDateTime &now);

// The log folder: the setting, else "LogPDV/" beside the host executable.
QString logFolder();

} // namespace orvex::entry
