#pragma once
// The server's conversions between numbers and text: the default text of a number (no filler,
// no trailing zeros, no zero before the decimal character: 0.5 is ".5"), TO_CHAR number format
// models (FM, 0, 9, D and G in the session's characters, '.' and ',' as written, S and MI for the
// sign), and the text-to-number reading used for implicit conversions. The decimal character is
// the session's ('.' until the NLS set-up makes it ',').
#include <QString>
#include <optional>

namespace phmap::standin {

class Decimal;

class NumberText {
public:
    static QString toText(double value, QChar decimal);
    /// The same for a decimal: every digit it keeps, in exponent form only past 64 characters.
    static QString toText(const Decimal& value, QChar decimal);
    /// TO_CHAR(value, format). Returns nullopt for a format model the server rejects (ORA-01481).
    static std::optional<QString> format(double value, const QString& format, QChar decimal, QChar group);
    static std::optional<QString> format(const Decimal& value, const QString& format, QChar decimal, QChar group);
    /// Implicit or explicit TO_NUMBER of a text; nullopt when it is not a number (ORA-01722).
    static std::optional<double> parse(const QString& text, QChar decimal);
    /// The same, every digit kept.
    static std::optional<Decimal> parseDecimal(const QString& text, QChar decimal);
    /// Plain decimal with a full stop and no trailing zeros, for tools ("0.5", "-12", "5.62").
    static QString plain(double value);
};

} // namespace phmap::standin
