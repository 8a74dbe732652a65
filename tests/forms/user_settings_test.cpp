// The user's preferences are kept in a file of the user's configuration folder, and only there:
// a choice made survives to the next use, while whatever else stands at the file's name (a FIFO,
// another user's link) is neither waited on nor written through.
#include "forms/user_settings.h"
#include "tests/support/other_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace phmap {
namespace {

class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        ASSERT_TRUE(QDir(m_config.path()).mkpath(QStringLiteral("phmap")));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    QString preferences() const { return m_config.filePath(QStringLiteral("phmap/preferences.ini")); }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_config;
    QByteArray m_previous;
};

TEST_F(UserSettingsTest, shouldKeepAChoiceForTheNextUse)
{
    UserSettings::open()->setValue(QStringLiteral("Preview/Zoom"), QStringLiteral("75%"));
    EXPECT_EQ(UserSettings::open()->value(QStringLiteral("Preview/Zoom")).toString(), QStringLiteral("75%"));
    EXPECT_TRUE(contentOf(preferences()).contains("Zoom=75%"));
    EXPECT_EQ(QDir(m_config.filePath(QStringLiteral("phmap"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("preferences.ini")});
}

// A FIFO at the file's name, or a link to one: the screen's choices read as none at once (no
// waiting for a writer) and saving leaves the FIFO a FIFO.
TEST_F(UserSettingsTest, shouldNeitherWaitOnNorReplaceAFifo)
{
    const QString fifo = m_config.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "link to a FIFO" : "FIFO");
        QFile::remove(preferences());
        if (throughLink)
            ASSERT_TRUE(QFile::link(fifo, preferences()));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(preferences()).constData(), 0600), 0);
        {
            const auto settings = UserSettings::open();
            EXPECT_FALSE(settings->contains(QStringLiteral("Preview/Zoom")));
            settings->setValue(QStringLiteral("Preview/Zoom"), QStringLiteral("75%"));
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(preferences()).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(QFileInfo(preferences()).isSymLink(), throughLink);
    }
}

// Root using a configuration folder that another user controls (a shared home, sudo keeping the
// user's environment): that user's link at the file's name leads nowhere, whatever it points to.
TEST_F(UserSettingsTest, shouldNotWriteThroughAnotherUsersLink)
{
    if (const std::optional<QString> why = test::OtherUser::unavailable())
        GTEST_SKIP() << why->toStdString();
    const QString target = m_config.filePath(QStringLiteral("roots.ini"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Root]\nKey=kept\n");
    file.close();
    const QByteArray folder = QFile::encodeName(m_config.filePath(QStringLiteral("phmap")));
    ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(folder.constData(), test::OtherUser::uid(), test::OtherUser::gid()), 0);
    ASSERT_TRUE(test::OtherUser::run(QStringLiteral("ln -s ../roots.ini '%1'").arg(preferences())));

    UserSettings::open()->setValue(QStringLiteral("Preview/Zoom"), QStringLiteral("75%"));
    EXPECT_EQ(contentOf(target), QByteArray("[Root]\nKey=kept\n"));
    EXPECT_TRUE(QFileInfo(preferences()).isSymLink());
}

} // namespace
} // namespace phmap
