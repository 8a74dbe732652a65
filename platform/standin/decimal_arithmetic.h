#pragma once
// The server's NUMBER in SQL: arithmetic, comparison and the numeric functions, in decimal
// (decimal.h), registered on one SQLite connection.
//
// ora_arith(program, x1, ..., xn) evaluates a postfix program over its operands: 'x' takes the
// next operand, '0' and '1' stand for themselves, + - * / apply to the two values before them
// ("xx+x/" is (x1 + x2) / x3). NULL in any operand gives NULL; a zero divisor is ORA-01476, a
// result beyond the server's range ORA-01426. ora_sum and ora_avg are SUM and AVG (aggregates and
// window functions); ora_cmp(a, b) is -1, 0 or 1 (NULL with a NULL); ora_num, ora_num_column,
// ora_round, ora_trunc, ora_abs, ora_floor, ora_ceil, ora_sign, ora_mod, ora_power, ora_sqrt,
// ora_exp, ora_ln and ora_log are the server's conversions and functions of the same names.
//
// How a NUMBER is kept in SQLite: as an integer when it is whole and fits 64 bits, as a double
// when a double holds it (Decimal::fitsDouble), else as a blob of its decimal text
// (Decimal::toBlob). Each value has one form, so SQLite's own = and <> are right; an ordering
// comparison that may meet a blob goes through ora_cmp (the translator decides).
#include <optional>

struct sqlite3;
struct sqlite3_value;

namespace phmap::standin {

class Decimal;
struct SessionState;

class DecimalArithmetic {
public:
    static void install(sqlite3* db, SessionState* state);
    /// The number a value holds when it is a NUMBER kept as a blob; nullopt for anything else.
    static std::optional<Decimal> wideNumber(sqlite3_value* value);
};

} // namespace phmap::standin
