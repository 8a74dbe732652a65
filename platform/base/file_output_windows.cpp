// FileOutput on Windows: Qt's own safe writing (QSaveFile, which replaces the target with
// MoveFileEx once the temporary file is complete). Windows has no sticky folders, and links need a
// privilege ordinary users lack, so the POSIX half's link and owner rules have no counterpart yet;
// what the target is (a folder, a device) is still checked.
#include "platform/base/file_output.h"

#include "platform/base/error.h"
#include "platform/base/file_output_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace phmap {

using fileoutput::cannotWrite;

void FileOutput::write(const QString& path, const std::function<void(QIODevice&)>& produce)
{
    refuseInputs(path, readFiles());
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        cannotWrite(path, QStringLiteral("it is not a regular file"), QStringLiteral("não é um arquivo comum"));

    QSaveFile file(path);
    // Never fall back to writing the target in place: that is what leaves cut files behind.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    fileoutput::CheckedDevice device([&file](const char* data, qint64 size, QString* reason) {
        const qint64 n = file.write(data, size);
        if (n < 0)
            *reason = file.errorString();
        return n;
    });
    try {
        produce(device);
    } catch (...) {
        file.cancelWriting();  // the destructor removes the temporary file
        throw;
    }
    if (!device.finish() || file.error() != QFileDevice::NoError) {
        const QString reason = device.failed() ? device.reason() : file.errorString();
        file.cancelWriting();
        cannotWrite(path, reason);
    }
    if (!file.commit())
        cannotWrite(path, file.errorString());
    fileoutput::noteWritten(path, device.pos());
}

void FileOutput::writeFolder(const QString& folder, const QRegularExpression& replaceable,
                             const std::function<void(const QString& newFolder)>& produce)
{
    refuseFolderContents(folder, replaceable);
    const QFileInfo existing(folder);
    const QString parent = existing.absolutePath();
    const QString staging = QDir(parent).filePath(QStringLiteral(".%1.%2").arg(existing.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    if (!QDir().mkdir(staging))
        cannotWrite(folder, QStringLiteral("cannot create a folder beside it"));
    try {
        fileoutput::produceInto(staging, folder, produce);
    } catch (...) {
        QDir(staging).removeRecursively();
        throw;
    }
    const QString aside = staging + QStringLiteral(".old");
    if (existing.exists() && !QDir().rename(folder, aside)) {
        QDir(staging).removeRecursively();
        cannotWrite(folder, QStringLiteral("it cannot be replaced"));
    }
    if (!QDir().rename(staging, folder)) {
        if (existing.exists())
            QDir().rename(aside, folder);
        QDir(staging).removeRecursively();
        cannotWrite(folder, QStringLiteral("it cannot be replaced"));
    }
    if (existing.exists())
        QDir(aside).removeRecursively();
}

std::unique_ptr<QFile> FileOutput::openForAppend(const QString& path)
{
    refuseInputs(path, readFiles());
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        cannotWrite(path, QStringLiteral("it is not a regular file"), QStringLiteral("não é um arquivo comum"));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        cannotWrite(path, file->errorString());
    return file;
}

bool FileOutput::sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace phmap
