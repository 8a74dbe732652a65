// The half of FileOutput that is the same on every system: the files the run reads, the wording
// of failures, the checked device the producer writes to, and writing bytes already in memory.
// How a file is put in place is in file_output_posix.cpp and file_output_windows.cpp.
#include "platform/base/file_output.h"

#include "platform/base/error.h"
#include "platform/base/file_output_p.h"
#include "platform/base/log_categories.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <cerrno>

namespace phmap {
namespace fileoutput {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Qt words system errors in English whatever the locale (qt_error_string); the screens speak
// Portuguese, so the reasons a user can act on get Portuguese words. Anything else keeps the
// system's text rather than a vaguer one.
QString portugueseReason(const QString& reason)
{
    static const struct {
        int code;
        const char* text;
    } reasons[] = {
        {ENOSPC, "não há espaço livre no disco"},
        {EFBIG, "o arquivo excede o tamanho máximo permitido"},
#ifdef EDQUOT
        {EDQUOT, "a cota de disco foi excedida"},
#endif
        {EACCES, "permissão negada"},
        {EPERM, "operação não permitida"},
        {EROFS, "o sistema de arquivos é somente leitura"},
        {ENOENT, "a pasta não existe"},
        {ENOTDIR, "parte do caminho não é uma pasta"},
        {EIO, "erro de entrada e saída no disco"},
        {ENAMETOOLONG, "o nome do arquivo é longo demais"},
    };
    // The reason arrives as text without its error code, so each code is turned into Qt's wording
    // and compared. Only an exact match is translated.
    for (const auto& r : reasons)
        if (reason == qt_error_string(r.code))
            return QString::fromUtf8(r.text);
    return reason;
}

void cannotWrite(const QString& path, const QString& reason, const QString& portuguese)
{
    // Both values go to one arg() call, which fills the places in a single pass, so a path that
    // itself contains "%2" is not expanded again.
    throw OutputError(QStringLiteral("cannot write %1: %2").arg(shown(path), reason),
                      QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(shown(path), portuguese.isEmpty() ? portugueseReason(reason) : portuguese));
}

void noteWritten(const QString& path, qint64 bytes)
{
    qCInfo(lcOutput).noquote() << "wrote" << shown(path) << bytes << "bytes";
}

void produceInto(const QString& newFolder, const QString& folder, const std::function<void(const QString&)>& produce)
{
    try {
        produce(newFolder);
    } catch (const OutputError& e) {
        // cannotWrite() puts paths through shown(), so both names need that form for the
        // replacement to match. With new folder "/out/.map.Ab12Cd34" and target "/out/map", a
        // failure on "/out/.map.Ab12Cd34/1.png" is reported for "/out/map/1.png".
        const QString from = shown(newFolder), to = shown(folder);
        throw OutputError(e.message().replace(from, to), e.screenMessage().replace(from, to));
    }
}

CheckedDevice::CheckedDevice(Sink sink) : m_sink(std::move(sink))
{
    open(QIODevice::WriteOnly);
}

// Success here means gathered, not yet written. Of three writes of 100,000 bytes, the first two
// only grow m_pending; the third brings it to 300,000, past the 262,144 of BlockBytes, and
// everything goes out. A smaller remainder waits for finish().
qint64 CheckedDevice::writeData(const char* data, qint64 size)
{
    if (failed())
        return -1;
    m_pending.append(data, size);
    if (m_pending.size() >= BlockBytes && !writeOut())
        return -1;
    return size;
}

bool CheckedDevice::writeOut()
{
    if (failed())
        return false;
    qint64 done = 0;
    while (done < m_pending.size()) {
        QString reason;
        const qint64 n = m_sink(m_pending.constData() + done, m_pending.size() - done, &reason);
        // Zero counts as a failure too: done would not advance and the loop would never end.
        if (n <= 0) {
            fail(n < 0 ? reason : QString());
            return false;
        }
        done += n;
    }
    m_pending.clear();
    return true;
}

void CheckedDevice::fail(const QString& reason)
{
    // failed() only tests whether m_reason is empty, so a failure without a reason must be given a
    // text, or later writes would carry on.
    m_reason = reason.isEmpty() ? QStringLiteral("the write did not complete") : reason;
    setErrorString(m_reason);
    m_pending.clear();
}

} // namespace fileoutput

namespace {

// Hold readFileMutex() for as long as the returned reference is used.
QList<FileOutput::Input>& readFileList()
{
    static QList<FileOutput::Input> files;
    return files;
}

QMutex& readFileMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

void FileOutput::addReadFile(const Input& input)
{
    if (input.path.isEmpty())
        return;
    // Made absolute now, so a later change of working directory does not alter which file is
    // meant. Links are not resolved, so two names of one file give two entries.
    const QString absolute = QFileInfo(input.path).absoluteFilePath();
    const QMutexLocker lock(&readFileMutex());
    for (const Input& known : std::as_const(readFileList()))
        if (known.path == absolute)
            return;
    readFileList().append({absolute, input.role, input.screenRole});
}

QList<FileOutput::Input> FileOutput::readFiles()
{
    // The list is copied under the lock, so callers can walk the result without holding it.
    const QMutexLocker lock(&readFileMutex());
    return readFileList();
}

void FileOutput::write(const QString& path, const QByteArray& bytes)
{
    write(path, [&](QIODevice& device) {
        // A short write sets the device's error, which write() above reports.
        device.write(bytes);
    });
}

void FileOutput::refuseFolderContents(const QString& folder, const QRegularExpression& replaceable)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return;
    if (!info.isDir())
        fileoutput::cannotWrite(folder, QStringLiteral("it is not a folder"), QStringLiteral("não é uma pasta"));
    // Hidden and System make dot files, broken links and special files show up; left out, they
    // would pass unnoticed.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // isFile() follows links, hence the separate isSymLink() test. hasMatch() accepts a match
    // anywhere in the name, so `replaceable` must be anchored to cover whole names: a bare "png"
    // would also accept "png.txt".
    for (const QFileInfo& entry : entries)
        if (entry.isSymLink() || !entry.isFile() || !replaceable.match(entry.fileName()).hasMatch())
            fileoutput::cannotWrite(folder, QStringLiteral("it holds %1, which this output would not replace").arg(entry.fileName()),
                                    QStringLiteral("a pasta contém %1, que esta gravação não substituiria").arg(entry.fileName()));
}

void FileOutput::refuseInputs(const QString& output, const QList<Input>& inputs)
{
    for (const Input& input : inputs) {
        // sameFile() is false when either file is missing, so a new output passes.
        if (!input.path.isEmpty() && sameFile(output, input.path))
            throw OutputError(QStringLiteral("refusing to write %1: it is the %2 this run reads").arg(fileoutput::shown(output), input.role),
                              QStringLiteral("O arquivo %1 não pode ser gravado: é o arquivo de %2 que está sendo lido")
                                  .arg(fileoutput::shown(output), input.screenRole.isEmpty() ? input.role : input.screenRole));
    }
}

} // namespace phmap
