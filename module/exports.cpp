// The export layer: translates the host's calls into the module's own functions and nothing
// else, so the same file can be proven on its own against a recording stand-in of the module.
#include "module/exports.h"

#include "module/module_api.h"

#if defined(_WIN32) && defined(__i386__)
#include <cstring>
#include <exception>
#include <windows.h>
#endif

// GCC and Clang on 32-bit Linux assume the stack is 16-byte aligned at every call, but the host
// keeps it only 4-byte aligned. Realigning on entry keeps aligned spills in the module, and in
// the libraries it calls, from landing on the wrong addresses or faulting.
#if defined(__i386__)
#define PHMAP_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define PHMAP_REALIGN_STACK
#endif

namespace {

#if defined(_WIN32) && defined(__i386__)

// A failure must reach the host as the platform's exception. On 32-bit Windows GCC unwinds a C++
// exception by its own tables (DWARF), which the host's frames do not have: the exception would
// find no handler and end the host's process instead. So it leaves the export as a Windows
// structured exception, which the host's try/except catches like any other:
//
//   code                 PhmapExceptionCode
//   flags                EXCEPTION_NONCONTINUABLE
//   ExceptionInformation [0] the message, NUL-terminated, in the ANSI code page
//                        [1] the same message in UTF-16
//
// The texts stay valid until the thread's next failing export. The C++ exception is finished
// (its handler left) before the structured one is raised: the host's handler unwinds these frames
// without running their destructors, so none may be pending.
constexpr DWORD PhmapExceptionCode = 0xE0504D41; // customer bit set; "PMA"
constexpr int MessageCapacity = 2048;
thread_local char ansiMessage[MessageCapacity];
thread_local wchar_t wideMessage[MessageCapacity];

void keepMessage(const char* utf8)
{
    if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wideMessage, MessageCapacity) == 0)
        wideMessage[0] = L'\0';
    wideMessage[MessageCapacity - 1] = L'\0';
    if (WideCharToMultiByte(CP_ACP, 0, wideMessage, -1, ansiMessage, MessageCapacity, nullptr, nullptr) == 0)
        ansiMessage[0] = '\0';
    ansiMessage[MessageCapacity - 1] = '\0';
}

template <typename Call>
void hostCall(Call call)
{
    bool failed = false;
    try {
        call();
    } catch (const std::exception& e) {
        keepMessage(e.what());
        failed = true;
    } catch (...) {
        keepMessage("unknown error");
        failed = true;
    }
    if (failed) {
        const ULONG_PTR information[2] = {reinterpret_cast<ULONG_PTR>(ansiMessage),
                                          reinterpret_cast<ULONG_PTR>(wideMessage)};
        RaiseException(PhmapExceptionCode, EXCEPTION_NONCONTINUABLE, 2, information);
    }
}

#else

// Elsewhere a C++ exception crosses to the host as it is (on 64-bit Windows GCC's exceptions are
// structured exceptions already).
template <typename Call>
void hostCall(Call call)
{
    call();
}

#endif

} // namespace

extern "C" {

PHMAP_REALIGN_STACK void PHMAP_HOST_CALL DBSyncXE(std::int32_t ignored1, std::int32_t ignored2,
                                                  const char* block)
{
    hostCall([=] { phmap::module::dbSyncXE(ignored1, ignored2, block); });
}

PHMAP_REALIGN_STACK void PHMAP_HOST_CALL SetEmpresa(double code)
{
    hostCall([=] { phmap::module::setEmpresa(code); });
}

PHMAP_REALIGN_STACK void PHMAP_HOST_CALL Ex_F_RMapaRegistroPHV12(std::int32_t ignored,
                                                                 std::uint32_t modal)
{
    hostCall([=] { phmap::module::exFRMapaRegistroPHV12(ignored, (modal & 0xFFu) != 0); });
}

PHMAP_REALIGN_STACK void PHMAP_HOST_CALL LibExit()
{
    hostCall([] { phmap::module::libExit(); });
}

} // extern "C"
