#pragma once
// What FileOutput's system-specific halves share: the wording of failures and the device the
// producer writes to. Only file_output*.cpp include this.
#include "platform/base/file_output.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

namespace phmap::fileoutput {

/// The path as the user's system writes it.
QString shown(const QString& path);

/// The Portuguese words for a system reason Qt gives in English (qt_error_string); anything
/// else keeps the system's text.
QString portugueseReason(const QString& reason);

/// "cannot write PATH: REASON", and its Portuguese twin (`portuguese`, or the reason translated).
[[noreturn]] void cannotWrite(const QString& path, const QString& reason, const QString& portuguese = {});

/// Tells the output logging category (phmap.output) that `path` now holds `bytes` bytes.
void noteWritten(const QString& path, qint64 bytes);

/// Runs a set's producer on its new folder; a failure that names the new folder (a page that
/// could not be written) is said of the folder the set is for, which is all the user knows of.
void produceInto(const QString& newFolder, const QString& folder,
                 const std::function<void(const QString& newFolder)>& produce);

/// What the producer writes to. Qt reports a short write (the disk filled up in the middle of a
/// block, the file reached its size limit) as success with a smaller count, or, from its write
/// buffer, as an error without a reason; the PDF writer checks no count at all. So the bytes are
/// gathered here and handed to `sink` in large blocks; the sink writes what it can and returns
/// the count, or -1 with the system's reason. The rest of a short write is handed again, which
/// gets the reason; the first failure sticks and ends every later write.
class CheckedDevice : public QIODevice {
public:
    using Sink = std::function<qint64(const char* data, qint64 size, QString* reason)>;
    explicit CheckedDevice(Sink sink);

    bool failed() const { return !m_reason.isEmpty(); }
    QString reason() const { return m_reason; }

    /// Writes what is still gathered; false after any failure.
    bool finish() { return writeOut() && !failed(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    static constexpr qsizetype BlockBytes = 256 * 1024;

    bool writeOut();
    void fail(const QString& reason);

    Sink m_sink;
    QByteArray m_pending;
    QString m_reason;
};

} // namespace phmap::fileoutput
