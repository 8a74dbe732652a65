#pragma once
// The choices a user made on the module's windows, kept between sessions for that user: an INI
// file "phmap/preferences.ini" in the user's configuration folder (XDG_CONFIG_HOME, usually
// ~/.config). A new QSettings per use, so the folder is looked up afresh each time (QSettings
// would remember the first one for the whole process). It works on a private copy; when it goes,
// a changed copy replaces the file through FileOutput, with its rules on links and other users'
// files, and only a regular file is ever read, so a FIFO there never stops a screen from opening.
// A file that cannot be read or saved is said on the log (qWarning); the screens go on.
//
// Readers check what they read: a value that is missing, malformed or no longer valid leaves the
// screen's own default in place.
#include <QSettings>
#include <memory>

namespace phmap::UserSettings {

std::unique_ptr<QSettings> open();

} // namespace phmap::UserSettings
