// What phmap-render tells on standard error. Silent but for its one line by default; with the
// logging categories on, the embedded server's statements as sent and as SQLite runs them, the
// semi-join rewrite, the pages and the file written; never a password, neither the user's nor
// the role's. Without a desktop session (no XDG_RUNTIME_DIR) Qt's notice of it is not there
// either.
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace phmap {
namespace {

const QDate Day(2025, 3, 3);
const QString RolePassword = QStringLiteral("LOGTEST7ROLE0000000000000001");
const QString UserPassword = QStringLiteral("Senha9DoAuditor");

class RenderLogging : public testing::Test {
protected:
    void SetUp() override
    {
        QFile block(dir.filePath(QStringLiteral("block.txt")));
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
        block.write(database.block({QStringLiteral("DEFAULT COMPANY=1")}));
        QFile settings(dir.filePath(QStringLiteral("phmap.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Session]\nRolePassword=" + RolePassword.toLatin1() + "\n");
    }

    /// Renders the day to out.pdf with `rules` as QT_LOGGING_RULES (none when empty); the
    /// tool's standard error.
    QString render(const QString& rules)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"PHMAP_ROLE_PASSWORD", "PHMAP_CONFIG", "PHMAP_SQL_TRACE", "XDG_RUNTIME_DIR", "QT_LOGGING_RULES"})
            env.remove(QString::fromLatin1(name));
        if (!rules.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PHMAP_RENDER_BINARY),
                      {QStringLiteral("--connection"), dir.filePath(QStringLiteral("block.txt")), QStringLiteral("--config"),
                       dir.filePath(QStringLiteral("phmap.ini")), QStringLiteral("--date"), Day.toString(Qt::ISODate),
                       QStringLiteral("--pdf"), pdf});
        EXPECT_TRUE(process.waitForFinished(120000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
        return err;
    }

    static test::DatabaseRecipe recipe()
    {
        test::DatabaseRecipe r = test::DatabaseRecipe::demoDay(Day);
        r.rolePassword = RolePassword;
        r.demoHalfCarcasses = 300;
        r.users.prepend({QStringLiteral("AUDITOR"), UserPassword, {1, 2}});
        return r;
    }

    test::TestDatabase database{recipe()};
    const QDir dir{database.folder()};
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
};

TEST_F(RenderLogging, shouldBeSilentByDefault)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^phmap-render: \\d+ page\\(s\\)\n$")).match(render({})).hasMatch())
        << render({}).toStdString();
}

TEST_F(RenderLogging, shouldTellStatementsPagesAndFileButNoSecret)
{
    const QString err = render(QStringLiteral("phmap.*=true"));
    // The role is enabled by a statement that carries its password: it shows masked.
    EXPECT_TRUE(err.contains(QStringLiteral("statement: SET ROLE ZUNTA_USER IDENTIFIED BY ***"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("  as SQLite: SELECT"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("semi-join rewrite taken"))) << err.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(": \\d+ page\\(s\\) in [\\d.]+ ms\n")).match(err).hasMatch()) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("wrote %1 %2 bytes").arg(pdf).arg(QFileInfo(pdf).size()))) << err.toStdString();
    for (const QString& secret : {RolePassword, UserPassword})
        EXPECT_FALSE(err.contains(secret, Qt::CaseInsensitive)) << secret.toStdString() << " in\n" << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << err.toStdString();
}

} // namespace
} // namespace phmap
