#include "platform/standin/number_text.h"

#include "platform/standin/decimal.h"

#include <cmath>
#include <functional>

namespace phmap::standin {

namespace {

/// A number's text with a full stop for the decimal character and no blanks around it; nullopt
/// when it is no number.
std::optional<QString> normalised(const QString& text, QChar decimal)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    QString normal;
    if (t[i] == u'+' || t[i] == u'-')
        normal += t[i++];
    bool digits = false;
    while (i < t.size() && t[i].isDigit()) {
        normal += t[i++];
        digits = true;
    }
    if (i < t.size() && t[i] == decimal) {
        normal += u'.';
        ++i;
        while (i < t.size() && t[i].isDigit()) {
            normal += t[i++];
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        normal += u'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            normal += t[i++];
        bool expDigits = false;
        while (i < t.size() && t[i].isDigit()) {
            normal += t[i++];
            expDigits = true;
        }
        if (!expDigits)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    return normal;
}

std::optional<QString> formatWith(bool negative, const std::function<QString(int)>& roundedDigits, const QString& formatText,
                                  QChar decimal, QChar group);

} // namespace

QString NumberText::plain(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    // Whole numbers (keys, counts, sequences) are most of what gets written: take the short way.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Fifteen significant digits undo the binary noise of decimal values (0.1 + 0.2 is 0.3).
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        const int decimals = std::max(0, 14 - exponent);
        s = QString::number(value, 'f', std::min(decimals, 300));
    }
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

QString NumberText::toText(double value, QChar decimal)
{
    QString s = plain(value);
    if (s.startsWith(QStringLiteral("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QStringLiteral("-0.")))
        s.remove(1, 1);
    s.replace(u'.', decimal);
    return s;
}

std::optional<double> NumberText::parse(const QString& text, QChar decimal)
{
    const auto normal = normalised(text, decimal);
    if (!normal)
        return std::nullopt;
    bool ok = false;
    const double v = normal->toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<Decimal> NumberText::parseDecimal(const QString& text, QChar decimal)
{
    const auto normal = normalised(text, decimal);
    if (!normal)
        return std::nullopt;
    // Digits only: QString's Latin-1 form is the text itself. A digit outside ASCII (isDigit()
    // takes any script's) is no number for the server either.
    for (QChar c : *normal) {
        if (c.unicode() > 127)
            return std::nullopt;
    }
    return Decimal::parse(normal->toLatin1().toStdString());
}

QString NumberText::toText(const Decimal& value, QChar decimal)
{
    QString s = QString::fromStdString(value.toString());
    if (s.size() > 64) {
        // Past 64 characters the server writes the mantissa with every kept digit and the power.
        QString digits = s;
        digits.remove(u'-').remove(u'.');
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        while (digits.size() > 1 && digits.endsWith(u'0'))
            digits.chop(1);
        const qint64 power = value.adjustedExponent();
        s = (value.sign() < 0 ? QStringLiteral("-") : QString()) + digits.left(1)
            + (digits.size() > 1 ? u'.' + digits.mid(1) : QString()) + u'E' + (power < 0 ? u'-' : u'+')
            + QStringLiteral("%1").arg(std::abs(power), 2, 10, QLatin1Char('0'));
    } else if (s.startsWith(QStringLiteral("0."))) {
        s.remove(0, 1);
    } else if (s.startsWith(QStringLiteral("-0."))) {
        s.remove(1, 1);
    }
    s.replace(u'.', decimal);
    return s;
}

std::optional<QString> NumberText::format(const Decimal& value, const QString& formatText, QChar decimal, QChar group)
{
    const Decimal magnitude = value.abs();
    return formatWith(value.sign() < 0,
                      [&](int fracDigits) {
                          // The rounded magnitude's digits with exactly fracDigits after the point.
                          QString plain = QString::fromStdString(magnitude.rounded(fracDigits).toString());
                          const qsizetype point = plain.indexOf(u'.');
                          QString whole = point < 0 ? plain : plain.left(point);
                          QString fraction = point < 0 ? QString() : plain.mid(point + 1);
                          fraction = fraction.leftJustified(fracDigits, u'0');
                          return whole + fraction;
                      },
                      formatText, decimal, group);
}

std::optional<QString> NumberText::format(double value, const QString& formatText, QChar decimal, QChar group)
{
    const double magnitude = std::fabs(value);
    return formatWith(value < 0,
                      [&](int fracDigits) {
                          // A whole number (lots, sequences: most of what reports format) scales
                          // exactly; any other value is first taken to fifteen significant digits,
                          // which undoes its binary representation error, so 26.305 rounds up as
                          // the decimal it stands for.
                          if (magnitude == std::trunc(magnitude) && fracDigits <= 6 && magnitude < 1e8) {
                              qint64 scaled = qint64(magnitude);
                              for (int i = 0; i < fracDigits; ++i)
                                  scaled *= 10;
                              return QString::number(scaled);
                          }
                          const double exact = std::stod(QString::number(magnitude * std::pow(10.0, fracDigits), 'g', 15).toStdString());
                          return QString::number(std::round(exact), 'f', 0);
                      },
                      formatText, decimal, group);
}

namespace {

/// TO_CHAR's layout of a number in a model: `roundedDigits(n)` gives the magnitude's digits
/// rounded to n places after the point, without the point.
std::optional<QString> formatWith(bool negative, const std::function<QString(int)>& roundedDigits, const QString& formatText,
                                  QChar decimal, QChar group)
{
    QString f = formatText.toUpper();
    bool fillMode = false;
    if (f.startsWith(QStringLiteral("FM"))) {
        fillMode = true;
        f = f.mid(2);
    }
    // The sign: S leading or trailing (+ or -), MI trailing (- or a blank); without either, a
    // minus or a blank stands just before the first digit.
    enum class Sign { Default, Leading, Trailing, Minus } sign = Sign::Default;
    if (f.startsWith(u'S')) {
        sign = Sign::Leading;
        f = f.mid(1);
    } else if (f.endsWith(u'S')) {
        sign = Sign::Trailing;
        f.chop(1);
    } else if (f.endsWith(QStringLiteral("MI"))) {
        sign = Sign::Minus;
        f.chop(2);
    }
    // Read the model: digit positions before and after the decimal character, separators. D and
    // G follow the session; a full stop and a comma are printed as they stand.
    int intDigits = 0, fracDigits = 0, firstZero = -1;
    bool seenDecimal = false;
    QString pattern;  // normalised: 9, 0, D or . (decimal), G or , (group)
    for (QChar u : f) {
        if (u == u'9' || u == u'0') {
            if (seenDecimal) {
                ++fracDigits;
            } else {
                if (u == u'0' && firstZero < 0)
                    firstZero = intDigits;
                ++intDigits;
            }
            pattern += u;
        } else if (u == u'D' || u == u'.') {
            if (seenDecimal)
                return std::nullopt;
            seenDecimal = true;
            pattern += u;
        } else if (u == u'G' || u == u',') {
            if (seenDecimal || intDigits == 0)
                return std::nullopt;
            pattern += u;
        } else {
            return std::nullopt;
        }
    }
    const int width = int(f.size()) + 1;  // the digits and the sign
    QString all = roundedDigits(fracDigits);
    while (all.size() < fracDigits + 1)
        all.prepend(u'0');
    QString intPart = all.left(all.size() - fracDigits);
    QString fracPart = all.right(fracDigits);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart == u"0")
        intPart.clear();
    const int forced = firstZero < 0 ? 0 : intDigits - firstZero;
    while (intPart.size() < forced)
        intPart.prepend(u'0');
    if (intPart.isEmpty() && fracDigits == 0)
        intPart = QStringLiteral("0");  // zero still shows one digit
    if (intPart.size() > intDigits)
        return QString(width, u'#');
    // Lay the digits into the model from the right of the integer part.
    int digitIndex = int(intPart.size()) - 1;
    QString intText;
    qsizetype decimalAt = pattern.indexOf(u'D');
    if (decimalAt < 0)
        decimalAt = pattern.indexOf(u'.');
    const QString intPattern = decimalAt < 0 ? pattern : pattern.left(decimalAt);
    for (int i = int(intPattern.size()) - 1; i >= 0; --i) {
        const QChar p = intPattern[i];
        if (p == u'G' || p == u',') {
            intText.prepend(digitIndex >= 0 ? (p == u'G' ? group : p) : u' ');
            continue;
        }
        intText.prepend(digitIndex >= 0 ? intPart[digitIndex] : u' ');
        --digitIndex;
    }
    int firstNonBlank = 0;
    while (firstNonBlank < intText.size() && intText[firstNonBlank] == u' ')
        ++firstNonBlank;
    if (sign == Sign::Default)
        intText.insert(firstNonBlank, negative ? u'-' : u' ');
    else if (sign == Sign::Leading)
        intText.insert(firstNonBlank, negative ? u'-' : u'+');
    QString out = intText;
    if (decimalAt >= 0) {
        QString frac = fracPart;
        if (fillMode) {
            // FM drops trailing zeros in 9 positions after the decimal character.
            const QString fracPattern = pattern.mid(decimalAt + 1);
            int keep = frac.size();
            while (keep > 0 && frac[keep - 1] == u'0' && fracPattern[keep - 1] == u'9')
                --keep;
            frac = frac.left(keep);
        }
        out += (pattern[decimalAt] == u'D' ? decimal : u'.') + frac;
    }
    if (sign == Sign::Trailing)
        out += negative ? u'-' : u'+';
    else if (sign == Sign::Minus)
        out += negative ? u'-' : u' ';
    if (fillMode)
        out = out.trimmed();
    return out;
}

} // namespace

} // namespace phmap::standin
