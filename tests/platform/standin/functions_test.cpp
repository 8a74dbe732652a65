// Built-in functions and format models at their edges, with the values and errors the server
// documents for them (session set up: the decimal character is a comma, the group a full stop;
// the clock pinned in December 2026, which decides the century of two-digit years).
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

// Base of both suites here, which evaluate one SQL expression per case, without any table data,
// and compare its value as text or its error number. It stops the database's clock at a fixed
// moment, so that expressions that fill in or complete a date from the current one give the same
// answer on whatever day the tests run. Cases of kValues go through scalar(), those of
// kFunctionErrors through a SELECT built around them.
class PinnedClockFixture : public StandinFixture {
protected:
    void SetUp() override
    {
        // Called by hand because the override hides it, and before the clock is pinned for the
        // database at m_path.
        StandinFixture::SetUp();
        // Moving this date changes expected values. With 2026 as the current year, YY reads 99 as
        // 2099, while RR, in the first half of a century, reads 99 as 1999 and 15 as 2015. TO_DATE
        // of 10:30 alone takes its year and month from here and day 1, giving 01/12/2026 10:30.
        Database::pinClock(m_path, QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    }
};

// One expression and the text of its value.
struct ValueCase {
    const char* name;
    // An expression only, not a statement: scalar() takes it without SELECT or FROM.
    const char* expression;
    // Compared exactly, blanks included: TO_CHAR keeps a place for the sign, so 5.5 with '00' is "
    // 06", with a blank in front. Numbers come with a full stop, whereas TO_CHAR with D writes the
    // session's comma.
    const char* expected;  ///< "<null>" for NULL
};

class FunctionValueTest : public PinnedClockFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(FunctionValueTest, givesTheServersValue)
{
    // Both sides are decoded from UTF-8, which the cases with characters outside ASCII depend on.
    EXPECT_EQ(scalar(QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().expected));
}

// Takes a string literal holding day and time to the second, as the rounding cases turn on a
// single second: 11:59:59 stays on its day and 12:00:00 goes to the next.
#define DATE(text) "TO_DATE('" text "', 'DD/MM/YYYY HH24:MI:SS')"
// Shows the time as well, so that a TRUNC or ROUND that leaves some of it behind is noticed.
// Unlike its namesake in the everyday SQL tests, this is an expression and not a whole query.
#define SHOWN(expression) "TO_CHAR(" expression ", 'DD/MM/YYYY HH24:MI:SS')"

// 1.005 has no exact binary form and is stored slightly below, so rounding the double itself would
// give 1 instead of 1.01. A model overflows after rounding: 99.5 becomes 100, which '00' can't
// hold, so its three places, sign included, fill with #. In CORPORATE FLOOR, OR starts at 2, 5 and
// 14: the second from position 3 is 14, the second backwards from -3 is 2. The character F0 9F 98
// 80 takes two UTF-16 units in a QString but counts as one. Its literal is split before the
// letters a and B because a hex escape would swallow them as digits.
const ValueCase kValues[] = {
    // ROUND and TRUNC of numbers: halves go away from zero, negative places round to the left.
    {"roundToOnePlace", "ROUND(15.193, 1)", "15.2"},
    {"roundToTens", "ROUND(15.193, -1)", "20"},
    {"roundToHundreds", "ROUND(1234.5678, -2)", "1200"},
    {"roundHalfUp", "ROUND(2.5)", "3"},
    {"roundNegativeHalfAwayFromZero", "ROUND(-2.5)", "-3"},
    {"roundDecimalHalfThatBinaryMisses", "ROUND(1.005, 2)", "1.01"},
    {"roundWithNullPlacesIsNull", "ROUND(1.5, NULL)", "<null>"},
    {"truncToOnePlace", "TRUNC(15.79, 1)", "15.7"},
    {"truncToTens", "TRUNC(15.79, -1)", "10"},
    {"truncNegativeTowardsZero", "TRUNC(-15.79)", "-15"},
    // Place counts no int holds, and values whose scaling leaves the range of a double.
    {"roundPastEveryDigitKeepsTheValue", "ROUND(15.193, 1E28)", "15.193"},
    {"truncFarAboveTheValueIsZero", "TRUNC(15.193, -1E28)", "0"},
    {"roundOfTheLargestMagnitudesKeepsTheValue", "CASE WHEN ROUND(1E125, 100) = 1E125 THEN 'same' END", "same"},
    {"roundOfASubnormalValue", "CASE WHEN ROUND(1E-310, 2) = 0 THEN 'zero' END", "zero"},
    // ROUND and TRUNC of dates, with and without a format.
    {"truncDateDropsTheTime", SHOWN("TRUNC(" DATE("27/10/1992 18:45:00") ")"), "27/10/1992 00:00:00"},
    {"roundDateAtNoonGoesUp", SHOWN("ROUND(" DATE("27/10/1992 12:00:00") ")"), "28/10/1992 00:00:00"},
    {"roundDateBeforeNoonStays", SHOWN("ROUND(" DATE("27/10/1992 11:59:59") ")"), "27/10/1992 00:00:00"},
    {"roundToYearAfterJune", SHOWN("ROUND(" DATE("27/10/1992 00:00:00") ", 'YEAR')"), "01/01/1993 00:00:00"},
    {"truncToYear", SHOWN("TRUNC(" DATE("27/10/1992 10:00:00") ", 'YYYY')"), "01/01/1992 00:00:00"},
    {"roundToMonthFromThe16th", SHOWN("ROUND(" DATE("16/02/2024 00:00:00") ", 'MM')"), "01/03/2024 00:00:00"},
    {"roundToMonthOnThe15th", SHOWN("ROUND(" DATE("15/02/2024 23:00:00") ", 'MONTH')"), "01/02/2024 00:00:00"},
    {"truncToHour", SHOWN("TRUNC(" DATE("15/02/2024 23:59:59") ", 'HH24')"), "15/02/2024 23:00:00"},
    {"roundToHourAtHalfPast", SHOWN("ROUND(" DATE("15/02/2024 23:30:00") ", 'HH')"), "16/02/2024 00:00:00"},
    // TO_CHAR of numbers with the models the module uses, rounding at the last digit shown.
    {"twoDigitsRoundHalfUp", "TO_CHAR(5.5, '00')", " 06"},
    {"twoDigitsRoundDown", "TO_CHAR(4.49, '00')", " 04"},
    {"twoDigitsNegativeHalf", "TO_CHAR(-0.5, '00')", "-01"},
    {"twoDigitsOverflowAfterRounding", "TO_CHAR(99.5, '00')", "###"},
    {"fourDigitsRoundHalfUp", "TO_CHAR(12.5, '0000')", " 0013"},
    {"fourDigitsOverflow", "TO_CHAR(9999.5, '0000')", "#####"},
    {"hoursModelRoundsADecimalHalf", "TO_CHAR(26.305, 'FM999900D00')", "26,31"},
    {"hoursModelRoundsDown", "TO_CHAR(26.304, 'FM999900D00')", "26,30"},
    {"hoursModelNegative", "TO_CHAR(-1.005, 'FM999900D00')", "-01,01"},
    // S and MI; full stop and comma as written, D and G in the session's characters.
    {"leadingSignPlus", "TO_CHAR(12, 'S99')", "+12"},
    {"leadingSignMinusNextToTheDigits", "TO_CHAR(-5, 'S999')", "  -5"},
    {"trailingSign", "TO_CHAR(12, '99S')", "12+"},
    {"trailingMinus", "TO_CHAR(-12, '99MI')", "12-"},
    {"trailingMinusBlankWhenPositive", "TO_CHAR(12, '99MI')", "12 "},
    {"trailingMinusFillMode", "TO_CHAR(12, 'FM99MI')", "12"},
    {"literalCommaAndFullStop", "TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
    {"sessionGroupAndDecimal", "TO_CHAR(1234.5, '9G999D99')", " 1.234,50"},
    // SUBSTR, INSTR, LENGTH at edge positions and in characters.
    {"substrFromZeroIsFromOne", "SUBSTR('ABCDEFG', 0, 3)", "ABC"},
    {"substrFromTheEnd", "SUBSTR('ABCDEFG', -3, 2)", "EF"},
    {"substrPastTheEnd", "SUBSTR('ABCDEFG', 8)", "<null>"},
    {"substrBeforeTheStart", "SUBSTR('ABCDEFG', -8)", "<null>"},
    {"substrOfZeroLength", "SUBSTR('ABC', 2, 0)", "<null>"},
    {"substrOfNegativeLength", "SUBSTR('ABC', 2, -1)", "<null>"},
    {"substrTruncatesThePosition", "SUBSTR('ABC', 1.9)", "ABC"},
    {"substrOfEmptyIsNull", "SUBSTR('', 1)", "<null>"},
    {"substrNullPosition", "SUBSTR('ABC', NULL)", "<null>"},
    {"substrCountsCharactersBeyondBmp", "SUBSTR('\xF0\x9F\x98\x80" "ab', 2)", "ab"},
    {"instrFromAPositionNthOccurrence", "INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
    {"instrBackwardsNthOccurrence", "INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
    {"instrOverlappingOccurrences", "INSTR('AAA', 'AA', 1, 2)", "2"},
    {"instrFromZeroFindsNothing", "INSTR('ABC', 'B', 0)", "0"},
    {"instrFromPastTheEnd", "INSTR('ABC', 'C', 10)", "0"},
    {"instrOfEmptyIsNull", "INSTR('ABC', '')", "<null>"},
    {"instrInNull", "INSTR(NULL, 'A')", "<null>"},
    {"instrCountsCharactersBeyondBmp", "INSTR('\xF0\x9F\x98\x80" "B', 'B')", "2"},
    {"lengthOfEmptyIsNull", "LENGTH('')", "<null>"},
    {"lengthOfNull", "LENGTH(NULL)", "<null>"},
    {"lengthOfANumberIsOfItsText", "LENGTH(12.5)", "4"},
    {"lengthCountsCharactersBeyondBmp", "LENGTH('\xF0\x9F\x98\x80" "a\xC3\xA7')", "3"},
    {"lpadCountsCharacters", "LPAD('\xF0\x9F\x98\x80', 3, '*')", "**\xF0\x9F\x98\x80"},
    {"lpadRepeatsTheFill", "LPAD('x', 5, 'ab')", "ababx"},
    {"rpadCutsALongerText", "RPAD('abc', 2)", "ab"},
    {"padToZeroIsNull", "LPAD('x', 0)", "<null>"},
    // DECODE: NULL matches NULL wherever it stands among the searches.
    {"decodeNullSubjectSkipsNonNullSearches", "DECODE(NULL, 1, 'um', NULL, 'nulo', 'outro')", "nulo"},
    {"decodeNullSearchSkippedForAValue", "DECODE(1, NULL, 'nulo', 1, 'um', 'outro')", "um"},
    {"decodeFirstMatchWins", "DECODE(2, 2, 'primeiro', 2, 'segundo')", "primeiro"},
    // Two-digit years, strict four-digit years, FM and the defaults of fields left out.
    {"yyIsThisCentury", "TO_CHAR(TO_DATE('01/01/99', 'DD/MM/YY'), 'YYYY')", "2099"},
    {"rrPutsFiftyToNinetyNineLastCentury", "TO_CHAR(TO_DATE('01/01/99', 'DD/MM/RR'), 'YYYY')", "1999"},
    {"rrPutsZeroToFortyNineThisCentury", "TO_CHAR(TO_DATE('01/01/15', 'DD/MM/RR'), 'YYYY')", "2015"},
    {"yyyyTakesTheYearAsWritten", "TO_CHAR(TO_DATE('01/01/15', 'DD/MM/YYYY'), 'YYYY')", "0015"},
    {"fillModeDropsLeadingZeros", "TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'FMDD/MM/YYYY')", "5/3/2024"},
    {"fillModeToggles", "TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'FMDD/FMMM/YYYY')", "5/03/2024"},
    // A twelve-hour clock shows 12, not 0, for the first hour after midnight and after noon.
    {"twelveHourClockAtHalfPastMidnight", "TO_CHAR(" DATE("28/02/2024 00:30:00") ", 'HH12:MI AM')", "12:30 AM"},
    {"twelveHourClockAtNoon", "TO_CHAR(" DATE("28/02/2024 12:00:00") ", 'HH:MI PM')", "12:00 PM"},
    {"twelveHourClockInTheAfternoon", "TO_CHAR(" DATE("28/02/2024 13:05:00") ", 'HH12:MI AM')", "01:05 PM"},
    {"missingFieldsAreThisMonthsFirstDay", "TO_CHAR(TO_DATE('10:30', 'HH24:MI'), 'DD/MM/YYYY HH24:MI')", "01/12/2026 10:30"},
};

#undef DATE
#undef SHOWN

// Case names come from the rows, so each must be unique in kValues and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Functions, FunctionValueTest, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

// One expression that must raise an error when it is evaluated in a query.
struct FunctionErrorCase {
    const char* name;
    const char* expression;
    // The bare error number, without leading zeros, which C++ would take for octal.
    int code;
};

// Needs the pinned clock too: several cases start from SYSDATE, and their distance to the limits
// of the calendar should not change from day to day.
class FunctionErrorTest : public PinnedClockFixture, public ::testing::WithParamInterface<FunctionErrorCase> {};

TEST_P(FunctionErrorTest, failsWithTheServersError)
{
    QString message;
    // The expression becomes the only item of the select list. Its own text is not searched for
    // placeholders again, since arg() replaces markers in the template alone.
    const QString sql = QStringLiteral("SELECT %1 X FROM DUAL").arg(QString::fromUtf8(GetParam().expression));
    // The message is read only after the comparison has failed, by which time errorCode() has
    // filled it.
    EXPECT_EQ(errorCode(sql, {}, &message), GetParam().code) << message.toStdString();
}

// The same text fails differently by context: compared with a date, '31/02/24' is converted to a
// date and gives 1839, but subtracted from one it is converted to a number and gives 1722. Each
// field of a date has its own number: 1843 for month 13, 1847 for day 32, 1839 for a day that only
// this month lacks, and for hour 1849 or 1850 by the clock in the format. Dates end at 31/12/9999,
// so one day more is 1841; so is 1E7 days before 2000, some 27,000 years back.
const FunctionErrorCase kFunctionErrors[] = {
    {"dayNotInTheMonth", "TO_DATE('31/02/2024', 'DD/MM/YYYY')", 1839},
    {"monthOutOfRange", "TO_DATE('01/13/2024', 'DD/MM/YYYY')", 1843},
    {"unknownMonthName", "TO_DATE('01/XYZ/2024', 'DD/MON/YYYY')", 1843},
    {"dayOutOfRange", "TO_DATE('32/01/2024', 'DD/MM/YYYY')", 1847},
    {"hourOutOfRange", "TO_DATE('01/01/2024 24:00', 'DD/MM/YYYY HH24:MI')", 1850},
    {"twelveHourOutOfRange", "TO_DATE('01/01/2024 13', 'DD/MM/YYYY HH12')", 1849},
    {"minuteOutOfRange", "TO_DATE('01/01/2024 10:60', 'DD/MM/YYYY HH24:MI')", 1851},
    {"pictureEndsBeforeTheText", "TO_DATE('01/01/2024 10', 'DD/MM/YYYY')", 1830},
    {"letterWhereADigitBelongs", "TO_DATE('x1/01/2024', 'DD/MM/YYYY')", 1858},
    {"yearZero", "TO_DATE('01/01/0000', 'DD/MM/YYYY')", 1841},
    {"dateArithmeticPastTheLastYear", "TO_DATE('31/12/9999', 'DD/MM/YYYY') + 1", 1841},
    {"dateArithmeticBeforeTheFirstYear", "TO_DATE('01/01/2000', 'DD/MM/YYYY') - 1E7", 1841},
    {"dateArithmeticFarPastAnyDayCount", "TO_CHAR(SYSDATE + 1E45, 'DD/MM/YYYY')", 1841},
    {"dateArithmeticTruncatedPastTheRange", "TRUNC(SYSDATE - 1E125)", 1841},
    {"unknownDateFormat", "TO_DATE('01/01/2024', 'DD/KK/YYYY')", 1821},
    {"implicitConversionOfABadDate", "CASE WHEN SYSDATE > '31/02/24' THEN 1 END", 1839},
    {"dateMinusTextIsArithmetic", "SYSDATE - '31/02/24'", 1722},
    {"datePlusDate", "SYSDATE + SYSDATE", 975},
    {"numberMinusDate", "1 - SYSDATE", 932},
    {"instrOccurrenceZero", "INSTR('ABC', 'B', 1, 0)", 1428},
    {"instrWithFiveArguments", "INSTR('ABC', 'B', 1, 1, 1)", 939},
    {"textPositionThatIsNoNumber", "SUBSTR('ABC', 'x')", 1722},
    {"commaBeginningANumberModel", "TO_CHAR(1, ',99')", 1481},
};

// Shares the prefix Functions with the value cases; the class name keeps the two sets apart when
// filtering tests.
INSTANTIATE_TEST_SUITE_P(Functions, FunctionErrorTest, ::testing::ValuesIn(kFunctionErrors),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace phmap::standin::testing
