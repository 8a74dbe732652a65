#include "platform/report/font_file.h"

#include "platform/base/module_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <array>
#include <windows.h>

// Windows keeps no fontconfig: the installed fonts are the values of one registry key, named
// after the face and style ("Arial Bold Italic (TrueType)") and holding a file name in the fonts
// folder or, for fonts installed for one user, a whole path. Qt reads the same key to find its
// fonts, so the file found here is the one it measures and paints with.
//
// A workstation without Arial (Wine, a stripped Windows) gets the Liberation fonts shipped in the
// module's "fonts" folder: same widths as Arial, so the report lays out the same. They are given
// to Qt as application fonts with Arial as their substitute, so the screen and the PDF use the
// same files.

namespace phmap::report {
namespace {

constexpr auto kShippedFamily = "Liberation Sans";

QString styleSuffix(const QFont& font)
{
    const bool bold = font.weight() >= QFont::DemiBold;
    if (bold && font.italic())
        return QStringLiteral(" Bold Italic");
    if (bold)
        return QStringLiteral(" Bold");
    if (font.italic())
        return QStringLiteral(" Italic");
    return {};
}

QString shippedFontsFolder()
{
    return moduleFolderOf(reinterpret_cast<const void*>(&installReportFonts)) + QStringLiteral("/fonts");
}

// The Liberation Sans file of a style, as the fonts-liberation package names them.
QString shippedFile(const QFont& font)
{
    const bool bold = font.weight() >= QFont::DemiBold;
    const char* style = bold ? (font.italic() ? "BoldItalic" : "Bold") : (font.italic() ? "Italic" : "Regular");
    return shippedFontsFolder() + QStringLiteral("/LiberationSans-%1.ttf").arg(QLatin1String(style));
}

// The registry's file for "<family><style> (TrueType|OpenType)", for the machine's fonts first and
// then the user's; a bare name lies in the fonts folder.
QString installedFile(const QString& family, const QString& suffix)
{
    static const std::array<const char*, 2> roots = {
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
        "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"};
    const QString name = family + suffix;
    for (const char* root : roots) {
        QSettings fonts(QString::fromLatin1(root), QSettings::NativeFormat);
        for (const char* kind : {" (TrueType)", " (OpenType)"}) {
            const QString file = fonts.value(name + QLatin1String(kind)).toString();
            if (file.isEmpty())
                continue;
            const QString path = QFileInfo(file).isAbsolute()
                ? file
                : QStandardPaths::writableLocation(QStandardPaths::FontsLocation) + QLatin1Char('/') + file;
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

// fopen, which libharu opens the file with, takes the ANSI code page. A folder whose name has
// characters outside it is reached through its short (8.3) name, which is plain ASCII.
QByteArray fopenPath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const QByteArray local = native.toLocal8Bit();
    if (QString::fromLocal8Bit(local) == native)
        return local;
    std::array<wchar_t, MAX_PATH> shortPath{};
    const DWORD length = GetShortPathNameW(reinterpret_cast<const wchar_t*>(native.utf16()),
                                           shortPath.data(), DWORD(shortPath.size()));
    if (length == 0 || length >= shortPath.size())
        return local;
    return QString::fromWCharArray(shortPath.data(), int(length)).toLocal8Bit();
}

} // namespace

FontFile fontFileFor(const QFont& font)
{
    QString path = installedFile(font.family(), styleSuffix(font));
    if (path.isEmpty())
        path = shippedFile(font);
    if (!QFileInfo::exists(path))
        return {};
    return FontFile{fopenPath(path), 0};
}

void installReportFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!installedFile(QStringLiteral("Arial"), QString()).isEmpty())
        return;
    bool any = false;
    const QDir folder(shippedFontsFolder());
    for (const QString& file : folder.entryList({QStringLiteral("LiberationSans-*.ttf")}, QDir::Files))
        any = QFontDatabase::addApplicationFont(folder.filePath(file)) >= 0 || any;
    if (any)
        QFont::insertSubstitution(QStringLiteral("Arial"), QLatin1String(kShippedFamily));
}

} // namespace phmap::report
