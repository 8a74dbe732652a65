#include "session/role_password_setting.h"

#include "platform/base/error.h"
#include "platform/base/module_file.h"
#include "platform/base/file_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>


namespace phmap {
namespace {

const QString FileName = QStringLiteral("phmap.ini");

// The folder of the shared object that holds this code: libphmap.so when a host loaded the
// module, the executable itself when the code is linked in statically (tests).
QString moduleFolder()
{
    return moduleFolderOf(reinterpret_cast<const void*>(&RolePasswordSetting::read));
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
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    // QSettings reads a file it cannot open as an empty one, so readability is checked first; a
    // folder is never a settings file.
    if (info.isDir())
        throw Error(QStringLiteral("Cannot read the settings file %1 (%2): it is a folder").arg(shown, how));
    // Opening a FIFO waits for a writer, for ever if none comes: only regular files are read.
    if (!info.isFile())
        throw Error(QStringLiteral("Cannot read the settings file %1 (%2): it is not a regular file (a FIFO, a device or a socket)")
                        .arg(shown, how));
    {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot read the settings file %1 (%2): %3").arg(shown, how, probe.errorString()));
    }

    const QSettings settings(path, QSettings::IniFormat);
    // QSettings reads the file at the first look-up; status() means nothing before it.
    const QStringList allKeys = settings.allKeys();
    if (settings.status() == QSettings::AccessError)
        throw Error(QStringLiteral("Cannot read the settings file %1 (%2)").arg(shown, how));
    if (settings.status() == QSettings::FormatError)
        throw Error(QStringLiteral("Cannot read the settings file %1 (%2): it is not INI text").arg(shown, how));

    // QSettings compares keys with regard to case on this platform; the installation's files
    // have always been read without, so the section and key are looked up by hand.
    const QString source = QStringLiteral("the settings file %1").arg(shown);
    const auto keyOf = [](const QStringList& keys, QLatin1StringView wanted) {
        for (const QString& key : keys)
            if (key.compare(wanted, Qt::CaseInsensitive) == 0)
                return key;
        return QString();
    };
    const QString group = keyOf(settings.childGroups(), QLatin1StringView("Session"));
    QString key;
    if (!group.isEmpty()) {
        QStringList inGroup;
        for (const QString& k : allKeys)
            if (k.startsWith(group + QLatin1Char('/')) && !k.mid(group.size() + 1).contains(QLatin1Char('/')))
                inGroup.append(k.mid(group.size() + 1));
        key = keyOf(inGroup, QLatin1StringView("RolePassword"));
    }
    if (key.isEmpty())
        throw Error(QStringLiteral("%1 has no RolePassword entry in its [Session] section").arg(source));
    const QVariant value = settings.value(group + QLatin1Char('/') + key);
    // A value with a comma reads as a list: never a password.
    if (value.typeId() != QMetaType::QString)
        throw Error(QStringLiteral("The role password in %1 is malformed: only upper-case letters A-Z and digits are allowed")
                        .arg(source));
    return checked(value.toString(), source);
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
