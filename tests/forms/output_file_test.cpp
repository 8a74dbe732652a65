// The folder a report's file is offered in: the one used last, else the documents folder when it
// exists, else the home folder; in a scratch home, never the user's.
#include "forms/output_file.h"
#include "forms/user_settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        UserSettings::open()->clear();
    }
    void TearDown() override { qputenv("HOME", savedHome); }

    QTemporaryDir home;
    QByteArray savedHome;
};

TEST_F(OutputFolder, followsTheFolderUsedLastThenDocumentsThenHome)
{
    const QString name = QStringLiteral("Checagem de pH - LINHA 1 - 2026-12-15.pdf");
    const QDir dir(home.path());
    struct Step {
        const char* name;
        std::function<void()> before;
        QString expectedFolder;
    };
    const Step steps[] = {
        {"noDocumentsFolder", [] {}, home.path()},
        {"documentsFolder", [&] { dir.mkpath(QStringLiteral("Documents")); }, dir.filePath(QStringLiteral("Documents"))},
        {"folderUsedLast", [&] {
             dir.mkpath(QStringLiteral("relatorios"));
             OutputFile::remember(dir.filePath(QStringLiteral("relatorios/antes.pdf")));
         },
         dir.filePath(QStringLiteral("relatorios"))},
        {"folderUsedLastIsGone", [&] { QDir(dir.filePath(QStringLiteral("relatorios"))).removeRecursively(); },
         dir.filePath(QStringLiteral("Documents"))},
    };
    for (const Step& step : steps) {
        step.before();
        EXPECT_EQ(OutputFile::suggestedPath(name), QDir(step.expectedFolder).filePath(name)) << step.name;
    }
    // Characters no file name may hold.
    EXPECT_EQ(QFileInfo(OutputFile::suggestedPath(QStringLiteral("a/b:c.pdf"))).fileName(), QStringLiteral("a-b-c.pdf"));
}

} // namespace
