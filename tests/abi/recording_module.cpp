// A stand-in for the module behind the export layer, for the i386 binary-interface check: each
// call prints one line saying what arrived, so a caller that loads the registers and the stack
// as the host does can compare. Plain C++ and stdio: it builds for i386 without Qt.
//
// Each call also checks that the export layer handed it a 16-byte aligned stack, which the
// compiler assumes and the host does not provide; a misaligned call prints an extra line.
#include "module/module_api.h"

#include <cstdint>
#include <cstdio>

namespace phmap::module {
namespace {

[[gnu::noinline]] void checkStackAlignment(const char* function)
{
    alignas(16) volatile unsigned char slot[16] = {};
    auto address = reinterpret_cast<std::uintptr_t>(&slot[0]);
    // Hide the address from the optimiser, which would otherwise take alignas at its word.
    asm volatile("" : "+r"(address));
    if (address % 16 != 0)
        std::printf("%s: stack misaligned by %u\n", function, unsigned(address % 16));
}

// One line per call, whatever the block holds: control and non-ASCII bytes are escaped.
void printEscaped(const char* text)
{
    if (!text) {
        std::fputs("(null)", stdout);
        return;
    }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        switch (*p) {
        case '\r': std::fputs("\\r", stdout); break;
        case '\n': std::fputs("\\n", stdout); break;
        case '\\': std::fputs("\\\\", stdout); break;
        default:
            if (*p < 0x20 || *p >= 0x7f)
                std::printf("\\x%02x", unsigned(*p));
            else
                std::putchar(*p);
        }
    }
}

void endLine()
{
    std::putchar('\n');
    std::fflush(stdout);
}

} // namespace

void dbSyncXE(std::int32_t first, std::int32_t second, const char* block)
{
    checkStackAlignment("DBSyncXE");
    std::printf("DBSyncXE %d %d ", int(first), int(second));
    printEscaped(block);
    endLine();
}

void setEmpresa(double code)
{
    checkStackAlignment("SetEmpresa");
    std::printf("SetEmpresa %.17g", code);
    endLine();
}

void exFRMapaRegistroPHV12(std::int32_t first, bool modal)
{
    checkStackAlignment("Ex_F_RMapaRegistroPHV12");
    std::printf("Ex_F_RMapaRegistroPHV12 %d %d", int(first), modal ? 1 : 0);
    endLine();
}

void libExit()
{
    checkStackAlignment("LibExit");
    std::fputs("LibExit", stdout);
    endLine();
}

} // namespace phmap::module
