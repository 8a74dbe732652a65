/*
 * Checks the conversion between QDateTime and a double that counts days from 30 December 1899,
 * with the time of day as the fraction, in both directions and at its edges.
 */
#include "platform/base/date_time.h"

#include <gtest/gtest.h>

using namespace phmap;

namespace {

struct Case {
    const char* name;
    QDateTime dateTime;
    double value;
};

class DateTimeValueTest : public ::testing::TestWithParam<Case> {};

TEST_P(DateTimeValueTest, convertsBothWaysExactly)
{
    const Case& c = GetParam();
    EXPECT_DOUBLE_EQ(toDateTimeValue(c.dateTime), c.value);
    EXPECT_EQ(fromDateTimeValue(c.value), c.dateTime);
}

// Before the epoch the fraction still counts forward from midnight: -1.25 is day -1 plus a quarter
// day, 29 December at 06:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeValueTest,
    ::testing::Values(
        Case{"epoch", QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        Case{"noonAfterEpoch", QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5},
        Case{"beforeEpochKeepsForwardFraction", QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        Case{"serverClockToTheSecond", QDateTime(QDate(2025, 3, 3), QTime(14, 5, 30)),
             45719.0 + (14 * 3600 + 5 * 60 + 30) / 86400.0},
        Case{"lastMillisecondOfDay", QDateTime(QDate(2025, 3, 3), QTime(23, 59, 59, 999)),
             45719.0 + 86399999.0 / 86400000.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTimeValue, emptyDateIsInvalidBothWays)
{
    EXPECT_EQ(toDateTimeValue(QDateTime()), EmptyDateValue);
    EXPECT_FALSE(fromDateTimeValue(EmptyDateValue).isValid());
    EXPECT_FALSE(fromDateTimeValue(std::nan("")).isValid());
}

TEST(DateTimeValue, roundingToNextMidnightMovesTheDay)
{
    // The value lies about 9 microseconds before midnight, so rounding to the millisecond must
    // carry into 4 March.
    EXPECT_EQ(fromDateTimeValue(45719.9999999999), QDateTime(QDate(2025, 3, 4), QTime(0, 0)));
}

} // namespace
