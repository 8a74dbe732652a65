#pragma once
// Where the code of this process was loaded from: the one place that asks the system's loader
// (dladdr and /proc on Linux, GetModuleHandleEx and GetModuleFileName on Windows).
#include <QString>

namespace phmap {

/// The folder of the shared library (libphmap.so, phmap.dll) or executable that holds `address`,
/// a function of ours; empty when the loader does not know it.
QString moduleFolderOf(const void* address);

/// The folder of the running process's executable file: the host's program, not this module;
/// empty when the system does not say.
QString executableFolder();

} // namespace phmap
