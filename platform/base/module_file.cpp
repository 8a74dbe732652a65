#include "platform/base/module_file.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace phmap {

QString moduleFolderOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

} // namespace phmap
