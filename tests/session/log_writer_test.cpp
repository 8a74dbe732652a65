/*
 * Checks the names, contents and failure behaviour of the log files LogWriter makes, with a
 * temporary folder as the executable's folder and a clock that stands still. The tests write
 * through saveLog and compare the bytes found under LogPDV, or check what happens when the folder
 * or the file cannot be used. Folder and clock are set by static calls, so the fixture sets them
 * before a test and resets them after it.
 */
#include "session/log_writer.h"

#include "platform/base/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

class LogWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LogWriter::setExecutableFolder(dir.path());
        at(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 30)));
    }
    void TearDown() override
    {
        LogWriter::setClock({});
        LogWriter::setExecutableFolder({});
    }
    void at(const QDateTime& when)
    {
        // The lambda keeps its own copy of the time, because the clock is called after at() has
        // returned. Entries saved before the next at() share one stamp.
        LogWriter::setClock([when] { return when; });
    }
    QByteArray read(const QString& name) const
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("LogPDV/") + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(LogWriterTest, fileNamesForThirdOfMarch2025)
{
    LogWriter::saveLog(QStringLiteral("a"), QString());
    LogWriter::saveLog(QStringLiteral("b"), QStringLiteral("Caixa"));
    EXPECT_EQ(read(QStringLiteral("Notificacoes_250303.txt")), "03/03/2025 14:05:30 - a\r\n");
    EXPECT_EQ(read(QStringLiteral("Caixa250303.txt")), "03/03/2025 14:05:30 - b\r\n");
}

TEST_F(LogWriterTest, inicioAndFimRulesSearchUpperCaseOnly)
{
    LogWriter::saveLog(QStringLiteral("INICIO DO PROCESSO"), QStringLiteral("P"));
    LogWriter::saveLog(QStringLiteral("Inicio"), QStringLiteral("P"));
    LogWriter::saveLog(QStringLiteral("FIM DO PROCESSO"), QStringLiteral("P"));
    // This entry holds both words, and INICIO decides: it gets no time stamp, and no empty line
    // follows it as one follows FIM DO PROCESSO.
    LogWriter::saveLog(QStringLiteral("INICIO e FIM"), QStringLiteral("P"));
    EXPECT_EQ(read(QStringLiteral("P250303.txt")),
              "INICIO DO PROCESSO\r\n"
              "03/03/2025 14:05:30 - Inicio\r\n"
              "FIM DO PROCESSO\r\n\r\n"
              "INICIO e FIM\r\n");
}

TEST_F(LogWriterTest, twoDaysTwoFilesAndNothingOverwritten)
{
    LogWriter::saveLog(QStringLiteral("one"), QStringLiteral("X"));
    // On 4 March day and month differ, so 250304 in the name and 04/03/2025 in the stamp show the
    // order of the parts.
    at(QDateTime(QDate(2025, 3, 4), QTime(0, 0, 1)));
    LogWriter::saveLog(QStringLiteral("two"), QStringLiteral("X"));
    LogWriter::saveLog(QStringLiteral("three"), QStringLiteral("X"));
    EXPECT_EQ(read(QStringLiteral("X250303.txt")), "03/03/2025 14:05:30 - one\r\n");
    EXPECT_EQ(read(QStringLiteral("X250304.txt")),
              "04/03/2025 00:00:01 - two\r\n04/03/2025 00:00:01 - three\r\n");
}

TEST_F(LogWriterTest, folderThatCannotBeCreatedIsSilent)
{
    // A regular file where the executable's folder should be: nothing can be created below it,
    // even for root, which a read-only permission would not stop.
    const QString blocker = QDir(dir.path()).filePath(QStringLiteral("not-a-folder"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    LogWriter::setExecutableFolder(blocker);
    EXPECT_NO_THROW(LogWriter::saveLog(QStringLiteral("lost"), QString()));
    EXPECT_FALSE(QFile::exists(blocker + QStringLiteral("/LogPDV")));
}

TEST_F(LogWriterTest, fileThatCannotBeOpenedRaisesIoError)
{
    // A folder in the log file's place cannot be opened for appending.
    QDir(dir.path()).mkpath(QStringLiteral("LogPDV/Y250303.txt"));
    // The folder LogPDV exists here, so only opening the file fails; the blocked name must match
    // prefix Y and the fixture's date, 250303.
    EXPECT_THROW(LogWriter::saveLog(QStringLiteral("x"), QStringLiteral("Y")), IoError);
}

} // namespace
