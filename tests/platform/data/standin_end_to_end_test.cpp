// The data layer against the real embedded server: logon, the session set-up run from the
// after-connect hook, typed binds that the server's own functions read back, the type mapping of
// real columns, and the trace of a session whose role password is wrong.
#ifdef PHMAP_HAVE_STANDIN

#include "platform/base/error.h"
#include "platform/data/query.h"
#include "platform/data/statement_trace.h"
#include "tests/support/test_database.h"

#include "qt_print.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace phmap::data;

namespace {

// The recipe creates the user with these values and SetUp() logs on with them, so a test makes a
// logon or role fail by changing just the connection's side.
const QString kUser = QStringLiteral("OPERADOR");
const QString kPassword = QStringLiteral("Senha-Do-Operador-1");
const QString kRolePassword = QStringLiteral("ROLE0123456789ABCDEFGHIJKLMNO");

// The session set-up the session module runs after each logon, with the role password it is given.
void setUpSession(Connection& c, const QString& rolePassword)
{
    // A failing statement throws and the ones after it do not run. With a wrong role password,
    // neither the NLS call nor the company call is reached.
    Query q(&c);
    q.setSql({QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + rolePassword});
    q.execute();
    q.setSql({QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;")});
    q.execute();
    q.setSql({QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;")});
    // The parameter list holds text, so "12" becomes 12.0 here. Text that is not a number would
    // become 0 without an error.
    q.setFloat(QStringLiteral("empresa"), c.param(QStringLiteral("DEFAULT COMPANY")).toDouble());
    q.execute();
}

// Each test gets a fresh database, so a pinned clock or an injected fault does not carry over to
// the next one.
class StandinEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.setObjectName(QStringLiteral("DBXConnection"));
        connection.setParam(QStringLiteral("DriverID"), QStringLiteral("Ora"));
        connection.setDatabase(database.serverName());
        connection.setUserName(kUser);
        connection.setPassword(kPassword);
        connection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("12"));
        // The lambda captures the fixture and reads rolePassword when the connection opens, not
        // now. A test can therefore still change the password after SetUp().
        connection.setAfterConnect([this](Connection& c) { setUpSession(c, rolePassword); });
    }

    // Static because it feeds the member initializer of database. The user is granted company 12
    // and no other, which the permission test relies on.
    static phmap::test::DatabaseRecipe recipe()
    {
        phmap::test::DatabaseRecipe r;
        r.rolePassword = kRolePassword;
        r.users = {{kUser, kPassword, {12}}};
        return r;
    }

    // Declared before the connection, so the connection is destroyed first, while its database
    // still exists.
    phmap::test::TestDatabase database{recipe()};
    QString rolePassword = kRolePassword;
    Connection connection{QStringLiteral("OracleConnection")};
};

TEST_F(StandinEndToEnd, sessionSetUpSelectsTheCompanyOfTheParameterList)
{
    connection.open();
    Query q(&connection);
    q.setSql({"SELECT ZUNTA.PKG_ZUNTA.GET_EMPRESA AS EMPRESA FROM DUAL"});
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // The field is found as "empresa" although the column is named EMPRESA, so the lookup ignores
    // case.
    EXPECT_EQ(q.fieldByName(QStringLiteral("empresa")).dataType(), FieldType::Float);  // computed number
    EXPECT_EQ(q.fieldByName(QStringLiteral("EMPRESA")).asFloat(), 12.0);
}

TEST_F(StandinEndToEnd, floatBindReachesAServerFunctionAcrossReopens)
{
    connection.open();
    Query q(&connection);
    q.setSql({"SELECT ZUNTA.PERMISSAO_EMPRESA(:codigo_empresa) AS PERMITIDA FROM DUAL"});
    ClientDataset cds;
    cds.setProvider(&q);
    QList<double> seen;
    // Company 12 is granted and 13 is not, which gives 1, 0, 1. Going back to 12 shows that the
    // third answer was fetched again and not left over from the second.
    for (double company : {12.0, 13.0, 12.0}) {
        cds.close();
        q.setFloat(QStringLiteral("CODIGO_EMPRESA"), company);
        cds.open();
        seen << cds.fieldByName(QStringLiteral("PERMITIDA")).asFloat();
    }
    EXPECT_EQ(seen, (QList<double>{1, 0, 1}));
}

TEST_F(StandinEndToEnd, integerTextAndDateBindsAsTheServerReadsThem)
{
    // SYSDATE must be fixed for the exact results below: the difference in days and the value of
    // AGORA both depend on it.
    database.pinClock(QDateTime(QDate(2025, 3, 3), QTime(18, 0)));
    connection.open();
    Query q(&connection);
    q.setSql({"SELECT DECODE(:SITUACAO, 0, 'Conforme', 1, 'Não Conforme', 'Todas') AS SITUACAO,",
              "       NVL(:texto, 'vazio') AS TEXTO,",
              "       ZUNTA.DIFERENCA_DATA_HORA(SYSDATE, :data_abate) AS DIAS,",
              "       SYSDATE AS AGORA",
              "  FROM DUAL"});
    // The bind names differ in case from the placeholders on purpose: situacao against :SITUACAO,
    // TEXTO against :texto.
    q.setInteger(QStringLiteral("situacao"), 1);
    q.setText(QStringLiteral("TEXTO"), QString());  // the server's empty string is NULL
    q.setDate(QStringLiteral("DATA_ABATE"), QDate(2025, 3, 2));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("SITUACAO")).asString(), QStringLiteral("Não Conforme"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("vazio"));
    // From midnight on 2 March to 18:00 on 3 March is 42 hours, and 42 / 24 = 1.75 days. A date
    // bind carrying any other time of day would change the fraction.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("DIAS")).asFloat(), 1.75);
    EXPECT_EQ(q.fieldByName(QStringLiteral("AGORA")).dataType(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName(QStringLiteral("AGORA")).asQDateTime(), QDateTime(QDate(2025, 3, 3), QTime(18, 0)));
}

TEST_F(StandinEndToEnd, realColumnsAreMappedByTheirDeclaredTypes)
{
    connection.open();
    Query q(&connection);
    q.setSql({"SELECT I.VALOR_PH, I.RESULTADO_CLASSIFICACAO, H.DATA_ABATE",
              "  FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H",
              " WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA"});
    q.open();
    // With no rows there are no values to judge by, so the types below can come only from the
    // column descriptions. The fields must exist on an empty result too.
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR_PH")).dataType(), FieldType::Float);
    EXPECT_EQ(q.fieldByName(QStringLiteral("RESULTADO_CLASSIFICACAO")).dataType(), FieldType::String);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_ABATE")).dataType(), FieldType::DateTime);
}

TEST_F(StandinEndToEnd, wholeNumbersOfThirtyEightDigitsArriveExact)
{
    connection.open();
    Query q(&connection);
    // B and C are 2^53 + 1, the first whole number a double cannot hold; it would round to
    // 9007199254740992. C and D are sums, so the server's arithmetic has to be exact as well as
    // the transfer.
    q.setSql({"SELECT 99999999999999999999999999999999999999 A, 9007199254740993 B, 9007199254740992 + 1 C,",
              "       12345678901234567890123456789 + 1 D, 2.5 E FROM DUAL"});
    q.open();
    // Thirty-eight digits do not fit a 64-bit integer, which ends at 19, so the value is compared
    // as text.
    EXPECT_EQ(q.fieldByName(QStringLiteral("A")).asString(), QStringLiteral("99999999999999999999999999999999999999"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("B")).asInteger(), 9007199254740993LL);
    EXPECT_EQ(q.fieldByName(QStringLiteral("C")).asString(), QStringLiteral("9007199254740993"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("D")).asString(), QStringLiteral("12345678901234567890123456790"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("E")).asFloat(), 2.5);
}

TEST_F(StandinEndToEnd, wrongPasswordLeavesTheConnectionClosed)
{
    connection.setPassword(QStringLiteral("errada"));
    try {
        connection.open();
        FAIL() << "no error";
    } catch (const phmap::DatabaseError& e) {
        // 1017 is the server's code for a refused logon. The role failure tested further down has
        // code 1979, so the two cannot be confused.
        EXPECT_EQ(e.code(), 1017);
    }
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(StandinEndToEnd, missingDatabaseFileIsAnErrorAndIsNotCreated)
{
    const QString missing = database.filePath(QStringLiteral("nada.db"));
    connection.setDatabase(QStringLiteral("standin:") + missing);
    // The general Error is expected here, not DatabaseError: a file that is not there need not
    // produce a server error code.
    EXPECT_THROW(connection.open(), phmap::Error);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(StandinEndToEnd, wrongRolePasswordFailsTheSetUpKeepsTheSessionAndTracesNoSecret)
{
    const QString tracePath = database.filePath(QStringLiteral("trace.jsonl"));
    // Set before open(), so that the statements of the after-connect hook are traced too.
    qputenv("PHMAP_SQL_TRACE", tracePath.toLocal8Bit());
    rolePassword = QStringLiteral("WRONGROLE0123456789ABCDEFGHIJ");
    try {
        connection.open();
        FAIL() << "no error";
    } catch (const phmap::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1979);
        EXPECT_FALSE(e.message().contains(rolePassword));
    }
    qunsetenv("PHMAP_SQL_TRACE");
    // The logon itself succeeded and only the hook failed, so the session stays open, unlike after
    // a wrong user password.
    EXPECT_TRUE(connection.isOpen());
    // The role was not enabled, so the schema stays out of reach.
    Query q(&connection);
    q.setSql({"SELECT DESCRICAO FROM ZUNTA_PCP.LINHA_PRODUCAO"});
    try {
        q.open();
        FAIL() << "no error";
    } catch (const phmap::DatabaseError& e) {
        // A schema without privileges is reported as a table that does not exist, code 942, and
        // not as a refused access.
        EXPECT_EQ(e.code(), 942);
    }

    QFile trace(tracePath);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray all = trace.readAll();
    // This shows that the SET ROLE statement did reach the file; without it, an empty trace would
    // pass the checks for secrets below.
    EXPECT_TRUE(all.contains("IDENTIFIED BY ***"));
    EXPECT_FALSE(all.contains(rolePassword.toUtf8()));
    EXPECT_FALSE(all.contains(kRolePassword.toUtf8()));
    EXPECT_FALSE(all.contains(kPassword.toUtf8()));
}

TEST_F(StandinEndToEnd, injectedFaultFailsOneStatementOnly)
{
    connection.open();
    // Armed after open(), so the three set-up statements have already run and the next statement
    // is the SELECT.
    database.failStatement(1);
    Query q(&connection);
    q.setSql({"SELECT 1 AS UM FROM DUAL"});
    EXPECT_THROW(q.open(), phmap::DatabaseError);
    // The failed open() leaves the query inactive but keeps its SQL, so the second open() works
    // without setting it again.
    EXPECT_FALSE(q.isActive());
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("UM")).asInteger(), 1);
}

} // namespace

#endif
