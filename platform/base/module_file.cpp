/*
 * Finds folders by asking the system for a loaded file's path and stripping the file name. Each
 * platform branch defines the same two functions, and a failed lookup gives an empty string.
 */
#include "platform/base/module_file.h"

#include <QFile>
#include <QFileInfo>

#if defined(_WIN32)
#include <vector>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace phmap {

#if defined(_WIN32)
namespace {

// GetModuleFileNameW cuts a path longer than its buffer without failing; a full buffer means
// "try a larger one".
QString moduleFileName(HMODULE module)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        // The returned length excludes the terminator, so only a value below the buffer size
        // proves the path is whole.
        if (length < buffer.size())
            return QString::fromWCharArray(buffer.data(), int(length));
        // Doubling from 260 goes through 16640 to 33280; if that is full too, the loop gives up.
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

QString moduleFolderOf(const void* address)
{
    HMODULE module = nullptr;
    // The flags make the call treat the pointer as an address inside the module, not a name, and
    // take no reference that would need releasing.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return {};
    const QString file = moduleFileName(module);
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

QString executableFolder()
{
    // A null module handle means the process's executable.
    const QString file = moduleFileName(nullptr);
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

#else

QString moduleFolderOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QString executableFolder()
{
    const QString file = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

#endif

} // namespace phmap
