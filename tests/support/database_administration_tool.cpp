// The administration of test databases through phmap-standin, in a process of its own, for the
// executables that load libphmap.so and so must not hold a second copy of the embedded server.
// Secrets go to the tool on its standard input ("-"), not on its command line.
#include "tests/support/database_administration.h"

#include <QProcess>
#include <algorithm>
#include <stdexcept>

namespace phmap::test::administration {

namespace {

void standin(const QStringList& arguments, const QString& secret = {})
{
    QProcess process;
    process.start(QStringLiteral(PHMAP_STANDIN_PATH), arguments);
    if (!secret.isNull()) {
        process.write(secret.toUtf8() + '\n');
        process.closeWriteChannel();
    }
    // The demo day takes a while under the sanitizers.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("phmap-standin " + arguments.join(QLatin1Char(' ')).toStdString() + " failed: "
                                 + process.readAllStandardError().toStdString());
}

QString companyList(const QList<double>& companies)
{
    QStringList parts;
    for (const double company : companies)
        parts << QString::number(company);
    return parts.join(QLatin1Char(','));
}

} // namespace

void create(const QString& path, const DatabaseRecipe& recipe)
{
    QStringList arguments{QStringLiteral("create"), path, QStringLiteral("--role-password"), QStringLiteral("-")};
    if (recipe.demo) {
        arguments << QStringLiteral("--demo") << QStringLiteral("--seed") << QString::number(recipe.demoSeed)
                  << QStringLiteral("--half-carcasses") << QString::number(recipe.demoHalfCarcasses);
        if (recipe.demoDate.isValid())
            arguments << QStringLiteral("--date") << recipe.demoDate.toString(Qt::ISODate);
    }
    standin(arguments, recipe.rolePassword);
    // The demo makes its own users; only the others are added.
    const QList<TestUser> demoUsers = recipe.demo ? DatabaseRecipe::demoDay().users : QList<TestUser>{};
    for (const TestUser& user : recipe.users) {
        const auto made = std::find_if(demoUsers.begin(), demoUsers.end(),
                                       [&](const TestUser& u) { return u.name.compare(user.name, Qt::CaseInsensitive) == 0; });
        if (made == demoUsers.end())
            addUser(path, user);
        else if (made->password != user.password || made->companies != user.companies)
            throw std::invalid_argument("the demo day makes its own user " + user.name.toStdString());
    }
}

void addUser(const QString& path, const TestUser& user)
{
    standin({QStringLiteral("user"), path, user.name, QStringLiteral("-"), QStringLiteral("--companies"),
             companyList(user.companies)},
            user.password);
}

void pinClock(const QString& path, const QDateTime& at)
{
    standin({QStringLiteral("clock"), path, QStringLiteral("--pin"), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

void failStatement(const QString& path, int n, int code)
{
    standin({QStringLiteral("fail"), path, QString::number(n), QStringLiteral("--code"), QString::number(code)});
}

} // namespace phmap::test::administration
