#include "module/qt_translations.h"

#include "platform/base/module_file.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace phmap::QtTranslations {
namespace {

// Qt has no call that lists the installed translators; a host that gave Qt's windows a language
// shows it in the text of a standard button.
bool hostTranslatesQt()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
}

} // namespace

std::unique_ptr<QTranslator> installUnlessHostTranslates()
{
    if (!QCoreApplication::instance() || hostTranslatesQt())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // "qt" is the catalogue that names the per-module ones (qtbase and the rest) it depends on.
    // Installed on Linux they are Qt's own; the Windows folder carries them beside the module.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString shipped = moduleFolderOf(reinterpret_cast<const void*>(&installUnlessHostTranslates))
        + QStringLiteral("/translations");
    if (!translator->load(brazil, QStringLiteral("qt"), QStringLiteral("_"), shipped)
        && !translator->load(brazil, QStringLiteral("qt"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

void remove(std::unique_ptr<QTranslator> translator)
{
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
}

} // namespace phmap::QtTranslations
