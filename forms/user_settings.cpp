#include "forms/user_settings.h"

#include "platform/base/error.h"
#include "platform/base/file_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace phmap::UserSettings {
namespace {

QString preferencesPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QStringLiteral("phmap/preferences.ini"));
}

// The preferences file's bytes, or none. Only a regular file is read: opening a FIFO would wait
// for a writer, for ever if none comes, and the screen would never open.
QByteArray readPreferences(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile()) {
        qWarning("phmap: the preferences file %s is not a regular file (a folder, a FIFO or a device); it is not read",
                 qUtf8Printable(QDir::toNativeSeparators(path)));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("phmap: cannot read the preferences file %s: %s", qUtf8Printable(QDir::toNativeSeparators(path)),
                 qUtf8Printable(file.errorString()));
        return {};
    }
    return file.readAll();
}

// QSettings reads and writes the INI text, but it saves by writing through links (QSaveFile) and
// opens whatever is at the path. So it works on a copy in a private temporary folder, and the
// preferences file itself is written only through FileOutput (never through another user's
// link, never over a device or a FIFO), and only when something changed.
class PreferencesFile : public QSettings {
public:
    PreferencesFile(std::unique_ptr<QTemporaryDir> folder, const QString& path, const QByteArray& original)
        : QSettings(folder->filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat),
          m_folder(std::move(folder)), m_path(path), m_original(original)
    {
    }

    ~PreferencesFile() override
    {
        sync();
        QFile copy(fileName());
        if (!copy.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = copy.readAll();
        if (bytes == m_original)
            return;
        // The preferences are saved as the user leaves a window, where nobody can be asked
        // anything; a refusal goes to the log instead.
        try {
            QDir().mkpath(QFileInfo(m_path).absolutePath());
            FileOutput::write(m_path, bytes);
        } catch (const Error& e) {
            qWarning("phmap: the preferences were not saved: %s", e.what());
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    QByteArray m_original;
};

} // namespace

std::unique_ptr<QSettings> open()
{
    const QString path = preferencesPath();
    const QByteArray original = readPreferences(path);
    auto folder = std::make_unique<QTemporaryDir>();
    if (folder->isValid()) {
        QFile copy(folder->filePath(QStringLiteral("preferences.ini")));
        if (copy.open(QIODevice::WriteOnly) && copy.write(original) == original.size() && copy.flush()) {
            copy.close();
            return std::make_unique<PreferencesFile>(std::move(folder), path, original);
        }
    }
    // Without a private copy the choices live in memory only for this use: nothing is lost but
    // the remembering.
    qWarning("phmap: no temporary folder for the preferences; choices are not remembered");
    auto settings = std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    return settings;
}

} // namespace phmap::UserSettings
