// The module driven by phmap-host against the embedded server: what the host's calls send to the
// server (read from the statement trace the module's data layer writes), where the role password
// setting is found, and the errors the host sees.
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

// Both paths are string literals made from macros the build has to define. Tests that need a
// settings file beside the module or the host copy the binary from here into a temporary folder
// and run the copy.
const QString ModulePath = QStringLiteral(PHMAP_MODULE_PATH);
const QString HostPath = QStringLiteral(PHMAP_HOST_PATH);

// One line of the trace. Each bind is a JSON object, and companyBound() reads its "type" and
// "value" keys.
struct Statement {
    QString text;
    QJsonArray binds;
};

// Fixture for a run of the host in a child process. A test sets the protected members below to
// change the module path, the settings file or the trace target, then calls host(), which writes
// the connection file, builds the child's environment, waits for the end and parses what came
// back. The members keep their values between calls in one test, so a test that runs the host
// several times has to reset whatever it changed.
class ModuleHostTest : public ::testing::Test {
protected:
    // The database is a member, so it exists before this body runs. The child inherits the
    // environment of this process, and host() takes the role password out of it again only when a
    // test asks for that.
    ModuleHostTest() { database.useAsRolePasswordSetting(); }

    struct Result {
        // Stays -1 when the process crashed, so a crash cannot pass for the error exit code 1 that
        // the fault tests expect.
        int exitCode = -1;
        QString err;  ///< the "error: " lines phmap-host printed
        QString stderrText;  ///< everything the run wrote to stderr
        QList<Statement> statements;
        QByteArray traceText;
    };

    /// Runs phmap-host on `block` ("%s" is the server name) with the extra arguments; the module
    /// writes its statement trace to a file that is read back.
    Result host(QByteArray block, const QStringList& arguments = {}, const QString& hostProgram = HostPath)
    {
        // The block is taken by value, so replacing the placeholder leaves the caller's copy
        // alone. A block without "%s", such as one that names its own server, goes through
        // unchanged.
        block.replace("%s", database.serverName().toUtf8());
        const QString connection = QDir(work.path()).filePath(QStringLiteral("connection.txt"));
        const QString trace = QDir(work.path()).filePath(QStringLiteral("trace.jsonl"));
        // The trace of an earlier run in the same test has to go first. A run that fails before it
        // writes a trace would otherwise be credited with the old statements.
        QFile::remove(trace);
        QFile file(connection);
        // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and can only
        // stand in a void function.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(block);
        // Closing flushes the block to disk before the child opens the file.
        file.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PHMAP_SQL_TRACE"), traceFile.isEmpty() ? trace : traceFile);
        // With the variable gone, the module has to find the role password in a settings file.
        if (!rolePasswordInEnvironment)
            environment.remove(QStringLiteral("PHMAP_ROLE_PASSWORD"));
        environment.remove(QStringLiteral("PHMAP_CONFIG"));
        if (!configFile.isEmpty())
            environment.insert(QStringLiteral("PHMAP_CONFIG"), configFile);
        QProcess process;
        process.setProcessEnvironment(environment);
        // The extra arguments come after the two fixed ones, so "--company" options reach the host
        // in the order the test lists them.
        process.start(hostProgram, QStringList{QStringLiteral("--module"), module, QStringLiteral("--connection"), connection} + arguments);
        process.waitForFinished(120000);

        Result result;
        // A crash is reported through exitStatus(), and exitCode() means nothing then.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.stderrText = QString::fromLocal8Bit(process.readAllStandardError());
        // Only the host's own lines: Qt may warn on stderr too (no XDG_RUNTIME_DIR, ...).
        for (const QString& line : result.stderrText.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("error: ")))
                result.err += line + QLatin1Char('\n');
        // This opens the test's own trace path even when traceFile sent the trace elsewhere. The
        // file does not exist in that case, and statements and traceText stay empty.
        QFile traceText(trace);
        if (traceText.open(QIODevice::ReadOnly)) {
            result.traceText = traceText.readAll();
            for (const QByteArray& line : result.traceText.split('\n')) {
                // The text ends in a line break, so the split leaves an empty last piece that is
                // not a record.
                if (line.isEmpty())
                    continue;
                const QJsonObject record = QJsonDocument::fromJson(line).object();
                // Checked for each record: a statement from another connection fails the test that
                // made the run.
                EXPECT_EQ(record.value(QStringLiteral("connection")).toString(), QStringLiteral("DBXConnection"));
                result.statements.append({record.value(QStringLiteral("statement")).toString(),
                                          record.value(QStringLiteral("binds")).toArray()});
            }
        }
        return result;
    }

    // Checks that the statement is the company switch and gives back the number bound to it. The
    // checks do not stop the function, so a wrong statement still yields a value: with no binds,
    // at(0) gives an undefined value, its object is empty and the result is -1, which none of the
    // expected companies equals.
    static double companyBound(const Statement& statement)
    {
        EXPECT_EQ(statement.text, QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;"));
        EXPECT_EQ(statement.binds.size(), 1);
        const QJsonObject bind = statement.binds.at(0).toObject();
        EXPECT_EQ(bind.value(QStringLiteral("type")).toString(), QStringLiteral("float"));
        return bind.value(QStringLiteral("value")).toDouble(-1);
    }

    // Opening with WriteOnly truncates, so a second call in the same folder replaces the first
    // setting. The text reaches the disk when the file object is destroyed at the end of the
    // function. A failed ASSERT here leaves only this helper, not the test that called it.
    void writeSettings(const QString& folder, const QByteArray& value)
    {
        QFile file(QDir(folder).filePath(QStringLiteral("phmap.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("; role password of the test database\n[Session]\nRolePassword=" + value + "\n");
    }

    // Built afresh for each test, as is the work folder, so a failure planted with failStatement()
    // does not carry over to another test.
    test::TestDatabase database{test::DatabaseRecipe::companyLogos()};
    QTemporaryDir work;
    QString module = ModulePath;
    // Set to false by the tests about the settings file. With the variable still present they
    // could pass without the file being read.
    bool rolePasswordInEnvironment = true;
    /// PHMAP_CONFIG for the run when set (never the suite's own).
    QString configFile;
    /// Where the run's trace goes when it is not the test's own trace file (which is then not read).
    QString traceFile;
};

TEST_F(ModuleHostTest, theTraceShowsTheSetUpThenEachCompanySwitchWithTheRolePasswordMasked)
{
    const Result run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}),
                            {QStringLiteral("--company"), QStringLiteral("13"), QStringLiteral("--company"), QStringLiteral("12.5")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Five statements: the role, the NLS set-up, company 12 from the block, then one switch for
    // each of the two "--company" options.
    ASSERT_EQ(run.statements.size(), 5) << run.traceText.toStdString();
    EXPECT_EQ(run.statements.at(0).text, QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ***"));
    EXPECT_TRUE(run.statements.at(0).binds.isEmpty());
    EXPECT_EQ(run.statements.at(1).text, QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"));
    EXPECT_TRUE(run.statements.at(1).binds.isEmpty());
    EXPECT_EQ(companyBound(run.statements.at(2)), 12.0);
    EXPECT_EQ(companyBound(run.statements.at(3)), 13.0);
    // A fractional company arrives as 12.5, so the number is neither rounded nor cut on its way to
    // the bind.
    EXPECT_EQ(companyBound(run.statements.at(4)), 12.5);
    // The raw trace text is searched, not the parsed statements, so a password in a field that the
    // parser ignores would be caught too.
    EXPECT_FALSE(run.traceText.contains(database.rolePassword().toLatin1()));
    EXPECT_FALSE(run.traceText.contains(database.user().password.toLatin1()));
}

// One connection block and the company number the module should bind after logging on with it.
struct BlockCase {
    const char* name;
    const char* block;
    double company;
};

// ModuleHostTest is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second ::testing::Test base.
class HostBlockTest : public ModuleHostTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(HostBlockTest, selectsTheCompanyOfTheBlock)
{
    const Result run = host(GetParam().block);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
    // The company switch is sent for every block here, also for one that names no company, so the
    // count is three in each case.
    ASSERT_EQ(run.statements.size(), 3) << run.traceText.toStdString();
    EXPECT_EQ(companyBound(run.statements.at(2)), GetParam().company);
}

// Names match in either case, and lines may end in CR LF, LF or CR, with the last line end
// optional. Of two "DEFAULT COMPANY" lines, 13 and then 12, the first counts and 13 is bound.
// Letters, an empty value and a missing line each end up as company 0. The lambda turns the name
// field into the test's name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Blocks, HostBlockTest,
    ::testing::Values(
        BlockCase{"lowerCaseNames", "server name=%s\r\nuser name=ZUNTA\r\npassword=Segredo42\r\ndefault company=12\r\n", 12},
        BlockCase{"lfOnly", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\nDEFAULT COMPANY=12\n", 12},
        BlockCase{"crOnly", "SERVER NAME=%s\rUSER NAME=ZUNTA\rPASSWORD=Segredo42\rDEFAULT COMPANY=12", 12},
        BlockCase{"firstNameWins", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\nDEFAULT COMPANY=13\nDEFAULT COMPANY=12\n", 13},
        BlockCase{"companyLetters", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\nDEFAULT COMPANY=ABC\n", 0},
        BlockCase{"companyEmpty", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\nDEFAULT COMPANY=\n", 0},
        BlockCase{"companyMissing", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\n", 0}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// errorPart is either a fragment such as an ORA code or a whole line. host() ends each error line
// with a line break, so a part ending in "\n" also pins where the message stops.
struct FaultCase {
    const char* name;
    const char* block;
    const char* errorPart;
    int statementsSent;
};

class HostFaultTest : public ModuleHostTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(HostFaultTest, endsWithTheErrorAndNoSecret)
{
    const FaultCase& c = GetParam();
    const Result run = host(c.block);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("error: "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errorPart))) << run.err.toStdString();
    // Both passwords used by the cases are looked for, since a message could quote the connection
    // block it refused.
    EXPECT_FALSE(run.err.contains(QStringLiteral("Segredo42")));
    EXPECT_FALSE(run.err.contains(QStringLiteral("Errada77")));
    EXPECT_FALSE(run.err.contains(database.rolePassword()));
    // Zero in each case below: the logon fails before the role statement is sent.
    EXPECT_EQ(run.statements.size(), c.statementsSent) << run.traceText.toStdString();
}

// In blanksKeptInThePassword the blank before the line break belongs to the value, so the server
// compares "Segredo42 " and refuses it. In serverFileMissing the suffix is added to the real
// server name, which gives a path with no file behind it.
INSTANTIATE_TEST_SUITE_P(
    Faults, HostFaultTest,
    ::testing::Values(
        FaultCase{"wrongPassword", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Errada77\n", "ORA-01017", 0},
        FaultCase{"unknownUser", "SERVER NAME=%s\nUSER NAME=NINGUEM\nPASSWORD=Segredo42\n", "ORA-01017", 0},
        FaultCase{"blanksKeptInThePassword", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42 \n", "ORA-01017", 0},
        FaultCase{"serverFileMissing", "SERVER NAME=%s.absent\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\n", ".absent", 0},
        // The block, not the missing Oracle driver, is what is wrong.
        FaultCase{"noServerName", "USER NAME=ZUNTA\nPASSWORD=Segredo42\n",
                  "error: No database server is named: the server name (SERVER NAME of the connection parameter block) "
                  "is empty\n",
                  0},
        FaultCase{"folderAsDatabase", "SERVER NAME=standin:/tmp\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\n",
                  "error: /tmp is a folder, not a database file\n", 0},
        FaultCase{"deviceAsDatabase", "SERVER NAME=standin:/dev/null\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\n",
                  "error: /dev/null is not a database file: it is a device or another special file\n", 0}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleHostTest, aModelessScreenComesAfterTheCompanySwitchesAndGoesWithLibExit)
{
    const Result run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}),
                            {QStringLiteral("--company"), QStringLiteral("13"), QStringLiteral("--screen"), QStringLiteral("modeless")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A lower bound, because the screen may send more statements after the clock. An ASSERT is
    // needed here: the lines below index up to 4.
    ASSERT_GE(run.statements.size(), 5) << run.traceText.toStdString();
    EXPECT_EQ(companyBound(run.statements.at(3)), 13.0);
    // Indexes 0 to 2 are the set-up and the block's company, 3 is the switch to 13, and 4 is the
    // clock statement the screen begins with.
    EXPECT_EQ(run.statements.at(4).text, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
}

TEST_F(ModuleHostTest, aFailingScreenStillLetsTheHostTakeTheModuleDown)
{
    // The clock statement is the fourth: the export fails with the server's error and LibExit
    // runs after it all the same.
    database.failStatement(4, 3113);
    // No "--company" here. An added switch would become the fourth statement and take the planted
    // failure instead of the clock.
    const Result run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}), {QStringLiteral("--screen"), QStringLiteral("modal")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("error: ORA-03113"))) << run.err.toStdString();
    // The refused statement is traced as well, so it is counted, and nothing follows it.
    EXPECT_EQ(run.statements.size(), 4) << run.traceText.toStdString();
}

TEST_F(ModuleHostTest, theRolePasswordSettingBesideTheModuleLibrary)
{
    rolePasswordInEnvironment = false;
    QTemporaryDir folder;
    module = QDir(folder.path()).filePath(QStringLiteral("libphmap.so"));
    // The copy is the module that gets loaded, so the folder searched is that of the library and
    // not that of the host program.
    ASSERT_TRUE(QFile::copy(ModulePath, module));
    writeSettings(folder.path(), database.rolePassword().toLatin1());

    const Result run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // All three statements were sent, so the role password read from the file was accepted.
    EXPECT_EQ(run.statements.size(), 3);
}

TEST_F(ModuleHostTest, theRolePasswordSettingBesideTheExecutable)
{
    rolePasswordInEnvironment = false;
    QTemporaryDir folder;
    const QString program = QDir(folder.path()).filePath(QStringLiteral("phmap-host"));
    ASSERT_TRUE(QFile::copy(HostPath, program));
    writeSettings(folder.path(), database.rolePassword().toLatin1());

    // Only the host program is the copy. The module is still loaded from its build path, so the
    // setting can only come from the folder of the executable.
    const Result run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}), {}, program);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.statements.size(), 3);
}

TEST_F(ModuleHostTest, aBadSettingBesideTheModuleEndsTheConnectionBeforeAnyStatement)
{
    rolePasswordInEnvironment = false;
    QTemporaryDir folder;
    module = QDir(folder.path()).filePath(QStringLiteral("libphmap.so"));
    ASSERT_TRUE(QFile::copy(ModulePath, module));

    // The blank makes the value malformed, so it is refused inside the module and the trace stays
    // empty.
    writeSettings(folder.path(), "zunta role");
    Result run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("malformed"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("zunta role")));
    EXPECT_TRUE(run.statements.isEmpty());

    // A wrong one of the right shape reaches the server, which refuses it.
    writeSettings(folder.path(), "WRONGROLE1");
    run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("ORA-01979"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("WRONGROLE1")));
    EXPECT_FALSE(run.traceText.contains("WRONGROLE1"));
    // The single statement is the refused SET ROLE. It is traced with its password masked, and the
    // NLS set-up and the company switch do not follow.
    EXPECT_EQ(run.statements.size(), 1);

    // A folder named phmap.ini takes the file's place: the path exists but cannot be read as a
    // file. The module has to report that, not carry on as if there were no setting.
    ASSERT_TRUE(QFile::remove(QDir(folder.path()).filePath(QStringLiteral("phmap.ini"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("phmap.ini")));
    run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Cannot read the settings file"))) << run.err.toStdString();
}

// The statement trace is one of the module's outputs, and the settings file one of the files it
// reads, wherever it was found: the trace pointed at it is refused and leaves it as it was, while
// the session goes on untraced.
TEST_F(ModuleHostTest, theTraceIsNeverWrittenOverTheSettingsFileWhereverItWasFound)
{
    rolePasswordInEnvironment = false;
    enum class Where { NamedByPhmapConfig, BesideTheModule, BesideTheExecutable };
    struct Case {
        const char* name;
        Where where;
    };
    for (const Case& c : {Case{"named by PHMAP_CONFIG", Where::NamedByPhmapConfig}, Case{"beside the module", Where::BesideTheModule},
                          Case{"beside the executable", Where::BesideTheExecutable}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // The previous round may have pointed this member into a temporary folder that is now
        // deleted.
        module = ModulePath;
        QString program = HostPath;
        if (c.where == Where::BesideTheModule) {
            module = QDir(folder.path()).filePath(QStringLiteral("libphmap.so"));
            ASSERT_TRUE(QFile::copy(ModulePath, module));
        } else if (c.where == Where::BesideTheExecutable) {
            program = QDir(folder.path()).filePath(QStringLiteral("phmap-host"));
            ASSERT_TRUE(QFile::copy(HostPath, program));
        }
        writeSettings(folder.path(), database.rolePassword().toLatin1());
        const QString settings = QDir(folder.path()).filePath(QStringLiteral("phmap.ini"));
        // An empty string makes host() leave PHMAP_CONFIG unset, so in the other two rounds the
        // file is found by its place alone.
        configFile = c.where == Where::NamedByPhmapConfig ? settings : QString();
        // The trace is aimed at the very file that holds the role password.
        traceFile = settings;
        QFile before(settings);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        // Taken before the run, so that the comparison at the end shows a truncated, appended or
        // rewritten file.
        const QByteArray content = before.readAll();
        before.close();

        const Result run = host(database.block({QStringLiteral("DEFAULT COMPANY=12")}), {}, program);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
        // The message is a warning that begins with "phmap: ", so it never reaches run.err, which
        // keeps only "error: " lines.
        EXPECT_TRUE(run.stderrText.contains(QStringLiteral("phmap: the statement trace %1 cannot be written (it is the settings file "
                                                           "this run reads)")
                                                .arg(settings)))
            << run.stderrText.toStdString();
        QFile after(settings);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll().toStdString(), content.toStdString());
    }
}

} // namespace
