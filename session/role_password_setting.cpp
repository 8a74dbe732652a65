#include "session/role_password_setting.h"

#include "platform/base/error.h"
#include "platform/base/file_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace phmap {
namespace {

const QString FileName = QStringLiteral("phmap.ini");

// The folder of the shared object that holds this code: libphmap.so when a host loaded the
// module, the executable itself when the code is linked in statically (tests).
QString moduleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&RolePasswordSetting::read), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

struct Found {
    bool hasKey = false;
    QString value;
};

// The first RolePassword of the [Session] section.
Found parseIni(const QString& text)
{
    bool inSession = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSession = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("Session"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSession || eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(QLatin1String("RolePassword"), Qt::CaseInsensitive) == 0)
            return {true, line.mid(eq + 1).trimmed()};
    }
    return {};
}

QString checked(const QString& value, const QString& source)
{
    if (value.isEmpty())
        throw Error(QStringLiteral("The role password in %1 is empty").arg(source));
    if (!RolePasswordSetting::isWellFormed(value))
        throw Error(QStringLiteral("The role password in %1 is malformed: only upper-case letters A-Z and digits are allowed")
                        .arg(source));
    return value;
}

QString readFile(const QString& path, const QString& how)
{
    QFile file(path);
    // QFile opens a folder on some systems; a folder is never a settings file.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the settings file %1 (%2): %3")
                        .arg(QDir::toNativeSeparators(path), how,
                             QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read the settings file %1 (%2): %3")
                        .arg(QDir::toNativeSeparators(path), how, file.errorString()));
    const Found found = parseIni(QString::fromUtf8(bytes));
    const QString source = QStringLiteral("the settings file %1").arg(QDir::toNativeSeparators(path));
    if (!found.hasKey)
        throw Error(QStringLiteral("%1 has no RolePassword entry in its [Session] section").arg(source));
    return checked(found.value, source);
}

} // namespace

QStringList RolePasswordSetting::candidateFiles()
{
    QStringList files;
    for (const QString& folder : {moduleFolder(), executableFolder()}) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(FileName);
        if (!files.contains(path))
            files.append(path);
    }
    return files;
}

QString RolePasswordSetting::read()
{
    const QString fromEnvironment = qEnvironmentVariable("PHMAP_ROLE_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return checked(fromEnvironment, QStringLiteral("PHMAP_ROLE_PASSWORD"));

    if (qEnvironmentVariableIsSet("PHMAP_CONFIG")) {
        const QString path = qEnvironmentVariable("PHMAP_CONFIG");
        if (path.isEmpty())
            throw Error(QStringLiteral("PHMAP_CONFIG is set but names no settings file"));
        if (!QFileInfo::exists(path))
            throw Error(QStringLiteral("Cannot read the settings file %1 (named by PHMAP_CONFIG): it does not exist")
                            .arg(QDir::toNativeSeparators(path)));
        FileOutput::addReadFile({path, QStringLiteral("settings file"), QStringLiteral("configurações")});
        return readFile(path, QStringLiteral("named by PHMAP_CONFIG"));
    }

    const QStringList candidates = candidateFiles();
    for (const QString& path : candidates)
        if (QFileInfo::exists(path)) {
            FileOutput::addReadFile({path, QStringLiteral("settings file"), QStringLiteral("configurações")});
            return readFile(path, QStringLiteral("found beside the module or the executable"));
        }

    QStringList shown;
    for (const QString& path : candidates)
        shown.append(QDir::toNativeSeparators(path));
    throw Error(QStringLiteral("No role password setting: put RolePassword in the [Session] section of %1, "
                               "name a settings file with PHMAP_CONFIG, or set PHMAP_ROLE_PASSWORD")
                    .arg(shown.join(QLatin1String(" or "))));
}

bool RolePasswordSetting::isWellFormed(const QString& password)
{
    if (password.isEmpty())
        return false;
    for (QChar c : password) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

} // namespace phmap
