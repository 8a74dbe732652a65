#pragma once
// Registers on one SQLite connection the SQL functions that carry Oracle's semantics for the
// translated statements (ora_concat, ora_like, ora_to_char, ora_num, ...), and the server's own
// routines (zunta_set_empresa, zunta_resultado_classificacao_ph, ...). Every function reads and
// writes the SessionState it is registered with; the state must outlive the connection's
// statements. Errors are raised as "ORA-nnnnn: text" so the session can report the server code.
//
// Dates are numbers of days since 30 December 1899 (the fraction is the time of day), so date
// arithmetic and comparisons are plain arithmetic in SQLite.
#include <QDateTime>

struct sqlite3;

namespace phmap::standin {

struct SessionState;

class OracleFunctions {
public:
    static void install(sqlite3* db, SessionState* state);
    static void releaseStatements(SessionState* state);

    static double toDays(const QDateTime& dateTime);
    /// The date a day count stands for; an invalid QDateTime past the server's dates (4712 BC to
    /// 9999), which date arithmetic can reach.
    static QDateTime fromDays(double days);
};

} // namespace phmap::standin
