#pragma once
// A connection of the module's data layer on a test database, for tests that work below the
// session module: logged on as the database's first user, with the role enabled after logon as
// the session module enables it. Header only: it needs the data layer, which an executable that
// includes this must link too.
#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "tests/support/test_database.h"

#include <QVariantList>
#include <memory>

namespace phmap::test {

/// Open, named as the module names its main connection.
inline std::unique_ptr<data::Connection> openConnection(const TestDatabase& database)
{
    auto connection = std::make_unique<data::Connection>(QStringLiteral("OracleConnection"));
    connection->setObjectName(QStringLiteral("DBXConnection"));
    connection->setDatabase(database.serverName());
    connection->setUserName(database.user().name);
    connection->setPassword(database.user().password);
    connection->setAfterConnect([role = database.rolePassword()](data::Connection& c) {
        data::Query setRole(&c);
        setRole.setSql({QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + role});
        setRole.execute();
    });
    connection->open();
    return connection;
}

/// Runs one statement with positional values bound as :P1, :P2, ... (double, QString or null).
inline void execute(data::Connection& connection, const QString& statement, const QVariantList& values = {})
{
    data::Query query(&connection);
    query.setSql({statement});
    for (int i = 0; i < values.size(); ++i) {
        const QString name = QStringLiteral("P%1").arg(i + 1);
        if (values[i].isNull())
            query.setNull(name);
        else if (values[i].typeId() == QMetaType::QString)
            query.setText(name, values[i].toString());
        else
            query.setFloat(name, values[i].toDouble());
    }
    query.execute();
}

} // namespace phmap::test
