#pragma once
// The module-wide format settings: the short date pattern is fixed at "dd/mm/yyyy" whatever the
// workstation's locale, while the date, time, decimal and thousands separators are the locale's.
// The settings are read from QLocale() (the default locale) on each call, so a test that pins
// pt_BR with QLocale::setDefault sees pt_BR separators.
#include <QChar>
#include <QString>

class QDate;
class QDateTime;
class QTime;

namespace phmap {

class FormatSettings {
public:
    /// The pattern as the module states it; the "/" stands for the locale's date separator.
    static QString shortDatePattern();
    /// Sets the short date pattern (the start routine sets "dd/mm/yyyy").
    static void setShortDatePattern(const QString& pattern);

    static QChar dateSeparator();
    static QChar timeSeparator();
    static QChar decimalSeparator();
    static QChar thousandSeparator();

    /// A date in the short date pattern with the locale's date separator, e.g. "03/03/2025".
    static QString formatDate(const QDate& date);
    /// "hh:mm:ss" with the locale's time separator, hours 00 to 23.
    static QString formatTime(const QTime& time);
    /// Date, a blank and time, e.g. "03/03/2025 14:05:30".
    static QString formatDateTime(const QDateTime& dateTime);
    /// Reads a date typed in the short date pattern; an invalid QDate when it is not one.
    static QDate parseDate(const QString& text);
};

} // namespace phmap
