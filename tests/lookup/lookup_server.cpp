/*
 * Creates a database file with one user, points a connection at it and logs on, then runs
 * parameterised statements over that connection. The file and its user must exist before the
 * connection opens, and the callback that enables the role has to be registered before the open as
 * well.
 */
#include "lookup_server.h"

#include "platform/data/query.h"
#include "platform/standin/database.h"

namespace phmap::test {

namespace {
const QString kUser = QStringLiteral("OPERADOR");
const QString kPassword = QStringLiteral("Senha-Do-Teste-1");
const QString kRolePassword = QStringLiteral("ROLELOOKUP0123456789");
} // namespace

LookupServer::LookupServer()
{
    m_path = m_dir.filePath(QStringLiteral("lookup.db"));
    standin::Database::create(m_path, kRolePassword);
    standin::Database::addUser(m_path, kUser, kPassword, {1});
    m_connection.setObjectName(QStringLiteral("DBXConnection"));
    m_connection.setDatabase(QStringLiteral("standin:") + m_path);
    m_connection.setUserName(kUser);
    m_connection.setPassword(kPassword);
    m_connection.setAfterConnect([](data::Connection& c) {
        data::Query role(&c);
        role.setSql({QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + kRolePassword});
        role.execute();
    });
    m_connection.open();
}

LookupServer::~LookupServer() = default;

void LookupServer::execute(const QString& statement, const QVariantList& values)
{
    data::Query query(&m_connection);
    query.setSql({statement});
    for (int i = 0; i < values.size(); ++i) {
        // The list counts from 0 and the parameters from 1, so values[0] is bound as P1.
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
