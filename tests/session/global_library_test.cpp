// The session module against the embedded server: the set-up of each opening, the company
// switch, the second connection, and the two shared lookups.
#include "session/global_library.h"

#include "platform/base/date_time.h"
#include "platform/base/error.h"
#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "session/log_writer.h"
#include "session/shared_lookups.h"
#include "tests/support/statement_recorder.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace phmap;

namespace {

// The statements as the recorder reports them, with the role's password already masked. The tests
// compare whole lists of these texts, so an extra, missing or reordered statement fails.
const QString SetRole = QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ***");
const QString SetNls = QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;");
const QString SetCompany = QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;");

// Every test gets its own database, recorder and library, with both connections still closed. A
// test first calls fill, changes whatever it wants to be different, and then opens the connection,
// which runs the set-up.
class GlobalLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.useAsRolePasswordSetting();
        // LogotipoEmpresa takes no argument and finds the session through this global pointer. The
        // fixture keeps the ownership; the pointer is cleared in TearDown, while the library still
        // exists, so it never outlives the object.
        Global_Library = library.get();
    }
    void TearDown() override { Global_Library = nullptr; }

    data::Connection& connection() { return *library->DBXConnection; }

    /// Fills the main connection as DBSyncXE does; `company` null leaves the entry out.
    void fill(const char* company, const std::optional<QString>& user = {}, const std::optional<QString>& password = {})
    {
        // User and password default to the test database's valid account, so a test names only the
        // part it wants to be wrong.
        connection().setDatabase(database.serverName());
        connection().setUserName(user.value_or(database.user().name));
        connection().setPassword(password.value_or(database.user().password));
        connection().setParam(QStringLiteral("DEFAULT COMPANY"), company ? QString::fromUtf8(company) : QString());
    }

    // Asks the server which company the given session has, rather than trusting what the client
    // sent. The value is read as a floating-point number because a company entry may have
    // decimals, as in 3,5.
    double currentCompany(data::Connection& on)
    {
        data::Query query(&on);
        query.setSql({QStringLiteral("SELECT ZUNTA.PKG_ZUNTA.GET_EMPRESA FROM DUAL")});
        query.open();
        return query.field(0).asFloat();
    }

    // Returns the message of an Error, or an empty text when the action succeeds. Exceptions of
    // other types pass through and fail the test.
    QString errorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Error& e) {
            return e.message();
        }
        return {};
    }

    test::TestDatabase database{test::DatabaseRecipe::companyLogos()};
    test::StatementRecorder recorder;
    // Declared last and therefore destroyed first, so the library's connections go away while the
    // database and the recorder are still there.
    std::unique_ptr<TGlobal_Library> library = std::make_unique<TGlobal_Library>();
};

TEST_F(GlobalLibraryTest, isCreatedClosedWithItsComponentsNamed)
{
    EXPECT_EQ(library->objectName(), QStringLiteral("Global_Library"));
    // Looking the connections up by name and comparing pointers proves both that they are children
    // of the library and that the public members point to those same objects.
    EXPECT_EQ(library->findChild<data::Connection*>(QStringLiteral("DBXConnection")), library->DBXConnection);
    EXPECT_EQ(library->findChild<data::Connection*>(QStringLiteral("SQLconectionThreads")), library->SQLconectionThreads);
    EXPECT_FALSE(library->DBXConnection->isOpen());
    EXPECT_FALSE(library->SQLconectionThreads->isOpen());
    EXPECT_EQ(library->DBXConnection->connectionName(), QStringLiteral("OracleConnection"));
    EXPECT_EQ(library->SQLconectionThreads->connectionName(), QStringLiteral("OracleConnection"));
    EXPECT_EQ(library->DBXConnection->param(QStringLiteral("DriverID")), QStringLiteral("Ora"));
    EXPECT_TRUE(library->DBXConnection->database().isEmpty());
    EXPECT_TRUE(library->DBXConnection->userName().isEmpty());
}

TEST_F(GlobalLibraryTest, eachOpeningSendsTheThreeSetUpStatementsInOrderWithTheRolePasswordMasked)
{
    const QString traceFile = QDir(database.folder()).filePath(QStringLiteral("trace.jsonl"));
    // Set before the opening, so that all three set-up statements reach the trace file.
    qputenv("PHMAP_SQL_TRACE", QFile::encodeName(traceFile));
    fill("12");
    connection().open();

    EXPECT_EQ(recorder.statements(QStringLiteral("DBXConnection")), QStringList({SetRole, SetNls, SetCompany}));
    ASSERT_EQ(recorder.trace().size(), 3);
    // Only the third statement carries a value: the text "12" from the connection's parameters has
    // become the number 12.0. The name is compared in small letters, so its case does not matter.
    const auto& binds = recorder.trace().at(2).binds;
    ASSERT_EQ(binds.size(), 1);
    EXPECT_EQ(binds.at(0).name.toLower(), QStringLiteral("empresa"));
    EXPECT_EQ(binds.at(0).type, data::ParamType::Float);
    EXPECT_EQ(binds.at(0).value.toDouble(), 12.0);
    EXPECT_TRUE(recorder.trace().at(0).binds.isEmpty());
    EXPECT_TRUE(recorder.trace().at(1).binds.isEmpty());

    QFile file(traceFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // One line for each set-up statement. The file is searched for the role's password and the
    // user's password, since masking in the recorder alone would not show what is written to disk.
    EXPECT_EQ(written.count('\n'), 3);
    EXPECT_TRUE(written.contains("IDENTIFIED BY ***"));
    EXPECT_FALSE(written.contains(database.rolePassword().toLatin1()));
    EXPECT_FALSE(written.contains(database.user().password.toLatin1()));

    // The role is enabled (the password went out unchanged) and the company is the session's.
    EXPECT_EQ(currentCompany(connection()), 12.0);
}

struct CompanyCase {
    const char* name;
    const char* entry;  ///< the "DEFAULT COMPANY" entry, nullptr for none
    double selected;
};

// The fixture is already an ordinary test class, so the parameter comes in through
// WithParamInterface as a second base.
class DefaultCompanyTest : public GlobalLibraryTest, public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(DefaultCompanyTest, selectsTheCompanyOfTheEntry)
{
    fill(GetParam().entry);
    connection().open();
    EXPECT_EQ(currentCompany(connection()), GetParam().selected);
}

// The comma is the decimal separator: "3,5" selects 3.5, while "3.5" is no number and selects 0.
// Letters, an empty entry and a missing one also end at company 0, and none of them makes the
// opening fail.
INSTANTIATE_TEST_SUITE_P(
    Entries, DefaultCompanyTest,
    ::testing::Values(CompanyCase{"twelve", "12", 12},
                      CompanyCase{"localeDecimalComma", "3,5", 3.5},
                      CompanyCase{"letters", "ABC", 0},
                      CompanyCase{"empty", "", 0},
                      CompanyCase{"missing", nullptr, 0},
                      CompanyCase{"fullStopIsNotTheDecimalSeparator", "3.5", 0}),
    [](const ::testing::TestParamInfo<CompanyCase>& info) { return std::string(info.param.name); });

TEST_F(GlobalLibraryTest, setEmpresaSwitchesTheCompanyAndItsLogo)
{
    fill("12");
    connection().open();
    auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->pixelColor(3, 3), QColor(Qt::red));

    // Drops the statements of the opening and of the first logo lookup, so that the next
    // comparison sees only what SetEmpresa sends: the company statement, without repeating the
    // role or the national settings.
    recorder.clear();
    library->SetEmpresa(13);
    EXPECT_EQ(recorder.statements(QStringLiteral("DBXConnection")), QStringList({SetCompany}));
    EXPECT_EQ(currentCompany(connection()), 13.0);
    // The logo is looked up again on the same open connection. Blue instead of red shows that it
    // follows the session's current company and is not kept from the first call.
    logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(16, 8));
    EXPECT_EQ(logo->pixelColor(3, 3), QColor(Qt::blue));
}

TEST_F(GlobalLibraryTest, setEmpresaOnAClosedConnectionRaises)
{
    EXPECT_THROW(library->SetEmpresa(12), Error);
}

struct LogoCase {
    const char* name;
    const char* company;
};

// Three different reasons for having no logo lead to the same quiet result: no row for the
// company, a row whose logo is null, and a stored picture that is not a bitmap. A failing
// statement is different and raises, as the next test shows.
class NoLogoTest : public GlobalLibraryTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(NoLogoTest, givesNoLogoAndRaisesNothing)
{
    fill(GetParam().company);
    connection().open();
    std::optional<QImage> logo;
    EXPECT_NO_THROW(logo = LogotipoEmpresa());
    EXPECT_FALSE(logo.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Companies, NoLogoTest,
    ::testing::Values(LogoCase{"noCompanyRow", "99"}, LogoCase{"nullLogo", "15"}, LogoCase{"pngPicture", "14"}),
    [](const ::testing::TestParamInfo<LogoCase>& info) { return std::string(info.param.name); });

TEST_F(GlobalLibraryTest, aFailingLogoStatementRaisesTheServersError)
{
    // The opening must come before the fault is set. The count starts at the call to
    // failStatement, so 1 means the next statement, here the logo query; set earlier, it would hit
    // the role statement of the set-up.
    fill("12");
    connection().open();
    // The connection lost in the middle of the lookup: an error, not "no logo".
    database.failStatement(1);
    try {
        LogotipoEmpresa();
        // A non-fatal failure, unlike FAIL, which would return here and skip the check after the
        // block.
        ADD_FAILURE() << "the failing statement was swallowed";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 3113);
    }
    // The fault is spent: the next reading finds the logo again.
    EXPECT_TRUE(LogotipoEmpresa().has_value());
}

TEST_F(GlobalLibraryTest, theLogoLookupWithoutASessionRaises)
{
    Global_Library = nullptr;
    EXPECT_THROW(LogotipoEmpresa(), Error);
}

// The clock is fixed to a moment without milliseconds, because Oracle's SYSDATE carries whole
// seconds and the comparison is exact. The record is cleared after the opening so that only the
// clock query remains in it.
TEST_F(GlobalLibraryTest, readsTheServerClockToTheSecond)
{
    fill("12");
    connection().open();
    const QDateTime pinned(QDate(2025, 3, 3), QTime(14, 5, 30));
    database.pinClock(pinned);
    recorder.clear();

    const DateTimeValue now = DataHoraServidor();
    EXPECT_EQ(fromDateTimeValue(now), pinned);
    EXPECT_EQ(recorder.statements(QStringLiteral("DBXConnection")),
              QStringList({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")}));
}

// Two situations in one test: first the connection has never been opened, then it is open and the
// statement itself fails. Neither may return a date value that a caller could take for the
// server's time.
TEST_F(GlobalLibraryTest, theServerClockRaisesTheDatabaseError)
{
    EXPECT_THROW(DataHoraServidor(), Error) << "closed connection";
    fill("12");
    connection().open();
    database.failStatement(1, 3113);
    try {
        DataHoraServidor();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 3113);
    }
}

// The logon succeeds and the server then rejects the role, so the failure comes from the first
// set-up statement. The two later statements must not be sent, and the rejected password must
// appear neither in the error nor in the trace.
TEST_F(GlobalLibraryTest, aWrongRolePasswordEndsTheOpeningAfterTheFirstStatement)
{
    qputenv("PHMAP_ROLE_PASSWORD", "WRONGROLE1");
    fill("12");
    try {
        connection().open();
        FAIL() << "the set-up succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1979);
        EXPECT_FALSE(e.message().contains(QStringLiteral("WRONGROLE1"))) << e.what();
    }
    // The connection stays open because the server had already accepted the logon. This differs
    // from a role setting that cannot be read at all, where RoleSettingFaultTest expects it to be
    // closed.
    EXPECT_TRUE(connection().isOpen());
    EXPECT_EQ(recorder.statements(QStringLiteral("DBXConnection")), QStringList({SetRole}));
    for (const data::TraceEntry& entry : recorder.trace())
        EXPECT_FALSE(entry.error.value_or(QString()).contains(QStringLiteral("WRONGROLE1")));
}

TEST_F(GlobalLibraryTest, aFailingSecondStepLeavesTheRoleInEffectAndSkipsTheCompany)
{
    fill("12");
    // Set before the opening, so the count covers the set-up itself: statement 1 enables the role,
    // and statement 2, the national settings, fails. The company statement would have been the
    // third and is never sent.
    database.failStatement(2, 3113);
    try {
        connection().open();
        FAIL() << "the set-up succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 3113);
    }
    EXPECT_TRUE(connection().isOpen());
    EXPECT_EQ(recorder.statements(QStringLiteral("DBXConnection")), QStringList({SetRole, SetNls}));
    // With the role, the company table is reachable; no company was selected.
    data::Query query(&connection());
    // The count is used only as proof of access: the query can open only if the role from the
    // first statement is still in effect after the second one failed.
    query.setSql({QStringLiteral("SELECT COUNT(*) FROM ZUNTA_FIS.EMPRESA")});
    EXPECT_NO_THROW(query.open());
}

struct SettingCase {
    const char* name;
    const char* environment;  ///< PHMAP_ROLE_PASSWORD; nullptr unset
    // A folder cannot be read as a settings file, which gives a reading error without needing
    // special file permissions.
    bool configIsAFolder;     ///< PHMAP_CONFIG names a folder; otherwise unset
    const char* errorPart;
};

class RoleSettingFaultTest : public GlobalLibraryTest, public ::testing::WithParamInterface<SettingCase> {};

// The setting is found to be unusable before anything is sent, hence the empty trace. The
// connection must then be closed: if it stayed open, the second call to open could not be relied
// on to run the set-up again, and the session would lack its role.
TEST_P(RoleSettingFaultTest, opensNoConnectionAndTheRetryRunsTheWholeSetUp)
{
    const SettingCase& c = GetParam();
    // These changes come after SetUp, which had arranged a valid setting. The variable is removed
    // for the null cases, so that the good password cannot hide the fault being tested.
    if (c.environment)
        qputenv("PHMAP_ROLE_PASSWORD", c.environment);
    else
        qunsetenv("PHMAP_ROLE_PASSWORD");
    if (c.configIsAFolder)
        qputenv("PHMAP_CONFIG", QFile::encodeName(database.folder()));
    fill("12");
    const QString error = errorOf([&] { connection().open(); });
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
    EXPECT_TRUE(recorder.trace().isEmpty());
    EXPECT_FALSE(connection().isOpen()) << "a session without its role was left open";

    // Once the setting is right, the next opening is a whole one: role, national settings, company.
    qunsetenv("PHMAP_CONFIG");
    qputenv("PHMAP_ROLE_PASSWORD", database.rolePassword().toUtf8());
    connection().open();
    EXPECT_EQ(recorder.statements(QStringLiteral("DBXConnection")), QStringList({SetRole, SetNls, SetCompany}));
    EXPECT_EQ(currentCompany(connection()), 12.0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RoleSettingFaultTest,
    ::testing::Values(SettingCase{"malformed", "not upper", false, "malformed"},
                      SettingCase{"unreadableFile", nullptr, true, "Cannot read the settings file"},
                      SettingCase{"none", nullptr, false, "No role password setting"}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// A wrong password and an unknown user must give the same code, 1017. In both cases the session
// never comes into being, so no set-up statement is recorded, not even a failed one.
TEST_F(GlobalLibraryTest, aRefusedLogonLeavesTheConnectionClosedAndHidesThePassword)
{
    fill("12", database.user().name, QStringLiteral("Errada77"));
    try {
        connection().open();
        FAIL() << "logged on";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1017);
        EXPECT_FALSE(e.message().contains(QStringLiteral("Errada77"))) << e.what();
    }
    EXPECT_FALSE(connection().isOpen());

    fill("12", QStringLiteral("NOBODY"));
    try {
        connection().open();
        FAIL() << "logged on";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1017);
    }
    EXPECT_TRUE(recorder.trace().isEmpty());
}

TEST_F(GlobalLibraryTest, theSecondConnectionCopiesTheMainParametersAndRunsNoSetUpOfItsOwn)
{
    fill("12");
    data::Connection& threads = *library->SQLconectionThreads;
    // A parameter the main connection lacks. It has to be gone after the opening, which shows that
    // the main connection's parameters replace the existing list instead of being merged into it.
    threads.setParam(QStringLiteral("Placeholder"), QStringLiteral("1"));
    threads.open();

    // The main connection is filled but never opened here, so copying depends on its parameters
    // alone. The copy adds exactly one entry of its own, EnableBCD=False, at the end.
    QStringList expected = connection().params();
    expected.append(QStringLiteral("EnableBCD=False"));
    EXPECT_EQ(threads.params(), expected);
    EXPECT_TRUE(recorder.trace().isEmpty()) << "the second connection has no after-connect handler";

    // Its set-up reads its own company entry.
    threads.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("13"));
    // The handler is called by hand because opening this connection does not run it. Company 13
    // differs from the main connection's 12, so the result shows whose entry was read.
    library->SQLconectionThreadsAfterConnect(threads);
    EXPECT_EQ(recorder.statements(QStringLiteral("SQLconectionThreads")), QStringList({SetRole, SetNls, SetCompany}));
    EXPECT_EQ(currentCompany(threads), 13.0);
}

TEST_F(GlobalLibraryTest, saveLogWritesThroughTheLogWriter)
{
    LogWriter::setExecutableFolder(database.folder());
    library->SaveLog(QStringLiteral("INICIO DO PROCESSO"), QStringLiteral("Caixa"));
    // The folder is shared by the whole process, so it is reset before the first assertion that
    // could end the test.
    LogWriter::setExecutableFolder({});
    const QDir logs(QDir(database.folder()).filePath(QStringLiteral("LogPDV")));
    const QStringList files = logs.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Caixa")));
    QFile file(logs.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text is written unchanged and ended with a carriage return and a line feed. The second
    // argument, Caixa, appears at the start of the file name and not in the content.
    EXPECT_EQ(file.readAll(), QByteArray("INICIO DO PROCESSO\r\n"));
}

} // namespace
