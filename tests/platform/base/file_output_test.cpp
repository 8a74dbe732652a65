// Files are replaced whole or not at all: whatever goes wrong while writing, the old file is
// still there, byte for byte, no temporary file is left beside it, and the error names the file
// and the reason. And a run never writes over a file it reads, under any name.
#include "platform/base/error.h"
#include "platform/base/file_output.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace phmap {
namespace {

const QByteArray OldContent = "the good file that was here before\n";

struct WriteFault {
    const char* name;
    std::function<void(QIODevice&)> produce;
    const char* reason;  // part of the error text; nullptr: no error expected
    qint64 sizeLimit = 0;
};

class FileOutputFaults : public ::testing::TestWithParam<WriteFault> {};

TEST_P(FileOutputFaults, shouldKeepTheOldFileAndLeaveNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(OldContent);
    old.close();

    std::optional<faults::FileSizeLimit> limit;
    if (GetParam().sizeLimit) {
        limit.emplace(GetParam().sizeLimit);
        if (!limit->available())
            GTEST_SKIP() << "the file-size limit (RLIMIT_FSIZE) cannot be set here";
    }
    QString error;
    try {
        FileOutput::write(path, GetParam().produce);
    } catch (const IoError& e) {
        error = e.message();
    } catch (const std::runtime_error& e) {
        error = QString::fromUtf8(e.what());
    }
    limit.reset();

    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().reason))) << error.toStdString();
    EXPECT_FALSE(error.contains(u'\n'));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), OldContent);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
}

INSTANTIATE_TEST_SUITE_P(
    , FileOutputFaults,
    ::testing::Values(
        // The disk fills up half way: the write past the limit fails (EFBIG, as ENOSPC would).
        WriteFault{"fullDisk", [](QIODevice& d) { d.write(QByteArray(256 * 1024, 'x')); },
                   "report.pdf: File too large", 64 * 1024},
        // The writer fails after writing part of the file.
        WriteFault{"writerFails",
                   [](QIODevice& d) {
                       d.write("%PDF-1.4 half a page");
                       throw std::runtime_error("the page could not be painted");
                   },
                   "the page could not be painted"}),
    [](const ::testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

TEST(FileOutput, shouldReplaceTheFileWhenEveryByteWasWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.png"));
    FileOutput::write(path, OldContent);
    FileOutput::write(path, QByteArray("new"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(FileOutput, shouldNameTheFileAndTheReasonWhenItCannotBeCreated)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString path;
        const char* reason;
        const char* screenReason;
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    for (const Case& c : {Case{"missingFolder", dir.filePath(QStringLiteral("no/such/x.pdf")), "No such file or directory",
                               "a pasta não existe"},
                          Case{"folder", dir.filePath(QStringLiteral("folder")), "it is not a regular file",
                               "não é um arquivo comum"},
                          // A device is not replaced by a file, even where the process could do it.
                          Case{"device", QStringLiteral("/dev/null"), "it is not a regular file", "não é um arquivo comum"}}) {
        SCOPED_TRACE(c.name);
        try {
            FileOutput::write(c.path, QByteArray("x"));
            ADD_FAILURE() << "written";
        } catch (const OutputError& e) {
            EXPECT_EQ(e.message().toStdString(), QStringLiteral("cannot write %1: ").arg(c.path).toStdString() + c.reason);
            EXPECT_EQ(e.screenMessage().toStdString(),
                      QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(c.path).toStdString() + c.screenReason);
        }
    }
}

TEST(FileOutput, shouldRefuseAnOutputThatIsAnInputUnderAnyName)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("day.db"));
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SQLite format 3");
    file.close();
    ASSERT_TRUE(QFile::link(db, dir.filePath(QStringLiteral("link.pdf"))));
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(dir.filePath(QStringLiteral("hard.pdf"))).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QList<FileOutput::Input> inputs{{dir.filePath(QStringLiteral("block.txt")), QStringLiteral("parameter block"), {}},
                                          {db, QStringLiteral("database"), QStringLiteral("banco de dados")}};

    for (const QString& output : {db, dir.filePath(QStringLiteral("sub/../day.db")), dir.filePath(QStringLiteral("link.pdf")),
                                  dir.filePath(QStringLiteral("hard.pdf"))}) {
        SCOPED_TRACE(output.toStdString());
        try {
            FileOutput::refuseInputs(output, inputs);
            ADD_FAILURE() << "not refused";
        } catch (const OutputError& e) {
            EXPECT_EQ(e.message().toStdString(),
                      QStringLiteral("refusing to write %1: it is the database this run reads").arg(output).toStdString());
            EXPECT_TRUE(e.screenMessage().contains(QStringLiteral("banco de dados")));
        }
    }
    EXPECT_NO_THROW(FileOutput::refuseInputs(dir.filePath(QStringLiteral("map.pdf")), inputs));
    QFile other(dir.filePath(QStringLiteral("other.pdf")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_NO_THROW(FileOutput::refuseInputs(other.fileName(), inputs));
}

TEST(FileOutput, shouldNeverWriteOverAFileTheProcessReads)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("phmap.ini"));
    FileOutput::write(settings, QByteArray("[Session]\n"));
    FileOutput::addReadFile({settings, QStringLiteral("settings file"), QStringLiteral("configurações")});
    ASSERT_TRUE(QFile::link(settings, dir.filePath(QStringLiteral("Report.pdf"))));
    try {
        FileOutput::write(dir.filePath(QStringLiteral("Report.pdf")), QByteArray("%PDF"));
        ADD_FAILURE() << "written over the settings";
    } catch (const OutputError& e) {
        EXPECT_EQ(e.screenMessage().toStdString(),
                  QStringLiteral("O arquivo %1 não pode ser gravado: é o arquivo de configurações que está sendo lido")
                      .arg(dir.filePath(QStringLiteral("Report.pdf")))
                      .toStdString());
    }
    QFile kept(settings);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("[Session]\n"));
}

} // namespace
} // namespace phmap
