#pragma once
// NUMBER arithmetic in decimal, as the server computes it: + - * / and the SUM and AVG
// aggregates, registered on one SQLite connection as ora_arith, ora_sum and ora_avg.
//
// ora_arith(program, x1, ..., xn) evaluates a postfix program over its operands: 'x' takes the
// next operand, '0' and '1' stand for themselves, + - * / apply to the two values before them
// ("xx+x/" is (x1 + x2) / x3). NULL in any operand gives NULL; a zero divisor is ORA-01476, a
// result beyond the server's range ORA-01426.
struct sqlite3;

namespace phmap::standin {

struct SessionState;

class DecimalArithmetic {
public:
    static void install(sqlite3* db, SessionState* state);
};

} // namespace phmap::standin
