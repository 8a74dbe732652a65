/*
 * Appends one message per call to a text file chosen by name and day. saveLog makes the folder if
 * it is absent, reads the clock once, frames the text, then opens, writes, flushes and closes the
 * file, so no handle is held between calls. The clock and base folder pass through two
 * process-wide overrides that are consulted on each call, so set them while no other thread is
 * logging.
 */
#include "session/log_writer.h"

#include "platform/base/error.h"
#include "platform/base/format_settings.h"
#include "platform/base/locale_text.h"
#include "platform/base/module_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace phmap {
namespace {

LogWriter::Clock& clockOverride()
{
    static LogWriter::Clock clock;
    return clock;
}

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QDateTime now()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

// The folder of the running executable: the host's program, whether or not it runs Qt.
QString logBaseFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return executableFolder();
}

} // namespace

void LogWriter::setClock(Clock clock) { clockOverride() = std::move(clock); }
void LogWriter::setExecutableFolder(const QString& folder) { folderOverride() = folder; }

QString LogWriter::logFolder()
{
    return QDir(logBaseFolder()).filePath(QStringLiteral("LogPDV"));
}

QString LogWriter::fileName(const QString& nome, const QDate& date)
{
    // No separator is added after nome: on 5 March 2024 "Vendas_" gives Vendas_240305.txt, and an
    // empty nome gives Notificacoes_240305.txt.
    const QString stamp = date.toString(QStringLiteral("yyMMdd"));
    return (nome.isEmpty() ? QStringLiteral("Notificacoes_") : nome) + stamp + QStringLiteral(".txt");
}

void LogWriter::saveLog(const QString& msg, const QString& nome)
{
    const QString folder = logFolder();
    QDir dir(folder);
    if (!dir.exists()) {
        QDir().mkpath(folder);
        // Folders that cannot be written to are detected by trying; a log must never break the caller.
        if (!dir.exists())
            return;
    }

    // One reading serves both the line's prefix and the file name, so a message logged around
    // midnight cannot carry one day and be filed under the next.
    const QDateTime at = now();
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    if (msg.contains(QLatin1String("INICIO")))
        text = msg + crlf;
    else if (msg.contains(QLatin1String("FIM")))
        text = msg + crlf + crlf;
    else
        text = FormatSettings::formatDateTime(at) + QStringLiteral(" - ") + msg + crlf;

    const QString path = dir.filePath(fileName(nome, at.date()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw IoError(QStringLiteral("Cannot open the log file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = LocaleText::encode(text);
    if (file.write(bytes) != bytes.size())
        throw IoError(QStringLiteral("Cannot write the log file %1: %2").arg(path, file.errorString()));
    // QFile buffers its writes, so an error such as a full disk may only show when the buffer is
    // flushed.
    if (!file.flush())
        throw IoError(QStringLiteral("Cannot write the log file %1: %2").arg(path, file.errorString()));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("Cannot close the log file %1: %2").arg(path, file.errorString()));
}

} // namespace phmap
