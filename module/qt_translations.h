#pragma once
// Qt's own windows (the print dialog, the file dialog, the buttons of message boxes) in Brazilian
// Portuguese, as the module's screens are. The catalogues are Qt's (Debian's
// qt6-translations-l10n); the module only loads them.
#include <memory>

class QTranslator;

namespace phmap::QtTranslations {

/// Loads Qt's pt_BR catalogues and installs them on the application, unless a translator of Qt's
/// own texts is installed already (the host chose the language of Qt's windows). Returns the
/// translator installed, which the caller removes and deletes at the end (the translator must
/// not outlive the module), or null when none was installed or the catalogues are missing.
std::unique_ptr<QTranslator> installUnlessHostTranslates();

/// Takes a translator from installUnlessHostTranslates() off the application and deletes it.
void remove(std::unique_ptr<QTranslator> translator);

} // namespace phmap::QtTranslations
