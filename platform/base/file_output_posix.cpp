// FileOutput on POSIX systems. Everything here works on the name as given, relative to its opened
// folder: the folder is opened once (open O_DIRECTORY), the name is examined without following a
// link (fstatat AT_SYMLINK_NOFOLLOW), the temporary file is created beside it (openat O_EXCL
// O_NOFOLLOW) and renamed over the name (renameat). A rename replaces the directory entry, so a
// link that someone swaps in after the checks is itself replaced; the file it points to is never
// touched. Qt's QSaveFile cannot be used for this: it resolves links itself and renames over
// their target, which let a link planted by another user in a shared folder turn a root run into
// a write to any file.
//
// The POSIX calls of FileOutput are all in this file; file_output_windows.cpp is the other half.
#include "platform/base/file_output.h"

#include "platform/base/error.h"
#include "platform/base/file_output_p.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace phmap {
namespace {

using fileoutput::cannotWrite;

QString reasonOf(int error) { return qt_error_string(error); }

/// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

/// What a target name must be when it exists.
enum class Kind { File, Folder };

/// Where a target lives: its folder, opened, its name there, and what is there now.
struct Place {
    QString path;  ///< as shown in messages: the path given, or the file a link led to
    Descriptor folder;
    struct stat folderStat {};
    QByteArray name;
    std::optional<struct stat> existing;  ///< the name's own entry (a link is not followed)
};

bool isSticky(const Place& place) { return (place.folderStat.st_mode & S_ISVTX) != 0; }

[[noreturn]] void refuseLink(const QString& path, const char* reason, const char* portuguese)
{
    cannotWrite(path, QString::fromUtf8(reason), QString::fromUtf8(portuguese));
}

// Opens the folder of `path` and looks at its last component without following it. A link there
// is taken only when it is the user's own link to the user's own regular file (or folder, for a
// set of files): the place is then that file's, found again from its real path, where no link is
// followed any more. In a sticky folder nothing of another user is replaced (the kernel lets root
// do it, and a link planted there is exactly how a root run was led astray).
Place locate(const QString& path, Kind kind, bool followOwnLink = true)
{
    Place place;
    place.path = path;
    QByteArray encoded = QFile::encodeName(path);
    if (kind == Kind::Folder)
        while (encoded.size() > 1 && encoded.endsWith('/'))
            encoded.chop(1);
    const qsizetype slash = encoded.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : encoded.left(slash);
    place.name = encoded.mid(slash + 1);
    if (place.name.isEmpty() || place.name == "." || place.name == "..")
        cannotWrite(path, QStringLiteral("it is not a regular file"), QStringLiteral("não é um arquivo comum"));

    place.folder.reset(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (place.folder.get() < 0)
        cannotWrite(path, reasonOf(errno));
    if (::fstat(place.folder.get(), &place.folderStat) != 0)
        cannotWrite(path, reasonOf(errno));

    struct stat entry {};
    if (::fstatat(place.folder.get(), place.name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            cannotWrite(path, reasonOf(errno));
        return place;
    }
    place.existing = entry;
    const uid_t me = ::geteuid();

    if (S_ISLNK(entry.st_mode)) {
        if (!followOwnLink)
            refuseLink(path, "it is a symbolic link", "é um link simbólico");
        if (entry.st_uid != me)
            refuseLink(path, "it is a symbolic link of another user", "é um link simbólico de outro usuário");
        struct stat target {};
        if (::fstatat(place.folder.get(), place.name.constData(), &target, 0) != 0)
            refuseLink(path, "it is a symbolic link to a file that does not exist",
                       "é um link simbólico para um arquivo que não existe");
        const bool rightKind = kind == Kind::File ? S_ISREG(target.st_mode) : S_ISDIR(target.st_mode);
        if (!rightKind || target.st_uid != me)
            refuseLink(path, kind == Kind::File ? "it is a symbolic link to something other than a regular file of this user"
                                                : "it is a symbolic link to something other than a folder of this user",
                       kind == Kind::File ? "é um link simbólico para algo que não é um arquivo comum deste usuário"
                                          : "é um link simbólico para algo que não é uma pasta deste usuário");
        char* real = ::realpath(encoded.constData(), nullptr);
        if (!real)
            cannotWrite(path, reasonOf(errno));
        const QString resolved = QFile::decodeName(real);
        std::free(real);
        return locate(resolved, kind, false);
    }

    const bool rightKind = kind == Kind::File ? S_ISREG(entry.st_mode) : S_ISDIR(entry.st_mode);
    if (!rightKind) {
        if (kind == Kind::File)
            cannotWrite(path, QStringLiteral("it is not a regular file"), QStringLiteral("não é um arquivo comum"));
        cannotWrite(path, QStringLiteral("it is not a folder"), QStringLiteral("não é uma pasta"));
    }
    if (isSticky(place) && entry.st_uid != me)
        cannotWrite(path, QStringLiteral("it belongs to another user in a shared folder"),
                    QStringLiteral("pertence a outro usuário numa pasta compartilhada"));
    return place;
}

/// A name beside `name` for a file or folder on its way in: hidden, and short enough for the
/// file system's limit on one name.
QByteArray temporaryName(const QByteArray& name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray result = '.' + name.left(200) + '.';
    for (int i = 0; i < 8; ++i)
        result += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return result;
}

/// Gives what replaces an existing file or folder the old one's owner and permissions, where the
/// process may set them: root keeps another user's file his; an ordinary user keeps at least the
/// group where he belongs to it. Set-user and set-group bits are not carried over to new contents.
void keepOwnerAndMode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        const int ignored = ::fchown(fd, uid_t(-1), old.st_gid);
        Q_UNUSED(ignored);
    }
    ::fchmod(fd, old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX));
}

/// Removes a folder this process made and filled with plain files.
void removeOwnFolder(int parent, const QByteArray& name)
{
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (DIR* dir = ::fdopendir(fd)) {
            while (const dirent* entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlinkat(fd, entry->d_name, 0);
            }
            ::closedir(dir);  // closes fd
        } else {
            ::close(fd);
        }
    }
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

} // namespace

void FileOutput::write(const QString& path, const std::function<void(QIODevice&)>& produce)
{
    refuseInputs(path, readFiles());
    const Place place = locate(path, Kind::File);
    const int folder = place.folder.get();

    // A new file gets the usual permissions (the umask applies); one that replaces a file starts
    // as the user's alone and takes the old file's permissions once complete.
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        temporary = temporaryName(place.name);
        file.reset(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            place.existing ? 0600 : 0666));
        if (file.get() < 0 && errno != EEXIST)
            cannotWrite(place.path, reasonOf(errno));
    }
    if (file.get() < 0)
        cannotWrite(place.path, reasonOf(EEXIST));
    struct Cleanup {
        int folder;
        const QByteArray& name;
        bool armed = true;
        ~Cleanup()
        {
            if (armed)
                ::unlinkat(folder, name.constData(), 0);
        }
    } cleanup{folder, temporary};

    const int fd = file.get();
    fileoutput::CheckedDevice device([fd](const char* data, qint64 size, QString* reason) -> qint64 {
        for (;;) {
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n >= 0)
                return n;
            if (errno != EINTR) {
                *reason = reasonOf(errno);
                return -1;
            }
        }
    });
    produce(device);
    if (!device.finish())
        cannotWrite(place.path, device.reason());
    if (::fsync(fd) != 0)
        cannotWrite(place.path, reasonOf(errno));
    if (place.existing)
        keepOwnerAndMode(fd, *place.existing);
    if (::close(file.release()) != 0)
        cannotWrite(place.path, reasonOf(errno));
    if (::renameat(folder, temporary.constData(), folder, place.name.constData()) != 0)
        cannotWrite(place.path, reasonOf(errno));
    cleanup.armed = false;
    fileoutput::noteWritten(place.path, device.pos());
}

void FileOutput::writeFolder(const QString& folderPath, const QRegularExpression& replaceable,
                             const std::function<void(const QString& newFolder)>& produce)
{
    const Place place = locate(folderPath, Kind::Folder);
    const int parent = place.folder.get();

    if (place.existing) {
        const int fd = ::openat(parent, place.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            cannotWrite(place.path, reasonOf(error));
        }
        std::optional<QString> stranger;
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            struct stat st {};
            const QString name = QFile::decodeName(entry->d_name);
            if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
                || !replaceable.match(name).hasMatch()) {
                stranger = name;
                break;
            }
        }
        ::closedir(dir);
        if (stranger)
            cannotWrite(place.path, QStringLiteral("it holds %1, which this output would not replace").arg(*stranger),
                        QStringLiteral("a pasta contém %1, que esta gravação não substituiria").arg(*stranger));
    }

    // The new folder is the user's alone while it fills; its final permissions are the old
    // folder's, or those a new folder gets under the umask (read back from the folder made).
    QByteArray staging;
    for (int attempt = 0; attempt < 100; ++attempt) {
        staging = temporaryName(place.name);
        if (::mkdirat(parent, staging.constData(), 0777) == 0)
            break;
        if (errno != EEXIST)
            cannotWrite(place.path, reasonOf(errno));
        staging.clear();
    }
    if (staging.isEmpty())
        cannotWrite(place.path, reasonOf(EEXIST));
    struct Cleanup {
        int parent;
        QByteArray name;
        ~Cleanup()
        {
            if (!name.isEmpty())
                removeOwnFolder(parent, name);
        }
    } cleanup{parent, staging};
    Descriptor stagingFd(::openat(parent, staging.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat made {};
    if (stagingFd.get() < 0 || ::fstat(stagingFd.get(), &made) != 0 || ::fchmod(stagingFd.get(), 0700) != 0)
        cannotWrite(place.path, reasonOf(errno));

    const QString parentPath = QFileInfo(place.path).absolutePath();
    fileoutput::produceInto(parentPath + u'/' + QFile::decodeName(staging), folderPath, produce);

    if (place.existing) {
        keepOwnerAndMode(stagingFd.get(), *place.existing);
    } else {
        ::fchmod(stagingFd.get(), made.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
    }

    if (!place.existing) {
        if (::renameat(parent, staging.constData(), parent, place.name.constData()) != 0)
            cannotWrite(place.path, reasonOf(errno));
        cleanup.name.clear();
        return;
    }
#ifdef RENAME_EXCHANGE
    // One step: the new set and the old trade places, and the old one is then removed.
    if (::renameat2(parent, staging.constData(), parent, place.name.constData(), RENAME_EXCHANGE) == 0)
        return;  // the cleanup removes the old set, now under the staging name
    if (errno != EINVAL && errno != ENOSYS)
        cannotWrite(place.path, reasonOf(errno));
#endif
    // A file system without the exchange: the old set steps aside, the new one takes its name.
    const QByteArray aside = temporaryName(place.name);
    if (::renameat(parent, place.name.constData(), parent, aside.constData()) != 0)
        cannotWrite(place.path, reasonOf(errno));
    if (::renameat(parent, staging.constData(), parent, place.name.constData()) != 0) {
        const int error = errno;
        ::renameat(parent, aside.constData(), parent, place.name.constData());
        cannotWrite(place.path, reasonOf(error));
    }
    cleanup.name = aside;
}

std::unique_ptr<QFile> FileOutput::openForAppend(const QString& path)
{
    refuseInputs(path, readFiles());
    const Place place = locate(path, Kind::File);
    // O_NONBLOCK: a FIFO put there after the checks must not stop the process until a reader comes
    // (opening one for writing without a reader fails at once); it is refused below.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (place.existing ? 0 : O_CREAT | O_EXCL);
    Descriptor fd(::openat(place.folder.get(), place.name.constData(), flags, 0666));
    if (fd.get() < 0)
        cannotWrite(place.path, reasonOf(errno));
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        cannotWrite(place.path, reasonOf(errno));
    if (!S_ISREG(opened.st_mode)
        || (place.existing && (opened.st_dev != place.existing->st_dev || opened.st_ino != place.existing->st_ino)))
        cannotWrite(place.path, QStringLiteral("it is not a regular file"), QStringLiteral("não é um arquivo comum"));
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd.get(), QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        cannotWrite(place.path, file->errorString());
    fd.release();
    return file;
}

bool FileOutput::sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace phmap
