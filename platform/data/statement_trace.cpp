#include "platform/data/statement_trace.h"

#include "platform/base/file_output.h"
#include "platform/base/secret_mask.h"

#include <QDate>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace phmap::data {

namespace {

StatementTrace::Sink& sinkRef()
{
    static StatementTrace::Sink sink;
    return sink;
}

QString typeName(ParamType type)
{
    switch (type) {
    case ParamType::Float: return QStringLiteral("float");
    case ParamType::Integer: return QStringLiteral("integer");
    case ParamType::Date: return QStringLiteral("date");
    case ParamType::Text: return QStringLiteral("text");
    case ParamType::Unknown: break;
    }
    return QStringLiteral("unknown");
}

QJsonValue jsonValue(const QVariant& v)
{
    if (v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

} // namespace

StatementTrace::Sink StatementTrace::setSink(Sink sink)
{
    return std::exchange(sinkRef(), std::move(sink));
}

QString StatementTrace::maskSecrets(const QString& text)
{
    return phmap::maskSecrets(text);
}

QStringList StatementTrace::secretsIn(const QString& text)
{
    return phmap::secretsIn(text);
}

QByteArray StatementTrace::toJsonLine(const TraceEntry& entry)
{
    QJsonArray binds;
    for (const BoundParam& p : entry.binds) {
        binds.append(QJsonObject{{QStringLiteral("name"), p.name},
                                 {QStringLiteral("type"), typeName(p.type)},
                                 {QStringLiteral("value"), jsonValue(p.value)}});
    }
    QJsonObject o{{QStringLiteral("connection"), entry.connection},
                  {QStringLiteral("statement"), entry.statement},
                  {QStringLiteral("binds"), binds},
                  {QStringLiteral("rows"), entry.rows},
                  {QStringLiteral("ms"), std::round(entry.milliseconds * 1000.0) / 1000.0},
                  {QStringLiteral("error"), entry.error ? QJsonValue(*entry.error) : QJsonValue::Null}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void StatementTrace::record(TraceEntry entry)
{
    // A server error may quote the statement, so its text loses the same words.
    if (entry.error) {
        for (const QString& secret : secretsIn(entry.statement))
            entry.error->replace(secret, QStringLiteral("***"));
        entry.error = maskSecrets(*entry.error);
    }
    entry.statement = maskSecrets(entry.statement);
    if (const Sink& sink = sinkRef())
        sink(entry);
    const QString path = qEnvironmentVariable("PHMAP_SQL_TRACE");
    if (path.isEmpty())
        return;
    appendToFile(path, toJsonLine(entry) + '\n');
}

void StatementTrace::appendToFile(const QString& path, const QByteArray& line)
{
    // After a failure the trace file is left alone for the rest of the process: one line on
    // stderr says so, instead of one per statement or, worse, a trace silently cut short.
    static QString failedPath;
    if (path == failedPath)
        return;
    QString reason;
    // The trace is one of the run's outputs: never one of the files the run reads (the database,
    // the settings), never through someone else's link, and never a FIFO or a device, which
    // could stop the process until a reader comes. Opened unbuffered, so that nothing is left to
    // be written after a failure is handled.
    std::unique_ptr<QFile> file;
    try {
        file = FileOutput::openForAppend(path);
    } catch (const OutputError& e) {
        // The message names the file; the trace's own line says the rest.
        const QString message = e.message();
        const QString shown = QDir::toNativeSeparators(path) + QLatin1String(": ");
        const qsizetype at = message.indexOf(shown);
        reason = at < 0 ? message : message.mid(at + shown.size());
    }
    if (file) {
        const qint64 before = file->size();
        // A short write is how a full disk first shows; writing the rest gets the reason.
        for (qint64 done = 0; done < line.size();) {
            const qint64 n = file->write(line.constData() + done, line.size() - done);
            if (n <= 0) {
                reason = file->errorString();
                // A cut record would break every reader of the trace: what was written is taken back.
                file->resize(before);
                break;
            }
            done += n;
        }
    }
    if (reason.isEmpty())
        return;
    failedPath = path;
    const QByteArray message = "phmap: the statement trace " + QFile::encodeName(path) + " cannot be written ("
                               + reason.toLocal8Bit() + "); statements are no longer traced\n";
    std::fputs(message.constData(), stderr);
}

} // namespace phmap::data
