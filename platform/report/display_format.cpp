/*
 * Turns a value into printed text by a pattern. format() picks the route by the value's type:
 * dates and date-times with a pattern go to formatDateTime(), numeric types with a pattern go to
 * formatNumber(), and the rest gets a default text. formatNumber() looks in a per-thread cache
 * first and calls writeNumber() on a miss, which chooses the section by the value's sign and has
 * formatSection() fill in the digits.
 */
#include "platform/report/display_format.h"

#include "platform/base/format_settings.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>
#include <unordered_map>

namespace phmap::report {
namespace {

// A number held as text is not numeric here, so format() prints it unchanged whatever the pattern.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// One section of a number format: literal text around a digit pattern.
QString formatSection(double absValue, const QString& section)
{
    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        // A comma or point before the first digit mark is literal text: in "a, 0.0" the pattern
        // starts at the 0.
        if (c == u'0' || c == u'#' || ((c == u',' || c == u'.') && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return section;
    const QString digits = section.mid(first, last - first + 1);
    const int point = int(digits.indexOf(u'.'));
    const QString intPart = point < 0 ? digits : digits.left(point);
    const QString fracPart = point < 0 ? QString() : digits.mid(point + 1);
    const bool grouping = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = int(fracPart.count(u'0') + fracPart.count(u'#'));

    // Rounds to the most decimals allowed; the optional zeros are dropped afterwards: 2.5 in
    // "0.0##" becomes "2.500", then "2.5".
    QString number = QString::number(absValue, 'f', maxFrac);
    QString whole = number, frac;
    if (const int dot = int(number.indexOf(u'.')); dot >= 0) {
        whole = number.left(dot);
        frac = number.mid(dot + 1);
    }
    while (frac.size() > minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    // Without a 0 before the point, 0.5 in "#.00" prints as ".50".
    if (whole == u"0" && minInt == 0)
        whole.clear();
    // Padding comes before grouping so that added zeros are grouped too: 7 in "0,000" becomes
    // 0007, then 0,007.
    while (whole.size() < minInt)
        whole.prepend(u'0');
    if (grouping) {
        const QChar sep = FormatSettings::thousandSeparator();
        // Works from the right so that an insertion does not shift the positions still to come:
        // 1234567 gets separators at 4, then at 1.
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, sep);
    }
    QString out = whole;
    if (!frac.isEmpty())
        out += FormatSettings::decimalSeparator() + frac;
    return section.left(first) + out + section.mid(last + 1);
}

QString writeNumber(double value, const QString& pattern)
{
    const QStringList sections = pattern.split(u';');
    // Only an exact zero takes the third section: 0.001 in "0.00;;-" prints "0.00". An empty
    // section falls back to the first.
    if (value == 0.0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return formatSection(0.0, sections.at(2));
    // The negative section gets the magnitude and has to bring its own sign: -5 in "0;(0)" prints
    // "(5)".
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return formatSection(-value, sections.at(1));
    QString text = formatSection(std::fabs(value), sections.at(0));
    // A negative value in a format without a negative section gets the sign in front, unless
    // rounding left nothing but zeros.
    if (value < 0) {
        // For example, -0.001 in "0.00" prints "0.00", while -0.006 prints "-0.01".
        bool allZero = true;
        for (QChar c : text)
            if (c.isDigit() && c != u'0')
                allZero = false;
        if (!allZero)
            text.prepend(u'-');
    }
    return text;
}

} // namespace

QString DisplayFormat::formatNumber(double value, const QString& pattern)
{
    // A report writes the same few values (pH to two decimals, lot numbers) with the same pattern
    // thousands of times; the text depends on nothing else but the locale's separators.
    struct Key {
        double value;
        QString pattern;
        QChar decimal;
        QChar thousand;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept
        {
            // 0.0 and -0.0 compare equal as keys, so they must hash alike; both are hashed as 0.0.
            return qHashMulti(0, k.value == 0 ? 0.0 : k.value, k.pattern, k.decimal, k.thousand);
        }
    };
    // Each thread has its own cache, so lookups need no lock.
    thread_local std::unordered_map<Key, QString, KeyHash> written;
    Key key{value, pattern, FormatSettings::decimalSeparator(), FormatSettings::thousandSeparator()};
    if (const auto known = written.find(key); known != written.end())
        return known->second;
    // Dropping everything at 4096 entries bounds the memory without tracking which entries are in
    // use.
    if (written.size() >= 4096)
        written.clear();
    QString text = writeNumber(value, pattern);
    written.emplace(std::move(key), text);
    return text;
}

QString DisplayFormat::formatDateTime(const QDateTime& value, const QString& pattern)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // Stays set across separators and literals until the next date or time field, so in "hh:mm
    // dd/mm" the first mm is minutes and the second the month.
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        int run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == c)
            ++run;
        auto two = [](int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };
        switch (c.unicode()) {
        case 'y':
            out += run <= 2 ? two(d.year() % 100, 2) : two(d.year(), 4);
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                out += two(t.minute(), run >= 2 ? 2 : 1);
            else
                out += two(d.month(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'd':
            out += two(d.day(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'h':
            out += two(t.hour(), run >= 2 ? 2 : 1);
            afterHour = true;
            break;
        case 'n':
            out += two(t.minute(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 's':
            out += two(t.second(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case '/':
            out += QString(run, FormatSettings::dateSeparator());
            break;
        case ':':
            out += QString(run, FormatSettings::timeSeparator());
            break;
        default:
            // Copies from the pattern itself because c was lowered, so literals keep their case.
            out += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

QString DisplayFormat::format(const QVariant& value, const QString& pattern)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QDate) {
        return pattern.isEmpty() ? FormatSettings::formatDate(value.toDate())
                                 : formatDateTime(value.toDate().startOfDay(), pattern);
    }
    if (type == QMetaType::QDateTime) {
        return pattern.isEmpty() ? FormatSettings::formatDateTime(value.toDateTime())
                                 : formatDateTime(value.toDateTime(), pattern);
    }
    if (isNumeric(value) && !pattern.isEmpty())
        return formatNumber(value.toDouble(), pattern);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, not
    // 0.30000000000000004.
    if (type == QMetaType::Double)
        return QLocale().toString(value.toDouble(), 'g', 15).remove(QLocale().groupSeparator());
    return value.toString();
}

} // namespace phmap::report
