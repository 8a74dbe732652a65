// The server's NUMBER is decimal: 0.1 + 0.2 is 0.3, 1.1 * 3 is 3.3 and 1/3*3 is not 1, where
// binary floating point gives 0.30000000000000004, 3.3000000000000003 and 1. The arithmetic is
// decimal.h's, which keeps the server's 38 to 40 digits.
//
// Whole operands whose result stays within 64 bits never reach the decimal type: keys, counts and
// sequences keep SQLite's speed. A stored double is read as the shortest decimal text that gives
// it back (0.1 is 0.1, not the binary fraction beside it), which is the value the user wrote.
#include "platform/standin/decimal_arithmetic.h"

#include "platform/base/error.h"
#include "platform/standin/decimal.h"
#include "platform/standin/number_text.h"
#include "platform/standin/session_state.h"

#include <QString>
#include <cmath>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace phmap::standin {

namespace {

void raise(sqlite3_context* ctx, const char* message) { sqlite3_result_error(ctx, message, -1); }
void raiseOverflow(sqlite3_context* ctx) { raise(ctx, "ORA-01426: numeric overflow"); }
void raiseZeroDivisor(sqlite3_context* ctx) { raise(ctx, "ORA-01476: divisor is equal to zero"); }

const SessionState* stateOf(sqlite3_context* ctx) { return static_cast<const SessionState*>(sqlite3_user_data(ctx)); }

void raiseOutOfRange(sqlite3_context* ctx, const Decimal& x)
{
    const QByteArray message = QStringLiteral("ORA-01428: argument '%1' is out of range")
                                   .arg(NumberText::toText(x, stateOf(ctx)->decimal))
                                   .toUtf8();
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

/// Reads one operand; false (with the error raised) when it is no number or out of range.
bool read(sqlite3_context* ctx, sqlite3_value* v, Decimal& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = Decimal::fromInt(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d)) {
            raiseOverflow(ctx);
            return false;
        }
        out = Decimal::fromDouble(d);
        return true;
    }
    case SQLITE_TEXT: {
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        auto n = NumberText::parseDecimal(text, stateOf(ctx)->decimal);
        if (!n) {
            raise(ctx, "ORA-01722: invalid number");
            return false;
        }
        if (n->overflows()) {
            raiseOverflow(ctx);
            return false;
        }
        out = std::move(*n);
        return true;
    }
    case SQLITE_BLOB:
        if (auto n = DecimalArithmetic::wideNumber(v)) {
            out = std::move(*n);
            return true;
        }
        raise(ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
        return false;
    default:
        return false;
    }
}

/// Hands a decimal back to SQLite in its one form (see decimal_arithmetic.h); past the server's
/// range it is ORA-01426.
void result(sqlite3_context* ctx, const Decimal& value)
{
    if (value.overflows())
        return raiseOverflow(ctx);
    if (const auto whole = value.toInt64())
        return sqlite3_result_int64(ctx, *whole);
    if (value.fitsDouble())
        return sqlite3_result_double(ctx, value.toDouble());
    const std::string blob = value.toBlob();
    sqlite3_result_blob(ctx, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
}

Decimal apply(char op, const Decimal& a, const Decimal& b)
{
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    default:
        return *a.dividedBy(b);  // the caller has checked the divisor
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
            stack[top++] = Decimal::fromInt(c - '0');
        } else {
            const Decimal b = std::move(stack[--top]);
            if (c == '/' && b.sign() == 0)
                return raiseZeroDivisor(ctx);
            stack[top - 1] = apply(char(c), stack[top - 1], b);
            // The server fails at the step that leaves its range.
            if (stack[top - 1].overflows())
                return raiseOverflow(ctx);
        }
    }
    result(ctx, stack[0]);
}

/// ora_cmp(a, b): the order of two numbers, for comparisons that may meet a value kept as a blob.
void fnCompare(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]))
        return sqlite3_result_null(ctx);
    const int ta = sqlite3_value_type(v[0]), tb = sqlite3_value_type(v[1]);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(v[0]), b = sqlite3_value_int64(v[1]);
        return sqlite3_result_int(ctx, a < b ? -1 : (a > b ? 1 : 0));
    }
    Decimal a, b;
    if (!read(ctx, v[0], a) || !read(ctx, v[1], b))
        return;
    sqlite3_result_int(ctx, a.compare(b));
}

// ---- conversions and functions of one number --------------------------------------------------

void fnNum(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, v[0]);
    Decimal x;
    if (read(ctx, v[0], x))
        result(ctx, x);
}

/// ora_num_column(value, precision, scale): a value on its way into a NUMBER(precision, scale)
/// column, rounded to the scale; ORA-01438 when it needs more digits before the point than the
/// column has. A column without a precision takes the value as it is.
void fnNumColumn(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    Decimal x;
    if (!read(ctx, v[0], x))
        return;
    const int precision = sqlite3_value_int(v[1]);
    const int scale = sqlite3_value_int(v[2]);
    if (precision > 0) {
        x = x.rounded(scale);
        if (x.sign() != 0 && x.adjustedExponent() >= precision - scale)
            return raise(ctx, "ORA-01438: value larger than specified precision allowed for this column");
    }
    result(ctx, x);
}

/// ROUND and TRUNC of a number to a count of places (a fraction of a place is dropped).
void roundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** v, bool round)
{
    if (isNull(v[0]) || (argc == 2 && isNull(v[1])))
        return sqlite3_result_null(ctx);
    std::int64_t places = 0;
    if (argc == 2) {
        Decimal p;
        if (!read(ctx, v[1], p))
            return;
        // Beyond a few hundred places either way nothing of any value is left or cut.
        const Decimal cut = p.truncated(0);
        places = cut.compare(Decimal::fromInt(1000)) > 0 ? 1000 : cut.compare(Decimal::fromInt(-1000)) < 0 ? -1000 : *cut.toInt64();
    }
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && places >= 0)
        return sqlite3_result_value(ctx, v[0]);
    Decimal x;
    if (!read(ctx, v[0], x))
        return;
    result(ctx, round ? x.rounded(places) : x.truncated(places));
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** v) { roundOrTrunc(ctx, argc, v, true); }
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** v) { roundOrTrunc(ctx, argc, v, false); }

/// A function of one number that whole numbers pass unchanged (FLOOR, CEIL) or through a cheap
/// step of their own.
template <Decimal (Decimal::*F)() const>
void unary(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    Decimal x;
    if (read(ctx, v[0], x))
        result(ctx, (x.*F)());
}

void fnAbs(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && sqlite3_value_int64(v[0]) >= 0)
        return sqlite3_result_value(ctx, v[0]);
    unary<&Decimal::abs>(ctx, argc, v);
}

void fnFloor(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, v[0]);
    unary<&Decimal::floor>(ctx, argc, v);
}

void fnCeil(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, v[0]);
    unary<&Decimal::ceil>(ctx, argc, v);
}

void fnSign(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    Decimal x;
    if (read(ctx, v[0], x))
        sqlite3_result_int(ctx, x.sign());
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && sqlite3_value_type(v[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(v[0]), b = sqlite3_value_int64(v[1]);
        if (b == 0)
            return sqlite3_result_int64(ctx, a);
        return sqlite3_result_int64(ctx, b == -1 ? 0 : a % b);
    }
    Decimal a, b;
    if (read(ctx, v[0], a) && read(ctx, v[1], b))
        result(ctx, a.modulo(b));
}

void fnPower(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]))
        return sqlite3_result_null(ctx);
    Decimal base, exponent;
    if (!read(ctx, v[0], base) || !read(ctx, v[1], exponent))
        return;
    // A negative base takes only whole exponents; zero to a negative power has no value.
    if (base.sign() < 0 && !exponent.isWhole())
        return raiseOutOfRange(ctx, exponent);
    const auto p = base.power(exponent);
    if (!p)
        return raiseOverflow(ctx);
    result(ctx, *p);
}

void fnSqrt(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    Decimal x;
    if (!read(ctx, v[0], x))
        return;
    const auto root = x.sqrt();
    if (!root)
        return raiseOutOfRange(ctx, x);
    result(ctx, *root);
}

void fnExp(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    Decimal x;
    if (!read(ctx, v[0], x))
        return;
    const auto e = x.exp();
    if (!e)
        return raiseOverflow(ctx);
    result(ctx, *e);
}

void fnLn(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    Decimal x;
    if (!read(ctx, v[0], x))
        return;
    const auto l = x.ln();
    if (!l)
        return raiseOutOfRange(ctx, x);
    result(ctx, *l);
}

/// LOG(base, x): the logarithm of x to the base, a positive number other than 1.
void fnLog(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]))
        return sqlite3_result_null(ctx);
    Decimal base, x;
    if (!read(ctx, v[0], base) || !read(ctx, v[1], x))
        return;
    if (base.sign() <= 0 || base == Decimal::fromInt(1))
        return raiseOutOfRange(ctx, base);
    const auto l = base.logOf(x);
    if (!l)
        return raiseOutOfRange(ctx, x);
    result(ctx, *l);
}

// ---- SUM and AVG, as aggregates and as window functions --------------------------------------

/// The running sum: in 64-bit integers while every value is whole and the sum fits, in decimal
/// from the first value that is not. SQLite's aggregate memory is plain bytes that it frees
/// itself, so the decimal lives on the heap and the final step (which SQLite always runs for an
/// aggregate it started) frees it.
struct Sum {
    sqlite3_int64 whole;
    sqlite3_int64 count;
    Decimal* exact;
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
    if (!s->exact && sqlite3_value_type(v) == SQLITE_INTEGER) {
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
    if (!s->exact)
        s->exact = new Decimal(Decimal::fromInt(s->whole));
    *s->exact = subtract ? *s->exact - x : *s->exact + x;
    s->count += subtract ? -1 : 1;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** v) { addTo(ctx, v[0], false); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** v) { addTo(ctx, v[0], true); }

void sumValue(sqlite3_context* ctx)
{
    const Sum* s = sumOf(ctx, false);
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!s->exact)
        return sqlite3_result_int64(ctx, s->whole);
    result(ctx, *s->exact);
}

void avgValue(sqlite3_context* ctx)
{
    const Sum* s = sumOf(ctx, false);
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!s->exact && s->whole % s->count == 0)
        return sqlite3_result_int64(ctx, s->whole / s->count);
    const Decimal total = s->exact ? *s->exact : Decimal::fromInt(s->whole);
    result(ctx, *total.dividedBy(Decimal::fromInt(s->count)));
}

void release(sqlite3_context* ctx)
{
    if (Sum* s = sumOf(ctx, false)) {
        delete s->exact;
        s->exact = nullptr;
    }
}

void sumFinal(sqlite3_context* ctx)
{
    sumValue(ctx);
    release(ctx);
}

void avgFinal(sqlite3_context* ctx)
{
    avgValue(ctx);
    release(ctx);
}

} // namespace

std::optional<Decimal> DecimalArithmetic::wideNumber(sqlite3_value* value)
{
    if (sqlite3_value_type(value) != SQLITE_BLOB)
        return std::nullopt;
    return Decimal::fromBlob(sqlite3_value_blob(value), sqlite3_value_bytes(value));
}

void DecimalArithmetic::install(sqlite3* db, SessionState* state)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const auto check = [](int rc, const char* name) {
        if (rc != SQLITE_OK)
            throw Error(QStringLiteral("the embedded server could not register its function %1: %2")
                            .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errstr(rc))));
    };
    using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
    struct Def {
        const char* name;
        int arguments;
        Function function;
    };
    static const Def defs[] = {
        {"ora_arith", -1, fnArith},
        {"ora_cmp", 2, fnCompare},
        {"ora_num", 1, fnNum},
        {"ora_num_column", 3, fnNumColumn},
        {"ora_round", 1, fnRound},
        {"ora_round", 2, fnRound},
        {"ora_trunc", 1, fnTrunc},
        {"ora_trunc", 2, fnTrunc},
        {"ora_abs", 1, fnAbs},
        {"ora_floor", 1, fnFloor},
        {"ora_ceil", 1, fnCeil},
        {"ora_sign", 1, fnSign},
        {"ora_mod", 2, fnMod},
        {"ora_power", 2, fnPower},
        {"ora_sqrt", 1, fnSqrt},
        {"ora_exp", 1, fnExp},
        {"ora_ln", 1, fnLn},
        {"ora_log", 2, fnLog},
    };
    for (const Def& d : defs)
        check(sqlite3_create_function_v2(db, d.name, d.arguments, flags, state, d.function, nullptr, nullptr, nullptr), d.name);
    check(sqlite3_create_window_function(db, "ora_sum", 1, flags, state, sumStep, sumFinal, sumValue, sumInverse, nullptr), "ora_sum");
    check(sqlite3_create_window_function(db, "ora_avg", 1, flags, state, sumStep, avgFinal, avgValue, sumInverse, nullptr), "ora_avg");
}

} // namespace phmap::standin
