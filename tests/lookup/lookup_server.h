#pragma once
// A small embedded server database for the lookup dialogs' tests: a fresh file in a temporary
// folder, one user with the role, and a connection that enables the role after logon, as the
// session module does. Rows are added with plain INSERT statements through the data layer.
#include "platform/data/connection.h"

#include <QTemporaryDir>
#include <QVariantList>

namespace phmap::test {

class LookupServer {
public:
    LookupServer();
    ~LookupServer();

    data::Connection& connection() { return m_connection; }
    QString path() const { return m_path; }

    /// Runs one statement with positional values bound as :1, :2, ... (double, QString or null).
    void execute(const QString& statement, const QVariantList& values = {});

private:
    QTemporaryDir m_dir;
    QString m_path;
    data::Connection m_connection{QStringLiteral("OracleConnection")};
};

} // namespace phmap::test
