#pragma once
// Every statement record of the module's data layer, collected while the recorder lives, for the
// tests that check what the module sent and in which order. The PHMAP_SQL_TRACE file is switched
// off meanwhile; the previous receiver and setting are restored after. Header only: it needs the
// data layer, which an executable that links this must link too.
#include "platform/data/statement_trace.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace phmap::test {

class StatementRecorder {
public:
    StatementRecorder()
        : m_savedFile(qEnvironmentVariableIsSet("PHMAP_SQL_TRACE") ? std::optional(qgetenv("PHMAP_SQL_TRACE")) : std::nullopt)
    {
        qunsetenv("PHMAP_SQL_TRACE");
        m_previousSink = data::StatementTrace::setSink([this](const data::TraceEntry& entry) { m_trace.append(entry); });
    }
    ~StatementRecorder()
    {
        data::StatementTrace::setSink(m_previousSink);
        if (m_savedFile)
            qputenv("PHMAP_SQL_TRACE", *m_savedFile);
        else
            qunsetenv("PHMAP_SQL_TRACE");
    }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    /// The records since the recorder was made (or since clear()).
    const QList<data::TraceEntry>& trace() const { return m_trace; }
    /// The statements alone, of one connection.
    QStringList statements(const QString& connection) const
    {
        QStringList result;
        for (const data::TraceEntry& entry : m_trace)
            if (entry.connection == connection)
                result.append(entry.statement);
        return result;
    }
    void clear() { m_trace.clear(); }

private:
    QList<data::TraceEntry> m_trace;
    data::StatementTrace::Sink m_previousSink;
    std::optional<QByteArray> m_savedFile;
};

} // namespace phmap::test
