// The command-line habit the three tools share: --help and --version answer on standard output
// with status 0 and nothing on standard error (no Qt start-up warnings: no display is given), and
// a command line a tool cannot run ends with status 2 and a message on standard error, before any
// work is done.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolCase {
    const char* name;
    const char* tool;
    QStringList arguments;  ///< "%d" stands for a temporary folder
    int exitCode;
    const char* outPart;  ///< on standard output; nullptr: standard output stays empty
    const char* errPart;  ///< on standard error; nullptr: standard error stays empty
};

class ToolCommandLine : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolCommandLine, answersWithTheSharedExitStatus)
{
    const ToolCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList arguments;
    for (QString argument : c.arguments)
        arguments.append(argument.replace(QStringLiteral("%d"), dir.path()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "PHMAP_ROLE_PASSWORD", "PHMAP_CONFIG"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(c.tool), arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
    if (c.outPart)
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.outPart))) << out.toStdString();
    else
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    if (c.errPart)
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.errPart))) << err.toStdString();
    else
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "a refused command line left files behind";
}

QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

const char* const Render = PHMAP_RENDER_TOOL;
const char* const Host = PHMAP_HOST_TOOL;
const char* const Standin = PHMAP_STANDIN_TOOL;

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
        ToolCase{"standinHelp", Standin, words("--help"), 0, "phmap-standin create FILE", nullptr},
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

} // namespace
