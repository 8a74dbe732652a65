#include "forms/user_settings.h"

#include <QDir>
#include <QStandardPaths>

namespace phmap::UserSettings {

std::unique_ptr<QSettings> open()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("phmap/preferences.ini")),
                                       QSettings::IniFormat);
}

} // namespace phmap::UserSettings
