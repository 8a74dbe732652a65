/*
 * Converts between Qt dates and the floating-point day number. Both directions count days from one
 * shared epoch and take the date and time of day as they stand, with no time zone step. An invalid
 * date becomes EmptyDateValue, which converts back to an invalid QDateTime.
 */
#include "platform/base/date_time.h"

#include <cmath>

namespace phmap {
namespace {

const QDate kEpoch = dateTimeEpoch();
constexpr qint64 kMsPerDay = 86'400'000;

} // namespace

DateTimeValue toDateTimeValue(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return EmptyDateValue;
    const qint64 days = kEpoch.daysTo(dateTime.date());
    const qint64 ms = dateTime.time().msecsSinceStartOfDay();
    // Negative days keep a positive time fraction: day -1 at 06:00 is -1.25, not -0.75.
    if (days >= 0)
        return double(days) + double(ms) / double(kMsPerDay);
    return double(days) - double(ms) / double(kMsPerDay);
}

DateTimeValue toDateTimeValue(const QDate& date)
{
    return date.isValid() ? double(kEpoch.daysTo(date)) : EmptyDateValue;
}

QDateTime fromDateTimeValue(DateTimeValue value)
{
    // NaN needs its own test because both comparisons are false for it. The bound keeps the cast
    // to qint64 below in range.
    if (std::isnan(value) || value == EmptyDateValue || std::fabs(value) > 1e9)
        return {};
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
    if (ms >= kMsPerDay) { // rounding reached the next midnight
        ms -= kMsPerDay;
        whole += value < 0 ? -1 : 1;
    }
    const QDate date = kEpoch.addDays(qint64(whole));
    if (!date.isValid())
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace phmap
