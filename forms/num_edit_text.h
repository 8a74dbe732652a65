#pragma once
// The two text forms of a number that the numeric edit control shows, and the rule by which it
// reads a number back from whatever text the field holds. Pure functions, no widget: the control
// and its tests share them. Separators are passed in so a caller can pin them; the control passes
// the locale's (FormatSettings).
#include <QChar>
#include <QString>

namespace phmap {

class NumEditText {
public:
    /// The value of any text: digits and the first decimal separator are kept, everything else
    /// (signs, thousands separators, blanks, further separators) is skipped; a leading "-" negates
    /// a non-zero reading. Never fails: "" and "-" read as 0.
    static double read(const QString& text, QChar decimalSeparator);

    /// Optional "-", at least one integer digit, then the separator and exactly `decimals` digits
    /// when decimals > 0; rounded to that many places, no grouping. Zero never carries a sign.
    static QString fixed(double value, int decimals, QChar decimalSeparator);

    /// As fixed(), with the integer digits grouped in threes from the right.
    static QString grouped(double value, int decimals, QChar decimalSeparator,
                           QChar thousandSeparator);
};

} // namespace phmap
