/*
 * Writes, reads and truncates dates by the server's format strings. dateModel() turns a format
 * into a list of tokens, and formatDate() and parseDate() both walk that list in order: the first
 * appends text for each token, the second moves an index through the input, fills in fields and
 * builds the date from them at the end. dateUnit() stands apart: it compares the whole format with
 * fixed unit names and works out the bounds of the unit. A bad format or text comes back as a
 * value, either nullopt or a DateReading with an error number. The shared state is constant
 * tables, so calls may come in any order.
 */
#include "platform/standin/date_format.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace phmap::standin {

namespace {

// Looked up with the month number minus one, so January must stay first. The reader also turns a
// position found here back into a month number.
const char* const kAmericanMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                       "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kAmericanMonthAbbreviations[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Sunday comes first because the lookup uses Qt's weekday number modulo 7, which makes Sunday 0.
const char* const kAmericanDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kAmericanDayAbbreviations[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// These names hold accented letters in UTF-8, so they must be decoded with fromUtf8 before their
// characters are counted or their case is changed.
const char* const kPortugueseMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                         "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kPortugueseMonthAbbreviations[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const char* const kPortugueseDays[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                       "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char* const kPortugueseDayAbbreviations[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// The two numbers are padding widths in characters: SEPTEMBER and WEDNESDAY have 9 each. A longer
// name added to a table needs its width raised here, or its column no longer lines up.
const DateLanguage kAmerican{kAmericanMonths, kAmericanMonthAbbreviations, kAmericanDays, kAmericanDayAbbreviations, 9, 9};
// SEGUNDA-FEIRA sets the day width of 13, FEVEREIRO the month width of 9.
const DateLanguage kPortuguese{kPortugueseMonths, kPortugueseMonthAbbreviations, kPortugueseDays, kPortugueseDayAbbreviations, 9, 13};

// One piece of a format string. Formatting and parsing share these tokens, including kinds that
// only formatting supports; parseDate() turns those down before it reads any text.
struct DateToken {
    enum Kind {
        Literal, FillMode, Exact,
        YearYYYY, YearRRRR, YearYY, YearRR, IsoYear,
        Quarter, Month, MonthAbbreviation, MonthName, IsoWeek, WeekOfYear, WeekOfMonth,
        Day, DayOfYear, DayOfWeek, DayAbbreviation, DayName, Julian,
        Hour24, Hour12, Minute, Second, SecondsOfDay, AmPm
    };
    Kind kind;
    QString text;  ///< a literal's text; a name's first two letters as written, for their case
};

// Splits a format from left to right into tokens. An unclosed quote, or a letter or digit that
// belongs to no element, rejects the whole format with nullopt. An empty format gives an empty
// list, which is still a valid model.
std::optional<std::vector<DateToken>> dateModel(const QString& format)
{
    // Longer elements first where one begins with another (DDD, DD, DAY, DY, D).
    static const struct {
        const char* element;
        DateToken::Kind kind;
    } kElements[] = {
        {"FM", DateToken::FillMode},  {"FX", DateToken::Exact},          {"YYYY", DateToken::YearYYYY},
        {"RRRR", DateToken::YearRRRR}, {"IYYY", DateToken::IsoYear},      {"YY", DateToken::YearYY},
        {"RR", DateToken::YearRR},     {"IW", DateToken::IsoWeek},        {"MONTH", DateToken::MonthName},
        {"MON", DateToken::MonthAbbreviation}, {"MM", DateToken::Month},  {"MI", DateToken::Minute},
        {"DDD", DateToken::DayOfYear}, {"DD", DateToken::Day},            {"DAY", DateToken::DayName},
        {"DY", DateToken::DayAbbreviation}, {"D", DateToken::DayOfWeek},  {"HH24", DateToken::Hour24},
        {"HH12", DateToken::Hour12},   {"HH", DateToken::Hour12},         {"SSSSS", DateToken::SecondsOfDay},
        {"SS", DateToken::Second},     {"AM", DateToken::AmPm},           {"PM", DateToken::AmPm},
        {"Q", DateToken::Quarter},     {"J", DateToken::Julian},          {"WW", DateToken::WeekOfYear},
        {"W", DateToken::WeekOfMonth},
    };
    std::vector<DateToken> tokens;
    const QString f = format.toUpper();
    int i = 0;
    while (i < f.size()) {
        // Takes the first entry that matches, which is why the order of the table matters: with DD
        // ahead of DDD, a day of the year would be read as DD followed by D.
        const auto element = std::find_if(std::begin(kElements), std::end(kElements), [&](const auto& e) {
            return QStringView(f).mid(i).startsWith(QLatin1String(e.element));
        });
        if (element != std::end(kElements)) {
            // The two letters come from the original format, not the upper-case copy, because
            // their case decides how a name is written.
            tokens.push_back({element->kind, format.mid(i, 2)});
            i += int(qstrlen(element->element));
        } else if (f[i] == u'"') {
            // Quoted text is taken as it stands, so letters inside it are never read as elements.
            // The search starts after the opening quote, and the literal leaves both quotes out.
            const int end = format.indexOf(u'"', i + 1);
            if (end < 0)
                return std::nullopt;
            tokens.push_back({DateToken::Literal, format.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (f[i].isLetterOrNumber()) {
            return std::nullopt;
        } else {
            // Each punctuation mark or blank becomes a token of its own, which lets the reader
            // accept a different mark in each place.
            tokens.push_back({DateToken::Literal, QString(format[i])});
            ++i;
        }
    }
    return tokens;
}

/// A name in the case its element is written in: DAY, Day (each word capitalised), day.
QString cased(const char* upperUtf8, const QString& written)
{
    // Two letters are enough to tell the three forms apart: "da" gives monday, "Da" gives Monday
    // and "DA" gives MONDAY.
    const QString name = QString::fromUtf8(upperUtf8);
    if (written.isEmpty() || written[0].isLower())
        return name.toLower();
    if (written.size() < 2 || written[1].isUpper())
        return name;
    QString out = name.toLower();
    // A letter after a non-letter also starts a word, so SEGUNDA-FEIRA becomes Segunda-Feira.
    for (int i = 0; i < out.size(); ++i)
        if (i == 0 || !out[i - 1].isLetter())
            out[i] = out[i].toUpper();
    return out;
}

/// The Monday that starts the ISO year `isoYear` (the week holding its first Thursday).
QDate isoYearStart(int isoYear)
{
    // 4 January falls in ISO week 1 of every year, so its Monday starts the year. For 2020 it is a
    // Saturday, weekday 6, and 1 - 6 = -5 days leads to 30 December 2019.
    const QDate fourth(isoYear, 1, 4);
    return fourth.addDays(1 - fourth.dayOfWeek());
}

// Builds a failed reading: no value and a non-zero code. A successful reading carries code 0.
DateReading dateError(int code, const char* message) { return {std::nullopt, code, QString::fromLatin1(message)}; }

/// The digits a numeric element takes under FX, where a number must fill its element.
int elementWidth(DateToken::Kind kind)
{
    // parseDate() uses this width twice under FX: as the most digits an element may take, and as
    // the number it must have taken. The default covers the two-digit elements such as DD, MM, YY
    // and MI.
    switch (kind) {
    case DateToken::YearYYYY:
    case DateToken::YearRRRR:
        return 4;
    case DateToken::DayOfYear:
        return 3;
    case DateToken::Julian:
        return 7;
    case DateToken::SecondsOfDay:
        return 5;
    case DateToken::DayOfWeek:
        return 1;
    default:
        return 2;
    }
}

/// The index of the name of `names` (`count` of them) that `text` starts with, case aside, and
/// its length; the longest wins.
std::optional<std::pair<int, int>> nameAt(const QString& text, int at, const char* const* names, int count)
{
    // No word boundary is required after a name: MARCH tried against the abbreviations matches MAR
    // with length 3. Callers therefore try the full names first.
    std::optional<std::pair<int, int>> found;
    for (int k = 0; k < count; ++k) {
        const QString name = QString::fromUtf8(names[k]);
        if (QStringView(text).mid(at).startsWith(name, Qt::CaseInsensitive) && (!found || name.size() > found->second))
            found = std::pair<int, int>{k, int(name.size())};
    }
    return found;
}

} // namespace

const DateLanguage& DateLanguage::american() { return kAmerican; }

const DateLanguage* DateLanguage::fromNlsParameter(const QString& text)
{
    // The back reference makes the closing quote match the opening one, or be absent when there
    // was none. The value may hold only letters and spaces, in either case.
    static const QRegularExpression parameter(QStringLiteral(R"(^\s*NLS_DATE_LANGUAGE\s*=\s*(['"]?)([A-Z ]+?)\1\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = parameter.match(text);
    if (!m.hasMatch())
        return nullptr;
    // Runs of blanks inside the name shrink to one, so two spaces between BRAZILIAN and PORTUGUESE
    // still match.
    const QString language = m.captured(2).simplified().toUpper();
    if (language == u"AMERICAN" || language == u"ENGLISH")
        return &kAmerican;
    if (language == u"BRAZILIAN PORTUGUESE" || language == u"PORTUGUESE")
        return &kPortuguese;
    // A well-formed parameter that names another language ends here too, so a caller cannot tell
    // it from a text that is no parameter.
    return nullptr;
}

std::optional<QString> formatDate(const QDateTime& dateTime, const QString& format, const DateLanguage& language)
{
    // The whole format is checked before anything is written, so a bad one never yields partial
    // text. The date itself must be valid, because its month indexes the name tables directly.
    auto model = dateModel(format);
    if (!model)
        return std::nullopt;
    QString out;
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    // FM switches the padding of the numbers and names that follow off, a second FM on again.
    bool fill = false;
    // Zeros fill up to the width but a longer number is not cut. With FMDD/FMMM, 5 March comes out
    // as 5/03: the first FM stops the padding, the second brings it back.
    auto padded = [&](qint64 v, int width) { return fill ? QString::number(v) : QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
    // Names are padded on the right with blanks to the language's longest name, so MARCH takes 9
    // characters unless FM is on.
    auto name = [&](const char* upper, const QString& written, int width) {
        const QString n = cased(upper, written);
        return fill ? n : n.leftJustified(width, u' ');
    };
    int isoYear = 0;
    // The ISO year can differ from the calendar year around 1 January: 1 January 2021 is in week
    // 53 of 2020. IYYY and IW must therefore be written from this pair.
    const int isoWeek = d.weekNumber(&isoYear);
    // Qt numbers Monday 1 to Sunday 7; the remainder moves Sunday to 0 and leaves the other days
    // alone.
    const int weekday = d.dayOfWeek() % 7;  // Sunday 0
    for (const DateToken& tok : *model) {
        switch (tok.kind) {
        case DateToken::Literal: out += tok.text; break;
        case DateToken::FillMode: fill = !fill; break;
        // FX only constrains reading, so it leaves the output unchanged.
        case DateToken::Exact: break;
        case DateToken::YearYYYY:
        case DateToken::YearRRRR: out += padded(d.year(), 4); break;
        case DateToken::YearYY:
        case DateToken::YearRR: out += padded(d.year() % 100, 2); break;
        case DateToken::IsoYear: out += padded(isoYear, 4); break;
        // May is month 5: (5 - 1) / 3 + 1 = 2, the second quarter.
        case DateToken::Quarter: out += QString::number((d.month() - 1) / 3 + 1); break;
        case DateToken::Month: out += padded(d.month(), 2); break;
        // Abbreviations have three characters in both languages, so they need no padding.
        case DateToken::MonthAbbreviation: out += cased(language.monthAbbreviations[d.month() - 1], tok.text); break;
        case DateToken::MonthName: out += name(language.months[d.month() - 1], tok.text, language.monthWidth); break;
        case DateToken::IsoWeek: out += padded(isoWeek, 2); break;
        // These weeks count from 1 January whatever its weekday: day 7 is in week 1, day 8 in week
        // 2. WeekOfMonth counts the same way from the first of the month.
        case DateToken::WeekOfYear: out += padded((d.dayOfYear() - 1) / 7 + 1, 2); break;
        case DateToken::WeekOfMonth: out += QString::number((d.day() - 1) / 7 + 1); break;
        case DateToken::Day: out += padded(d.day(), 2); break;
        case DateToken::DayOfYear: out += padded(d.dayOfYear(), 3); break;
        case DateToken::DayOfWeek: out += QString::number(weekday + 1); break;
        case DateToken::DayAbbreviation: out += cased(language.dayAbbreviations[weekday], tok.text); break;
        case DateToken::DayName: out += name(language.days[weekday], tok.text, language.dayWidth); break;
        case DateToken::Julian: out += padded(d.toJulianDay(), 7); break;
        case DateToken::Hour24: out += padded(t.hour(), 2); break;
        // Hour 0 and hour 12 are both written as 12; 13 becomes 01.
        case DateToken::Hour12: out += padded(t.hour() % 12 == 0 ? 12 : t.hour() % 12, 2); break;
        case DateToken::Minute: out += padded(t.minute(), 2); break;
        case DateToken::Second: out += padded(t.second(), 2); break;
        case DateToken::SecondsOfDay: out += padded(t.msecsSinceStartOfDay() / 1000, 5); break;
        // The time decides which marker is written, not which of AM or PM the format names, and it
        // is upper case whatever the format's case.
        case DateToken::AmPm: out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); break;
        }
    }
    return out;
}

DateReading parseDate(const QString& text, const QString& format, const QDate& today)
{
    auto model = dateModel(format);
    if (!model)
        return dateError(1821, "date format not recognized");
    // Elements that can be written but not read are refused before the text is looked at, so the
    // error appears even when the text would end before reaching them.
    for (const DateToken& tok : *model) {
        switch (tok.kind) {
        case DateToken::IsoYear:
        case DateToken::Quarter:
        case DateToken::IsoWeek:
        case DateToken::WeekOfYear:
        case DateToken::WeekOfMonth:
            return dateError(1820, "format code cannot appear in date input format");
        default:
            break;
        }
    }
    // Starting values for fields the text does not supply. The day starts at 1, not today's day,
    // so a month read alone gives its first day.
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    int dayOfYear = 0;
    std::optional<QDate> julian;
    bool pm = false, twelve = false;
    bool exact = false, fill = false;
    int i = 0;
    const QString s = text.trimmed();
    // Reads ASCII digits at the current index and returns how many it took. With none it returns 0
    // and leaves the field unchanged; the check after the switch turns that 0 into an error. Under
    // FX the element's own width replaces maxDigits, so YY takes two digits instead of up to four.
    auto number = [&](const DateToken& tok, int maxDigits, int& value) {
        if (exact)
            maxDigits = elementWidth(tok.kind);
        const int start = i;
        while (i < s.size() && i - start < maxDigits && s[i] >= u'0' && s[i] <= u'9')
            ++i;
        if (i == start)
            return 0;
        value = s.mid(start, i - start).toInt();
        return i - start;
    };
    const int century = today.year() / 100 * 100;
    for (const DateToken& tok : *model) {
        // FM and FX consume no text, so they are handled before the test for the end of the input.
        if (tok.kind == DateToken::FillMode) {
            fill = !fill;
            continue;
        }
        if (tok.kind == DateToken::Exact) {
            exact = !exact;
            continue;
        }
        // Reading 05/03 by DD/MM/YYYY stops at the second slash and keeps this year. Under FX the
        // same text is an error.
        if (i >= s.size()) {
            if (exact)
                return dateError(1840, "input value not long enough for date format");
            break;  // a text that ends early leaves the remaining fields at their defaults
        }
        int digits = -1;  // what a numeric element read; -1 for the others
        switch (tok.kind) {
        case DateToken::FillMode:
        case DateToken::Exact:
        case DateToken::IsoYear:
        case DateToken::Quarter:
        case DateToken::IsoWeek:
        case DateToken::WeekOfYear:
        case DateToken::WeekOfMonth:
            break;
        case DateToken::Literal:
            // The exact text is tried first. Failing that, one punctuation mark or blank in the
            // input is skipped for the token, so 05-03 can be read by DD/MM. A letter or digit in
            // its place is an error.
            if (s.mid(i, tok.text.size()) == tok.text)
                i += int(tok.text.size());
            else if (!exact && !s[i].isLetterOrNumber())
                ++i;  // the server accepts any punctuation for punctuation, unless FX
            else
                return dateError(1861, "literal does not match format string");
            break;
        case DateToken::YearYYYY:
            digits = number(tok, 4, year);
            if (digits > 0 && year == 0)
                return dateError(1841, "(full) year must be between -4713 and +9999, and not be 0");
            break;
        case DateToken::YearYY:
            // One or two digits get the current century added; three or four are taken as the full
            // year.
            digits = number(tok, 4, year);
            if (digits > 0 && digits <= 2)
                year += century;
            break;
        case DateToken::YearRR:
        case DateToken::YearRRRR:
            digits = number(tok, 4, year);
            // With today in 2024, 30 becomes 2030 and 75 becomes 1975. With today in 2060, 30
            // becomes 2130 and 75 becomes 2075. Longer numbers stay as written.
            if (digits > 0 && digits <= 2) {
                const int now = today.year() % 100;
                int base = century;
                if (year < 50 && now >= 50)
                    base += 100;
                else if (year >= 50 && now < 50)
                    base -= 100;
                year += base;
            }
            break;
        case DateToken::Month:
            digits = number(tok, 2, month);
            if (digits > 0 && (month < 1 || month > 12))
                return dateError(1843, "not a valid month");
            break;
        case DateToken::MonthAbbreviation:
        case DateToken::MonthName: {
            // MON and MONTH each take the other's form.
            auto found = nameAt(s, i, kAmerican.months, 12);
            // Full names go first: matching MAR in MARCH would leave CH behind to fail on the next
            // token. Names are read in American English only, since parseDate() takes no language.
            if (!found)
                found = nameAt(s, i, kAmerican.monthAbbreviations, 12);
            if (!found)
                return dateError(1843, "not a valid month");
            month = found->first + 1;
            i += found->second;
            break;
        }
        case DateToken::Day:
            // Only the limit of 31 can be checked here, because the month or year may come later
            // in the text. The month's real length is checked once all fields are read.
            digits = number(tok, 2, day);
            if (digits > 0 && (day < 1 || day > 31))
                return dateError(1847, "day of month must be between 1 and last day of month");
            break;
        case DateToken::DayOfYear:
            digits = number(tok, 3, dayOfYear);
            if (digits > 0 && (dayOfYear < 1 || dayOfYear > 366))
                return dateError(1848, "day of year must be between 1 and 365 (366 for leap year)");
            break;
        // The digit must be from 1 to 7 but is then dropped; it does not influence the resulting
        // date.
        case DateToken::DayOfWeek: {
            int weekday = 0;
            digits = number(tok, 1, weekday);
            if (digits > 0 && (weekday < 1 || weekday > 7))
                return dateError(1846, "not a valid day of the week");
            break;
        }
        case DateToken::DayAbbreviation:
        case DateToken::DayName: {
            // The day's name is checked, not compared with the date.
            auto found = nameAt(s, i, kAmerican.days, 7);
            if (!found)
                found = nameAt(s, i, kAmerican.dayAbbreviations, 7);
            if (!found)
                return dateError(1846, "not a valid day of the week");
            i += found->second;
            break;
        }
        case DateToken::Julian: {
            int days = 0;
            digits = number(tok, 7, days);
            if (digits > 0 && (days < 1 || days > 5373484))
                return dateError(1854, "julian date must be between 1 and 5373484");
            // When no digit was read, days is still 0 here, but the check after the switch returns
            // an error before this date is used.
            julian = QDate::fromJulianDay(days);
            break;
        }
        case DateToken::Hour24:
            digits = number(tok, 2, hour);
            if (digits > 0 && hour > 23)
                return dateError(1850, "hour must be between 0 and 23");
            break;
        case DateToken::Hour12:
            digits = number(tok, 2, hour);
            // Records that the hour is on the twelve-hour clock. The conversion waits until the
            // end because the AM or PM marker may come before or after the hour.
            twelve = true;
            if (digits > 0 && (hour < 1 || hour > 12))
                return dateError(1849, "hour must be between 1 and 12");
            break;
        case DateToken::Minute:
            digits = number(tok, 2, minute);
            if (digits > 0 && minute > 59)
                return dateError(1851, "minutes must be between 0 and 59");
            break;
        case DateToken::Second:
            digits = number(tok, 2, second);
            if (digits > 0 && second > 59)
                return dateError(1852, "seconds must be between 0 and 59");
            break;
        case DateToken::SecondsOfDay: {
            int seconds = 0;
            digits = number(tok, 5, seconds);
            if (digits > 0 && seconds > 86399)
                return dateError(1853, "seconds in day must be between 0 and 86399");
            // 3661 seconds become 01:01:01: 3661 / 3600 = 1, 61 % 60 = 1 and 3661 % 60 = 1.
            hour = seconds / 3600;
            minute = seconds / 60 % 60;
            second = seconds % 60;
            break;
        }
        case DateToken::AmPm: {
            // Either marker is accepted for either element, in any case, so a format with AM also
            // reads PM.
            const QString m = s.mid(i, 2).toUpper();
            if (m != u"AM" && m != u"PM")
                return dateError(1855, "AM/A.M. or PM/P.M. required");
            pm = m == u"PM";
            i += 2;
            break;
        }
        }
        // The range checks above skip a count of 0, so a missing number is reported here, in one
        // place, as non-numeric input rather than as out of range.
        if (digits == 0)
            return dateError(1858, "a non-numeric character was found where a numeric was expected");
        // FX: a number fills its element, leading zeros included, unless FM is also in force.
        if (digits > 0 && exact && !fill && digits != elementWidth(tok.kind))
            return dateError(1862, "the numeric value does not match the length of the format item");
    }
    // Blanks at the end were trimmed off earlier, so whatever remains is real text the format does
    // not cover.
    if (i < s.size())
        return dateError(1830, "date format picture ends before converting entire input string");
    // The remainder turns 12 into 0 before PM adds 12: 12 AM is hour 0, 12 PM is 12 and 3 PM is
    // 15. Without a twelve-hour element the marker does not change the hour.
    if (twelve) {
        hour %= 12;
        if (pm)
            hour += 12;
    }
    QDate d;
    // A Julian day outranks a day of the year, which outranks month and day. Lower-ranked fields
    // are still read and range-checked, but not compared with the chosen date.
    if (julian) {
        d = *julian;
    } else if (dayOfYear) {
        // Day 366 passed the earlier check and can only be judged now that the year is known: it
        // is valid in 2024 and an error in 2023.
        if (dayOfYear > QDate(year, 1, 1).daysInYear())
            return dateError(1848, "day of year must be between 1 and 365 (366 for leap year)");
        d = QDate(year, 1, 1).addDays(dayOfYear - 1);
    } else {
        d = QDate(year, month, day);
    }
    // QDate turns an impossible combination such as 30 February into an invalid date instead of
    // moving it into March.
    if (!d.isValid())
        return dateError(1839, "date not valid for month specified");
    return {QDateTime(d, QTime(hour, minute, second)), 0, {}};
}

std::optional<DateUnit> dateUnit(const QDateTime& at, const QString& format)
{
    const QString unit = format.trimmed().toUpper();
    const QDate day = at.date();
    const QTime midnight(0, 0);
    // Compares the whole format, not its beginning, so a string of several elements such as DD/MM
    // names no unit.
    auto oneOf = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return unit == QLatin1String(n); });
    };
    // Units of a week or more that start on a weekday: ROUND goes up from half the week.
    auto week = [&](const QDate& first) {
        // Half of seven days is 302400 seconds, so the turning point is noon on the fourth day:
        // Thursday noon for a week that starts on Monday.
        const QDateTime start(first, midnight);
        return DateUnit{start, start.addDays(7), at >= start.addSecs(7 * 86400 / 2)};
    };
    if (oneOf({"DD", "DDD", "J"})) {
        const QDateTime start(day, midnight);
        return DateUnit{start, start.addDays(1), at.time().hour() >= 12};
    }
    if (oneOf({"MM", "MON", "MONTH", "RM"})) {
        const QDateTime start(QDate(day.year(), day.month(), 1), midnight);
        // The 16th is the turning point in every month, February included, whatever its length.
        return DateUnit{start, start.addMonths(1), day.day() >= 16};
    }
    if (oneOf({"YYYY", "SYYYY", "YYY", "YY", "Y", "YEAR", "SYEAR", "RR", "RRRR"})) {
        const QDateTime start(QDate(day.year(), 1, 1), midnight);
        return DateUnit{start, start.addYears(1), day.month() >= 7};
    }
    if (oneOf({"Q"})) {
        // A quarter rounds up from the 16th of its second month.
        const int first = (day.month() - 1) / 3 * 3 + 1;
        // May gives (5 - 1) / 3 * 3 + 1 = 4, so its quarter starts in April. 15 May stays there,
        // while 16 May and all of June are past the middle.
        const QDateTime start(QDate(day.year(), first, 1), midnight);
        return DateUnit{start, start.addMonths(3), day.month() - first == 2 || (day.month() - first == 1 && day.day() >= 16)};
    }
    if (oneOf({"CC", "SCC"})) {
        // A century runs from its year 1 (2001) to its year 100 (2100) and rounds up from year 51.
        const int first = (day.year() - 1) / 100 * 100 + 1;
        // The year 2000 gives 1999 / 100 * 100 + 1 = 1901, so it still belongs to the century
        // before 2001. 2050 is 49 years after 2001 and stays; 2051 is 50 and rounds up.
        const QDateTime start(QDate(first, 1, 1), midnight);
        return DateUnit{start, start.addYears(100), day.year() - first >= 50};
    }
    if (oneOf({"IYYY", "IYY", "IY", "I"})) {
        int isoYear = 0;
        day.weekNumber(&isoYear);
        const QDateTime start(isoYearStart(isoYear), midnight);
        // An ISO year has 52 or 53 weeks, so its end is found as the next year's start rather than
        // by adding a year. The turning point is 1 July of the ISO year.
        return DateUnit{start, QDateTime(isoYearStart(isoYear + 1), midnight), at >= QDateTime(QDate(isoYear, 7, 1), midnight)};
    }
    if (oneOf({"IW"}))
        return week(day.addDays(1 - day.dayOfWeek()));
    // Weeks count from 1 January: day 10 of the year gives 9 / 7 * 7 = 7, so its week starts on 8
    // January.
    if (oneOf({"WW"}))
        return week(QDate(day.year(), 1, 1).addDays((day.dayOfYear() - 1) / 7 * 7));
    // Weeks count from the first of the month: the 17th gives 16 / 7 * 7 = 14, so its week starts
    // on the 15th.
    if (oneOf({"W"}))
        return week(QDate(day.year(), day.month(), 1).addDays((day.day() - 1) / 7 * 7));
    // The week starts on Sunday: the remainder is 0 for a Sunday, which stays put, and 3 for a
    // Wednesday, which goes back three days.
    if (oneOf({"D", "DY", "DAY"}))
        return week(day.addDays(-(day.dayOfWeek() % 7)));
    if (oneOf({"HH", "HH12", "HH24"})) {
        const QDateTime start(day, QTime(at.time().hour(), 0));
        return DateUnit{start, start.addSecs(3600), at.time().minute() >= 30};
    }
    if (oneOf({"MI"})) {
        const QDateTime start(day, QTime(at.time().hour(), at.time().minute()));
        return DateUnit{start, start.addSecs(60), at.time().second() >= 30};
    }
    return std::nullopt;
}

} // namespace phmap::standin
