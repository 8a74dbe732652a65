#pragma once
// The server's date format models, as TO_CHAR writes a date and TO_DATE reads one.
//
// A model is a string of elements (DD, MM, YYYY, HH24, IW, DAY, ...), quoted literals and
// punctuation; FM switches the padding of what follows off (a second FM on again), FX asks
// TO_DATE for the exact form: every number at its element's full width, punctuation as written.
// Names of days and months follow the date language (AMERICAN unless a call names another with
// 'NLS_DATE_LANGUAGE=...') and the case of the element as written: DAY, Day, day. The day of the
// week counts from Sunday (the AMERICA territory, which the session keeps).
//
// Why our own code: Qt's date formats (QDateTime::toString) have no week, quarter, Julian day or
// seconds-of-day elements and use the server's letters for other things (M, MM, yy), and QLocale's
// short month names carry a full stop the server does not write. Week numbers and Julian days
// come from QDate.
#include <QDateTime>
#include <QString>
#include <optional>

namespace phmap::standin {

/// The names one date language gives days and months, upper case.
struct DateLanguage {
    const char* const* months;      ///< twelve, January first
    const char* const* monthAbbreviations;
    const char* const* days;        ///< seven, Sunday first
    const char* const* dayAbbreviations;
    int monthWidth;                 ///< characters of the longest month name, for padding
    int dayWidth;

    static const DateLanguage& american();
    /// The language an NLS parameter text names (`NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE'`,
    /// blanks and quotes around the value allowed); nullptr when the text is no such parameter.
    static const DateLanguage* fromNlsParameter(const QString& text);
};

/// A date read from text, or the server's error for why it could not be.
struct DateReading {
    std::optional<QDateTime> value;
    int code = 0;
    QString message;
};

/// `dateTime` written by `format`; nullopt when the format is no date model (ORA-01821).
std::optional<QString> formatDate(const QDateTime& dateTime, const QString& format,
                                  const DateLanguage& language = DateLanguage::american());

/// Reads `text` by `format` as TO_DATE does. Fields the text leaves out take the server's
/// defaults: this month of this year (`today`), the first day, midnight. A two-digit year is this
/// century's for YY; for RR (and RRRR) 0-49 and 50-99 fall in the century that puts them nearest
/// to today; YYYY takes the year as written.
DateReading parseDate(const QString& text, const QString& format, const QDate& today);

/// The start of the unit of time a TRUNC or ROUND format names that holds `at` and, for ROUND,
/// the point from which `at` goes to the next unit's start; nullopt for a format naming no unit
/// (ORA-01821).
struct DateUnit {
    QDateTime start;
    QDateTime next;
    bool pastMiddle = false;
};
std::optional<DateUnit> dateUnit(const QDateTime& at, const QString& format);

} // namespace phmap::standin
