/*
 * Drives the phmap-standin tool to create, copy, query and disturb the tests' databases.
 * baseFile() has the tool build one database per process, and copyInto() hands out copies of it.
 * The other operations pass through standin(), which waits for the tool to end and reports a
 * failure to the running test without throwing, so callers carry on with an empty result.
 */
#include "tests/e2e/demo_database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString baseFile()
{
    // The folder lives until the process exits and is then deleted with the base database. Later
    // calls find path already set and skip the creation.
    static QTemporaryDir folder;
    static QString path;
    if (path.isEmpty()) {
        const QString file = folder.filePath(QStringLiteral("demo.db"));
        DemoDatabase::standin({QStringLiteral("create"), file, QStringLiteral("--role-password"),
                               DemoDatabase::rolePassword(), QStringLiteral("--demo"), QStringLiteral("--date"),
                               QDate::currentDate().toString(Qt::ISODate)});
        path = file;
    }
    return path;
}

} // namespace

QString DemoDatabase::rolePassword()
{
    return QStringLiteral("E2EROLEPW7");
}

QString DemoDatabase::copyInto(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("phmap.db"));
    // QFile::copy does not overwrite, so a database left from an earlier copy into this folder has
    // to go first.
    QFile::remove(path);
    if (!QFile::copy(baseFile(), path))
        ADD_FAILURE() << "cannot copy the demo database to " << path.toStdString();
    return path;
}

QByteArray DemoDatabase::block(const QString& path, const QString& user, const QString& password, const QString& company)
{
    // The three-argument arg() replaces the markers in one pass, so a path or password that itself
    // contains "%2" is left as it is.
    QString text = QStringLiteral("SERVER NAME=standin:%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n").arg(path, user, password);
    if (!company.isEmpty())
        text += QStringLiteral("DEFAULT COMPANY=%1\r\n").arg(company);
    return text.toLocal8Bit();
}

QString DemoDatabase::standin(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PHMAP_STANDIN_PATH), arguments);
    // waitForFinished is also false when the tool could not start or ran past 300000 ms (five
    // minutes). The exit code means something only after a normal exit, so that is tested before
    // it.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "phmap-standin " << arguments.join(QLatin1Char(' ')).toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList DemoDatabase::sql(const QString& path, const QString& statement)
{
    const QString out = standin({QStringLiteral("sql"), path, QStringLiteral("--user"), QStringLiteral("ZUNTA"),
                                 QStringLiteral("--password"), QStringLiteral("ZUNTA"), QStringLiteral("--role-password"),
                                 rolePassword(), QStringLiteral("--company"), QStringLiteral("1"), statement});
    // Dropping empty parts removes the piece after the final line feed: "A\n1\n" gives two
    // entries, not three.
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void DemoDatabase::pinClock(const QString& path, const QDateTime& at)
{
    standin({QStringLiteral("clock"), path, QStringLiteral("--pin"), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

void DemoDatabase::failStatement(const QString& path, int n)
{
    standin({QStringLiteral("fail"), path, QString::number(n)});
}
