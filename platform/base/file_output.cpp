#include "platform/base/file_output.h"

#include "platform/base/error.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace phmap {
namespace {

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
    for (const auto& r : reasons)
        if (reason == qt_error_string(r.code))
            return QString::fromUtf8(r.text);
    return reason;
}

// What the producer writes to. Qt reports a short write (the disk filled up in the middle of a
// block, the file reached its size limit) as success with a smaller count, or, from its write
// buffer, as an error without a reason, and QSaveFile commits what it got; the PDF writer checks
// no count at all. So the bytes are gathered here and written to the temporary file's descriptor
// in large blocks, the rest of a short write again, which gets the system's reason; the first
// failure sticks and ends every later write.
class CheckedDevice : public QIODevice {
public:
    explicit CheckedDevice(QSaveFile& file) : m_file(file) { open(QIODevice::WriteOnly); }

    bool failed() const { return !m_reason.isEmpty(); }
    QString reason() const { return m_reason; }

    /// Writes what is still gathered; false after any failure.
    bool finish() { return writeOut() && !failed(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (failed())
            return -1;
        m_pending.append(data, size);
        if (m_pending.size() >= BlockBytes && !writeOut())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype BlockBytes = 256 * 1024;

    bool writeOut()
    {
        if (failed())
            return false;
        qint64 done = 0;
        while (done < m_pending.size()) {
#ifdef Q_OS_UNIX
            const ssize_t n = ::write(m_file.handle(), m_pending.constData() + done, size_t(m_pending.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail(n < 0 ? qt_error_string(errno) : QString());
                return false;
            }
#else
            const qint64 n = m_file.write(m_pending.constData() + done, m_pending.size() - done);
            if (n <= 0) {
                fail(m_file.errorString());
                return false;
            }
#endif
            done += n;
        }
        m_pending.clear();
        return true;
    }

    void fail(const QString& reason)
    {
        m_reason = reason.isEmpty() ? QStringLiteral("the write did not complete") : reason;
        setErrorString(m_reason);
        m_pending.clear();
    }

    QSaveFile& m_file;
    QByteArray m_pending;
    QString m_reason;
};

[[noreturn]] void cannotWrite(const QString& path, const QString& reason, const QString& portuguese = {})
{
    throw OutputError(QStringLiteral("cannot write %1: %2").arg(shown(path), reason),
                  QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                      .arg(shown(path), portuguese.isEmpty() ? portugueseReason(reason) : portuguese));
}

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
    const QString absolute = QFileInfo(input.path).absoluteFilePath();
    const QMutexLocker lock(&readFileMutex());
    for (const Input& known : std::as_const(readFileList()))
        if (known.path == absolute)
            return;
    readFileList().append({absolute, input.role, input.screenRole});
}

QList<FileOutput::Input> FileOutput::readFiles()
{
    const QMutexLocker lock(&readFileMutex());
    return readFileList();
}

void FileOutput::write(const QString& path, const std::function<void(QIODevice&)>& produce)
{
    refuseInputs(path, readFiles());
    // QSaveFile refuses a folder itself, but would put a temporary file beside a device (say
    // /dev/null) and rename it over the device; only plain files are replaced.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        cannotWrite(path, QStringLiteral("it is not a regular file"), QStringLiteral("não é um arquivo comum"));

    QSaveFile file(path);
    // Never fall back to writing the target in place: that is what leaves cut files behind.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    CheckedDevice device(file);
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
}

void FileOutput::write(const QString& path, const QByteArray& bytes)
{
    write(path, [&](QIODevice& device) {
        // A short write sets the device's error, which write() above reports.
        device.write(bytes);
    });
}

bool FileOutput::sameFile(const QString& a, const QString& b)
{
#ifdef Q_OS_UNIX
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#else
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
#endif
}

void FileOutput::refuseInputs(const QString& output, const QList<Input>& inputs)
{
    for (const Input& input : inputs) {
        if (!input.path.isEmpty() && sameFile(output, input.path))
            throw OutputError(QStringLiteral("refusing to write %1: it is the %2 this run reads").arg(shown(output), input.role),
                          QStringLiteral("O arquivo %1 não pode ser gravado: é o arquivo de %2 que está sendo lido")
                              .arg(shown(output), input.screenRole.isEmpty() ? input.role : input.screenRole));
    }
}

} // namespace phmap
