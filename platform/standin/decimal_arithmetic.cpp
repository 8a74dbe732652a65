// The server's NUMBER is decimal: 0.1 + 0.2 is 0.3 and 1.1 * 3 is 3.3, where binary floating
// point gives 0.30000000000000004 and 3.3000000000000003. The arithmetic is Intel's decimal
// floating-point library (Debian's libintelrdfpmath-dev), in its 128-bit format: 34 significant
// digits, rounded half away from zero as the server rounds.
//
// Why this library. The three decimal libraries Debian has were measured on a million additions,
// multiplications and divisions of pH-like values, each read from its double and written back
// to one (the work one call here does): Intel's took 230-290 ns per addition or multiplication
// and 520 ns per division; GCC's _Decimal128 (the same Intel code inside libgcc, read through a
// scaled integer as it has no conversion from text) 640-710 ns, and it does not compile under
// Clang, which builds the fuzz targets; Boost.Multiprecision's cpp_dec_float<40> 1,700-2,000 ns
// and 3,200 ns per division. Intel's C functions build under both compilers. Its 34 digits are
// four short of the server's 38, which shows only within one expression (1/3*3 is 1 here):
// values are stored in SQLite as 64-bit integers or doubles (17 digits), so a result is exact in
// decimal while it is computed and leaves as the integer it is, or as the double nearest to it.
//
// A stored double is read as the shortest decimal text that gives it back (0.1 is 0.1, not the
// binary fraction beside it), which is the value the user wrote. Whole operands whose result
// stays within 64 bits never reach the library: keys, counts and sequences keep SQLite's speed.
#include "platform/standin/decimal_arithmetic.h"

#include "platform/base/error.h"
#include "platform/standin/number_text.h"
#include "platform/standin/session_state.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>

// libbidgcc000: operands and results by value, rounding mode and status flags passed per call.
#define DECIMAL_CALL_BY_REFERENCE 0
#define DECIMAL_GLOBAL_ROUNDING 0
#define DECIMAL_GLOBAL_EXCEPTION_FLAGS 0
#include <bid_conf.h>
#include <bid_functions.h>

namespace phmap::standin {

namespace {

using Decimal = BID_UINT128;
constexpr _IDEC_round kRounding = BID_ROUNDING_TIES_AWAY;

void raise(sqlite3_context* ctx, const char* message) { sqlite3_result_error(ctx, message, -1); }
void raiseOverflow(sqlite3_context* ctx) { raise(ctx, "ORA-01426: numeric overflow"); }
void raiseZeroDivisor(sqlite3_context* ctx) { raise(ctx, "ORA-01476: divisor is equal to zero"); }

Decimal fromText(const char* text)
{
    _IDEC_flags flags = 0;
    return bid128_from_string(const_cast<char*>(text), kRounding, &flags);
}

Decimal fromWhole(sqlite3_int64 value) { return bid128_from_int64(value); }

/// The decimal a double stands for: its shortest round-trip text. The library reads a double
/// only as its exact binary value or through text, and text costs 130 ns a value; most values
/// here have a few decimals (pH 5.62, a temperature, an hour), which take 20 ns this way: the
/// fewest decimals s for which the double is the one nearest to m / 10^s give the decimal
/// m x 10^-s, written straight in the library's format (sign bit, exponent biased by 6176 from
/// bit 113, coefficient below). Below 10^15, m x 10^-s is the only decimal of s places near the
/// double, so it is the shortest text's value.
Decimal fromDouble(double value)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = std::fabs(value);
    for (int places = 0; places < 16; ++places) {
        const double m = std::round(magnitude * powers[places]);
        if (m >= 1e15)
            break;
        if (m / powers[places] == magnitude) {
            Decimal d;
            d.w[0] = static_cast<BID_UINT64>(m);
            d.w[1] = (BID_UINT64(std::signbit(value)) << 63) | (BID_UINT64(6176 - places) << 49);
            return d;
        }
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return fromText(text);
}

/// Reads one operand; false (with the error raised) when it is no number or out of range.
bool read(sqlite3_context* ctx, sqlite3_value* v, Decimal& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = fromWhole(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d)) {
            raiseOverflow(ctx);
            return false;
        }
        out = fromDouble(d);
        return true;
    }
    case SQLITE_TEXT: {
        const auto* state = static_cast<const SessionState*>(sqlite3_user_data(ctx));
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        const auto n = NumberText::parse(text, state->decimal);
        if (!n) {
            raise(ctx, "ORA-01722: invalid number");
            return false;
        }
        if (!std::isfinite(*n)) {
            raiseOverflow(ctx);
            return false;
        }
        out = fromDouble(*n);
        return true;
    }
    default:
        raise(ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
        return false;
    }
}

/// Hands a decimal back to SQLite: the integer it is when it is whole and fits 64 bits, else the
/// nearest double. Past the server's range (1E126) it is ORA-01426; below its smallest magnitude
/// (1E-130) it is zero.
void result(sqlite3_context* ctx, const Decimal& value)
{
    static const Decimal largest = fromText("1E126");
    static const Decimal smallest = fromText("1E-130");
    _IDEC_flags flags = 0;
    const Decimal magnitude = bid128_abs(value);
    if (!bid128_isFinite(value) || bid128_quiet_greater_equal(magnitude, largest, &flags))
        return raiseOverflow(ctx);
    if (bid128_quiet_less(magnitude, smallest, &flags))
        return sqlite3_result_int64(ctx, 0);
    flags = 0;
    const sqlite3_int64 whole = bid128_to_int64_xint(value, &flags);
    if (!(flags & (BID_INEXACT_EXCEPTION | BID_INVALID_EXCEPTION)))
        return sqlite3_result_int64(ctx, whole);
    flags = 0;
    sqlite3_result_double(ctx, bid128_to_binary64(value, BID_ROUNDING_TO_NEAREST, &flags));
}

Decimal apply(char op, const Decimal& a, const Decimal& b)
{
    _IDEC_flags flags = 0;
    switch (op) {
    case '+':
        return bid128_add(a, b, kRounding, &flags);
    case '-':
        return bid128_sub(a, b, kRounding, &flags);
    case '*':
        return bid128_mul(a, b, kRounding, &flags);
    default:
        return bid128_div(a, b, kRounding, &flags);
    }
}

constexpr int kStack = 128;  // the translator gives a call at most 99 operands and one identity

/// Whether a program reads exactly its n operands and leaves one value on a stack that fits.
bool wellFormed(const unsigned char* program, int length, int n)
{
    int top = 0, next = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = program[i];
        if (c == 'x' || c == '0' || c == '1') {
            if (top == kStack || (c == 'x' && next++ == n))
                return false;
            ++top;
        } else if (c == '+' || c == '-' || c == '*' || c == '/') {
            if (top-- < 2)
                return false;
        } else {
            return false;
        }
    }
    return top == 1 && next == n;
}

enum class Outcome { Done, NotWhole, ZeroDivisor };

/// The program in 64-bit integers, when every operand is one and no step overflows or leaves a
/// remainder.
Outcome wholeProgram(const unsigned char* program, int length, sqlite3_value** v, sqlite3_int64& out)
{
    sqlite3_int64 stack[kStack];
    int top = 0, next = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = program[i];
        if (c == 'x') {
            if (sqlite3_value_type(v[next]) != SQLITE_INTEGER)
                return Outcome::NotWhole;
            stack[top++] = sqlite3_value_int64(v[next++]);
            continue;
        }
        if (c == '0' || c == '1') {
            stack[top++] = c - '0';
            continue;
        }
        const sqlite3_int64 b = stack[--top];
        sqlite3_int64& a = stack[top - 1];
        switch (c) {
        case '+':
            if (__builtin_add_overflow(a, b, &a))
                return Outcome::NotWhole;
            break;
        case '-':
            if (__builtin_sub_overflow(a, b, &a))
                return Outcome::NotWhole;
            break;
        case '*':
            if (__builtin_mul_overflow(a, b, &a))
                return Outcome::NotWhole;
            break;
        default:
            if (b == 0)
                return Outcome::ZeroDivisor;
            if ((b == -1 && a == std::numeric_limits<sqlite3_int64>::min()) || a % b != 0)
                return Outcome::NotWhole;
            a /= b;
            break;
        }
    }
    out = stack[0];
    return Outcome::Done;
}

void fnArith(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* program = sqlite3_value_text(argv[0]);
    const int length = sqlite3_value_bytes(argv[0]);
    const int n = argc - 1;
    sqlite3_value** v = argv + 1;
    if (!program || !wellFormed(program, length, n))
        return raise(ctx, "ORA-00600: internal error code, arguments: [ora_arith]");
    for (int i = 0; i < n; ++i) {
        if (sqlite3_value_type(v[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    }
    sqlite3_int64 whole = 0;
    switch (wholeProgram(program, length, v, whole)) {
    case Outcome::Done:
        return sqlite3_result_int64(ctx, whole);
    case Outcome::ZeroDivisor:
        return raiseZeroDivisor(ctx);
    case Outcome::NotWhole:
        break;
    }
    Decimal stack[kStack];
    int top = 0, next = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = program[i];
        if (c == 'x') {
            if (!read(ctx, v[next++], stack[top++]))
                return;
        } else if (c == '0' || c == '1') {
            stack[top++] = fromWhole(c - '0');
        } else {
            const Decimal b = stack[--top];
            if (c == '/' && bid128_isZero(b))
                return raiseZeroDivisor(ctx);
            stack[top - 1] = apply(char(c), stack[top - 1], b);
        }
    }
    result(ctx, stack[0]);
}

// ---- SUM and AVG, as aggregates and as window functions --------------------------------------

/// The running sum: in 64-bit integers while every value is whole and the sum fits, in decimal
/// from the first value that is not. SQLite's aggregate memory is aligned to 8 bytes, the
/// library's decimal to 16: the decimal is kept as its two words and copied in and out.
struct Sum {
    sqlite3_int64 whole;
    BID_UINT64 exact[2];
    sqlite3_int64 count;
    bool decimal;

    Decimal exactValue() const
    {
        Decimal d;
        std::memcpy(d.w, exact, sizeof exact);
        return d;
    }
    void setExact(const Decimal& d) { std::memcpy(exact, d.w, sizeof exact); }
};

Sum* sumOf(sqlite3_context* ctx, bool create)
{
    return static_cast<Sum*>(sqlite3_aggregate_context(ctx, create ? int(sizeof(Sum)) : 0));
}

void addTo(sqlite3_context* ctx, sqlite3_value* v, bool subtract)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return;
    Sum* s = sumOf(ctx, true);
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (!s->decimal && sqlite3_value_type(v) == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(v);
        sqlite3_int64 next;
        if (!(subtract ? __builtin_sub_overflow(s->whole, x, &next) : __builtin_add_overflow(s->whole, x, &next))) {
            s->whole = next;
            s->count += subtract ? -1 : 1;
            return;
        }
    }
    Decimal x;
    if (!read(ctx, v, x))
        return;
    if (!s->decimal) {
        s->setExact(fromWhole(s->whole));
        s->decimal = true;
    }
    s->setExact(apply(subtract ? '-' : '+', s->exactValue(), x));
    s->count += subtract ? -1 : 1;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** v) { addTo(ctx, v[0], false); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** v) { addTo(ctx, v[0], true); }

void sumValue(sqlite3_context* ctx)
{
    const Sum* s = sumOf(ctx, false);
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!s->decimal)
        return sqlite3_result_int64(ctx, s->whole);
    result(ctx, s->exactValue());
}

void avgValue(sqlite3_context* ctx)
{
    const Sum* s = sumOf(ctx, false);
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!s->decimal && s->whole % s->count == 0)
        return sqlite3_result_int64(ctx, s->whole / s->count);
    const Decimal total = s->decimal ? s->exactValue() : fromWhole(s->whole);
    result(ctx, apply('/', total, fromWhole(s->count)));
}

} // namespace

void DecimalArithmetic::install(sqlite3* db, SessionState* state)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const auto check = [](int rc, const char* name) {
        if (rc != SQLITE_OK)
            throw Error(QStringLiteral("the embedded server could not register its function %1: %2")
                            .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errstr(rc))));
    };
    check(sqlite3_create_function_v2(db, "ora_arith", -1, flags, state, fnArith, nullptr, nullptr, nullptr), "ora_arith");
    check(sqlite3_create_window_function(db, "ora_sum", 1, flags, state, sumStep, sumValue, sumValue, sumInverse, nullptr), "ora_sum");
    check(sqlite3_create_window_function(db, "ora_avg", 1, flags, state, sumStep, avgValue, avgValue, sumInverse, nullptr), "ora_avg");
}

} // namespace phmap::standin
