#include "tools/host/module_library.h"

#if defined(_WIN32)
#include <vector>
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace {

// The folder of this program, with its separator; empty when the system does not say.
std::string programFolder()
{
#if defined(_WIN32)
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            std::string folder(path.data(), n);
            folder.erase(folder.find_last_of("\\/") + 1);
            return folder;
        }
        path.resize(path.size() * 2);
    }
#else
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string folder(path, std::size_t(n));
    folder.erase(folder.rfind('/') + 1);
    return folder;
#endif
}

bool exists(const std::string& path)
{
#if defined(_WIN32)
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    return access(path.c_str(), F_OK) == 0;
#endif
}

#if !defined(_WIN32)
// The sanitizers do not support unloading: LeakSanitizer's tracer faults at exit (signal 11,
// "LeakSanitizer has encountered a fatal error") once the module and the Qt libraries it brought
// are gone, more often when a print system is set up. The sanitizer build keeps the module
// mapped after dlclose; LibExit still runs and takes the module down as in any build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int KeepMappedUnderSanitizers = RTLD_NODELETE;
#else
constexpr int KeepMappedUnderSanitizers = 0;
#endif
#endif

} // namespace

std::string ModuleLibrary::defaultPath()
{
    const std::string folder = programFolder();
    // In the build tree, or installed.
    const std::string built = folder + PHMAP_HOST_DEFAULT_MODULE;
    if (exists(built))
        return built;
    return folder + PHMAP_HOST_INSTALLED_MODULE;
}

bool ModuleLibrary::open(const std::string& path)
{
    close();
#if defined(_WIN32)
    m_handle = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_handle) {
        const DWORD code = GetLastError();
        char text[512] = {};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                       sizeof text, nullptr);
        m_error = path + ": " + text;
        while (!m_error.empty() && (m_error.back() == '\n' || m_error.back() == '\r'))
            m_error.pop_back();
    }
#else
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | KeepMappedUnderSanitizers);
    if (!m_handle)
        m_error = dlerror();
#endif
    return m_handle != nullptr;
}

void* ModuleLibrary::symbol(const char* name) const
{
    if (!m_handle)
        return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
#else
    return dlsym(m_handle, name);
#endif
}

void ModuleLibrary::close()
{
    if (!m_handle)
        return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(m_handle));
#else
    dlclose(m_handle);
#endif
    m_handle = nullptr;
}
