// Entry point of every test executable: Qt's offscreen platform unless the caller chose another,
// the C.UTF-8 locale for the process, pt_BR as the workstation locale (comma decimal separator,
// full-stop thousands separator), and a QApplication alive for the whole run, as the host's
// would be. The user's configuration folder is a temporary one, so that choices the module
// remembers neither read nor change the real user's. The machine's printers are out of sight: the
// print system is a socket where no scheduler listens, so a default printer of the machine (any
// desktop has one) never takes a test's print job; the print dialog then offers its PDF file, and
// the tests that print to a printer start their own scheduler.
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The same environment whether CTest runs the executable or someone runs it by hand; set
    // before the application object reads it, and inherited by the tools the tests start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("PHMAP_TEST_SOURCE_DIR", PHMAP_TEST_SOURCE_DIR);
    // The embedded server's test databases hash their passwords at the library's minimum cost:
    // the suite opens thousands of sessions.
    if (qEnvironmentVariableIsEmpty("PHMAP_STANDIN_HASH_COST"))
        qputenv("PHMAP_STANDIN_HASH_COST", "minimum");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("CUPS_SERVER", QFile::encodeName(config.filePath(QStringLiteral("no-print-system.sock"))));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
