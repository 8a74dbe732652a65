#pragma once
// The server's NUMBER: a decimal of at most 40 significant digits, between 1E-130 and 1E126.
//
// A value is a signed whole coefficient and a power of ten, kept without trailing zeros in the
// coefficient, so each number has one form. Every operation rounds its result as the server
// does: the server keeps twenty base-100 digits, so a result keeps 40 significant decimal
// digits when its first digit stands at an odd power of ten (0.333... keeps 40) and 39 when at
// an even one (3.333... keeps 39), rounded half away from zero.
//
// Why our own type: Debian's decimal libraries hold 34 digits (Intel's decimal floating point,
// libdfp's _Decimal128), mpdecimal is not packaged in this Debian release, and Boost's decimal
// float does not round exactly. The coefficient is Boost.Multiprecision's whole number (header
// only, so the Windows cross build needs nothing more), with the server's rounding written here;
// EXP, LN, LOG and fractional powers go through Boost's 50-digit decimal float before that
// rounding.
//
// The cost is in the slow path only: values that are whole and fit 64 bits are handled by the
// callers without it (decimal_arithmetic.cpp).
#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace phmap::standin {

class Decimal {
public:
    Decimal() = default;  ///< zero

    static Decimal fromInt(std::int64_t value);
    /// The decimal a finite double stands for: its shortest text that reads back as the same
    /// double (0.1 is 0.1, not the binary fraction beside it).
    static Decimal fromDouble(double value);
    /// `[+-]digits[.digits][E[+-]digits]` with a full stop, at least one digit, no blanks.
    /// Rounded to the server's precision; nullopt when it is no such text.
    static std::optional<Decimal> parse(std::string_view text);

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    /// nullopt for a zero divisor.
    std::optional<Decimal> dividedBy(const Decimal& divisor) const;
    /// MOD: what is left after taking the divisor a whole number of times toward zero, with the
    /// sign of this value; the value itself when the divisor is zero.
    Decimal modulo(const Decimal& divisor) const;
    /// ROUND and TRUNC to `places` digits after the point (before it when negative); ROUND goes
    /// half away from zero.
    Decimal rounded(std::int64_t places) const;
    Decimal truncated(std::int64_t places) const;
    Decimal floor() const;
    Decimal ceil() const;
    Decimal abs() const;
    Decimal negated() const;
    /// nullopt for a negative value.
    std::optional<Decimal> sqrt() const;
    /// nullopt when the server refuses the pair (a negative base with a fractional exponent, or
    /// zero to a negative power).
    std::optional<Decimal> power(const Decimal& exponent) const;
    std::optional<Decimal> exp() const;
    /// nullopt for zero or a negative value.
    std::optional<Decimal> ln() const;
    /// The logarithm of `x` to this base; nullopt when x is not positive.
    std::optional<Decimal> logOf(const Decimal& x) const;

    int sign() const;  ///< -1, 0 or 1
    int compare(const Decimal& other) const;  ///< -1, 0 or 1
    bool operator==(const Decimal& other) const { return compare(other) == 0; }
    bool isWhole() const { return m_exponent >= 0; }
    /// Past the server's largest magnitude (1E126 and beyond): ORA-01426 for whoever made it.
    bool overflows() const;

    std::optional<std::int64_t> toInt64() const;
    double toDouble() const;  ///< the nearest double
    /// Whether a double holds this value exactly in the sense above: the nearest double's
    /// shortest text is this value. Such values are stored in SQLite as doubles.
    bool fitsDouble() const;
    /// Plain decimal with a full stop, no exponent, no trailing zeros: "0.5", "-12", "0".
    std::string toString() const;
    /// The position of the first significant digit (0 for 5.62, -1 for 0.5, 2 for 123).
    std::int64_t adjustedExponent() const;

    // Values a double cannot hold travel through SQLite as blobs: this tag, then toString().
    // A blob keeps its bytes in a NUMBER column (SQLite converts only texts to numbers) and
    // equal numbers have equal blobs, so = , GROUP BY and DISTINCT work on them unchanged.
    // The tag is a blank: SQLite's own arithmetic and the functions that read a double skip
    // leading blanks when they read a blob as a number, so they still see the nearest double.
    static constexpr char kBlobTag = ' ';
    std::string toBlob() const;
    static std::optional<Decimal> fromBlob(const void* bytes, int size);

private:
    using Whole = boost::multiprecision::cpp_int;
    Decimal(Whole coefficient, std::int64_t exponent);
    /// Drops trailing zeros of the coefficient, then rounds to the server's precision and range
    /// (a magnitude below 1E-130 is zero).
    void normalise();
    void roundAt(std::int64_t exponent, bool halfUp);
    static const Whole& powerOfTen(std::int64_t n);
    static std::int64_t digitsOf(const Whole& magnitude);

    Whole m_coefficient;        // value = m_coefficient x 10^m_exponent
    std::int64_t m_exponent = 0;
};

} // namespace phmap::standin
