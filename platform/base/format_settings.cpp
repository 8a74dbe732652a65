/*
 * Turns dates and times into text and reads dates back, combining one process-wide date pattern
 * with separators taken from the default QLocale. Formatting and parsing both go through the same
 * derived Qt format, so a change to the pattern or the locale affects both from the next call.
 */
#include "platform/base/format_settings.h"

#include <QDateTime>
#include <QLocale>

namespace phmap {
namespace {

// Returns a reference to the single stored pattern, so the setter assigns through it; nothing here
// locks it against concurrent use.
QString& pattern()
{
    static QString value = QStringLiteral("dd/mm/yyyy");
    return value;
}

// The locale's separator is the first character of its short date format that is not a letter.
QChar firstSeparator(const QString& format, QChar fallback)
{
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return c;
    return fallback;
}

// The stated pattern uses lower-case "mm" for the month; Qt's date format wants "MM".
QString qtDateFormat()
{
    // Works on a copy, leaving the stored pattern with its "mm" and "/". With a locale separator
    // of ".", "dd/mm/yyyy" becomes "dd.MM.yyyy".
    QString f = pattern();
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    f.replace(QLatin1Char('/'), FormatSettings::dateSeparator());
    return f;
}

} // namespace

QString FormatSettings::shortDatePattern() { return pattern(); }
void FormatSettings::setShortDatePattern(const QString& p) { pattern() = p; }

QChar FormatSettings::dateSeparator()
{
    return firstSeparator(QLocale().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar FormatSettings::timeSeparator()
{
    return firstSeparator(QLocale().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QChar FormatSettings::decimalSeparator()
{
    // QLocale returns a string here, so only its first character is kept.
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.front();
}

QChar FormatSettings::thousandSeparator()
{
    const QString s = QLocale().groupSeparator();
    return s.isEmpty() ? QLatin1Char(',') : s.front();
}

QString FormatSettings::formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(qtDateFormat()) : QString();
}

QString FormatSettings::formatTime(const QTime& time)
{
    const QChar sep = timeSeparator();
    // In a time format "mm" means minutes, so this bypasses the month substitution used for dates.
    return time.toString(QStringLiteral("HH%1mm%1ss").arg(sep));
}

QString FormatSettings::formatDateTime(const QDateTime& dateTime)
{
    return formatDate(dateTime.date()) + QLatin1Char(' ') + formatTime(dateTime.time());
}

QDate FormatSettings::parseDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), qtDateFormat());
}

} // namespace phmap
