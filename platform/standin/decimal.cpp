#include "platform/standin/decimal.h"

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace phmap::standin {

namespace {

using Float50 = boost::multiprecision::cpp_dec_float_50;

// The server's range: magnitudes from 1E-130 up to, not including, 1E126.
constexpr std::int64_t kSmallestExponent = -130;
constexpr std::int64_t kOverflowExponent = 126;
// A value past the range is kept as 1E200 with its sign, so that a chain of operations on it stays
// cheap; whoever hands a value on checks overflows() first.
constexpr std::int64_t kOverflowMark = 200;
// Digits computed before rounding for a quotient or a square root: two beyond the most kept.
constexpr std::int64_t kWorkingDigits = 42;
// The largest power of ten any operation needs: aligning two values at the ends of the range,
// or scaling a dividend by the working digits.
constexpr std::int64_t kMaxPower = 2 * kOverflowMark + 2 * kWorkingDigits + 8;

} // namespace

const Decimal::Whole& Decimal::powerOfTen(std::int64_t n)
{
    static const std::vector<Whole> powers = [] {
        std::vector<Whole> p(kMaxPower + 1);
        p[0] = 1;
        for (std::int64_t i = 1; i <= kMaxPower; ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    assert(n >= 0 && n <= kMaxPower);
    return powers[std::size_t(std::clamp<std::int64_t>(n, 0, kMaxPower))];
}

std::int64_t Decimal::digitsOf(const Whole& magnitude)
{
    if (magnitude.is_zero())
        return 1;
    // log10(2) is 0.30103: the bit length gives the digit count or one less.
    const std::int64_t bits = std::int64_t(boost::multiprecision::msb(magnitude)) + 1;
    std::int64_t digits = (bits * 30103) / 100000;
    while (digits < kMaxPower && magnitude >= powerOfTen(digits))
        ++digits;
    return std::max<std::int64_t>(digits, 1);
}

Decimal::Decimal(Whole coefficient, std::int64_t exponent) : m_coefficient(std::move(coefficient)), m_exponent(exponent)
{
    normalise();
}

void Decimal::roundAt(std::int64_t exponent, bool halfUp)
{
    if (m_exponent >= exponent)
        return;
    const std::int64_t dropped = exponent - m_exponent;
    const bool negative = m_coefficient.sign() < 0;
    Whole magnitude = boost::multiprecision::abs(m_coefficient);
    if (dropped > digitsOf(magnitude)) {
        m_coefficient = 0;
        m_exponent = 0;
        return;
    }
    Whole rest;
    Whole kept;
    boost::multiprecision::divide_qr(magnitude, powerOfTen(dropped), kept, rest);
    if (halfUp && rest * 2 >= powerOfTen(dropped))
        ++kept;
    m_coefficient = negative ? Whole(-kept) : kept;
    m_exponent = exponent;
}

void Decimal::normalise()
{
    if (m_coefficient.is_zero()) {
        m_exponent = 0;
        return;
    }
    // The server's precision: the first digit's base-100 pair and nineteen more pairs.
    const std::int64_t adjusted = adjustedExponent();
    const std::int64_t lowest = adjusted - ((adjusted % 2 != 0) ? 39 : 38);
    roundAt(lowest, true);
    if (m_coefficient.is_zero()) {
        m_exponent = 0;
        return;
    }
    while (boost::multiprecision::integer_modulus(m_coefficient, 10) == 0) {
        m_coefficient /= 10;
        ++m_exponent;
    }
    const std::int64_t after = adjustedExponent();
    if (after < kSmallestExponent) {
        m_coefficient = 0;
        m_exponent = 0;
    } else if (after > kOverflowMark) {
        m_coefficient = m_coefficient.sign();
        m_exponent = kOverflowMark;
    }
}

std::int64_t Decimal::adjustedExponent() const
{
    return m_exponent + digitsOf(boost::multiprecision::abs(m_coefficient)) - 1;
}

bool Decimal::overflows() const { return !m_coefficient.is_zero() && adjustedExponent() >= kOverflowExponent; }

Decimal Decimal::fromInt(std::int64_t value) { return Decimal(Whole(value), 0); }

Decimal Decimal::fromDouble(double value)
{
    assert(std::isfinite(value));
    // Most values have a few decimals (a pH, an hour): the fewest places s for which the double is
    // the one nearest m / 10^s give m x 10^-s without text. Below 10^15, m x 10^-s is the only
    // decimal of s places near the double, so it is the shortest text's value.
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = std::fabs(value);
    for (int places = 0; places < 16; ++places) {
        const double m = std::round(magnitude * powers[places]);
        if (m >= 1e15)
            break;
        if (m / powers[places] == magnitude) {
            const auto whole = static_cast<std::int64_t>(m);
            return Decimal(Whole(std::signbit(value) ? -whole : whole), -places);
        }
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return *parse(std::string_view(text, std::size_t(end - text)));
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string digits;  // without leading zeros
    std::int64_t exponent = 0;
    bool any = false;
    const auto isDigit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    for (; isDigit(); ++i) {
        any = true;
        if (!digits.empty() || text[i] != '0')
            digits += text[i];
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; isDigit(); ++i) {
            any = true;
            --exponent;
            if (!digits.empty() || text[i] != '0')
                digits += text[i];
        }
    }
    if (!any)
        return std::nullopt;
    std::int64_t written = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            expNegative = text[i++] == '-';
        if (!isDigit())
            return std::nullopt;
        for (; isDigit(); ++i)
            written = std::min<std::int64_t>(written * 10 + (text[i] - '0'), 1000000);
        if (expNegative)
            written = -written;
    }
    if (i != text.size())
        return std::nullopt;
    if (digits.empty())
        return Decimal();
    // Digits past twice the working digits cannot change a result rounded half up at 40.
    constexpr std::size_t kept = 2 * kWorkingDigits;
    if (digits.size() > kept) {
        exponent += std::int64_t(digits.size() - kept);
        digits.resize(kept);
    }
    exponent += written;
    const std::int64_t adjusted = exponent + std::int64_t(digits.size()) - 1;
    if (adjusted > kOverflowMark)
        return Decimal(Whole(negative ? -1 : 1), kOverflowMark + 1);
    if (adjusted < kSmallestExponent - 2)
        return Decimal();
    const Whole coefficient(digits);
    return Decimal(negative ? Whole(-coefficient) : coefficient, exponent);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    if (m_coefficient.is_zero())
        return other;
    if (other.m_coefficient.is_zero())
        return *this;
    const std::int64_t e = std::min(m_exponent, other.m_exponent);
    return Decimal(m_coefficient * powerOfTen(m_exponent - e) + other.m_coefficient * powerOfTen(other.m_exponent - e), e);
}

Decimal Decimal::operator-(const Decimal& other) const { return *this + other.negated(); }

Decimal Decimal::operator*(const Decimal& other) const
{
    return Decimal(m_coefficient * other.m_coefficient, m_exponent + other.m_exponent);
}

std::optional<Decimal> Decimal::dividedBy(const Decimal& divisor) const
{
    if (divisor.m_coefficient.is_zero())
        return std::nullopt;
    if (m_coefficient.is_zero())
        return Decimal();
    const Whole a = boost::multiprecision::abs(m_coefficient), b = boost::multiprecision::abs(divisor.m_coefficient);
    // Scale the dividend so the quotient has more digits than any result keeps: the digits cut
    // then decide the rounding (a truncated quotient rounds half up exactly as the true one).
    const std::int64_t scale = std::max<std::int64_t>(0, kWorkingDigits + digitsOf(b) - digitsOf(a) + 1);
    Whole q = (a * powerOfTen(scale)) / b;
    if ((m_coefficient.sign() < 0) != (divisor.m_coefficient.sign() < 0))
        q = -q;
    return Decimal(std::move(q), m_exponent - scale - divisor.m_exponent);
}

Decimal Decimal::modulo(const Decimal& divisor) const
{
    if (divisor.m_coefficient.is_zero() || m_coefficient.is_zero())
        return *this;
    // Exact: both brought to the finer exponent, the remainder of whole numbers (which takes the
    // dividend's sign, as the server's MOD does).
    const std::int64_t e = std::min(m_exponent, divisor.m_exponent);
    const Whole a = m_coefficient * powerOfTen(m_exponent - e);
    const Whole b = divisor.m_coefficient * powerOfTen(divisor.m_exponent - e);
    return Decimal(Whole(a % b), e);
}

Decimal Decimal::rounded(std::int64_t places) const
{
    Decimal r = *this;
    r.roundAt(-std::clamp<std::int64_t>(places, -kOverflowMark - 1, kMaxPower), true);
    r.normalise();
    return r;
}

Decimal Decimal::truncated(std::int64_t places) const
{
    Decimal r = *this;
    r.roundAt(-std::clamp<std::int64_t>(places, -kOverflowMark - 1, kMaxPower), false);
    r.normalise();
    return r;
}

Decimal Decimal::floor() const
{
    Decimal t = truncated(0);
    if (sign() < 0 && t.compare(*this) != 0)
        t = t - fromInt(1);
    return t;
}

Decimal Decimal::ceil() const
{
    Decimal t = truncated(0);
    if (sign() > 0 && t.compare(*this) != 0)
        t = t + fromInt(1);
    return t;
}

Decimal Decimal::abs() const
{
    Decimal r = *this;
    r.m_coefficient = boost::multiprecision::abs(r.m_coefficient);
    return r;
}

Decimal Decimal::negated() const
{
    Decimal r = *this;
    r.m_coefficient = -r.m_coefficient;
    return r;
}

std::optional<Decimal> Decimal::sqrt() const
{
    if (sign() < 0)
        return std::nullopt;
    if (m_coefficient.is_zero())
        return Decimal();
    // The square root of the coefficient scaled to twice the working digits, with an even
    // exponent left over; the floor of the root rounds as the root itself (see dividedBy()).
    std::int64_t scale = std::max<std::int64_t>(0, 2 * kWorkingDigits - digitsOf(m_coefficient) + 2);
    if ((m_exponent - scale) % 2 != 0)
        ++scale;
    const Whole root = boost::multiprecision::sqrt(Whole(m_coefficient * powerOfTen(scale)));
    return Decimal(root, (m_exponent - scale) / 2);
}

namespace {

Float50 toFloat(const Decimal& d) { return Float50(d.toString()); }

std::optional<Decimal> fromFloat(const Float50& f)
{
    if (!boost::multiprecision::isfinite(f))
        return std::nullopt;
    return Decimal::parse(f.str(kWorkingDigits + 4, std::ios_base::scientific));
}

} // namespace

std::optional<Decimal> Decimal::power(const Decimal& exponent) const
{
    if (m_coefficient.is_zero()) {
        if (exponent.sign() < 0)
            return std::nullopt;
        return exponent.sign() == 0 ? fromInt(1) : Decimal();
    }
    const std::optional<std::int64_t> whole = exponent.toInt64();
    if (whole && *whole > -1000000 && *whole < 1000000) {
        // Whole exponents by repeated squaring, each step rounded as the server rounds; stops as
        // soon as the value leaves the range either way.
        Decimal result = fromInt(1), base = *this;
        std::int64_t n = *whole < 0 ? -*whole : *whole;
        while (n > 0) {
            if (n & 1)
                result = result * base;
            n >>= 1;
            if (n > 0)
                base = base * base;
            if (result.overflows() || result.m_coefficient.is_zero())
                break;
        }
        if (*whole < 0) {
            if (result.m_coefficient.is_zero())  // the reciprocal of what fell below the range
                return Decimal(Whole(1), kOverflowMark + 1);
            return fromInt(1).dividedBy(result);
        }
        return result;
    }
    if (sign() < 0 && !exponent.isWhole())
        return std::nullopt;
    // Past a million, or fractional: in 50 digits, then rounded as the server rounds.
    const bool odd = exponent.isWhole()
                     && boost::multiprecision::integer_modulus(Whole(exponent.m_coefficient * powerOfTen(exponent.m_exponent)), 2) != 0;
    const Float50 logarithm = boost::multiprecision::log(toFloat(abs())) * toFloat(exponent);
    if (logarithm > 300)
        return Decimal(Whole(sign() < 0 && odd ? -1 : 1), kOverflowMark + 1);
    if (logarithm < -310)
        return Decimal();
    const std::optional<Decimal> magnitude = fromFloat(boost::multiprecision::exp(logarithm));
    if (!magnitude)
        return std::nullopt;
    return sign() < 0 && odd ? magnitude->negated() : *magnitude;
}

std::optional<Decimal> Decimal::exp() const
{
    // Past these the result leaves the range: overflow, or a value smaller than the least.
    if (compare(fromInt(291)) > 0)
        return Decimal(Whole(1), kOverflowMark + 1);
    if (compare(fromInt(-300)) < 0)
        return Decimal();
    return fromFloat(boost::multiprecision::exp(toFloat(*this)));
}

std::optional<Decimal> Decimal::ln() const
{
    if (sign() <= 0)
        return std::nullopt;
    return fromFloat(boost::multiprecision::log(toFloat(*this)));
}

std::optional<Decimal> Decimal::logOf(const Decimal& x) const
{
    if (x.sign() <= 0 || sign() <= 0)
        return std::nullopt;
    // The quotient of the two logarithms in 50 digits, rounded once: LOG(2, 8) is 3.
    return fromFloat(boost::multiprecision::log(toFloat(x)) / boost::multiprecision::log(toFloat(*this)));
}

int Decimal::sign() const { return m_coefficient.sign(); }

int Decimal::compare(const Decimal& other) const
{
    const int a = sign(), b = other.sign();
    if (a != b)
        return a < b ? -1 : 1;
    if (a == 0)
        return 0;
    const std::int64_t ea = adjustedExponent(), eb = other.adjustedExponent();
    if (ea != eb)
        return (ea < eb) == (a > 0) ? -1 : 1;
    const std::int64_t e = std::min(m_exponent, other.m_exponent);
    const Whole x = m_coefficient * powerOfTen(m_exponent - e), y = other.m_coefficient * powerOfTen(other.m_exponent - e);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::optional<std::int64_t> Decimal::toInt64() const
{
    if (m_exponent < 0 || m_exponent > 18)
        return std::nullopt;
    const Whole value = m_coefficient * powerOfTen(m_exponent);
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return value.convert_to<std::int64_t>();
}

double Decimal::toDouble() const
{
    // A coefficient a double holds, scaled by a power of ten a double holds, is one correctly
    // rounded operation; anything else reads its text.
    if (m_exponent >= -22 && m_exponent <= 22 && boost::multiprecision::abs(m_coefficient) < (std::int64_t(1) << 53)) {
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const double c = m_coefficient.convert_to<double>();
        return m_exponent >= 0 ? c * powers[m_exponent] : c / powers[-m_exponent];
    }
    const std::string text = toString();
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

bool Decimal::fitsDouble() const
{
    if (m_coefficient.is_zero())
        return true;
    // Up to fifteen significant digits every decimal survives a double and back.
    if (digitsOf(boost::multiprecision::abs(m_coefficient)) <= 15 && adjustedExponent() < 300 && adjustedExponent() > -290)
        return true;
    const double d = toDouble();
    if (!std::isfinite(d))
        return false;
    return fromDouble(d).compare(*this) == 0;
}

std::string Decimal::toString() const
{
    if (m_coefficient.is_zero())
        return "0";
    std::string digits = Whole(boost::multiprecision::abs(m_coefficient)).str();
    std::string out = sign() < 0 ? "-" : "";
    if (m_exponent >= 0) {
        out += digits;
        out.append(std::size_t(m_exponent), '0');
        return out;
    }
    const std::int64_t places = -m_exponent;
    if (std::int64_t(digits.size()) <= places) {
        out += "0.";
        out.append(std::size_t(places - std::int64_t(digits.size())), '0');
        out += digits;
        return out;
    }
    out += digits.substr(0, digits.size() - std::size_t(places));
    out += '.';
    out += digits.substr(digits.size() - std::size_t(places));
    return out;
}

std::string Decimal::toBlob() const { return kBlobTag + toString(); }

std::optional<Decimal> Decimal::fromBlob(const void* bytes, int size)
{
    const char* b = static_cast<const char*>(bytes);
    if (size < 2 || b[0] != kBlobTag)
        return std::nullopt;
    return parse(std::string_view(b + 1, std::size_t(size - 1)));
}

} // namespace phmap::standin
