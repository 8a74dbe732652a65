#pragma once
// Where the code of this module was loaded from. The one place that asks the dynamic loader: on
// Linux dladdr(); a Windows build asks GetModuleHandleEx and GetModuleFileName here instead.
#include <QString>

namespace phmap {

/// The folder of the shared object (libphmap.so) or executable that holds `address`, a function
/// of ours; empty when the loader does not know it.
QString moduleFolderOf(const void* address);

} // namespace phmap
