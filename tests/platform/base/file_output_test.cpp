// Files are replaced whole or not at all: whatever goes wrong while writing, the old file is
// still there, byte for byte, no temporary file is left beside it, and the error names the file
// and the reason. A run never writes over a file it reads, under any name, and never through a
// link someone else put where the file goes. Sets of files (PNG pages) are replaced as one.
#include "platform/base/error.h"
#include "platform/base/file_output.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct stat lstatOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// What is refused names the file and says why; nothing is written anywhere.
QString refusal(const std::function<void()>& write)
{
    try {
        write();
    } catch (const OutputError& e) {
        return e.message();
    }
    return {};
}

// A root run in a shared folder (sticky, writable by all) that belongs to another user, who has
// put something where the report goes. Only what root owns may be replaced there: a link of the
// other user is never followed (not to root's own file, not to a file that does not exist yet),
// and the other user's file is not replaced.
struct Planted {
    const char* name;
    const char* command;  ///< run as the other user in the shared folder; ../decoy.txt is root's
    const char* reason;   ///< part of the refusal; nullptr: the report is written
};

class PlantedByAnotherUser : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedByAnotherUser, shouldReplaceOnlyWhatRootOwns)
{
    if (const std::optional<QString> why = test::OtherUser::unavailable())
        GTEST_SKIP() << why->toStdString();
    QTemporaryDir base;
    ASSERT_TRUE(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                      | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    const QString decoy = base.filePath(QStringLiteral("decoy.txt"));
    FileOutput::write(decoy, QByteArray("root's own file\n"));
    const QString shared = base.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("shared")));
    const QByteArray sharedName = QFile::encodeName(shared);
    ASSERT_EQ(::chown(sharedName.constData(), test::OtherUser::uid(), test::OtherUser::gid()), 0);
    ASSERT_EQ(::chmod(sharedName.constData(), 01777), 0);
    ASSERT_TRUE(test::OtherUser::run(QStringLiteral("cd '%1' && %2").arg(shared, QString::fromUtf8(GetParam().command))));
    const QString report = QDir(shared).filePath(QStringLiteral("report.pdf"));
    const struct stat before = lstatOf(report);

    const QString error = refusal([&] { FileOutput::write(report, QByteArray("%PDF new report")); });

    EXPECT_EQ(contentOf(decoy), QByteArray("root's own file\n"));
    EXPECT_FALSE(QFileInfo::exists(base.filePath(QStringLiteral("created.txt"))));
    if (!GetParam().reason) {
        EXPECT_EQ(error, QString());
        EXPECT_EQ(contentOf(report), QByteArray("%PDF new report"));
        return;
    }
    EXPECT_EQ(error.toStdString(), QStringLiteral("cannot write %1: %2").arg(report, QString::fromUtf8(GetParam().reason)).toStdString());
    const struct stat after = lstatOf(report);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, test::OtherUser::uid());
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("report.pdf")});
}

INSTANTIATE_TEST_SUITE_P(
    , PlantedByAnotherUser,
    ::testing::Values(Planted{"linkToRootsFile", "ln -s ../decoy.txt report.pdf", "it is a symbolic link of another user"},
                      Planted{"danglingLink", "ln -s ../created.txt report.pdf", "it is a symbolic link of another user"},
                      Planted{"theirFile", "echo theirs > report.pdf", "it belongs to another user in a shared folder"},
                      Planted{"nothing", "true", nullptr}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

// The user's own links: one to the user's own regular file is written through (the file is
// replaced, the link stays); one to anything else is refused and nothing is created or changed.
TEST(FileOutput, shouldWriteThroughOnlyTheUsersOwnLinkToTheUsersOwnFile)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    struct Case {
        const char* name;
        QString target;
        const char* reason;  // nullptr: written through
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString own = dir.filePath(QStringLiteral("own.pdf"));
    for (const Case& c : {Case{"ownFile", own, nullptr},
                          Case{"device", QStringLiteral("/dev/null"), "it is a symbolic link to something other than a regular file of this user"},
                          Case{"folder", dir.filePath(QStringLiteral("folder")),
                               "it is a symbolic link to something other than a regular file of this user"},
                          Case{"dangling", dir.filePath(QStringLiteral("missing.pdf")),
                               "it is a symbolic link to a file that does not exist"}}) {
        SCOPED_TRACE(c.name);
        FileOutput::write(own, QByteArray("old"));
        QFile::remove(report);
        ASSERT_TRUE(QFile::link(c.target, report));
        const QString error = refusal([&] { FileOutput::write(report, QByteArray("new")); });
        EXPECT_TRUE(QFileInfo(report).isSymLink());
        if (c.reason) {
            EXPECT_EQ(error.toStdString(), QStringLiteral("cannot write %1: %2").arg(report, QString::fromUtf8(c.reason)).toStdString());
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.pdf"))));
            EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/null")).exists() && !QFileInfo(QStringLiteral("/dev/null")).isFile());
            EXPECT_EQ(contentOf(own), QByteArray("old"));
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(contentOf(own), QByteArray("new"));
        }
    }
}

// The checks happen before the bytes are written; a link swapped in afterwards is what the final
// rename replaces, never what it writes through.
TEST(FileOutput, shouldReplaceALinkSwappedInWhileWritingNotItsTarget)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    const QString decoy = dir.filePath(QStringLiteral("decoy.txt"));
    FileOutput::write(report, QByteArray("old report"));
    FileOutput::write(decoy, QByteArray("decoy"));
    FileOutput::write(report, [&](QIODevice& device) {
        QFile::remove(report);
        ASSERT_TRUE(QFile::link(decoy, report));
        device.write("new report");
    });
    EXPECT_FALSE(QFileInfo(report).isSymLink());
    EXPECT_EQ(contentOf(report), QByteArray("new report"));
    EXPECT_EQ(contentOf(decoy), QByteArray("decoy"));
}

// A replaced file keeps its permissions (and, for root, its owner); a new one gets the usual
// permissions under the umask.
TEST(FileOutput, shouldKeepTheReplacedFilesOwnerAndPermissions)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    FileOutput::write(kept, QByteArray("old"));
    const QByteArray keptName = QFile::encodeName(kept);
    ASSERT_EQ(::chmod(keptName.constData(), 0604), 0);
    const bool root = !test::OtherUser::unavailable();
    if (root)
        ASSERT_EQ(::chown(keptName.constData(), test::OtherUser::uid(), test::OtherUser::gid()), 0);
    FileOutput::write(kept, QByteArray("new"));
    EXPECT_EQ(lstatOf(kept).st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(lstatOf(kept).st_uid, test::OtherUser::uid());
        EXPECT_EQ(lstatOf(kept).st_gid, test::OtherUser::gid());
    }

    const mode_t mask = ::umask(027);
    const QString fresh = dir.filePath(QStringLiteral("new.pdf"));
    FileOutput::write(fresh, QByteArray("new"));
    ::umask(mask);
    EXPECT_EQ(lstatOf(fresh).st_mode & 07777, 0640u);
}

// Appending (the statement trace): a FIFO without a reader is refused at once instead of waiting
// for one, and so are a device and the files the run reads; a regular file is appended to.
TEST(FileOutput, shouldAppendOnlyToARegularFileAndNeverWait)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("trace.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(refusal([&] { FileOutput::openForAppend(fifo); }).toStdString(),
              QStringLiteral("cannot write %1: it is not a regular file").arg(fifo).toStdString());
    EXPECT_EQ(refusal([&] { FileOutput::openForAppend(QStringLiteral("/dev/null")); }).toStdString(),
              "cannot write /dev/null: it is not a regular file");

    const QString trace = dir.filePath(QStringLiteral("trace.jsonl"));
    FileOutput::openForAppend(trace)->write("one\n");
    FileOutput::openForAppend(trace)->write("two\n");
    EXPECT_EQ(contentOf(trace), QByteArray("one\ntwo\n"));
}

// A set of pages goes in whole: an earlier, longer set leaves no page behind; a folder holding
// anything else is refused before a page is made; a failure half way leaves the old set.
TEST(FileOutput, shouldReplaceASetOfFilesWhole)
{
    QTemporaryDir dir;
    const QString pages = dir.filePath(QStringLiteral("pages"));
    const QRegularExpression pageName(QStringLiteral("^page-\\d+\\.png$"));
    const auto writeSet = [&](int count, const char* content) {
        FileOutput::writeFolder(pages, pageName, [&](const QString& folder) {
            for (int i = 1; i <= count; ++i)
                FileOutput::write(QDir(folder).filePath(QStringLiteral("page-%1.png").arg(i)), QByteArray(content));
        });
    };
    const auto names = [&] { return QDir(pages).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    const auto beside = [&] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };

    writeSet(3, "first");
    EXPECT_EQ(names(), (QStringList{QStringLiteral("page-1.png"), QStringLiteral("page-2.png"), QStringLiteral("page-3.png")}));
    writeSet(1, "second");
    EXPECT_EQ(names(), QStringList{QStringLiteral("page-1.png")});
    EXPECT_EQ(contentOf(QDir(pages).filePath(QStringLiteral("page-1.png"))), QByteArray("second"));
    EXPECT_EQ(beside(), QStringList{QStringLiteral("pages")});

    const QString error = refusal([&] {
        FileOutput::writeFolder(pages, pageName, [](const QString& folder) {
            FileOutput::write(QDir(folder).filePath(QStringLiteral("page-1.png")), QByteArray("half"));
            throw OutputError(QStringLiteral("the page could not be painted"), QString());
        });
    });
    EXPECT_EQ(error, QStringLiteral("the page could not be painted"));
    EXPECT_EQ(contentOf(QDir(pages).filePath(QStringLiteral("page-1.png"))), QByteArray("second"));
    EXPECT_EQ(beside(), QStringList{QStringLiteral("pages")});

    FileOutput::write(QDir(pages).filePath(QStringLiteral("notes.txt")), QByteArray("mine"));
    bool produced = false;
    EXPECT_EQ(refusal([&] { FileOutput::writeFolder(pages, pageName, [&](const QString&) { produced = true; }); }).toStdString(),
              QStringLiteral("cannot write %1: it holds notes.txt, which this output would not replace").arg(pages).toStdString());
    EXPECT_FALSE(produced);
    EXPECT_EQ(names().size(), 2);
}

} // namespace
} // namespace phmap
