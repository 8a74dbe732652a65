#pragma once
// The server's LISTAGG as one SQLite aggregate and window function:
//   ora_listagg(measure, delimiter, directions, key1, key2, ...)
// joins the texts of the measure that are not NULL, in the order of the keys of its WITHIN GROUP
// (ORDER BY ...), with the delimiter between them. `directions` holds two letters per key: A or D,
// then 0 (the server's default: NULLs last ascending, first descending), F or L for NULLS FIRST
// or LAST. Numbers (and dates, which are day numbers here) order by value, texts by their bytes.
// The result is NULL when no measure was taken and fails with 1489 past 4000 bytes, as the
// server's VARCHAR2 does.
//
// SQLite 3.40 has no ORDER BY inside an aggregate's call, so the rows are kept and sorted when
// the value is asked for; as a window function (LISTAGG ... OVER (PARTITION BY ...)) the rows
// leave the frame in the order they came, so the inverse step drops the oldest.
struct sqlite3;

namespace phmap::standin {

struct SessionState;

namespace ListAggregate {
/// Registers ora_listagg on `db`; throws phmap::Error when SQLite refuses it.
void install(sqlite3* db, SessionState* state);
} // namespace ListAggregate

} // namespace phmap::standin
