// Connection: the ordered parameter list, the order of hooks around the logon, and which failures
// leave it open or closed. The password must not surface in any error.
#include "platform/data/connection.h"

#include "fake_session.h"
#include "platform/base/error.h"
#include "platform/data/oracle_backend.h"

#include <QSignalSpy>
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace phmap::data;
using namespace phmap::data::testing;

namespace {

TEST(ConnectionParams, keepOrderFoldCaseAndDropEmptyValues)
{
    // setParams() lays down the first entry and the later setters append to it, so the list below
    // is in the order of the calls.
    Connection c(QStringLiteral("OracleConnection"));
    c.setParams({QStringLiteral("DriverID=Ora")});
    c.setDatabase(QStringLiteral("standin:demo.db"));
    c.setUserName(QStringLiteral("OPERADOR"));
    c.setPassword(QStringLiteral("pw"));
    c.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("12"));
    // The name matches whatever its case. The entry keeps second place and the list then shows the
    // name as spelled here, in lower case.
    c.setParam(QStringLiteral("database"), QStringLiteral("standin:other.db"));  // replaced in place
    EXPECT_EQ(c.params(), (QStringList{"DriverID=Ora", "database=standin:other.db", "User_Name=OPERADOR",
                                       "Password=pw", "DEFAULT COMPANY=12"}));
    EXPECT_EQ(c.param(QStringLiteral("default company")), QStringLiteral("12"));
    EXPECT_EQ(c.database(), QStringLiteral("standin:other.db"));
    // A name that was never set reads as an empty string, not as an error.
    EXPECT_EQ(c.param(QStringLiteral("EnableBCD")), QString());
    // An empty value removes the entry, which takes the list from five entries to four.
    c.setParam(QStringLiteral("DEFAULT COMPANY"), QString());
    EXPECT_EQ(c.params().size(), 4);
    c.setParam(QStringLiteral("Formula"), QStringLiteral("a=b"));  // only the first '=' separates
    EXPECT_EQ(c.param(QStringLiteral("FORMULA")), QStringLiteral("a=b"));
}

// The server is declared before the connection, so its opener is installed first and it is
// destroyed last: a session still open when the connection goes away can still count itself in
// sessionsClosed.
class ConnectionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.setObjectName(QStringLiteral("DBXConnection"));
        // The "standin:" prefix sends the logon to the opener that FakeServer installed, so the
        // path needs no file behind it.
        connection.setDatabase(QStringLiteral("standin:/tmp/none.db"));
        connection.setUserName(server.user);
        connection.setPassword(server.password);
    }
    FakeServer server;
    Connection connection{QStringLiteral("OracleConnection")};
};

TEST_F(ConnectionFixture, hooksRunAroundTheLogonBeforeOpenReturns)
{
    QStringList order;
    connection.setBeforeConnect([&](Connection& c) {
        // arg() writes the bool as a number: "before:0" means still closed, "after:1" already
        // open.
        order << QStringLiteral("before:%1").arg(c.isOpen());
        // A before-connect handler may rewrite the parameters it logs on with.
        c.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
    });
    QObject::connect(&connection, &Connection::afterLogOn, [&] { order << QStringLiteral("logon"); });
    connection.setAfterConnect([&](Connection& c) {
        order << QStringLiteral("after:%1").arg(c.isOpen());
        // Runs while open() has not returned yet, which shows that the handler can already use the
        // new session.
        c.execute(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"), {});
    });
    connection.open();
    EXPECT_EQ(order, (QStringList{"before:0", "logon", "after:1"}));
    // The one call is the handler's statement; a logon goes through logOn(), which adds nothing to
    // calls.
    EXPECT_EQ(server.calls.size(), 1);
    EXPECT_EQ(connection.param(QStringLiteral("enablebcd")), QStringLiteral("False"));
    connection.open();  // already open: no second logon, no second set-up
    EXPECT_EQ(server.sessionsOpened, 1);
    EXPECT_EQ(order.size(), 3);
}

TEST_F(ConnectionFixture, failingAfterConnectPropagatesAndLeavesTheConnectionOpen)
{
    // The key is looked for inside the statement text, so "SET_NLS_PARAMETERS" gets through and
    // the later "SET ROLE" statement throws.
    server.failures.append({QStringLiteral("SET ROLE"), {1979, QStringLiteral("missing or invalid password for role 'ZUNTA_USER'")}});
    int stepsRun = 0;
    connection.setAfterConnect([&](Connection& c) {
        c.execute(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"), {});
        ++stepsRun;
        c.execute(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ROLEPW"), {});
        ++stepsRun;
    });
    try {
        connection.open();
        // FAIL() returns from the test at once, so an open() that does not throw cannot pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const phmap::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1979);
    }
    // The first statement passed and the second threw out of the handler, so the second increment
    // was not reached.
    EXPECT_EQ(stepsRun, 1);
    // The logon itself had succeeded, so the session stays usable and it is up to the caller to
    // close it.
    EXPECT_TRUE(connection.isOpen());
    EXPECT_NO_THROW(connection.execute(QStringLiteral("select 1 from dual"), {}));
    connection.close();
    EXPECT_EQ(server.sessionsClosed, 1);
}

TEST_F(ConnectionFixture, refusedLogonLeavesItClosedAndSkipsTheSetUp)
{
    bool setUpRan = false;
    connection.setAfterConnect([&](Connection&) { setUpRan = true; });
    // Differs from the server's password, so logOn() throws 1017 before it creates a session.
    connection.setPassword(QStringLiteral("errada-123"));
    try {
        connection.open();
        FAIL() << "no error";
    } catch (const phmap::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1017);
        EXPECT_FALSE(e.message().contains(QStringLiteral("errada-123")));
    }
    EXPECT_FALSE(connection.isOpen());
    EXPECT_FALSE(setUpRan);
    // A closed connection refuses the statement; execute() does not log on by itself.
    EXPECT_THROW(connection.execute(QStringLiteral("select 1 from dual"), {}), phmap::Error);
}

TEST_F(ConnectionFixture, passwordQuotedByTheServerIsRemovedFromTheError)
{
    // The opener is static, shared by all connections. This one displaces the opener FakeServer
    // installed, and ~FakeServer() then puts back the one from before the fixture, so the lambda
    // does not outlast the test.
    Connection::setStandinOpener([](const QString&, const QString& user, const QString& password)
                                     -> std::unique_ptr<phmap::standin::Session> {
        // Puts the password into the error text on purpose; open() has to pass the error on with
        // the same code but with "***" in the password's place.
        throw phmap::DatabaseError(1017, QStringLiteral("logon of %1/%2 denied").arg(user, password));
    });
    try {
        connection.open();
        FAIL() << "no error";
    } catch (const phmap::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1017);
        EXPECT_FALSE(e.message().contains(server.password)) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("OPERADOR/***"))) << e.what();
    }
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(ConnectionFixture, closeEndsTheServerSessionAndOpenStartsANewOne)
{
    QSignalSpy closed(&connection, &Connection::afterDisconnect);
    connection.open();
    connection.close();
    // The second close finds nothing to end: no second signal, and sessionsClosed stays at 1.
    connection.close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(server.sessionsClosed, 1);
    connection.open();
    // Reopening logs on again instead of reviving the old session, hence a second session on the
    // server.
    EXPECT_EQ(server.sessionsOpened, 2);
}

TEST(ConnectionOracle, missingDriverIsAClearErrorAndTheConnectionStaysClosed)
{
    // The error can be provoked only where the QOCI driver is absent; elsewhere the test is
    // skipped.
    if (OracleBackend::isDriverAvailable())
        GTEST_SKIP() << "the QOCI driver is installed here";
    Connection c(QStringLiteral("OracleConnection"));
    // Without the "standin:" prefix the name goes to the Oracle driver, not to the embedded-server
    // opener.
    c.setDatabase(QStringLiteral("ORCL"));
    c.setUserName(QStringLiteral("U"));
    c.setPassword(QStringLiteral("segredo-oracle"));
    try {
        c.open();
        FAIL() << "no error";
    } catch (const phmap::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("QOCI"))) << e.what();
        EXPECT_FALSE(e.message().contains(QStringLiteral("segredo-oracle")));
    }
    EXPECT_FALSE(c.isOpen());
}

} // namespace
