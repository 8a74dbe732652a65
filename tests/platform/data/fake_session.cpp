/*
 * Plays the embedded database for the tests by taking over the opener through which Connection
 * gets its sessions. Constructing a FakeServer installs the opener; a logon that passes its check
 * yields a session that hands its statements back to the server, which records them and replies
 * from the scripted tables. A session holds a reference to its server, so it must be gone before
 * the server is.
 */
#include "fake_session.h"

#include "platform/base/error.h"

namespace phmap::data::testing {

namespace {

class FakeSession : public standin::Session {
public:
    explicit FakeSession(FakeServer& server) : m_server(server) {}
    // Counting in the destructor lets a test see that a connection really let go of its session.
    ~FakeSession() override { ++m_server.sessionsClosed; }
    standin::Result execute(const QString& statement, const QList<standin::Bind>& binds) override
    {
        return m_server.answer(statement, binds);
    }

private:
    FakeServer& m_server;
};

} // namespace

FakeServer::FakeServer()
{
    // The lambda captures this, so the destructor has to put the previous opener back before the
    // object disappears.
    m_previous = Connection::setStandinOpener([this](const QString& path, const QString& u, const QString& p) {
        return logOn(path, u, p);
    });
}

FakeServer::~FakeServer() { Connection::setStandinOpener(std::move(m_previous)); }

std::unique_ptr<standin::Session> FakeServer::logOn(const QString&, const QString& u, const QString& p)
{
    // The user name ignores case, the password does not. A refused logon leaves sessionsOpened as
    // it was.
    if (u.compare(user, Qt::CaseInsensitive) != 0 || p != password)
        throw DatabaseError(1017, QStringLiteral("invalid username/password; logon denied"));
    ++sessionsOpened;
    return std::make_unique<FakeSession>(*this);
}

standin::Result FakeServer::answer(const QString& statement, const QList<standin::Bind>& binds)
{
    // Recorded before the lookup, so a statement that fails is counted too. Failures are tried
    // before results, and within each list the first key found in the text, case included, wins.
    calls.append({statement, binds});
    for (const auto& [key, failure] : failures)
        if (statement.contains(key))
            throw DatabaseError(failure.code, failure.text);
    for (const auto& [key, result] : results)
        if (statement.contains(key))
            return result;
    return {};
}

standin::Column number(const QString& name, int precision, int scale)
{
    return {name, standin::ColumnKind::Number, precision, scale, 0};
}

standin::Column text(const QString& name, int size)
{
    return {name, standin::ColumnKind::Text, 0, -127, size};
}

standin::Column date(const QString& name)
{
    return {name, standin::ColumnKind::Date, 0, -127, 0};
}

} // namespace phmap::data::testing

#ifndef PHMAP_HAVE_STANDIN
// Until the embedded server is part of the build its session's destructor lives nowhere else.
phmap::standin::Session::~Session() = default;
#endif
