#pragma once
// The module's binary interface: the four functions the host finds by name in libphmap.so, and
// the only dynamic symbols it has (libphmap.map hides everything else).
//
// The host uses a register convention: the first three arguments that fit in 32 bits travel in
// EAX, EDX and ECX, in that order; a floating-point argument travels on the stack; the called
// function removes its stack arguments before it returns. On 32-bit x86 that is GCC's and
// Clang's regparm(3) with stdcall. Stack argument order cannot differ from the host's, since no
// function has more than one stack argument. On other architectures there is no such host and
// the functions use the platform's own convention.
//
// None returns a value or a status: a failure inside one leaves it as a C++ exception, except on
// 32-bit Windows, where it leaves as a Windows structured exception (see exports.cpp). The host
// looks them up by these plain names: the Windows build exports the stdcall functions
// undecorated (MinGW's --kill-at), not as SetEmpresa@8.
#include <cstdint>

#if defined(__i386__)
#if defined(__GNUC__) || defined(__clang__)
#define PHMAP_HOST_CALL __attribute__((regparm(3), stdcall))
#else
#error "the host's register convention needs GCC or Clang on 32-bit x86"
#endif
#else
#define PHMAP_HOST_CALL
#endif

#if defined(_WIN32)
#define PHMAP_EXPORT __declspec(dllexport)
#else
#define PHMAP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

/// Connect: `ignored1` and `ignored2` (EAX, EDX) mean nothing; `block` (ECX) is the
/// NUL-terminated connection parameter block. A host that declares the function with the block
/// alone passes it in EAX, where it is ignored: the block must be the third argument.
PHMAP_EXPORT void PHMAP_HOST_CALL DBSyncXE(std::int32_t ignored1, std::int32_t ignored2,
                                           const char* block);

/// Select the company: the code is a 64-bit float, 8 bytes on the stack, removed by the callee.
PHMAP_EXPORT void PHMAP_HOST_CALL SetEmpresa(double code);

/// Open the report screen: `ignored` (EAX) means nothing; `modal` (EDX) is a Boolean held in
/// its low 8 bits, nonzero for true. The host leaves the upper 24 bits undefined, so the
/// parameter is declared 32 bits wide and only its low byte is read: a compiler that trusted a
/// narrower declaration to arrive widened could read those upper bits.
PHMAP_EXPORT void PHMAP_HOST_CALL Ex_F_RMapaRegistroPHV12(std::int32_t ignored,
                                                          std::uint32_t modal);

/// Take the module down before the host unloads it.
PHMAP_EXPORT void PHMAP_HOST_CALL LibExit();

} // extern "C"

/// The exports' types, for a host that finds them with dlsym or GetProcAddress.
using DBSyncXEFunction = void(PHMAP_HOST_CALL*)(std::int32_t, std::int32_t, const char*);
using SetEmpresaFunction = void(PHMAP_HOST_CALL*)(double);
using Ex_F_RMapaRegistroPHV12Function = void(PHMAP_HOST_CALL*)(std::int32_t, std::uint32_t);
using LibExitFunction = void(PHMAP_HOST_CALL*)();
