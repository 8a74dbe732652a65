// A host without Qt that calls DBSyncXE and then LibExit twice, for the test of a module that
// runs on a QApplication of its own: the second LibExit must change nothing, and the module must
// unload cleanly after it. Prints each export's error, the C library's locale after DBSyncXE (the
// module must leave the host's as it was), then "unloaded".
//   bare_host LIBRARY BLOCK
#include "module/exports.h"

#include <clocale>
#include <dlfcn.h>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::cout << "cannot load: " << dlerror() << std::endl;
        return 1;
    }
    const auto dbSyncXE = reinterpret_cast<DBSyncXEFunction>(dlsym(library, "DBSyncXE"));
    const auto libExit = reinterpret_cast<LibExitFunction>(dlsym(library, "LibExit"));
    try {
        dbSyncXE(0, 0, argv[2]);
    } catch (const std::exception& e) {
        std::cout << "DBSyncXE: " << e.what() << std::endl;
    }
    std::cout << "locale: " << std::setlocale(LC_ALL, nullptr) << std::endl;
    libExit();
    libExit();
    dlclose(library);
    std::cout << "unloaded" << std::endl;
    return 0;
}
