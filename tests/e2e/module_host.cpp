/*
 * Loads the module library into the test process once and forwards every wrapper method to a
 * function pointer found by export name. The first instance() call runs the constructor, which
 * fills the pointer table or aborts the process, so the wrappers can call through the pointers
 * without checking them. The library handle is neither kept nor closed, which keeps the pointers
 * valid until the process ends.
 */
#include "tests/e2e/module_host.h"

#include "module/exports.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

struct ModuleHost::Exports {
    DBSyncXEFunction dbSyncXE = nullptr;
    SetEmpresaFunction setEmpresa = nullptr;
    Ex_F_RMapaRegistroPHV12Function exF = nullptr;
    LibExitFunction libExit = nullptr;
};

namespace {

void* symbol(void* library, const char* name)
{
    void* s = dlsym(library, name);
    if (!s) {
        std::fprintf(stderr, "libphmap.so has no export %s\n", name);
        std::abort();
    }
    return s;
}

} // namespace

ModuleHost& ModuleHost::instance()
{
    static ModuleHost host;
    return host;
}

ModuleHost::ModuleHost() : m_exports(new Exports)
{
    // RTLD_NOW resolves the library's undefined functions here, so an unresolved symbol fails the
    // load with a message instead of stopping a test halfway.
    void* library = dlopen(PHMAP_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", PHMAP_MODULE_PATH, dlerror());
        std::abort();
    }
    m_exports->dbSyncXE = reinterpret_cast<DBSyncXEFunction>(symbol(library, "DBSyncXE"));
    m_exports->setEmpresa = reinterpret_cast<SetEmpresaFunction>(symbol(library, "SetEmpresa"));
    m_exports->exF = reinterpret_cast<Ex_F_RMapaRegistroPHV12Function>(symbol(library, "Ex_F_RMapaRegistroPHV12"));
    m_exports->libExit = reinterpret_cast<LibExitFunction>(symbol(library, "LibExit"));
}

void ModuleHost::dbSyncXE(const QByteArray& block)
{
    // The host passes NUL-terminated text; a QByteArray's data is.
    m_exports->dbSyncXE(0, 0, block.constData());
}

void ModuleHost::setEmpresa(double company)
{
    m_exports->setEmpresa(company);
}

void ModuleHost::exFRMapaRegistroPHV12(bool modal)
{
    m_exports->exF(0, modal ? 1u : 0u);
}

void ModuleHost::libExit()
{
    m_exports->libExit();
}
