// The command-line habit the three tools share: --help and --version answer on standard output
// with status 0 and nothing on standard error (no Qt start-up warnings: no display is given), and
// a command line a tool cannot run ends with status 2 and a message on standard error, before any
// work is done. Every option that takes one value refuses to be given twice (a second value would
// silently win), each tool and command alike.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the first table: the command line to run and the answer it must give. Rows are filled
// by position, so the order of the fields is part of the table's format. The rows with exit code 0
// give an `outPart` and a null `errPart`, and the rows with 2 the reverse, so each row also pins
// which stream stays silent.
struct ToolCase {
    // Ends up as the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there: no blanks or dashes.
    const char* name;
    const char* tool;
    QStringList arguments;  ///< "%d" stands for a temporary folder
    int exitCode;
    const char* outPart;  ///< on standard output; nullptr: standard output stays empty
    const char* errPart;  ///< on standard error; nullptr: standard error stays empty
};

// What a finished tool left behind. The defaults stand for a run that gave no result: -1 matches
// neither 0 nor 2, so a test that goes on with them fails its status check too.
struct ToolRun {
    bool normalExit = false;
    int exitCode = -1;
    QString out;
    QString err;
};

/// Runs a tool as from a shell without a display or the module's settings.
ToolRun runTool(const char* tool, const QStringList& arguments)
{
    // Starts from a copy of the test's own environment, so search paths and the like still reach
    // the tool; only the variables named below are taken out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values exported in the shell that starts the tests would otherwise leak into the tool and
    // make the answers differ from one machine to the next.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "PHMAP_ROLE_PASSWORD", "PHMAP_CONFIG"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The program and its arguments are passed as a list with no shell between, so a blank, a
    // quote or a semicolon in an argument, as in `A"B`, reaches the tool as written.
    process.start(QString::fromUtf8(tool), arguments);
    ToolRun run;
    // The limit is in milliseconds, so one minute. The wait also fails when the program could not
    // be started, for example because its path is wrong. A fatal assertion cannot be used in a
    // function that returns a value, hence the recorded failure and the early return with the
    // defaults.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << tool << " did not finish";
        return run;
    }
    // The exit code means something only after a normal exit; after a crash it must not be read as
    // an answer, so the two are kept apart.
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class ToolCommandLine : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolCommandLine, answersWithTheSharedExitStatus)
{
    const ToolCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList arguments;
    // Takes each argument by value because `replace` changes the string in place and the row is
    // const. With the folder /tmp/t, "%d/x.db" becomes "/tmp/t/x.db".
    for (QString argument : c.arguments)
        arguments.append(argument.replace(QStringLiteral("%d"), dir.path()));

    const ToolRun run = runTool(c.tool, arguments);
    const QString& out = run.out;
    const QString& err = run.err;

    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, c.exitCode) << err.toStdString();
    // A null part and an empty one differ: null demands an empty stream, while "" would be found
    // in whatever the tool printed and so check nothing.
    if (c.outPart)
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.outPart))) << out.toStdString();
    else
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    if (c.errPart)
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.errPart))) << err.toStdString();
    else
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    // Looks only into the folder that "%d" stands for, so a row whose tool could create a file has
    // to name it under "%d" to be covered here.
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "a refused command line left files behind";
}

// Splits at blanks and drops empty parts, so an argument that itself holds a blank cannot be
// written this way. The row with the statement "SELECT 1 FROM DUAL" therefore builds its list word
// by word.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

const char* const Render = PHMAP_RENDER_TOOL;
const char* const Host = PHMAP_HOST_TOOL;
const char* const Standin = PHMAP_STANDIN_TOOL;

// The version rows join PHMAP_VERSION to the neighbouring literals, so the macro has to be a
// string literal itself. Their expected text includes the line end, which catches anything printed
// after the version on the same line.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolCommandLine,
    ::testing::Values(
        ToolCase{"renderHelp", Render, words("--help"), 0, "--connection, --block <FILE>", nullptr},
        ToolCase{"renderVersion", Render, words("--version"), 0, "phmap-render " PHMAP_VERSION "\n", nullptr},
        ToolCase{"renderUnknownOption", Render, words("--connection c --pdf x --colour red"), 2, nullptr, "Unknown option"},
        ToolCase{"renderDateWithTrailingText", Render, words("--connection c --pdf x --date 2026-12-10xyz"), 2, nullptr,
                 "YYYY-MM-DD"},
        ToolCase{"renderNoConnection", Render, words("--pdf x"), 2, nullptr, "--connection FILE is required"},
        ToolCase{"hostHelp", Host, words("--help"), 0, "--connection FILE", nullptr},
        ToolCase{"hostVersion", Host, words("--version"), 0, "phmap-host " PHMAP_VERSION "\n", nullptr},
        ToolCase{"hostUnknownOption", Host, words("--connection c --colour red"), 2, nullptr, "unknown option '--colour'"},
        ToolCase{"hostMissingValue", Host, words("--connection"), 2, nullptr, "--connection needs a value"},
        ToolCase{"hostStrayWord", Host, words("--connection c extra"), 2, nullptr, "unexpected argument 'extra'"},
        ToolCase{"standinHelp", Standin, words("--help"), 0, "  create FILE --role-password PW", nullptr},
        ToolCase{"standinVersion", Standin, words("--version"), 0, "phmap-standin " PHMAP_VERSION "\n", nullptr},
        ToolCase{"standinNoCommand", Standin, {}, 2, nullptr, "a command is needed"},
        ToolCase{"standinUnknownOption", Standin, words("create %d/x.db --colour red"), 2, nullptr, "Unknown option"},
        ToolCase{"standinRolePasswordOutsideTheModulesRule", Standin, words("create %d/x.db --role-password abc123"), 2,
                 nullptr, "upper-case letters A-Z and digits"},
        ToolCase{"standinDateWithAStatementAfterIt", Standin,
                 words("create %d/x.db --role-password ABC1 --demo --date 2026-12-10;"), 2, nullptr, "YYYY-MM-DD"},
        ToolCase{"standinUserNameNotAnOracleName", Standin, words("user %d/x.db 1ZUNTA SENHA"), 2, nullptr,
                 "not a user name"},
        ToolCase{"standinUserNameWithAQuote", Standin, {QStringLiteral("sql"), QStringLiteral("%d/x.db"), QStringLiteral("--user"),
                 QStringLiteral("A\"B"), QStringLiteral("--password"), QStringLiteral("P"), QStringLiteral("SELECT 1 FROM DUAL")},
                 2, nullptr, "not a user name"},
        ToolCase{"standinClockPastTheServersDates", Standin, words("clock %d/x.db --offset 400000000000"), 2, nullptr,
                 "years 1 to 9999"},
        ToolCase{"standinClockBeforeYearOne", Standin, words("clock %d/x.db --offset -65000000000"), 2, nullptr,
                 "years 1 to 9999"}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

// One option that takes a value, given twice on an otherwise runnable command line: `before`,
// then the option with `value` twice, then `after` ("%d" a temporary folder, words split at
// blanks; the value is one word as written).
struct RepeatCase {
    const char* name;
    const char* tool;
    const char* before;
    const char* option;
    // Should be a value the option accepts, so that the repetition is the only mistake on the
    // line.
    const char* value;
    // For words that must come last, such as the statement of the sql rows. Rows that need none
    // leave it out, and the empty text splits into no arguments.
    const char* after = "";
};

// Separate from the fixture above because a parameterized fixture is tied to one parameter type.
class ToolOptionGivenTwice : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(ToolOptionGivenTwice, isRefusedBeforeAnyWork)
{
    const RepeatCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto expand = [&](const char* text) {
        return QString::fromUtf8(text).replace(QStringLiteral("%d"), dir.path());
    };
    // For the row renderPdf and the folder /tmp/t the list becomes: --connection /tmp/t/c --pdf
    // /tmp/t/x.pdf --pdf /tmp/t/x.pdf.
    QStringList arguments = expand(c.before).split(u' ', Qt::SkipEmptyParts);
    // Both rounds add the same value, so a tool that objected only to differing values would fail
    // the test.
    for (int i = 0; i < 2; ++i)
        arguments << QString::fromUtf8(c.option) << expand(c.value);
    arguments += expand(c.after).split(u' ', Qt::SkipEmptyParts);

    const ToolRun run = runTool(c.tool, arguments);
    const QString& err = run.err;
    EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString() << "\n" << err.toStdString();
    // The message must name the option that was repeated; a refusal for another reason also ends
    // with 2 and would pass the status check alone.
    EXPECT_TRUE(err.contains(QStringLiteral("%1 is given more than once").arg(QString::fromUtf8(c.option))))
        << err.toStdString();
    // The files the rows name under "%d" are not created beforehand, so whatever is found here was
    // made by the tool.
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "a refused command line left files behind";
}

// `before` supplies what the command needs besides the repeated option. That is why hostConnection
// has it empty and renderPdf and renderPng name no other output. A new option that takes one value
// needs a row here.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolOptionGivenTwice,
    ::testing::Values(
        RepeatCase{"renderConnection", Render, "--pdf %d/x.pdf", "--connection", "%d/c"},
        RepeatCase{"renderConfig", Render, "--connection %d/c --pdf %d/x.pdf", "--config", "%d/i"},
        RepeatCase{"renderCompany", Render, "--connection %d/c --pdf %d/x.pdf", "--company", "1"},
        RepeatCase{"renderLine", Render, "--connection %d/c --pdf %d/x.pdf", "--line", "1"},
        RepeatCase{"renderDate", Render, "--connection %d/c --pdf %d/x.pdf", "--date", "2025-03-03"},
        RepeatCase{"renderSituation", Render, "--connection %d/c --pdf %d/x.pdf", "--situation", "1"},
        RepeatCase{"renderDestination", Render, "--connection %d/c --pdf %d/x.pdf", "--destination", "5"},
        RepeatCase{"renderPdf", Render, "--connection %d/c", "--pdf", "%d/x.pdf"},
        RepeatCase{"renderPng", Render, "--connection %d/c", "--png", "%d/pages"},
        RepeatCase{"hostModule", Host, "--connection %d/c", "--module", "%d/m.so"},
        RepeatCase{"hostConnection", Host, "", "--connection", "%d/c"},
        RepeatCase{"hostScreen", Host, "--connection %d/c", "--screen", "modal"},
        RepeatCase{"standinCreateRolePassword", Standin, "create %d/x.db", "--role-password", "ABC1"},
        RepeatCase{"standinCreateSeed", Standin, "create %d/x.db --demo --role-password ABC1", "--seed", "1"},
        RepeatCase{"standinCreateHalfCarcasses", Standin, "create %d/x.db --demo --role-password ABC1", "--half-carcasses", "10"},
        RepeatCase{"standinCreateDate", Standin, "create %d/x.db --demo --role-password ABC1", "--date", "2025-03-03"},
        RepeatCase{"standinUserCompanies", Standin, "user %d/x.db ZUNTA SENHA", "--companies", "1"},
        RepeatCase{"standinSqlUser", Standin, "sql %d/x.db --password P", "--user", "U", "SELECT"},
        RepeatCase{"standinSqlPassword", Standin, "sql %d/x.db --user U", "--password", "P", "SELECT"},
        RepeatCase{"standinSqlRolePassword", Standin, "sql %d/x.db --user U --password P", "--role-password", "ABC1", "SELECT"},
        RepeatCase{"standinSqlCompany", Standin, "sql %d/x.db --user U --password P", "--company", "1", "SELECT"},
        RepeatCase{"standinClockPin", Standin, "clock %d/x.db", "--pin", "2025-03-03T10:00:00"},
        RepeatCase{"standinClockOffset", Standin, "clock %d/x.db", "--offset", "10"},
        RepeatCase{"standinFailCode", Standin, "fail %d/x.db 3", "--code", "3113"}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

} // namespace
