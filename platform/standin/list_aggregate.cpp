/*
 * Implements ora_listagg as an SQLite aggregate that also works over moving window frames. step
 * copies each row into a State, inverse drops the oldest one, value sorts and joins what is there
 * without changing it, and finish does the same and then frees the State. Rows stay in arrival
 * order, since inverse relies on it; sorting is done on pointers each time a result is asked for.
 */
#include "platform/standin/list_aggregate.h"

#include "platform/base/error.h"
#include "platform/standin/decimal.h"
#include "platform/standin/decimal_arithmetic.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <deque>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace phmap::standin {

namespace {

/// One WITHIN GROUP key of one row, copied out of SQLite.
struct Key {
    int type = SQLITE_NULL;
    std::optional<Decimal> number;  ///< SQLITE_INTEGER, SQLITE_FLOAT and numbers kept as blobs
    QByteArray bytes;               ///< texts, and blobs that are no number
};

struct Row {
    bool hasMeasure = false;  ///< false for a NULL measure
    QByteArray measure;
    std::vector<Key> keys;
};

// Lives on the heap because SQLite releases its aggregate memory as raw bytes, without running
// destructors; only a pointer to it is kept there.
struct State {
    std::deque<Row> rows;
    std::optional<QByteArray> delimiter;  ///< from the first row: the server takes a constant
    QByteArray directions;
};

State* stateOf(sqlite3_context* ctx, bool create)
{
    // SQLite zeroes this memory on first use, so a null pointer means no State yet. Asking for 0
    // bytes allocates nothing and gives null when step never ran.
    auto** slot = static_cast<State**>(sqlite3_aggregate_context(ctx, create ? int(sizeof(State*)) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new State;
    return *slot;
}

QByteArray bytesOf(sqlite3_value* v)
{
    return QByteArray(reinterpret_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
}

// Integers, doubles and wide numbers all become Decimal, so that mixed forms of NUMBER compare by
// value.
Key keyOf(sqlite3_value* v)
{
    Key k;
    k.type = sqlite3_value_type(v);
    switch (k.type) {
    case SQLITE_INTEGER:
        k.number = Decimal::fromInt(sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        k.number = Decimal::fromDouble(sqlite3_value_double(v));
        break;
    case SQLITE_BLOB:
        k.number = DecimalArithmetic::wideNumber(v);
        if (!k.number)
            k.bytes = bytesOf(v);
        break;
    case SQLITE_TEXT:
        k.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        break;
    default:
        break;
    }
    return k;
}

/// The order of two values of one key, NULLs aside: numbers by value before anything else.
int compareValues(const Key& a, const Key& b)
{
    // Two numbers compare by value, a number comes before any text or blob, and the rest compare
    // byte by byte.
    if (a.number && b.number)
        return a.number->compare(*b.number);
    if (a.number || b.number)
        return a.number ? -1 : 1;
    return a.bytes < b.bytes ? -1 : (b.bytes < a.bytes ? 1 : 0);
}

/// Whether row `a` comes before row `b` in the WITHIN GROUP order.
bool before(const Row& a, const Row& b, const QByteArray& directions)
{
    for (size_t i = 0; i < a.keys.size() && i < b.keys.size(); ++i) {
        // Two characters per key: 'D' for descending, then 'F' for NULLs first or '0' for the
        // default, which is first when descending and last otherwise. "D0AF" sorts key one
        // descending with NULLs first and key two ascending with NULLs first. Missing characters
        // mean ascending, NULLs last.
        const bool descending = 2 * qsizetype(i) < directions.size() && directions[2 * qsizetype(i)] == 'D';
        const char nulls = 2 * qsizetype(i) + 1 < directions.size() ? directions[2 * qsizetype(i) + 1] : '0';
        const bool nullsFirst = nulls == 'F' || (nulls == '0' && descending);
        const bool aNull = a.keys[i].type == SQLITE_NULL, bNull = b.keys[i].type == SQLITE_NULL;
        if (aNull || bNull) {
            if (aNull && bNull)
                continue;
            // True when the NULL is in `a` and NULLs come first, or in `b` and they come last. The
            // direction does not turn this around.
            return aNull == nullsFirst;
        }
        const int order = compareValues(a.keys[i], b.keys[i]);
        if (order != 0)
            return descending ? order > 0 : order < 0;
    }
    // Equal rows must give false both ways, or the sort's ordering rule is broken.
    return false;
}

void step(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    State* s = stateOf(ctx, true);
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    // A NULL delimiter is stored as empty bytes, so the optional is set after the first row and
    // later rows do not replace it.
    if (!s->delimiter) {
        s->delimiter = sqlite3_value_type(argv[1]) == SQLITE_NULL ? QByteArray() : bytesOf(argv[1]);
        s->directions = bytesOf(argv[2]);
    }
    // Rows whose measure is NULL are kept too, so that the inverse step drops the right row.
    Row row;
    row.hasMeasure = sqlite3_value_type(argv[0]) != SQLITE_NULL;
    if (row.hasMeasure)
        row.measure = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    // Arguments 0 to 2 are the measure, the delimiter and the directions; the sort keys follow.
    for (int i = 3; i < argc; ++i)
        row.keys.push_back(keyOf(argv[i]));
    s->rows.push_back(std::move(row));
}

void inverse(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Rows leave a window frame in the order they entered, so the one to drop is at the front.
    if (State* s = stateOf(ctx, false); s && !s->rows.empty())
        s->rows.pop_front();
}

void value(sqlite3_context* ctx)
{
    // No State means no row was ever stepped; a frame that has emptied gives NULL further down.
    const State* s = stateOf(ctx, false);
    if (!s)
        return sqlite3_result_null(ctx);
    std::vector<const Row*> order;
    for (const Row& r : s->rows)
        if (r.hasMeasure)
            order.push_back(&r);
    if (order.empty())
        return sqlite3_result_null(ctx);
    // The stable sort keeps rows with equal keys in arrival order.
    std::stable_sort(order.begin(), order.end(), [&](const Row* a, const Row* b) { return before(*a, *b, s->directions); });
    QByteArray out;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0)
            out += *s->delimiter;
        out += order[i]->measure;
        // Past 4000 bytes the outcome is an error, so the rest need not be joined. Exactly 4000 is
        // still accepted.
        if (out.size() > 4000)
            break;
    }
    if (out.isEmpty())
        return sqlite3_result_null(ctx);  // '' is NULL
    if (out.size() > 4000) {
        static const char message[] = "ORA-01489: result of string concatenation is too long";
        return sqlite3_result_error(ctx, message, int(sizeof message - 1));
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void finish(sqlite3_context* ctx)
{
    // The result must be made before the State is deleted. The pointer is then cleared so that
    // nothing can reach the freed State.
    value(ctx);
    if (State* s = stateOf(ctx, false)) {
        delete s;
        *static_cast<State**>(sqlite3_aggregate_context(ctx, 0)) = nullptr;
    }
}

} // namespace

void ListAggregate::install(sqlite3* db, SessionState* state)
{
    // -1 accepts any number of arguments, as the count of sort keys varies. The last argument is
    // the destructor for `state`: with null, SQLite never frees it.
    const int rc = sqlite3_create_window_function(db, "ora_listagg", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, state, step, finish,
                                                  value, inverse, nullptr);
    if (rc != SQLITE_OK)
        throw Error(QStringLiteral("the embedded server could not register its function ora_listagg: %1")
                        .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace phmap::standin
