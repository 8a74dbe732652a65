#pragma once
// The date-time value the host and the database layer exchange: a floating-point number of days
// whose integer part counts days from 30 December 1899 and whose fraction is the time of day.
// For days before the epoch the fraction still counts forward from midnight: -1.25 is
// 29 December 1899, 06:00. Conversions are exact to the millisecond.
#include <QDateTime>

namespace phmap {

using DateTimeValue = double;

/// The value that stands for "no date" in date editors.
inline constexpr DateTimeValue EmptyDateValue = -700000.0;

/// Day 0 of the date-time value, 30 December 1899; day numbers count from it.
inline QDate dateTimeEpoch()
{
    return QDate(1899, 12, 30);
}

/// Local date-time to a date-time value. An invalid QDateTime gives EmptyDateValue.
DateTimeValue toDateTimeValue(const QDateTime& dateTime);
DateTimeValue toDateTimeValue(const QDate& date);

/// Date-time value to a local QDateTime, rounded to the millisecond. EmptyDateValue, NaN and
/// values outside QDate's range give an invalid QDateTime.
QDateTime fromDateTimeValue(DateTimeValue value);

} // namespace phmap
