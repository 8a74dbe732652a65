#include "module/qt_translations.h"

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
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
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
