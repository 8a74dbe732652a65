#pragma once
// The daily log writer behind TGlobal_Library::SaveLog. One file per name and day in the folder
// "LogPDV" beside the running executable (the host's program file, not libphmap.so): Nome followed
// by yymmdd and ".txt", or "Notificacoes_" + yymmdd + ".txt" when Nome is empty. Lines end with
// CR LF and are written in the locale's 8-bit encoding.
//
// A message containing "INICIO" is written alone; one containing "FIM" alone and followed by an
// empty line; any other is prefixed with "dd/mm/yyyy hh:mm:ss - ". The searches are for the exact
// upper-case text. A folder that cannot be created makes the call return silently; a failure to
// open, write or close the file raises phmap::IoError and keeps what the file already held.
#include <QDateTime>
#include <QString>
#include <functional>

namespace phmap {

class LogWriter {
public:
    using Clock = std::function<QDateTime()>;

    /// The clock and the executable's folder, replaceable in tests. Passing an empty function or
    /// an empty folder restores the real one.
    static void setClock(Clock clock);
    static void setExecutableFolder(const QString& folder);

    /// The folder the log files go to: "<executable folder>/LogPDV".
    static QString logFolder();
    /// The file a call with this name writes to at the given date.
    static QString fileName(const QString& nome, const QDate& date);

    static void saveLog(const QString& msg, const QString& nome);
};

} // namespace phmap
