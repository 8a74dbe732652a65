// libphmap.so as a host sees it: its dynamic symbols, and the module loaded with dlopen by
// phmap-host (a host without Qt, so the module runs on an application object of its own).
#include <QDir>
#include <utility>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ModulePath = QStringLiteral(PHMAP_MODULE_PATH);
const QString HostPath = QStringLiteral(PHMAP_HOST_PATH);
const QString BareHostPath = QStringLiteral(PHMAP_BARE_HOST_PATH);

struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ProcessRun run(const QString& program, const QStringList& arguments,
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(120000);
    ProcessRun result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

TEST(ModuleLibraryTest, theFourExportsAreTheOnlyDynamicSymbols)
{
    const ProcessRun nm = run(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), ModulePath});
    ASSERT_EQ(nm.exitCode, 0) << nm.err.toStdString();
    QStringList names;
    for (const QString& line : nm.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last());
    names.sort();
    EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("DBSyncXE Ex_F_RMapaRegistroPHV12 LibExit SetEmpresa"))
        << nm.out.toStdString();
}

TEST(ModuleLibraryTest, aSecondLibExitOnTheModulesOwnApplicationChangesNothing)
{
    QTemporaryDir dir;
    const QString block = QStringLiteral("SERVER NAME=standin:") + dir.filePath(QStringLiteral("absent.db"));
    QProcessEnvironment environment = offscreen();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // A well-formed setting, so that DBSyncXE gets as far as the missing database file.
    environment.insert(QStringLiteral("PHMAP_ROLE_PASSWORD"), QStringLiteral("ANYROLE1"));
    const ProcessRun host = run(BareHostPath, {ModulePath, block}, environment);
    EXPECT_EQ(host.exitCode, 0) << host.err.toStdString();
    EXPECT_TRUE(host.out.contains(QStringLiteral("absent.db"))) << host.out.toStdString();
    EXPECT_TRUE(host.out.contains(QStringLiteral("\nlocale: C\n"))) << "the host's C locale was changed: " << host.out.toStdString();
    EXPECT_TRUE(host.out.endsWith(QStringLiteral("unloaded\n"))) << host.out.toStdString();
}

struct HostErrorCase {
    const char* name;
    const char* block;            ///< written to the connection file; "%d" is a temporary folder
    QStringList extraArguments;
    bool display;                 ///< run with QT_QPA_PLATFORM=offscreen
    int exitCode;
    const char* errorPart;
};

class HostErrorTest : public ::testing::TestWithParam<HostErrorCase> {};

TEST_P(HostErrorTest, endsWithAClearError)
{
    const HostErrorCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString connection = dir.filePath(QStringLiteral("connection.txt"));
    QFile file(connection);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(c.block).replace("%d", QFile::encodeName(dir.path())));
    file.close();

    QProcessEnvironment environment = offscreen();
    if (!c.display) {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        // Refused before Qt starts, the module and its whole dependency chain are really unloaded
        // by dlclose, and libgomp (pulled in by Qt's hashing library) leaves the 8 bytes its load
        // allocates unreachable. LeakSanitizer then reports them from an unknown module, where no
        // suppression can name them; this case is about the error text, so leaks are not judged.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    }
    // The case's own --module or --connection takes the place of the default: each is given once.
    QStringList arguments;
    for (const auto& [option, value] : {std::pair{QStringLiteral("--module"), ModulePath}, std::pair{QStringLiteral("--connection"), connection}})
        if (!c.extraArguments.contains(option))
            arguments << option << value;
    for (QString argument : c.extraArguments)
        arguments.append(argument.replace(QStringLiteral("%d"), dir.path()));

    const ProcessRun host = run(HostPath, arguments, environment);
    EXPECT_EQ(host.exitCode, c.exitCode) << host.err.toStdString();
    EXPECT_TRUE(host.err.contains(QString::fromUtf8(c.errorPart))) << host.err.toStdString();
    EXPECT_FALSE(host.err.contains(QStringLiteral("Segredo42"))) << host.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HostErrorTest,
    ::testing::Values(
        HostErrorCase{"serverFileMissing", "SERVER NAME=standin:%d/absent.db\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\n", {},
                      true, 1, "error: "},
        HostErrorCase{"oracleServerUnreachable", "SERVER NAME=PRODUCAO\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\n", {},
                      true, 1, "error: "},
        HostErrorCase{"noDisplay", "SERVER NAME=standin:%d/absent.db\n", {}, false, 1, "error: No display"},
        HostErrorCase{"moduleMissing", "", {QStringLiteral("--module"), QStringLiteral("%d/libabsent.so")},
                      true, 1, "error: cannot load the module"},
        HostErrorCase{"connectionFileMissing", "", {QStringLiteral("--connection"), QStringLiteral("%d/absent.txt")},
                      true, 1, "error: cannot read the connection file"},
        HostErrorCase{"companyNotANumber", "", {QStringLiteral("--company"), QStringLiteral("ABC")}, true, 2,
                      "--company needs a number"},
        HostErrorCase{"unknownScreenMode", "", {QStringLiteral("--screen"), QStringLiteral("maximised")}, true, 2,
                      "--screen is modal or modeless"}),
    [](const ::testing::TestParamInfo<HostErrorCase>& info) { return std::string(info.param.name); });

} // namespace
