#pragma once
// The statement trace: one record per statement a connection sends, for finding out what the
// module asked the server and how long it took. When the environment variable PHMAP_SQL_TRACE
// names a file, each record is appended to it as one JSON line:
//   {"connection":"DBXConnection","statement":"...","binds":[{"name":"empresa","type":"float",
//    "value":12}],"rows":0,"ms":0.4,"error":null}
// A sink installed with setSink() receives every record as well (tests, tools).
//
// Secrets never reach a record: the word after IDENTIFIED BY (the role password of SET ROLE, a
// user's password) is replaced by "***" in the statement and in the error text, and the
// connection's password is never part of a statement. Everything here runs on the caller's
// thread; the sink is process-wide.
#include "platform/data/connection.h"

#include <QString>
#include <functional>
#include <optional>

namespace phmap::data {

struct TraceEntry {
    QString connection;           ///< object name of the connection (its connection name if unset)
    QString statement;            ///< as sent, secrets masked
    QList<BoundParam> binds;
    qint64 rows = 0;              ///< rows fetched
    double milliseconds = 0;
    std::optional<QString> error; ///< the failure's text, secrets masked
};

class StatementTrace {
public:
    using Sink = std::function<void(const TraceEntry&)>;

    /// Installs a process-wide receiver of every record; returns the previous one. Pass {} to remove.
    static Sink setSink(Sink sink);

    /// Masks the record's secrets, hands it to the sink and appends it to the PHMAP_SQL_TRACE file
    /// when that is set. Tracing never breaks a statement: when the file cannot be opened or a
    /// record cannot be written whole (a full disk), the partial record is taken back, one line on
    /// stderr names the file and the reason, and that file is not written again in this process.
    static void record(TraceEntry entry);

    /// Appends one record line to a trace file, as record() does.
    static void appendToFile(const QString& path, const QByteArray& line);

    /// The record as one JSON line (no line break).
    static QByteArray toJsonLine(const TraceEntry& entry);

    /// `text` with the word after each IDENTIFIED BY (case-insensitive) replaced by "***".
    static QString maskSecrets(const QString& text);
    /// The words that maskSecrets() would hide, for removing them from other texts.
    static QStringList secretsIn(const QString& text);
};

} // namespace phmap::data
