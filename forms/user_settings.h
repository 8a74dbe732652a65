#pragma once
// The choices a user made on the module's windows, kept between sessions for that user: an INI
// file "phmap/preferences.ini" in the user's configuration folder (XDG_CONFIG_HOME, usually
// ~/.config). Qt's QSettings reads and writes it; a new QSettings per use, so the folder is
// looked up afresh each time (QSettings would remember the first one for the whole process).
//
// Readers check what they read: a value that is missing, malformed or no longer valid leaves the
// screen's own default in place.
#include <QSettings>
#include <memory>

namespace phmap::UserSettings {

std::unique_ptr<QSettings> open();

} // namespace phmap::UserSettings
