#pragma once
// The module as a host loads it: by path, its exports found by name, unloaded at the end. The one
// place of phmap-host that speaks to the system's loader (dlopen on Linux, LoadLibrary on
// Windows).
#include <string>

class ModuleLibrary {
public:
    /// The module built or installed with this program, found from the program's own folder.
    static std::string defaultPath();

    ModuleLibrary() = default;
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;
    ~ModuleLibrary() { close(); }

    /// Loads the module; false with error() set when the loader refuses it. On Windows the DLLs the
    /// module needs are looked for in its own folder first, as for a module installed elsewhere
    /// than the host program.
    bool open(const std::string& path);
    /// The export's address, or nullptr.
    void* symbol(const char* name) const;
    /// Unloads the module; nothing when it is not loaded.
    void close();
    const std::string& error() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};
