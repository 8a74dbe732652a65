#pragma once
// The style a caller asks of a lookup dialog: a plain list, or the list with its search panel.
// Stored in one byte, as callers pass it by value through the module's interfaces.
#include <cstdint>

namespace phmap {

enum class pgStyle : std::uint8_t {
    pgSingle = 0,      ///< plain list, no search panel
    pgWordSearch = 1,  ///< list with the search panel
};

} // namespace phmap
