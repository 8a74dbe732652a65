#pragma once
// Another local user for the tests that show what a root run does with things someone else put
// in a shared folder: a shell command run as "nobody" through setpriv (util-linux), or runuser
// where setpriv is missing. Only root can switch users, so unavailable() says why a test skips
// itself elsewhere (and when neither tool nor the user is there).
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace phmap::test {

class OtherUser {
public:
    /// Why the cases cannot run here, or nullopt when they can.
    static std::optional<QString> unavailable()
    {
        if (::geteuid() != 0)
            return QStringLiteral("only root can act as another user (CI runs the suite as root)");
        if (!::getpwnam("nobody"))
            return QStringLiteral("there is no user nobody");
        if (tool().isEmpty())
            return QStringLiteral("neither setpriv nor runuser is installed (util-linux)");
        return std::nullopt;
    }

    static uid_t uid() { return ::getpwnam("nobody")->pw_uid; }
    static gid_t gid() { return ::getpwnam("nobody")->pw_gid; }

    /// Runs `command` with /bin/sh as the other user; true when it ended with status 0.
    static bool run(const QString& command)
    {
        QProcess process;
        const QString program = tool();
        QStringList arguments;
        if (QFileInfo(program).fileName() == u"setpriv")
            arguments << QStringLiteral("--reuid=%1").arg(uid()) << QStringLiteral("--regid=%1").arg(gid())
                      << QStringLiteral("--clear-groups") << QStringLiteral("--");
        else
            arguments << QStringLiteral("-u") << QStringLiteral("nobody") << QStringLiteral("--");
        arguments << QStringLiteral("/bin/sh") << QStringLiteral("-c") << command;
        process.start(program, arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private:
    static QString tool()
    {
        for (const char* name : {"setpriv", "runuser"}) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name), {QStringLiteral("/usr/bin"),
                                                                                              QStringLiteral("/usr/sbin"),
                                                                                              QStringLiteral("/bin"),
                                                                                              QStringLiteral("/sbin")});
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
};

} // namespace phmap::test
