#pragma once
// A small embedded-server database for the session and module tests, built in a temporary folder:
// the role ZUNTA_USER, the user ZUNTA (password "Segredo42") with companies 12 and 13 granted,
// and company rows whose logos are the cases the logo lookup meets: 12 a red bitmap file, 13 a
// blue one, 14 a PNG picture, 15 no logo (null). Company 99 has no row.
//
// While it lives, the role password setting comes from PHMAP_ROLE_PASSWORD (PHMAP_CONFIG unset)
// and every statement record of the data layer is collected in trace(); both are restored after.
#include "platform/data/statement_trace.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace phmap::test {

class StandinDatabase {
public:
    static const QString RolePassword;  ///< of the test database only
    static const QString User;
    static const QString Password;

    StandinDatabase();
    ~StandinDatabase();
    StandinDatabase(const StandinDatabase&) = delete;
    StandinDatabase& operator=(const StandinDatabase&) = delete;

    QString path() const { return m_path; }
    QString serverName() const { return QStringLiteral("standin:") + m_path; }
    QString folder() const { return m_dir.path(); }

    /// A connection parameter block for this database with the given company line (none when
    /// `companyLine` is null), lines ended by CR LF.
    QByteArray block(const char* companyLine) const;

    /// Bitmap file bytes of a 16 by 8 picture in one colour.
    static QByteArray bitmapFile(const QColor& colour);

    /// The records of the statements sent since the database was made (or since clearTrace()).
    const QList<data::TraceEntry>& trace() const { return m_trace; }
    /// The statements alone, of one connection.
    QStringList statements(const QString& connection) const;
    void clearTrace() { m_trace.clear(); }

private:
    void addCompany(double code, const std::optional<QByteArray>& logo);

    QTemporaryDir m_dir;
    QString m_path;
    QList<data::TraceEntry> m_trace;
    data::StatementTrace::Sink m_previousSink;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_savedEnvironment;
};

} // namespace phmap::test
