// The export layer: translates the host's calls into the module's own functions and nothing
// else, so the same file can be proven on its own against a recording stand-in of the module.
#include "module/exports.h"

#include "module/module_api.h"

// GCC and Clang on 32-bit Linux assume the stack is 16-byte aligned at every call, but the host
// keeps it only 4-byte aligned. Realigning on entry keeps aligned spills in the module, and in
// the libraries it calls, from landing on the wrong addresses or faulting.
#if defined(__i386__)
#define PHMAP_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define PHMAP_REALIGN_STACK
#endif

extern "C" {

PHMAP_REALIGN_STACK void PHMAP_HOST_CALL DBSyncXE(std::int32_t ignored1, std::int32_t ignored2,
                                                  const char* block)
{
    phmap::module::dbSyncXE(ignored1, ignored2, block);
}

PHMAP_REALIGN_STACK void PHMAP_HOST_CALL SetEmpresa(double code)
{
    phmap::module::setEmpresa(code);
}

PHMAP_REALIGN_STACK void PHMAP_HOST_CALL Ex_F_RMapaRegistroPHV12(std::int32_t ignored,
                                                                 std::uint32_t modal)
{
    phmap::module::exFRMapaRegistroPHV12(ignored, (modal & 0xFFu) != 0);
}

PHMAP_REALIGN_STACK void PHMAP_HOST_CALL LibExit()
{
    phmap::module::libExit();
}

} // extern "C"
