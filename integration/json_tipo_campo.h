#pragma once
// The JSON type of one field of a traceability-service message. Stored in one byte because the
// maps that carry it are built for every module load and never change.
#include <cstdint>

namespace phmap {

enum class TJSONTipoCampo : std::uint8_t {
    tpString = 0,
    tpNumeric = 1,
    tpInteger = 2,
    tpBoolean = 3,
    tpDate = 4,
    tpDateTime = 5,
    tpMoney = 6,
};

} // namespace phmap
