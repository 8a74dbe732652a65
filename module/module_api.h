#pragma once
// What the four exports hand over to the module. exports.cpp only translates the host's binary
// interface into these calls; the module (module/ in libphmap.so) implements them, and the i386
// binary-interface probe implements them by printing what arrived. Failures are exceptions and
// travel through the export to the host unchanged.
#include <cstdint>

namespace phmap::module {

/// Connect. `first` and `second` are the two 32-bit values the host passes before the block;
/// they mean nothing to the module. `block` is the NUL-terminated connection parameter block,
/// valid during the call only.
void dbSyncXE(std::int32_t first, std::int32_t second, const char* block);

/// Select the company of the database session.
void setEmpresa(double code);

/// Open the report screen; `first` is a 32-bit value the module ignores. `modal` is true for a
/// modal screen after the clock check, false for a modeless one without it.
void exFRMapaRegistroPHV12(std::int32_t first, bool modal);

/// Take the module down before the host unloads it.
void libExit();

} // namespace phmap::module
