// The host's 8-bit text in a locale whose code set is not UTF-8: a workstation set to
// pt_BR.ISO-8859-1 hands over a parameter block in Latin-1 and expects its logs in Latin-1. The
// locale is compiled for the test with localedef into a temporary folder (LOCPATH), so the
// machine needs none installed; without localedef the cases are skipped.
#include "module/module_api.h"
#include "module/parameter_block.h"
#include "platform/base/locale_text.h"
#include "platform/data/connection.h"
#include "session/global_library.h"
#include "session/log_writer.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>

using namespace phmap;

namespace {

const char* const LocaleName = "pt_BR.ISO-8859-1";

class Latin1LocaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty()) {
            s_skipReason = "localedef is not installed (Debian package locales)";
            return;
        }
        s_folder = std::make_unique<QTemporaryDir>();
        QProcess process;
        process.start(localedef, {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"),
                                  QStringLiteral("ISO-8859-1"), s_folder->filePath(QString::fromLatin1(LocaleName))});
        // localedef warns about some locale sources and exits with 1 while still writing the
        // locale; whether setlocale takes it is what counts.
        process.waitForFinished(120000);
        qputenv("LOCPATH", QFile::encodeName(s_folder->path()));
    }

    void SetUp() override
    {
        if (s_skipReason)
            GTEST_SKIP() << s_skipReason;
        m_previous = std::setlocale(LC_CTYPE, nullptr);
        if (!std::setlocale(LC_CTYPE, LocaleName))
            GTEST_SKIP() << "localedef could not build " << LocaleName;
        ASSERT_EQ(LocaleText::codeSet(), QByteArray("ISO-8859-1"));
    }

    void TearDown() override
    {
        if (!m_previous.empty())
            std::setlocale(LC_CTYPE, m_previous.c_str());
        module::libExit();
        LogWriter::setExecutableFolder({});
    }

    static inline const char* s_skipReason = nullptr;
    static inline std::unique_ptr<QTemporaryDir> s_folder;
    std::string m_previous;
};

TEST_F(Latin1LocaleTest, aLatin1BlockLogsOnWithItsAccentedPassword)
{
    test::TestDatabase database{test::DatabaseRecipe::companyLogos()};
    database.useAsRolePasswordSetting();
    database.addUser({QStringLiteral("CAIXA"), QStringLiteral("SENHAÇ1"), {12}});
    const QByteArray block = "SERVER NAME=" + database.serverName().toUtf8()
                             + "\r\nUSER NAME=CAIXA\r\nPASSWORD=SENHA\xC7" "1\r\nDEFAULT COMPANY=12\r\n";
    EXPECT_EQ(ParameterBlock::fromNulTerminated(block.constData()).password(), QStringLiteral("SENHAÇ1"));
    module::dbSyncXE(0, 0, block.constData());
    EXPECT_TRUE(Global_Library->DBXConnection->isOpen());
}

// A host that never set its locale runs in the C locale; its text is then in the code set of the
// locale its environment names, as for any program started there.
TEST_F(Latin1LocaleTest, aHostLeftInTheCLocaleReadsTheBlockInTheEnvironmentsCodeSet)
{
    ASSERT_TRUE(std::setlocale(LC_CTYPE, "C"));
    const QByteArray previous = qgetenv("LC_ALL");
    qputenv("LC_ALL", LocaleName);
    EXPECT_EQ(LocaleText::codeSet(), QByteArray("ISO-8859-1"));
    EXPECT_EQ(ParameterBlock::fromNulTerminated("USER NAME=CAIXA\r\nPASSWORD=SENHA\xC7" "1\r\n").password(),
              QStringLiteral("SENHAÇ1"));
    qputenv("LC_ALL", previous);
}

TEST_F(Latin1LocaleTest, theLogIsWrittenInLatin1)
{
    QTemporaryDir folder;
    LogWriter::setExecutableFolder(folder.path());
    LogWriter::saveLog(QStringLiteral("INICIO da medição"), QStringLiteral("Câmara"));
    const QStringList files = QDir(LogWriter::logFolder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(QDir(LogWriter::logFolder()).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("INICIO da medi\xE7\xE3o\r\n"));
}

} // namespace
