#include "forms/num_edit_text.h"

#include <algorithm>

namespace phmap {

double NumEditText::read(const QString& text, QChar decimalSeparator)
{
    // The accumulator starts as "0" so that it is a valid number whatever the text holds.
    QString accumulator = QStringLiteral("0");
    bool haveSeparator = false;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            accumulator += c;
        } else if (c == decimalSeparator && !haveSeparator) {
            accumulator += QLatin1Char('.');
            haveSeparator = true;
        }
    }
    const double value = accumulator.toDouble();
    if (accumulator != QLatin1String("0") && text.startsWith(QLatin1Char('-')))
        return -value;
    return value;
}

QString NumEditText::fixed(double value, int decimals, QChar decimalSeparator)
{
    QString s = QString::number(value, 'f', decimals);
    // A negative value that rounds to zero would print as "-0,00"; the field shows plain zero.
    if (s.startsWith(QLatin1Char('-'))
        && std::none_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        s.remove(0, 1);
    if (decimals > 0)
        s.replace(QLatin1Char('.'), decimalSeparator);
    return s;
}

QString NumEditText::grouped(double value, int decimals, QChar decimalSeparator,
                            QChar thousandSeparator)
{
    QString s = fixed(value, decimals, decimalSeparator);
    const int signLength = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    int integerEnd = decimals > 0 ? s.indexOf(decimalSeparator) : s.size();
    for (int pos = integerEnd - 3; pos > signLength; pos -= 3)
        s.insert(pos, thousandSeparator);
    return s;
}

} // namespace phmap
