/*
 * Proposes where a report file goes and learns from where one was written: remember stores a
 * folder under FolderKey, and suggestedPath reads it back, testing it on each call.
 */
#include "forms/output_file.h"

#include "forms/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace phmap::OutputFile {
namespace {

const QString FolderKey = QStringLiteral("Preview/PdfFolder");

QString safeFileName(QString name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // One-for-one replacement keeps the length, so "a/b: c" becomes "a-b- c", and no slash is left
    // to add a subfolder when the name is joined.
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char('-');
    return name;
}

} // namespace

QString suggestedPath(const QString& fileName)
{
    QString folder = UserSettings::open()->value(FolderKey).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // QStandardPaths names the documents folder whether or not it exists.
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    return QDir(folder).filePath(safeFileName(fileName));
}

void remember(const QString& writtenPath)
{
    if (writtenPath.isEmpty())
        return;
    // Made absolute so that a relative path still names the same folder after the working
    // directory changes.
    UserSettings::open()->setValue(FolderKey, QFileInfo(writtenPath).absolutePath());
}

} // namespace phmap::OutputFile
