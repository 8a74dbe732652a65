#pragma once
// How every file the module or a tool writes reaches the disk: the bytes go to a temporary file
// beside the target (so the rename stays on one file system), and the temporary file replaces the
// target only after every write succeeded and the data was flushed to disk. A reader therefore sees
// the old file or the whole new one, never half of either: a full disk, a size limit, an exception
// in the middle of a PDF or a crash leave the old file as it was and no temporary file behind
// (a crash can leave a temporary file, never a cut target).
//
// The target is the name as given, never what a link there points to: every open and the final
// rename happen relative to the opened folder, the last component never followed, so a link that
// someone else swaps in is replaced, not written through. An existing link is refused unless it is
// the user's own link to the user's own regular file (then that file is the target); in a shared
// folder with the sticky bit, a file or link of another user is never replaced, not even by root;
// a replaced file keeps its owner and permissions where the process may set them.
//
// Failures raise OutputError naming the target and the reason, in one line. Before anything is
// written, refuseInputs() checks that the target is not one of the files the run reads: writing a
// report over its own database destroys both.
//
// The rules above are the POSIX half (file_output_posix.cpp); on Windows the file goes through
// QSaveFile (file_output_windows.cpp).
#include "platform/base/error.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QFile;
class QRegularExpression;

namespace phmap {

/// A failure to write a file or to print, worded twice: what() in English for the tools and the
/// log, screenMessage() in Portuguese for the screens' message boxes.
class OutputError : public IoError {
public:
    OutputError(const QString& message, const QString& screenMessage)
        : IoError(message), m_screenMessage(screenMessage) {}
    QString screenMessage() const { return m_screenMessage; }

private:
    QString m_screenMessage;
};

class FileOutput {
public:
    /// A file the run reads, and what it is to the user, in the tools' English ("database") and
    /// the screens' Portuguese ("banco de dados").
    struct Input {
        QString path;
        QString role;
        QString screenRole;
    };

    /// Records a file this process reads (the database when a connection opens it, the settings
    /// file the role password came from), so that write() refuses it as a target, whatever name
    /// the user gives it (print to a file from the preview, say). A path recorded twice counts once.
    static void addReadFile(const Input& input);
    /// The files recorded so far.
    static QList<Input> readFiles();

    /// Writes `path` with `produce`, which writes every byte of the file to the device it is given
    /// (a temporary file beside `path`, open for writing). An exception from `produce` is passed
    /// on after the temporary file is removed. Throws OutputError when the file cannot be created,
    /// a write or the flush fails, or the rename does; `path` is then untouched. An existing
    /// target that is not a regular file (a folder, a device such as /dev/null) is refused, and
    /// so is one of the files recorded with addReadFile().
    static void write(const QString& path, const std::function<void(QIODevice&)>& produce);
    /// The same for bytes already in memory.
    static void write(const QString& path, const QByteArray& bytes);

    /// Writes a set of files as one, a report's PNG pages say: `produce` writes them (through
    /// write()) into a new folder beside `folder`, readable by this user alone until it takes the
    /// place of `folder` whole. An existing `folder` is replaced only when it holds nothing but
    /// files whose names match `replaceable` (an earlier set); anything else in it is refused
    /// before `produce` runs, and nothing changes. On any failure the old folder stays as it was
    /// and the new one is removed. The new folder gets the old one's permissions (or the usual
    /// ones for a new folder).
    static void writeFolder(const QString& folder, const QRegularExpression& replaceable,
                            const std::function<void(const QString& newFolder)>& produce);

    /// Throws OutputError, as writeFolder() does, when `folder` holds anything but files whose
    /// names match `replaceable`: for checking a set's folder before the set is made.
    static void refuseFolderContents(const QString& folder, const QRegularExpression& replaceable);

    /// Opens `path` for appending (created when missing), under the same rules as write(): not
    /// one of the files recorded with addReadFile(), not a link unless the user's own to the
    /// user's own file, not another user's file in a sticky folder, and only a regular file; a
    /// FIFO or a device is refused without waiting for a reader. Throws OutputError.
    static std::unique_ptr<QFile> openForAppend(const QString& path);

    /// Throws OutputError when `output` is the same file as one of `inputs`: the same path, a
    /// symbolic link to it or a hard link of it (device and inode compared). An output that
    /// does not exist yet cannot be one of them.
    static void refuseInputs(const QString& output, const QList<Input>& inputs);

    /// Whether two paths name the same existing file, links resolved.
    static bool sameFile(const QString& a, const QString& b);
};

} // namespace phmap
