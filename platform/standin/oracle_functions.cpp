/*
 * Gives SQLite the server's SQL functions for texts, dates, patterns and row limits, and a few of
 * its stored routines. OracleFunctions::install registers a table of callbacks that share one
 * SessionState as user data; a callback reads its arguments through helpers such as textOf,
 * numberOf and wholeOf and ends by setting a result or raising an ORA error. A helper that fails
 * raises the error itself and returns an empty optional, so its caller only has to return. Dates
 * travel as day numbers, converted by toDays and fromDays. The session also keeps caches and
 * prepared look-ups, which releaseStatements finalizes.
 */
#include "platform/standin/oracle_functions.h"

#include "platform/base/date_time.h"
#include "platform/base/error.h"
#include "platform/standin/date_format.h"
#include "platform/standin/decimal.h"
#include "platform/standin/decimal_arithmetic.h"
#include "platform/standin/list_aggregate.h"
#include "platform/standin/number_text.h"
#include "platform/standin/session_state.h"
#include "platform/standin/sqlite_file.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace phmap::standin {

namespace {

// Day 0 of the day numbers. toDays and fromDays both count from it, so a stored day number means
// the same date only while it stays as it is.
const QDate kEpoch = dateTimeEpoch();

// The pointer that install hands to SQLite with each function. It is registered without a
// destructor, so the state has to outlive the functions on that connection.
SessionState* stateOf(sqlite3_context* ctx) { return static_cast<SessionState*>(sqlite3_user_data(ctx)); }

// Sets the error on the context but does not leave the callback: the caller has to return after
// it.
void raise(sqlite3_context* ctx, int code, const QString& text)
{
    // The code is padded to five digits, so 932 is written ORA-00932. The text goes in last, so a
    // percent sign in it is not taken for a place marker.
    const QByteArray message = QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text).toUtf8();
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

/// A date past the server's range, which date arithmetic can reach (OracleFunctions::fromDays).
void raiseDateRange(sqlite3_context* ctx)
{
    raise(ctx, 1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
}

// SQLite's own text of the value: a number comes with a full stop whatever the session's decimal
// character is. textOf is the one that applies that character.
QString rawText(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

/// The text the server makes of any value; a null QString for NULL.
QString textOf(sqlite3_value* v, const SessionState* state)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return NumberText::toText(sqlite3_value_double(v), state->decimal);
    // A blob may carry a number too wide for a double, which is tried first. Other bytes are
    // written as upper-case hex, so the bytes 10 and 255 give 0AFF.
    case SQLITE_BLOB:
        if (const auto n = DecimalArithmetic::wideNumber(v))
            return NumberText::toText(*n, state->decimal);
        return QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)).toHex().toUpper());
    default:
        return rawText(v);
    }
}

void resultUtf8(sqlite3_context* ctx, const QByteArray& utf8)
{
    // The server has no empty string: it is NULL.
    if (utf8.isEmpty())
        return sqlite3_result_null(ctx);
    // SQLITE_TRANSIENT makes SQLite copy the bytes before this returns; they often belong to a
    // local of the caller.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const QString& text) { resultUtf8(ctx, text.toUtf8()); }

void resultNumber(sqlite3_context* ctx, double value)
{
    // The server's NUMBER has no infinity and no NaN, so a calculation that ends in one is
    // reported as an overflow.
    if (std::isnan(value) || std::isinf(value)) {
        raise(ctx, 1426, QStringLiteral("numeric overflow"));
        return;
    }
    // A whole value goes out as an integer, so 3.0 becomes 3. Below 9e15 a double still holds
    // every whole number exactly, and the cast cannot overflow.
    if (value == std::trunc(value) && std::fabs(value) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(ctx, value);
}

/// Reads a number, converting text as the server does; raises ORA-01722 and returns nullopt when
/// the text is no number. A NULL gives nullopt without an error (check isNull first).
std::optional<double> numberOf(sqlite3_context* ctx, sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        auto n = NumberText::parse(rawText(v), stateOf(ctx)->decimal);
        if (!n)
            raise(ctx, 1722, QStringLiteral("invalid number"));
        return n;
    }
    // A wide number is narrowed to a double here. A caller that needs all its digits has to ask
    // DecimalArithmetic::wideNumber before it comes to this function, as fnToChar does.
    case SQLITE_BLOB:
        if (const auto n = DecimalArithmetic::wideNumber(v))
            return n->toDouble();
        raise(ctx, 932, QStringLiteral("inconsistent datatypes: expected NUMBER got BLOB"));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// ---- dates ----------------------------------------------------------------------------------

const QString kDateFormat = QStringLiteral("DD/MM/RR");

// Taken from the statement's clock and not from the system's, so the readings of one statement
// share the same day even when it runs over midnight.
QDate todayOf(sqlite3_context* ctx) { return OracleFunctions::fromDays(stateOf(ctx)->statementClock).date(); }

/// A text converted to a date by the session's date format (or the ISO form the tools write).
DateReading parseDefaultDate(const QString& text, const QDate& today)
{
    // The session's format goes first; the ISO form is tried only when that fails and the text
    // starts with four digits and a hyphen. When both fail the session's reading is returned, so
    // the error raised by the caller is the one for the session's format.
    const DateReading session = parseDate(text, QStringLiteral("DD/MM/RR HH24:MI:SS"), today);
    static const QRegularExpression isoStart(QStringLiteral("^\\s*\\d{4}-"));
    if (session.value || !isoStart.match(text).hasMatch())
        return session;
    const DateReading iso = parseDate(text, QStringLiteral("YYYY-MM-DD HH24:MI:SS"), today);
    return iso.value ? iso : session;
}

// ---- LIKE -----------------------------------------------------------------------------------

bool likeMatch(const QString& s, const QString& pattern, QChar escape, bool hasEscape, bool& badEscape)
{
    struct Piece { int kind; QChar c; }; // 0 literal, 1 any one, 2 any run
    std::vector<Piece> p;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (hasEscape && c == escape) {
            // The escape may stand only before %, _ or itself, and not at the end of the pattern.
            // badEscape lets the caller tell this case from a plain mismatch, as both return
            // false.
            if (i + 1 >= pattern.size() || (pattern[i + 1] != u'%' && pattern[i + 1] != u'_' && pattern[i + 1] != escape)) {
                badEscape = true;
                return false;
            }
            p.push_back({0, pattern[++i]});
        } else if (c == u'%') {
            p.push_back({2, {}});
        } else if (c == u'_') {
            p.push_back({1, {}});
        } else {
            p.push_back({0, c});
        }
    }
    // Greedy matching with one point of return: starP is the last % met, starS the text position
    // where its run ends. On a mismatch the run takes one more character and matching resumes
    // behind it. For 'aab' LIKE '%ab' the b fails against the second a, starS moves to 1, and 'ab'
    // then matches from there. Going back to an earlier % is not needed, as the last one can take
    // up whatever that one would.
    size_t si = 0, pi = 0, starP = size_t(-1), starS = 0;
    while (si < size_t(s.size())) {
        if (pi < p.size() && (p[pi].kind == 1 || (p[pi].kind == 0 && p[pi].c == s[int(si)]))) {
            ++si;
            ++pi;
        } else if (pi < p.size() && p[pi].kind == 2) {
            starP = pi++;
            starS = si;
        } else if (starP != size_t(-1)) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up. A trailing % may stand for nothing, so 'ab' LIKE 'ab%' holds; any other
    // piece left over means no match.
    while (pi < p.size() && p[pi].kind == 2)
        ++pi;
    return pi == p.size();
}

// ---- the functions --------------------------------------------------------------------------

void fnText(sqlite3_context* ctx, int, sqlite3_value** v) { resultText(ctx, textOf(v[0], stateOf(ctx))); }

/// Appends the server's text of a number to `out`. Whole numbers (lots, sequences, chamber
/// numbers) are written straight into the buffer; the few fractional ones a report repeats are
/// remembered.
void appendNumberText(QVarLengthArray<char, 256>& out, sqlite3_value* v, SessionState* state)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        const sqlite3_int64 whole = sqlite3_value_int64(v);
        // The same bounds as the short way in NumberText::plain, so this path writes what toText
        // would. Fifteen digits and a sign fit well within the 24 characters of the buffer.
        if (whole > -1000000000000000LL && whole < 1000000000000000LL) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
            out.append(digits, end - digits);
            return;
        }
    }
    // The decimal character is part of the key because fnSetNls can change it during the session:
    // a remembered 1.5 must not be given where 1,5 is due.
    const QPair<double, char16_t> key(sqlite3_value_double(v), state->decimal.unicode());
    auto known = state->joinedNumberTexts.constFind(key);
    if (known == state->joinedNumberTexts.cend()) {
        // The cache is emptied as a whole when full, which bounds its memory. This comes before
        // the insert, so the iterator used below points to a live entry.
        if (state->joinedNumberTexts.size() >= 8192)
            state->joinedNumberTexts.clear();
        known = state->joinedNumberTexts.insert(key, NumberText::toText(key.first, state->decimal).toUtf8());
    }
    out.append(known->constData(), known->size());
}

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // Works on the UTF-8 bytes in a buffer on the stack: this runs for every row of the report's
    // statements, and report captions fit in it.
    QVarLengthArray<char, 256> out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(v[i])) {
        // NULL adds nothing, so 'a' || NULL is 'a'. The result is NULL only when nothing at all
        // was appended.
        case SQLITE_NULL:
            break;
        // The pointer is taken before the byte count, since the count has to refer to the UTF-8
        // form that sqlite3_value_text yields.
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v[i]));
            out.append(text, sqlite3_value_bytes(v[i]));
            break;
        }
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            appendNumberText(out, v[i], stateOf(ctx));
            break;
        default: {
            const QByteArray text = textOf(v[i], stateOf(ctx)).toUtf8();
            out.append(text.constData(), text.size());
            break;
        }
        }
    }
    if (out.isEmpty())
        return sqlite3_result_null(ctx);
    // The limit is on UTF-8 bytes and not on characters: 2001 letters of two bytes each make 4002
    // and fail.
    if (out.size() > 4000)
        return raise(ctx, 1489, QStringLiteral("result of string concatenation is too long"));
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void fnDateText(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    // A text is passed on as it stands and is not read as a date first.
    if (sqlite3_value_type(v[0]) == SQLITE_TEXT)
        return resultText(ctx, rawText(v[0]));
    // kDateFormat has no time elements, so the fraction of the day number, its time of day, does
    // not show in the result.
    const QDateTime at = OracleFunctions::fromDays(sqlite3_value_double(v[0]));
    if (!at.isValid())
        return raiseDateRange(ctx);
    resultText(ctx, *formatDate(at, kDateFormat));
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value** v)
{
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_TEXT: {
        const DateReading d = parseDefaultDate(rawText(v[0]), todayOf(ctx));
        if (!d.value)
            return raise(ctx, d.code, d.message);
        return sqlite3_result_double(ctx, OracleFunctions::toDays(*d.value));
    }
    // A number is taken to be a day number already and keeps its fraction, the time of day.
    default:
        return sqlite3_result_double(ctx, sqlite3_value_double(v[0]));
    }
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (isNull(v[0]) || (argc == 2 && isNull(v[1])))
        return sqlite3_result_null(ctx);
    // With a format of its own the text is read by that format alone; the session's format and the
    // ISO form are tried only when none was given.
    const DateReading d = argc == 2 ? parseDate(rawText(v[0]), rawText(v[1]), todayOf(ctx))
                                    : parseDefaultDate(rawText(v[0]), todayOf(ctx));
    if (!d.value)
        return raise(ctx, d.code, d.message);
    sqlite3_result_double(ctx, OracleFunctions::toDays(*d.value));
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // A comparison with NULL is neither true nor false, so the result is NULL and not 0. That
    // holds for a NULL escape as well.
    if (isNull(v[0]) || isNull(v[1]) || (argc == 3 && isNull(v[2])))
        return sqlite3_result_null(ctx);
    const SessionState* state = stateOf(ctx);
    QChar escape;
    if (argc == 3) {
        const QString e = textOf(v[2], state);
        if (e.size() != 1)
            return raise(ctx, 1425, QStringLiteral("escape character must be character string of length 1"));
        escape = e[0];
    }
    bool badEscape = false;
    const bool match = likeMatch(textOf(v[0], state), textOf(v[1], state), escape, argc == 3, badEscape);
    // Tested before the result is used, because likeMatch returns false for a bad pattern too. It
    // reads the whole pattern before comparing, so the error does not depend on the row's text.
    if (badEscape)
        return raise(ctx, 1424, QStringLiteral("missing or illegal character following the escape character"));
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// A NULL leaves textOf as a null QString, stays empty through the change of case and becomes NULL
// again in resultUtf8, which is why there is no NULL test here.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** v) { resultText(ctx, textOf(v[0], stateOf(ctx)).toUpper()); }
void fnLower(sqlite3_context* ctx, int, sqlite3_value** v) { resultText(ctx, textOf(v[0], stateOf(ctx)).toLower()); }

// `set` is a set of characters and not a prefix: with "xy" on the left, "xyxabc" becomes "abc".
QString trimSet(const QString& s, const QString& set, bool left, bool right)
{
    int b = 0, e = int(s.size());
    if (left)
        while (b < e && set.contains(s[b]))
            ++b;
    // Stops at `b`, so a text made up wholly of characters of the set gives an empty result and
    // not a negative length. resultText then turns that into NULL.
    if (right)
        while (e > b && set.contains(s[e - 1]))
            --e;
    return s.mid(b, e - b);
}

/// TRIM(text), or TRIM(side character FROM text) as ora_trim(text, character, side): side 1
/// leading, 2 trailing, 3 both.
void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (argc == 1)
        return resultText(ctx, trimSet(textOf(v[0], stateOf(ctx)), QStringLiteral(" "), true, true));
    if (isNull(v[1]))
        return sqlite3_result_null(ctx);
    const QString character = textOf(v[1], stateOf(ctx));
    // Counted in code points, so one character that takes two UTF-16 units is still one.
    if (character.toUcs4().size() != 1)
        return raise(ctx, 30001, QStringLiteral("trim set should have only one character"));
    const int side = sqlite3_value_int(v[2]);
    // Side 1 switches off only the trailing trim and side 2 only the leading one; 3 leaves both
    // on.
    resultText(ctx, trimSet(textOf(v[0], stateOf(ctx)), character, side != 2, side != 1));
}

void fnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // A NULL set makes the result NULL instead of leaving the text untrimmed. NULL text needs no
    // test, as it passes through trimSet as an empty text.
    if (argc == 2 && isNull(v[1]))
        return sqlite3_result_null(ctx);
    resultText(ctx, trimSet(textOf(v[0], stateOf(ctx)), argc == 2 ? textOf(v[1], stateOf(ctx)) : QStringLiteral(" "), true, false));
}

void fnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (argc == 2 && isNull(v[1]))
        return sqlite3_result_null(ctx);
    resultText(ctx, trimSet(textOf(v[0], stateOf(ctx)), argc == 2 ? textOf(v[1], stateOf(ctx)) : QStringLiteral(" "), false, true));
}

/// The UTF-8 bytes of a text value that is valid UTF-8; nullopt for any other value.
std::optional<QByteArrayView> utf8Text(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    // The view points into SQLite's own buffer: it must not be kept beyond the call, and it holds
    // only until the value is converted to another form.
    const QByteArrayView text(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (!text.isValidUtf8())
        return std::nullopt;
    return text;
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // Texts are replaced in their UTF-8 bytes, without a round trip through UTF-16: this runs for
    // every row of a report's statements. In valid UTF-8 a character's bytes never match inside
    // another character, so the bytes give what the characters would.
    const auto text8 = utf8Text(v[0]), from8 = utf8Text(v[1]);
    // Without a third argument the replacement is an empty view, which removes each match. A NULL
    // third argument gives nullopt instead and takes the slower way below, with the same outcome.
    const auto to8 = argc == 3 ? utf8Text(v[2]) : std::optional<QByteArrayView>(QByteArrayView());
    if (text8 && from8 && to8 && !from8->isEmpty()) {
        QVarLengthArray<char, 256> out;
        qsizetype at = 0;
        // `at` moves past each match, so matches do not overlap and text that was put in is not
        // searched again: replacing 'aa' by 'b' in 'aaa' gives 'ba'.
        for (qsizetype found; (found = text8->indexOf(*from8, at)) >= 0; at = found + from8->size()) {
            out.append(text8->data() + at, found - at);
            out.append(to8->data(), to8->size());
        }
        out.append(text8->data() + at, text8->size() - at);
        if (out.isEmpty())
            return sqlite3_result_null(ctx);
        return sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    }
    // The general way, through QString, for numbers, blobs, NULLs, an empty search text and texts
    // that are not valid UTF-8.
    const SessionState* state = stateOf(ctx);
    QString s = textOf(v[0], state);
    if (s.isNull())
        return sqlite3_result_null(ctx);
    const QString from = textOf(v[1], state);
    if (from.isEmpty())
        return resultText(ctx, s);  // replacing NULL changes nothing
    const QString to = argc == 3 ? textOf(v[2], state) : QString();
    resultText(ctx, s.replace(from, to));
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    SessionState* state = stateOf(ctx);
    // A NULL format gives NULL, while a missing one gives the default text, so argc has to tell
    // the two apart.
    if (argc == 1 || isNull(v[1])) {
        if (argc == 2)
            return sqlite3_result_null(ctx);
        return resultText(ctx, textOf(v[0], state));
    }
    if (const auto wide = DecimalArithmetic::wideNumber(v[0])) {
        // A number no double holds: written from its digits, and rare enough to go unremembered.
        const QString modelText = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v[1])), sqlite3_value_bytes(v[1]));
        const auto text = NumberText::format(*wide, modelText, state->decimal, state->group);
        if (!text)
            return raise(ctx, 1481, QStringLiteral("invalid number format model"));
        return resultText(ctx, *text);
    }
    // Text that reads as a number is formatted too. When it does not, numberOf has already raised
    // the error.
    auto n = numberOf(ctx, v[0]);
    if (!n)
        return;
    const double value = *n == 0 ? 0.0 : *n;  // -0 and 0 are written alike
    const QByteArrayView model(reinterpret_cast<const char*>(sqlite3_value_text(v[1])), sqlite3_value_bytes(v[1]));
    // Formatted numbers are remembered per format and pair of separators, so a change by fnSetNls
    // starts a new entry. The format is compared as UTF-8 bytes, without making a QString for each
    // row, and at most 32 entries are searched.
    auto texts = std::find_if(state->numberModels.begin(), state->numberModels.end(), [&](const NumberModelTexts& m) {
        return m.model == model && m.decimal == state->decimal && m.group == state->group;
    });
    if (texts == state->numberModels.end()) {
        if (state->numberModels.size() >= 32)
            state->numberModels.clear();
        state->numberModels.push_back({model.toByteArray(), state->decimal, state->group, {}});
        // Looked up again after the insert, because the iterator from the search is only the old
        // end and adding an entry may move the others.
        texts = state->numberModels.end() - 1;
    }
    auto known = texts->texts.constFind(value);
    if (known == texts->texts.cend()) {
        const auto text = NumberText::format(value, QString::fromUtf8(model), state->decimal, state->group);
        // Nothing is inserted for a format that was refused, so the next row with it raises the
        // error again and never finds an empty text in the cache.
        if (!text)
            return raise(ctx, 1481, QStringLiteral("invalid number format model"));
        if (texts->texts.size() >= 8192)
            texts->texts.clear();
        known = texts->texts.insert(value, text->toUtf8());
    }
    resultUtf8(ctx, *known);
}

void fnDateToChar(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (isNull(v[0]) || (argc >= 2 && isNull(v[1])))
        return sqlite3_result_null(ctx);
    const QDateTime at = OracleFunctions::fromDays(sqlite3_value_double(v[0]));
    if (!at.isValid())
        return raiseDateRange(ctx);
    // The names of months and days are American unless a third argument says otherwise; a NULL
    // third argument keeps this default and does not make the result NULL.
    const DateLanguage* language = &DateLanguage::american();
    if (argc == 3 && !isNull(v[2])) {
        language = DateLanguage::fromNlsParameter(rawText(v[2]));
        if (!language)
            return raise(ctx, 12702, QStringLiteral("invalid NLS parameter string used in SQL function"));
    }
    auto text = formatDate(at, argc >= 2 ? rawText(v[1]) : kDateFormat, *language);
    if (!text)
        return raise(ctx, 1821, QStringLiteral("date format not recognized"));
    resultText(ctx, *text);
}

// The text functions count characters, not UTF-16 units: a character outside the Basic
// Multilingual Plane is one character, as it is for the server.
using Characters = QList<uint>;

QString fromCharacters(const Characters& c, qsizetype from = 0, qsizetype count = -1)
{
    // A negative count means up to the end, and a count that is too long is cut. `from` is not
    // adjusted: it has to lie between 0 and the size.
    if (count < 0 || from + count > c.size())
        count = c.size() - from;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData() + from), count);
}

/// A whole-number argument (truncated, as the server takes positions and lengths); nullopt after
/// raising ORA-01722 for text that is no number.
std::optional<long long> wholeOf(sqlite3_context* ctx, sqlite3_value* v)
{
    const std::optional<double> n = numberOf(ctx, v);
    if (!n)
        return std::nullopt;
    // Truncation is towards zero, so -2.7 is -2. The clamp keeps the cast within 64 bits and
    // leaves room for the sums that callers make with the result. A NULL also gives nullopt,
    // though without an error, so callers test for it first.
    return static_cast<long long>(std::clamp(std::trunc(*n), -4e18, 4e18));
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    const QString text = textOf(v[0], stateOf(ctx));
    if (text.isNull() || isNull(v[1]) || (argc == 3 && isNull(v[2])))
        return sqlite3_result_null(ctx);
    const std::optional<long long> position = wholeOf(ctx, v[1]);
    // LLONG_MAX stands for "to the end". It is only ever compared or passed to std::min, never
    // added to, so it cannot overflow.
    const std::optional<long long> length = argc == 3 ? wholeOf(ctx, v[2]) : std::optional<long long>(LLONG_MAX);
    if (!position || !length)
        return;
    const Characters s = text.toUcs4();
    const long long size = s.size();
    // Position 0 counts as 1, and a negative one counts from the end: for SUBSTR('ABCDE', -2, 1)
    // it becomes 5 - 2 + 1 = 4, which gives 'D'.
    long long pos = *position == 0 ? 1 : *position;
    if (pos < 0)
        pos = size + pos + 1;
    // A position that counts back past the start is not moved up to the first character: -6 in a
    // text of five becomes 0 and gives NULL.
    if (pos < 1 || pos > size || *length < 1)
        return sqlite3_result_null(ctx);
    resultText(ctx, fromCharacters(s, pos - 1, std::min(*length, size - pos + 1)));
}

void fnLength(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const QString s = textOf(v[0], stateOf(ctx));
    // An empty text is NULL for the server, so the length is NULL and never 0.
    if (s.isEmpty())
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, s.toUcs4().size());
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    const QString text = textOf(v[0], stateOf(ctx));
    const QString wanted = textOf(v[1], stateOf(ctx));
    if (text.isEmpty() || wanted.isEmpty() || (argc >= 3 && isNull(v[2])) || (argc == 4 && isNull(v[3])))
        return sqlite3_result_null(ctx);
    const std::optional<long long> position = argc >= 3 ? wholeOf(ctx, v[2]) : std::optional<long long>(1);
    const std::optional<long long> occurrence = argc == 4 ? wholeOf(ctx, v[3]) : std::optional<long long>(1);
    if (!position || !occurrence)
        return;
    if (*occurrence < 1) {
        const QString shown = NumberText::toText(double(*occurrence), stateOf(ctx)->decimal);
        return raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(shown));
    }
    const Characters s = text.toUcs4(), sub = wanted.toUcs4();
    const long long size = s.size(), subSize = sub.size();
    // Compares whole code points, and tests the bounds first so that std::equal stays inside the
    // text.
    auto matchesAt = [&](long long at) {
        return at >= 0 && at + subSize <= size && std::equal(sub.begin(), sub.end(), s.begin() + at);
    };
    // Counts matches in the direction of the search, and they may overlap: the second 'aa' in
    // 'aaa' is at 2. Backwards, INSTR('ABCABC', 'BC', -1) starts at min(6 - 1, 6 - 2) = 4, the
    // last place where two characters fit, and gives 5. Position 0 takes neither branch, so the
    // answer is 0.
    long long found = 0;
    if (*position > 0) {
        for (long long at = *position - 1; at + subSize <= size; ++at)
            if (matchesAt(at) && ++found == *occurrence)
                return sqlite3_result_int64(ctx, at + 1);
    } else if (*position < 0) {
        // Backwards from the character the position counts from the end.
        for (long long at = std::min(size + *position, size - subSize); at >= 0; --at)
            if (matchesAt(at) && ++found == *occurrence)
                return sqlite3_result_int64(ctx, at + 1);
    }
    sqlite3_result_int64(ctx, 0);
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** v, bool left)
{
    const QString text = textOf(v[0], stateOf(ctx));
    if (text.isNull() || isNull(v[1]) || (argc == 3 && isNull(v[2])))
        return sqlite3_result_null(ctx);
    const std::optional<long long> width = wholeOf(ctx, v[1]);
    if (!width)
        return;
    const Characters s = text.toUcs4();
    const Characters fill = argc == 3 ? textOf(v[2], stateOf(ctx)).toUcs4() : Characters{u' '};
    // A width below 1 leaves no character, and the server's empty text is NULL.
    if (*width < 1 || fill.isEmpty())
        return sqlite3_result_null(ctx);
    // A text value of the server holds at most 4000 characters; a longer pad stops there.
    const long long target = std::min(*width, 4000LL);
    // A text that is already long enough is cut at its right end, for LPAD as well: LPAD('ABCD',
    // 2) gives 'AB'.
    if (s.size() >= target)
        return resultText(ctx, fromCharacters(s, 0, target));
    Characters padding;
    // The fill is repeated from its first character and cut where the width is reached: LPAD('7',
    // 6, 'ab') needs five characters, 'ababa', and gives 'ababa7'.
    while (padding.size() < target - s.size())
        padding.append(fill[padding.size() % fill.size()]);
    resultText(ctx, left ? fromCharacters(padding) + text : text + fromCharacters(padding));
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** v) { pad(ctx, argc, v, true); }
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** v) { pad(ctx, argc, v, false); }

/// TRUNC or ROUND of a date to the unit its format names (the day when none is given): the
/// start of that unit, or for ROUND the nearer of its start and the next unit's (date_format.h).
void truncOrRoundDate(sqlite3_context* ctx, int argc, sqlite3_value** v, bool round)
{
    if (isNull(v[0]) || (argc == 2 && isNull(v[1])))
        return sqlite3_result_null(ctx);
    const QDateTime at = OracleFunctions::fromDays(sqlite3_value_double(v[0]));
    if (!at.isValid())
        return raiseDateRange(ctx);
    const std::optional<DateUnit> unit = dateUnit(at, argc == 2 ? rawText(v[1]) : QStringLiteral("DD"));
    if (!unit)
        return raise(ctx, 1821, QStringLiteral("date format not recognized"));
    const QDateTime result = round && unit->pastMiddle ? unit->next : unit->start;
    // Rounding up late in 9999 leads into the year 10000, which the server's dates do not have.
    if (!result.isValid() || result.date().year() > 9999)
        return raiseDateRange(ctx);
    sqlite3_result_double(ctx, OracleFunctions::toDays(result));
}

void fnTruncDate(sqlite3_context* ctx, int argc, sqlite3_value** v) { truncOrRoundDate(ctx, argc, v, false); }
void fnRoundDate(sqlite3_context* ctx, int argc, sqlite3_value** v) { truncOrRoundDate(ctx, argc, v, true); }

// ---- row limits ---------------------------------------------------------------------------

/// A row count of OFFSET or FETCH FIRST: the fraction dropped, NULL and negative counts none.
void fnRowCount(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_int64(ctx, 0);
    const std::optional<double> n = numberOf(ctx, v[0]);
    if (!n)
        return;
    // Clamped so that a negative count becomes 0 and a huge one still fits 64 bits: 2.9 gives 2
    // and -3 gives 0.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::clamp(std::trunc(*n), 0.0, 9e18)));
}

/// The LIMIT that conditions ROWNUM <op> value (pairs of arguments) leave: rows are numbered as
/// they pass, so ROWNUM > 1 never holds and ROWNUM = 1 keeps one row; -1 is no limit.
void fnRownumLimit(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    sqlite3_int64 limit = -1;
    // The conditions hold together, so the smallest count wins. A negative `rows` says that a
    // condition sets no limit, and it leaves the one found so far.
    const auto keep = [&](sqlite3_int64 rows) {
        if (rows >= 0 && (limit < 0 || rows < limit))
            limit = rows;
    };
    for (int i = 0; i + 1 < argc; i += 2) {
        if (isNull(v[i + 1])) {
            keep(0);  // a comparison with NULL holds for no row
            continue;
        }
        const std::optional<double> n = numberOf(ctx, v[i + 1]);
        if (!n)
            return;
        const QByteArray op(reinterpret_cast<const char*>(sqlite3_value_text(v[i])), sqlite3_value_bytes(v[i]));
        const double x = std::clamp(*n, -9e18, 9e18);
        // Each operator becomes a number of rows. For a fraction, < 5.5 gives ceil(5.5) - 1 = 5
        // and <= 5.5 gives floor(5.5) = 5. > and >= depend on the first row alone: if 1 satisfies
        // them every later row does too, otherwise none is ever numbered. With <= 10 and < 5
        // together the limit is 4.
        if (op == "<=")
            keep(sqlite3_int64(std::max(0.0, std::floor(x))));
        else if (op == "<")
            keep(sqlite3_int64(std::max(0.0, std::ceil(x) - 1)));
        else if (op == "=")
            keep(x == 1 ? 1 : 0);
        else if (op == ">")
            keep(x < 1 ? -1 : 0);
        else if (op == ">=")
            keep(x <= 1 ? -1 : 0);
    }
    sqlite3_result_int64(ctx, limit);
}

// ---- text -----------------------------------------------------------------------------------

void fnInitcap(sqlite3_context* ctx, int, sqlite3_value** v)
{
    // Words are runs of letters and digits; each starts upper case, the rest is lower case.
    QString s = textOf(v[0], stateOf(ctx));
    // True where the next letter would begin a word. Any other character, an apostrophe as well,
    // ends the word, while a digit continues it: "2nd o'neil" becomes "2nd O'Neil".
    bool start = true;
    for (QChar& c : s) {
        const bool inWord = c.isLetterOrNumber();
        c = inWord && start ? c.toUpper() : c.toLower();
        start = !inWord;
    }
    resultText(ctx, s);
}

void fnTranslate(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]) || isNull(v[2]))
        return sqlite3_result_null(ctx);
    const SessionState* state = stateOf(ctx);
    const Characters from = textOf(v[1], state).toUcs4(), to = textOf(v[2], state).toUcs4();
    Characters out;
    for (uint c : textOf(v[0], state).toUcs4()) {
        // The first place of a character in `from` decides, so a repeated one has no effect.
        // TRANSLATE('2-3', '-23', 'x') turns the hyphen into x and drops both digits, which gives
        // 'x'.
        const qsizetype at = from.indexOf(c);
        if (at < 0)
            out.append(c);
        else if (at < to.size())
            out.append(to[at]);  // characters of `from` past the end of `to` are removed
    }
    resultText(ctx, fromCharacters(out));
}

/// The character's code in the database character set, UTF-8: its bytes read as one number
/// ('A' 65, 'Ã' 50051), as the server gives it.
void fnAscii(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const QString s = textOf(v[0], stateOf(ctx));
    if (s.isEmpty())
        return sqlite3_result_null(ctx);
    // Only the first character counts. Ã is the bytes 195 and 131, so the loop gives 195 * 256 +
    // 131 = 50051.
    const QByteArray bytes = fromCharacters(s.toUcs4(), 0, 1).toUtf8();
    sqlite3_int64 code = 0;
    for (char b : bytes)
        code = code * 256 + static_cast<unsigned char>(b);
    sqlite3_result_int64(ctx, code);
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    const std::optional<long long> code = wholeOf(ctx, v[0]);
    if (!code)
        return;
    // The upper bound is four bytes, the longest UTF-8 character.
    if (*code < 0 || *code > 0xFFFFFFFFLL)
        return raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(*code));
    QByteArray bytes;
    // The reverse of fnAscii. The lowest byte comes off first, so each one is put in front of
    // those before it: 50051 yields 131, then 195, and ends as 195, 131.
    for (long long c = *code; c > 0; c >>= 8)
        bytes.prepend(char(c & 0xFF));
    // The loop adds nothing for code 0, which stands for a single zero byte.
    if (bytes.isEmpty())
        bytes.append('\0');
    // The result is handed to SQLite as UTF-8 text, so bytes that form no character are refused:
    // 200 would be a lead byte with nothing after it.
    if (!QByteArrayView(bytes).isValidUtf8())
        return raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(*code));
    sqlite3_result_text(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// ---- regular expressions --------------------------------------------------------------------

/// The pattern with the match parameters: i and c case, n a dot that matches a line end, m lines,
/// x blanks ignored; a later letter wins. Raises the server's error for a pattern it cannot read.
std::optional<QRegularExpression> regexOf(sqlite3_context* ctx, const QString& pattern, const QString& parameters)
{
    // With no letters the match is case-sensitive, the dot stops at a line end, and ^ and $ hold
    // only for the whole text. The letters are applied in order, which is how a later c undoes an
    // i.
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    for (QChar p : parameters) {
        switch (p.unicode()) {
        case 'i': options |= QRegularExpression::CaseInsensitiveOption; break;
        case 'c': options &= ~QRegularExpression::CaseInsensitiveOption; break;
        case 'n': options |= QRegularExpression::DotMatchesEverythingOption; break;
        case 'm': options |= QRegularExpression::MultilineOption; break;
        case 'x': options |= QRegularExpression::ExtendedPatternSyntaxOption; break;
        default:
            raise(ctx, 1760, QStringLiteral("illegal argument for function"));
            return std::nullopt;
        }
    }
    QRegularExpression re(pattern, options);
    if (!re.isValid()) {
        // The server's code is picked by the words of the library's message: 12725 when it speaks
        // of parentheses, 12726 for any other fault in the pattern.
        const bool parenthesis = re.errorString().contains(QLatin1String("parenthes"));
        raise(ctx, parenthesis ? 12725 : 12726,
              parenthesis ? QStringLiteral("unmatched parentheses in regular expression")
                          : QStringLiteral("unmatched bracket in regular expression"));
        return std::nullopt;
    }
    return re;
}

/// Reads the arguments the REGEXP functions share; false when the answer is NULL or an error.
struct RegexCall {
    QString source;
    QRegularExpression re;
    qsizetype position = 0;  ///< in UTF-16 units, from 0
};

bool readRegex(sqlite3_context* ctx, sqlite3_value* source, sqlite3_value* pattern, sqlite3_value* position,
               sqlite3_value* parameters, RegexCall& out)
{
    const SessionState* state = stateOf(ctx);
    // Returning false without an error leaves the result unset, and SQLite takes that as NULL.
    if (isNull(source) || isNull(pattern) || (position && isNull(position)))
        return false;
    out.source = textOf(source, state);
    const std::optional<QRegularExpression> re = regexOf(ctx, textOf(pattern, state), parameters ? textOf(parameters, state) : QString());
    if (!re)
        return false;
    out.re = *re;
    if (position) {
        const std::optional<long long> p = wholeOf(ctx, position);
        if (!p)
            return false;
        if (*p < 1) {
            raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(*p));
            return false;
        }
        // Positions count characters; a character beyond the BMP is two UTF-16 units.
        const Characters c = out.source.toUcs4();
        // The offset is the length in UTF-16 units of the characters before the position. When the
        // first character takes two units, position 3 has two characters before it and becomes
        // offset 3.
        out.position = fromCharacters(c, 0, std::min<long long>(*p - 1, c.size())).size();
        // One past the size marks a position beyond the text; users of the offset test for it
        // before they search. A position just behind the last character stays valid, so an empty
        // match can still be found there.
        if (*p - 1 > c.size())
            out.position = out.source.size() + 1;
    }
    return true;
}

// Turns a missing optional argument into a null pointer, which readRegex takes as a sign to use
// the default.
sqlite3_value* argOr(int argc, sqlite3_value** v, int i) { return i < argc ? v[i] : nullptr; }

/// The n-th match from the call's position (n from 1); an invalid match when there is none.
QRegularExpressionMatch nthMatch(const RegexCall& call, long long n)
{
    if (call.position > call.source.size())
        return {};
    // The whole source is searched from an offset and not cut there, so ^ does not match at the
    // position merely because the search starts at it.
    auto it = call.re.globalMatch(call.source, call.position);
    QRegularExpressionMatch m;
    for (long long i = 0; i < n; ++i) {
        if (!it.hasNext())
            return {};
        m = it.next();
    }
    return m;
}

void fnRegexpLike(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // A NULL match parameter makes this function's answer NULL; the other REGEXP functions read it
    // as no letters at all.
    if (argc == 3 && isNull(v[2]))
        return sqlite3_result_null(ctx);
    RegexCall call;
    if (!readRegex(ctx, v[0], v[1], nullptr, argOr(argc, v, 2), call))
        return;
    sqlite3_result_int(ctx, call.re.match(call.source).hasMatch() ? 1 : 0);
}

// The occurrence argument at index `i`, or 1 when it was left out. It is nullopt after an error,
// so a value that comes back is at least 1 and nthMatch has a match to look for.
std::optional<long long> occurrenceOf(sqlite3_context* ctx, int argc, sqlite3_value** v, int i)
{
    if (i >= argc)
        return 1;
    const std::optional<long long> n = wholeOf(ctx, v[i]);
    if (n && *n < 1) {
        raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(*n));
        return std::nullopt;
    }
    return n;
}

// NTILE's bucket count: its whole part, at least 1.
void fnNtileBuckets(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    const std::optional<long long> n = wholeOf(ctx, v[0]);
    if (!n)
        return;
    // Tested after the fraction is dropped, so 0.5 is refused like 0.
    if (*n < 1)
        return raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(*n));
    sqlite3_result_int64(ctx, *n);
}

void fnRegexpSubstr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // Index 4 holds the match parameters, where NULL means none; a NULL in any other place makes
    // the result NULL.
    for (int i = 0; i < argc; ++i)
        if (isNull(v[i]) && i != 4)
            return sqlite3_result_null(ctx);
    RegexCall call;
    if (!readRegex(ctx, v[0], v[1], argOr(argc, v, 2), argOr(argc, v, 4), call))
        return;
    const std::optional<long long> occurrence = occurrenceOf(ctx, argc, v, 3);
    const std::optional<long long> group = argc > 5 ? wholeOf(ctx, v[5]) : std::optional<long long>(0);
    if (!occurrence || !group)
        return;
    if (*group < 0 || *group > 9)
        return raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(*group));
    const QRegularExpressionMatch m = nthMatch(call, *occurrence);
    if (!m.hasMatch())
        return sqlite3_result_null(ctx);
    // Group 0 is the whole match. A group that took no part in the match gives an empty text,
    // hence NULL.
    resultText(ctx, m.captured(int(*group)));
}

void fnRegexpInstr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // Here the match parameters are at index 5, because the argument that picks the start or the
    // end of the match comes before them.
    for (int i = 0; i < argc; ++i)
        if (isNull(v[i]) && i != 5)
            return sqlite3_result_null(ctx);
    RegexCall call;
    if (!readRegex(ctx, v[0], v[1], argOr(argc, v, 2), argOr(argc, v, 5), call))
        return;
    const std::optional<long long> occurrence = occurrenceOf(ctx, argc, v, 3);
    const std::optional<long long> after = argc > 4 ? wholeOf(ctx, v[4]) : std::optional<long long>(0);
    const std::optional<long long> group = argc > 6 ? wholeOf(ctx, v[6]) : std::optional<long long>(0);
    if (!occurrence || !after || !group)
        return;
    // The message names whichever of the two arguments is out of range, and the first one when
    // both are.
    if (*after < 0 || *after > 1 || *group < 0 || *group > 9)
        return raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(*after < 0 || *after > 1 ? *after : *group));
    const QRegularExpressionMatch m = nthMatch(call, *occurrence);
    if (!m.hasMatch())
        return sqlite3_result_int(ctx, 0);
    const qsizetype at = *after ? m.capturedEnd(int(*group)) : m.capturedStart(int(*group));
    // Turns the offset in UTF-16 units back into a character position counted from 1: digits found
    // at offset 2 of 'ab12' give 3, and the place behind them gives 5. A group that took no part
    // has offset -1 and gives 0.
    sqlite3_result_int64(ctx, at < 0 ? 0 : call.source.left(at).toUcs4().size() + 1);
}

void fnRegexpCount(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(v[i]) && i != 3)
            return sqlite3_result_null(ctx);
    RegexCall call;
    if (!readRegex(ctx, v[0], v[1], argOr(argc, v, 2), argOr(argc, v, 3), call))
        return;
    long long count = 0;
    // A position beyond the text leaves the count at 0; the offset that marks it is no place to
    // start a search.
    if (call.position <= call.source.size())
        for (auto it = call.re.globalMatch(call.source, call.position); it.hasNext(); it.next())
            ++count;
    sqlite3_result_int64(ctx, count);
}

void fnRegexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // A NULL source is NULL; a NULL pattern leaves the source as it is; NULL replacement removes.
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    const SessionState* state = stateOf(ctx);
    if (isNull(v[1]))
        return resultText(ctx, textOf(v[0], state));
    if ((argc > 3 && isNull(v[3])) || (argc > 4 && isNull(v[4])))
        return sqlite3_result_null(ctx);
    RegexCall call;
    if (!readRegex(ctx, v[0], v[1], argOr(argc, v, 3), argOr(argc, v, 5), call))
        return;
    const QString replacement = argc > 2 ? textOf(v[2], state) : QString();
    // Occurrence 0, the default here, replaces every match; in the other functions the default is
    // the first one.
    const std::optional<long long> occurrence = argc > 4 ? wholeOf(ctx, v[4]) : std::optional<long long>(0);
    if (!occurrence)
        return;
    if (*occurrence < 0)
        return raise(ctx, 1428, QStringLiteral("argument '%1' is out of range").arg(*occurrence));
    if (call.position > call.source.size())
        return resultText(ctx, call.source);
    // The text before the position is copied unsearched. From here on `at` is the end of what has
    // been written out.
    QString out = call.source.left(call.position);
    qsizetype at = call.position;
    long long n = 0;
    for (auto it = call.re.globalMatch(call.source, call.position); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++n;
        // A match that is passed over leaves `at` where it was, so its text is copied later with
        // the text around it.
        if (*occurrence != 0 && n != *occurrence)
            continue;
        out += call.source.mid(at, m.capturedStart() - at);
        // \1 to \9 stand for the groups, \\ for a backslash.
        for (qsizetype i = 0; i < replacement.size(); ++i) {
            const QChar c = replacement[i];
            // A group that took no part in the match adds nothing. With the pattern
            // ([a-z]+)([0-9]+), the replacement \2\1 turns 'ab12' into '12ab'.
            if (c == u'\\' && i + 1 < replacement.size() && replacement[i + 1].isDigit()) {
                out += m.captured(replacement[++i].digitValue());
            } else if (c == u'\\' && i + 1 < replacement.size() && replacement[i + 1] == u'\\') {
                out += c;
                ++i;
            } else {
                out += c;
            }
        }
        at = m.capturedEnd();
        if (*occurrence != 0)
            break;
    }
    out += call.source.mid(at);
    resultText(ctx, out);
}

// ---- numbers --------------------------------------------------------------------------------

// ---- months and weekdays --------------------------------------------------------------------

/// Reads a date argument; an invalid QDateTime after raising the error for a day out of range.
QDateTime dateArgument(sqlite3_context* ctx, sqlite3_value* v)
{
    // The reading does not look for NULL, which would count as day 0, so callers test for it
    // before.
    const QDateTime at = OracleFunctions::fromDays(sqlite3_value_double(v));
    if (!at.isValid())
        raiseDateRange(ctx);
    return at;
}

void resultDate(sqlite3_context* ctx, const QDateTime& at)
{
    // Month and day arithmetic on a valid date can still end past 9999, so the result is tested as
    // well as the arguments.
    if (!at.isValid() || at.date().year() > 9999)
        return raiseDateRange(ctx);
    sqlite3_result_double(ctx, OracleFunctions::toDays(at));
}

/// ADD_MONTHS: the same day so many months on (the fraction of the count dropped); the last day of
/// a month, or a day the new month does not have, gives the new month's last day.
void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]))
        return sqlite3_result_null(ctx);
    const QDateTime at = dateArgument(ctx, v[0]);
    const std::optional<long long> months = wholeOf(ctx, v[1]);
    if (!at.isValid() || !months)
        return;
    // 120000 months are 10000 years. The bound also keeps the count within the int that addMonths
    // takes.
    if (*months > 120000 || *months < -120000)
        return raiseDateRange(ctx);
    const QDate d = at.date();
    // Moves the first of the month, which every month has, and picks the day afterwards. One month
    // on, 28 February 2023 is the last day and gives 31 March, while 30 January 2023 gives min(30,
    // 28) = 28 February.
    const QDate first = QDate(d.year(), d.month(), 1).addMonths(int(*months));
    const int day = d.day() == d.daysInMonth() ? first.daysInMonth() : std::min(d.day(), first.daysInMonth());
    resultDate(ctx, QDateTime(QDate(first.year(), first.month(), day), at.time()));
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    const QDateTime at = dateArgument(ctx, v[0]);
    if (!at.isValid())
        return;
    const QDate d = at.date();
    resultDate(ctx, QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), at.time()));
}

/// MONTHS_BETWEEN: whole months when both dates are the same day of their months or both the
/// last day; otherwise the difference of the days and times counts in months of 31 days.
void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]))
        return sqlite3_result_null(ctx);
    const QDateTime a = dateArgument(ctx, v[0]);
    if (!a.isValid())
        return;
    const QDateTime b = dateArgument(ctx, v[1]);
    if (!b.isValid())
        return;
    const QDate x = a.date(), y = b.date();
    const double months = (x.year() - y.year()) * 12.0 + (x.month() - y.month());
    // The times of day play no part in this case. 28 February 2023 and 31 January are both last
    // days, so they are exactly 1 month apart.
    if (x.day() == y.day() || (x.day() == x.daysInMonth() && y.day() == y.daysInMonth()))
        return resultNumber(ctx, months);
    const double seconds = (a.time().msecsSinceStartOfDay() - b.time().msecsSinceStartOfDay()) / 1000.0;
    // From 31 January 12:00 to 2 March 00:00 is 2 months plus (2 - 31 - 0.5) / 31, about 1.0484.
    resultNumber(ctx, months + (x.day() - y.day() + seconds / 86400.0) / 31.0);
}

// Monday comes first, so that an index plus 1 is the number QDate::dayOfWeek gives.
const char* const kDayNames[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

/// NEXT_DAY: the first day after the date that falls on the named weekday (its name in full or its
/// first three letters, in any case), at the same time of day.
void fnNextDay(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]))
        return sqlite3_result_null(ctx);
    const QDateTime at = dateArgument(ctx, v[0]);
    if (!at.isValid())
        return;
    const QString name = textOf(v[1], stateOf(ctx)).trimmed().toUpper();
    int weekday = 0;
    for (int i = 0; i < 7; ++i) {
        const QLatin1String full(kDayNames[i]);
        // Any start of a name with three letters or more will do, THUR as well as THU. The first
        // three letters differ for all seven days, so at most one can match.
        if (name.size() >= 3 && full.startsWith(name))
            weekday = i + 1;
    }
    if (!weekday)
        return raise(ctx, 1846, QStringLiteral("not a valid day of the week"));
    // Always 1 to 7 days ahead, so a date already on that weekday moves a whole week. Wednesday to
    // Friday is (5 - 3 + 6) % 7 + 1 = 2. Adding 6 keeps the left side of % from going negative.
    const int ahead = (weekday - at.date().dayOfWeek() + 6) % 7 + 1;
    resultDate(ctx, at.addDays(ahead));
}

void fnSingleRow(sqlite3_context* ctx, int, sqlite3_value** v)
{
    // The first argument is the number of rows and the second the value. With no row or one the
    // value is passed on with the type it has.
    if (sqlite3_value_int64(v[0]) > 1)
        return raise(ctx, 1427, QStringLiteral("single-row subquery returns more than one row"));
    sqlite3_result_value(ctx, v[1]);
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, stateOf(ctx)->statementClock); }
void fnUser(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, stateOf(ctx)->user); }

void fnTextColumn(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const QString s = textOf(v[0], stateOf(ctx));
    const int size = sqlite3_value_int(v[1]);
    // A size of 0 or less means that there is no limit.
    if (size > 0 && s.size() > size)
        return raise(ctx, 12899, QStringLiteral("value too large for column (actual: %1, maximum: %2)").arg(s.size()).arg(size));
    resultText(ctx, s);
}

/// CAST(text AS VARCHAR2(n)): a longer text is out of the type's range.
void fnCastText(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const QString s = textOf(v[0], stateOf(ctx));
    // Here a size of 0 is a limit like any other, unlike in fnTextColumn.
    if (s.size() > sqlite3_value_int(v[1]))
        return raise(ctx, 25137, QStringLiteral("Data value out of range"));
    resultText(ctx, s);
}

// ---- the server's routines ------------------------------------------------------------------

void fnSetNls(sqlite3_context* ctx, int, sqlite3_value**)
{
    // From the next value on, numbers are written and read with a comma. The caches of number
    // texts need no clearing, because their entries carry the separators they were made with.
    SessionState* state = stateOf(ctx);
    state->decimal = u',';
    state->group = u'.';
    sqlite3_result_null(ctx);
}

void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** v)
{
    SessionState* state = stateOf(ctx);
    // NULL takes the company away, after which fnGetEmpresa answers NULL.
    if (isNull(v[0])) {
        state->companySet = false;
        return sqlite3_result_null(ctx);
    }
    // Text that is no number raises an error and leaves the former company in place.
    auto n = numberOf(ctx, v[0]);
    if (!n)
        return;
    state->company = *n;
    state->companySet = true;
    sqlite3_result_null(ctx);
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    const SessionState* state = stateOf(ctx);
    if (!state->companySet)
        return sqlite3_result_null(ctx);
    resultNumber(ctx, state->company);
}

/// Raises the server's error for a routine's own look-up that failed with `rc`: the statement
/// running the routine then fails with it, as a failing statement of its own would.
void raiseFileError(sqlite3_context* ctx, int rc)
{
    const DatabaseError error = SqliteFile::fixedStatementError(stateOf(ctx)->db, rc);
    raise(ctx, error.code(), error.serverText());
}

bool prepare(sqlite3_context* ctx, sqlite3_stmt*& stmt, const char* sql)
{
    // `stmt` is a slot in the session state, filled at first use and kept for later calls until
    // releaseStatements. When preparing fails SQLite leaves it null, so the next call tries again.
    if (stmt)
        return true;
    if (const int rc = sqlite3_prepare_v3(stateOf(ctx)->db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr); rc != SQLITE_OK) {
        raiseFileError(ctx, rc);
        return false;
    }
    return true;
}

/// Steps a routine's look-up to its row. Only a search that ran to its end answers "no row": any
/// other result (a damaged page, a failed read, memory) is raised, and nullopt returned.
std::optional<bool> stepToRow(sqlite3_context* ctx, sqlite3_stmt* st)
{
    // After a row or the end of the search the caller resets the statement, once it has read the
    // columns. After a failure it is reset here, so the caller only returns.
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc == SQLITE_ROW;
    raiseFileError(ctx, rc);
    sqlite3_reset(st);
    return std::nullopt;
}

void fnPermissao(sqlite3_context* ctx, int, sqlite3_value** v)
{
    SessionState* state = stateOf(ctx);
    // An unknown company is not permitted: the answer is 0 and not NULL.
    if (isNull(v[0]))
        return sqlite3_result_int(ctx, 0);
    if (!prepare(ctx, state->companyGrant,
                 "SELECT 1 FROM \"STANDIN$GRANT\" WHERE USER_NAME = ?1 AND CODIGO_EMPRESA = ?2"))
        return;
    sqlite3_stmt* st = state->companyGrant;
    const QByteArray user = state->user.toUtf8();
    sqlite3_bind_text(st, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 2, sqlite3_value_double(v[0]));
    const std::optional<bool> granted = stepToRow(ctx, st);
    if (!granted)
        return;
    sqlite3_reset(st);
    // The row's existence is the grant; no column of it is read.
    sqlite3_result_int(ctx, *granted ? 1 : 0);
}

/// Judges the item's pH against the destination's accepted range: the matured range when the
/// chamber opening matured. Destination 0 means the destination recorded on the item. Gives a null
/// QString for NULL, nullopt after raising an error.
std::optional<QString> judgeItem(sqlite3_context* ctx, SessionState* state, double itemId, double destination)
{
    // Both look-ups are prepared before the first is stepped, so a failure to prepare the second
    // cannot leave the first standing on a row.
    if (!prepare(ctx, state->itemJudgement,
                 "SELECT i.VALOR_PH, h.MATURACAO, i.ID_DESTINO_ABATE"
                 " FROM \"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" i"
                 " JOIN \"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA\" h"
                 "   ON h.ID_HISTORICO_ABERTURA_CAMARA = i.ID_HISTORICO_ABERTURA_CAMARA"
                 " WHERE i.ID_HIST_ABERTURA_CAMARA_ITEM = ?1")
        || !prepare(ctx, state->destinationRange,
                    "SELECT MINIMO_PH, LIMITE_PH, MINIMO_PH_MATURADO, LIMITE_PH_MATURADO"
                    " FROM \"ZUNTA_PEC.DESTINO_ABATE\" WHERE ID_DESTINO_ABATE = ?1"))
        return std::nullopt;
    sqlite3_stmt* item = state->itemJudgement;
    sqlite3_bind_double(item, 1, itemId);
    const std::optional<bool> itemFound = stepToRow(ctx, item);
    if (!itemFound)
        return std::nullopt;
    // No such item: the null QString becomes a NULL answer and not an error.
    if (!*itemFound) {
        sqlite3_reset(item);
        return QString();
    }
    // The columns are copied out before the reset, after which the row can no longer be read.
    const bool noReading = sqlite3_column_type(item, 0) == SQLITE_NULL;
    const double ph = sqlite3_column_double(item, 0);
    // A NULL in this column counts as not matured, the same as 0.
    const bool matured = sqlite3_column_type(item, 1) != SQLITE_NULL && sqlite3_column_double(item, 1) != 0;
    const bool ownDestinationNull = sqlite3_column_type(item, 2) == SQLITE_NULL;
    const double ownDestination = sqlite3_column_double(item, 2);
    sqlite3_reset(item);
    if (destination == 0) {
        if (ownDestinationNull)
            return QString();
        destination = ownDestination;
    }
    auto known = state->destinationRanges.constFind(destination);
    if (known == state->destinationRanges.constEnd()) {
        // A handful of destinations serve a whole day of items: read each one's limits once.
        SessionState::DestinationRange read;
        sqlite3_stmt* range = state->destinationRange;
        sqlite3_bind_double(range, 1, destination);
        const std::optional<bool> rangeFound = stepToRow(ctx, range);
        if (!rangeFound)
            return std::nullopt;
        if (*rangeFound) {
            read.found = true;
            for (int c = 0; c < 4; ++c) {
                read.hasLimit[c] = sqlite3_column_type(range, c) != SQLITE_NULL;
                read.limit[c] = sqlite3_column_double(range, c);
            }
        }
        // A destination without a row is remembered as well, with `found` false, so it is not
        // searched for again at the next item.
        sqlite3_reset(range);
        known = state->destinationRanges.insert(destination, read);
    }
    if (!known->found)
        return QString();
    // The limits lie in pairs in the order of the SELECT: 0 and 1 are the ordinary minimum and
    // maximum, 2 and 3 those for a matured opening.
    const int minColumn = matured ? 2 : 0;
    const bool hasMin = known->hasLimit[minColumn];
    const bool hasMax = known->hasLimit[minColumn + 1];
    const double minimum = known->limit[minColumn];
    const double maximum = known->limit[minColumn + 1];
    // Tested only after the destination was found, so an item without a reading gives NULL, not
    // NE, when its destination is unknown.
    if (noReading)
        return QStringLiteral("NE");
    // Both limits belong to the range, and a NULL limit leaves its side open. With limits 5.4 and
    // 5.8, a pH of 5.8 gives EX and 5.9 gives OM.
    const bool inside = (!hasMin || ph >= minimum) && (!hasMax || ph <= maximum);
    return inside ? QStringLiteral("EX") : QStringLiteral("OM");
}

void fnClassificacao(sqlite3_context* ctx, int, sqlite3_value** v)
{
    SessionState* state = stateOf(ctx);
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    // A NULL destination is read as 0, the item's own, and so shares its cache entry.
    const QPair<double, double> key(sqlite3_value_double(v[0]), isNull(v[1]) ? 0.0 : sqlite3_value_double(v[1]));
    auto known = state->judgements.constFind(key);
    if (known == state->judgements.constEnd()) {
        // A failed look-up is not remembered, so a later call tries again. A NULL verdict is kept
        // as empty bytes, which resultUtf8 turns back into NULL.
        const std::optional<QString> verdict = judgeItem(ctx, state, key.first, key.second);
        if (!verdict)
            return;
        known = state->judgements.insert(key, verdict->toUtf8());
    }
    resultUtf8(ctx, *known);
}

void fnDiferenca(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0]) || isNull(v[1]))
        return sqlite3_result_null(ctx);
    // Both arguments are day numbers, so the difference is in days, with the times as a fraction,
    // and negative when the first is the earlier.
    sqlite3_result_double(ctx, sqlite3_value_double(v[0]) - sqlite3_value_double(v[1]));
}

void fnHoras(sqlite3_context* ctx, int, sqlite3_value** v)
{
    // Days to hours written as hours plus minutes / 100: 1 day 2 h 30 min is 26.30.
    if (isNull(v[0]))
        return sqlite3_result_null(ctx);
    auto days = numberOf(ctx, v[0]);
    if (!days)
        return;
    // Rounded to whole minutes before the split, so 59.6 minutes give 1.00 and not 0.60. The sign
    // is put back afterwards: -0.0625 days are 90 minutes and give -1.30.
    const long long minutes = std::llround(std::fabs(*days) * 1440.0);
    const double value = double(minutes / 60) + double(minutes % 60) / 100.0;
    resultNumber(ctx, *days < 0 ? -value : value);
}

} // namespace

double OracleFunctions::toDays(const QDateTime& dateTime)
{
    // Rounded to whole seconds, the finest step of the server's DATE. From 23:59:59.5 on this
    // makes 86400 seconds, a full day, so the number is that of the next midnight.
    const double seconds = std::round(dateTime.time().msecsSinceStartOfDay() / 1000.0);
    return double(kEpoch.daysTo(dateTime.date())) + seconds / 86400.0;
}

QDateTime OracleFunctions::fromDays(double days)
{
    // The server's dates run from 4712 BC to the end of 9999; date arithmetic can leave that range
    // (SYSDATE + 1E45), and the day count would not even fit the integer QDate takes.
    static const double first = double(kEpoch.daysTo(QDate(-4712, 1, 1)));
    static const double pastLast = double(kEpoch.daysTo(QDate(10000, 1, 1)));
    // Written as a negated range so that a NaN, for which every comparison is false, also ends as
    // an invalid date.
    if (!(days >= first && days < pastLast))
        return {};
    // floor and not truncation, so days before the epoch keep a time counted from midnight: -0.25
    // is day -1 at 18:00.
    double whole = std::floor(days);
    // A second is no exact fraction of a day in binary, so the product has to be rounded to get
    // back the second that toDays wrote.
    long long seconds = std::llround((days - whole) * 86400.0);
    // The rounding can reach a full day: a fraction of 0.999999 makes 86399.91 seconds, hence
    // 86400, which is midnight of the next day.
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)), QTime(0, 0).addSecs(int(seconds)));
}

// Throws at the first function SQLite refuses, and those registered before it stay on the
// connection.
void OracleFunctions::install(sqlite3* db, SessionState* state)
{
    // One row per name and number of arguments. With -1 SQLite accepts any number, so the callback
    // has to go by argc; a name listed with several counts shares one callback that does the same.
    struct Def {
        const char* name;
        int args;
        bool deterministic;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Def defs[] = {
        {"ora_text", 1, true, fnText},
        {"ora_concat", -1, true, fnConcat},
        {"ora_date_text", 1, true, fnDateText},
        {"ora_date", 1, true, fnDate},
        {"ora_to_date", 1, true, fnToDate},
        {"ora_to_date", 2, true, fnToDate},
        {"ora_like", 2, true, fnLike},
        {"ora_like", 3, true, fnLike},
        {"ora_upper", 1, true, fnUpper},
        {"ora_lower", 1, true, fnLower},
        {"ora_trim", 1, true, fnTrim},
        {"ora_trim", 3, true, fnTrim},
        {"ora_ltrim", 1, true, fnLtrim},
        {"ora_ltrim", 2, true, fnLtrim},
        {"ora_rtrim", 1, true, fnRtrim},
        {"ora_rtrim", 2, true, fnRtrim},
        {"ora_replace", 2, true, fnReplace},
        {"ora_replace", 3, true, fnReplace},
        {"ora_to_char", 1, true, fnToChar},
        {"ora_to_char", 2, true, fnToChar},
        {"ora_date_to_char", 1, true, fnDateToChar},
        {"ora_date_to_char", 2, true, fnDateToChar},
        {"ora_date_to_char", 3, true, fnDateToChar},
        {"ora_substr", 2, true, fnSubstr},
        {"ora_substr", 3, true, fnSubstr},
        {"ora_length", 1, true, fnLength},
        {"ora_instr", 2, true, fnInstr},
        {"ora_instr", 3, true, fnInstr},
        {"ora_instr", 4, true, fnInstr},
        {"ora_lpad", 2, true, fnLpad},
        {"ora_lpad", 3, true, fnLpad},
        {"ora_rpad", 2, true, fnRpad},
        {"ora_rpad", 3, true, fnRpad},
        {"ora_trunc_date", 1, true, fnTruncDate},
        {"ora_trunc_date", 2, true, fnTruncDate},
        {"ora_round_date", 1, true, fnRoundDate},
        {"ora_round_date", 2, true, fnRoundDate},
        {"ora_single_row", 2, true, fnSingleRow},
        {"ora_row_count", 1, true, fnRowCount},
        {"ora_rownum_limit", -1, true, fnRownumLimit},
        {"ora_initcap", 1, true, fnInitcap},
        {"ora_translate", 3, true, fnTranslate},
        {"ora_ascii", 1, true, fnAscii},
        {"ora_chr", 1, true, fnChr},
        {"ora_ntile_buckets", 1, true, fnNtileBuckets},
        {"ora_regexp_like", 2, true, fnRegexpLike},
        {"ora_regexp_like", 3, true, fnRegexpLike},
        {"ora_regexp_substr", -1, true, fnRegexpSubstr},
        {"ora_regexp_instr", -1, true, fnRegexpInstr},
        {"ora_regexp_count", -1, true, fnRegexpCount},
        {"ora_regexp_replace", -1, true, fnRegexpReplace},
        {"ora_add_months", 2, true, fnAddMonths},
        {"ora_last_day", 1, true, fnLastDay},
        {"ora_months_between", 2, true, fnMonthsBetween},
        {"ora_next_day", 2, true, fnNextDay},
        // SYSDATE, USER and the session's company are constant within a statement, which is what
        // SQLite's "deterministic" asks; it then evaluates them once per run instead of per row.
        {"ora_sysdate", 0, true, fnSysdate},
        {"ora_user", 0, true, fnUser},
        {"ora_text_column", 2, true, fnTextColumn},
        {"ora_cast_text", 2, true, fnCastText},
        {"zunta_set_nls_parameters", 0, false, fnSetNls},
        {"zunta_set_empresa", 1, false, fnSetEmpresa},
        {"zunta_get_empresa", 0, true, fnGetEmpresa},
        {"zunta_permissao_empresa", 1, false, fnPermissao},
        {"zunta_resultado_classificacao_ph", 2, false, fnClassificacao},
        {"zunta_diferenca_data_hora", 2, true, fnDiferenca},
        {"zunta_horas", 1, true, fnHoras},
    };
    for (const Def& d : defs) {
        // The flag lets SQLite reuse a result for equal arguments within a statement. It is left
        // off for the routines that change the session and for those that look rows up in the
        // tables.
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, d.name, d.args, flags, state, d.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw Error(QStringLiteral("the embedded server could not register its function %1: %2")
                            .arg(QLatin1String(d.name), QString::fromUtf8(sqlite3_errstr(rc))));
    }
    DecimalArithmetic::install(db, state);
    ListAggregate::install(db, state);
}

// Has to run before the connection is closed, since sqlite3_close refuses while statements are
// left. Finalizing a null pointer does nothing and each slot is set to null, so a second call has
// no effect and a later look-up prepares its statement anew.
void OracleFunctions::releaseStatements(SessionState* state)
{
    for (sqlite3_stmt** st : {&state->itemJudgement, &state->destinationRange, &state->companyGrant}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
}

} // namespace phmap::standin
