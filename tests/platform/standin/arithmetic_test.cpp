// NUMBER is decimal: + - * /, SUM and AVG give the server's exact answers where binary floating
// point misses them (0.1 + 0.2 is 0.30000000000000004 in a double), whole numbers past 64 bits go
// on growing, values keep the server's 38 to 40 digits in literals, functions, comparisons and
// across subqueries, and a zero divisor or a result past the server's range fails as it does.
// Equality with a literal is what tells an exact answer from a binary one: both print alike.
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

// One row of the kValues and kExact tables. The name becomes the tail of a GoogleTest test name,
// so it must be letters, digits or underscores and must not repeat within its table.
struct ArithmeticCase {
    const char* name;
    const char* expression;
    const char* expected;  ///< "<null>" for NULL
};

// Serves two tables, kValues and kExact, each with its own instantiation, so a change to its test
// body affects both.
class ArithmeticValueTest : public StandinFixture, public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(ArithmeticValueTest, givesTheServersValue)
{
    // The answer is compared as text, so its form counts too. A numeric result is expected with a
    // full stop (0.5), while one the SQL itself turns into text carries the session's comma, as
    // TO_CHAR(1/3) does.
    EXPECT_EQ(scalar(QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().expected));
}

// Works by joining adjacent string literals, so the argument must be a literal, not a variable. A
// comparison that comes out NULL also lands in ELSE and reads 'binary'. In a double 4.35 * 100 is
// 434.99999999999994, which is not 435.
#define EXACT(comparison) "CASE WHEN " comparison " THEN 'exact' ELSE 'binary' END"

// Rows without EXACT use operands whose binary error would show in the text itself. Doubles near
// 1E20 lie 16384 apart, so 1E20 + 0.5 - 1E20 would lose the half and give 0. 4294967296 is 2^32
// and its square 2^64, one past the largest unsigned 64-bit value. NULL / 0 must yield NULL before
// the divisor is tested. From noon on 28 February 2024 to 1 March is 1.5 days because the leap day
// lies between.
const ArithmeticCase kValues[] = {
    {"tenthsAdded", EXACT("0.1 + 0.2 = 0.3"), "exact"},
    {"tenthsSubtracted", EXACT("0.3 - 0.1 = 0.2"), "exact"},
    {"negativeTenths", EXACT("-0.1 - 0.2 = -0.3"), "exact"},
    {"multipliedByAWholeNumber", EXACT("1.1 * 3 = 3.3"), "exact"},
    {"centsToWholeCents", EXACT("4.35 * 100 = 435"), "exact"},
    {"tenthSquared", EXACT("0.1 * 0.1 = 0.01"), "exact"},
    {"dividedByATenth", EXACT("0.3 / 0.1 = 3"), "exact"},
    {"chainMixingPrecedences", EXACT("0.1 * 3 - 0.2 / 2 = 0.2"), "exact"},
    {"smallBesideLarge", "1E20 + 0.5 - 1E20", "0.5"},
    {"textOperandInTheSessionsDecimal", EXACT("'0,1' + 0.2 = 0.3"), "exact"},
    {"wholeDivisionIsNotTruncated", "-7 / 2", "-3.5"},
    {"wholeDivisionThatIsExact", "-8 / 2", "-4"},
    {"leadingDivisor", "1 / (4 / 2)", "0.5"},
    {"wholeSumPastSixtyFourBits", "9223372036854775807 + 1", "9223372036854775808"},
    {"wholeProductPastSixtyFourBits", "4294967296 * 4294967296", "18446744073709551616"},
    {"nullOperand", "1 + NULL * 2", "<null>"},
    {"nullAddedToAWholeNumber", "1 + NULL", "<null>"},
    {"nullSubtractedFromADecimal", "5.62 - NULL", "<null>"},
    {"decimalSubtractedFromNull", "NULL - 5.62", "<null>"},
    {"nullDividedByZeroIsNull", "NULL / 0", "<null>"},
    {"dateAndHourFraction", "TO_CHAR(TO_DATE('15/02/2024 23:30', 'DD/MM/YYYY HH24:MI') + 1/24, 'DD/MM/YYYY HH24:MI')",
     "16/02/2024 00:30"},
    {"daysBetweenDates", "TO_DATE('01/03/2024', 'DD/MM/YYYY') - TO_DATE('28/02/2024 12:00', 'DD/MM/YYYY HH24:MI')", "1.5"},
};

// The lambda replaces GoogleTest's numeric suffixes with the row's name, so a failure reads as
// tenthsAdded instead of an index that shifts when rows are inserted.
INSTANTIATE_TEST_SUITE_P(Arithmetic, ArithmeticValueTest, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArithmeticErrorCase {
    const char* name;
    const char* expression;
    // The digits of the ORA- code without its leading zero: 1476 stands for ORA-01476. Writing
    // 01476 here would be an octal literal with the value 830.
    int code;
};

class ArithmeticErrorTest : public StandinFixture, public ::testing::WithParamInterface<ArithmeticErrorCase> {};

TEST_P(ArithmeticErrorTest, failsWithTheServersError)
{
    QString message;
    // The expression is the one column of a full statement because errorCode() takes a whole
    // statement, unlike scalar() above, which is given the bare expression.
    const QString sql = QStringLiteral("SELECT %1 X FROM DUAL").arg(QString::fromUtf8(GetParam().expression));
    // errorCode() runs before the streamed text is built, so a mismatch prints the message of the
    // error that really came back.
    EXPECT_EQ(errorCode(sql, {}, &message), GetParam().code) << message.toStdString();
}

// The overflow rows approach the limit from three sides: 1E125 is still a valid NUMBER and fails
// once multiplied by 10, 1E126 fails as a literal, and POWER(10, 126) fails inside a function. Two
// divisors become zero during evaluation (0.25 - 0.25 and 0 / 2), so looking for a literal 0 would
// not be enough. LOG(1, 8) would divide by LN(1) = 0, yet must report the bad argument, 1428, and
// not the zero divisor, 1476.
const ArithmeticErrorCase kErrors[] = {
    {"wholeDivisorZero", "1 / 0", 1476},
    {"decimalDivisorZero", "0.5 / (0.25 - 0.25)", 1476},
    {"leadingDivisorZero", "1 / (0 / 2)", 1476},
    {"pastTheLargestNumber", "1E125 * 10", 1426},
    {"textThatIsNoNumber", "'x' + 1", 1722},
    {"literalPastTheLargestNumber", "1E126", 1426},
    {"powerPastTheLargestNumber", "POWER(10, 126)", 1426},
    {"squareRootOfANegative", "SQRT(-1)", 1428},
    {"logarithmOfZero", "LN(0)", 1428},
    {"logarithmToBaseOne", "LOG(1, 8)", 1428},
    {"negativeBaseToAFraction", "POWER(-8, 0.5)", 1428},
};

// Unlike EXACT, it is used for conditions expected to fail as well: 1/3*3 = 1 must read 'false'. A
// condition that is NULL reads 'false' too, so a 'false' row alone does not tell the two apart.
#define TRUTH(condition) "CASE WHEN " condition " THEN 'true' ELSE 'false' END"

// The server keeps twenty base-100 digits: 40 significant digits when the first stands at an odd
// power of ten (.333...), 39 at an even one (3.333...), rounded half away from zero. The session's
// decimal character is the comma.
const ArithmeticCase kExact[] = {
    {"literalOfTwentyNineDigits", "12345678901234567890123456789", "12345678901234567890123456789"},
    {"literalOfTwentyNineDigitsPlusOne", "12345678901234567890123456789 + 1", "12345678901234567890123456790"},
    {"thirtyEightNines", "99999999999999999999999999999999999999 - 0", "99999999999999999999999999999999999999"},
    {"aThirdKeepsFortyDigits", "TO_CHAR(1/3)", ",3333333333333333333333333333333333333333"},
    {"twoThirdsRoundUp", "TO_CHAR(2/3)", ",6666666666666666666666666666666666666667"},
    {"tenThirdsKeepThirtyNineDigits", "TO_CHAR(10/3)", "3,33333333333333333333333333333333333333"},
    {"aThirdTimesThreeIsNotOne", TRUTH("1/3*3 = 1"), "false"},
    {"aThirdTimesThreeIsBelowOne", TRUTH("1/3*3 < 1"), "true"},
    {"aThirdTimesThreeInFull", "TO_CHAR(1/3*3)", ",9999999999999999999999999999999999999999"},
    {"throughASubquery", "(SELECT TO_CHAR(X * 3) FROM (SELECT 1/3 X FROM DUAL))", ",9999999999999999999999999999999999999999"},
    {"throughAUnionColumn", "(SELECT TO_CHAR(MAX(X) - MIN(X)) FROM (SELECT 1/3 X FROM DUAL UNION ALL SELECT 1/3 FROM DUAL))", "0"},
    {"wideLiteralsCompared", TRUTH("12345678901234567890123456789 > 12345678901234567890123456788"), "true"},
    {"wideAgainstNarrow", TRUTH("-12345678901234567890123456789 < 1"), "true"},
    {"wideBetween", TRUTH("1/3 BETWEEN 0.3333333333333333333333333333333333333333 AND 0.3333333333333333333333333333333333333334"), "true"},
    {"modOfTenths", TRUTH("MOD(1, 0.3) = 0.1"), "true"},
    {"modTakesTheDividendsSign", "MOD(-7, 3)", "-1"},
    {"modOfANegativeDivisor", "MOD(7, -3)", "1"},
    {"modByZeroIsTheDividend", "MOD(5.5, 0)", "5.5"},
    {"modOfAWideNumber", "MOD(12345678901234567890123456789, 10)", "9"},
    {"roundHalfAwayFromZero", "ROUND(-2.5)", "-3"},
    {"roundAtTheHundredthOfADecimalTie", "ROUND(1.005, 2)", "1.01"},
    {"roundToTens", "ROUND(1250, -2)", "1300"},
    {"roundAWideNumber", "ROUND(2/3, 30)", "0.666666666666666666666666666667"},
    {"truncTowardZero", "TRUNC(-1.999, 2)", "-1.99"},
    {"truncAWideWholeNumber", "TRUNC(12345678901234567890123456789.9)", "12345678901234567890123456789"},
    {"floorOfANegativeFraction", "FLOOR(-0.5)", "-1"},
    {"ceilOfAFraction", "CEIL(4.0000000000000000000000001)", "5"},
    {"absOfAWideNumber", "ABS(-12345678901234567890123456789)", "12345678901234567890123456789"},
    {"powerPastSixtyFourBits", "POWER(2, 100)", "1267650600228229401496703205376"},
    {"powerOfAFraction", "POWER(0.1, 3)", "0.001"},
    {"negativePower", "POWER(2, -2)", "0.25"},
    {"squareRootOfTwo", "TO_CHAR(SQRT(2))", "1,41421356237309504880168872420969807857"},
    {"squareRootExact", "SQRT(6.25)", "2.5"},
    {"formattedWideNumber", "TO_CHAR(12345678901234567890.125, 'FM99999999999999999999D99')", "12345678901234567890,13"},
    {"textReadWithEveryDigit", "TO_NUMBER('12345678901234567890123456789,5') + 0", "12345678901234567890123456789.5"},
    {"concatenatedWideNumber", "'n=' || 12345678901234567890123456789", "n=12345678901234567890123456789"},
    {"sumOfWideNumbers", "(SELECT SUM(X) FROM (SELECT 1/3 X FROM DUAL UNION ALL SELECT 2/3 FROM DUAL))", "1"},
};

// A second instantiation of the suite needs a prefix other than Arithmetic, because the macro
// builds its identifiers from prefix and suite name. The thirds in kExact belong together: 1/3 is
// cut to forty 3s, so times three it is forty 9s, while 2/3 is rounded up to end in 7, so that 1/3
// + 2/3 sums to exactly 1.
INSTANTIATE_TEST_SUITE_P(Exact, ArithmeticValueTest, ::testing::ValuesIn(kExact),
                         [](const auto& info) { return std::string(info.param.name); });

// The prefix Arithmetic can be used again here because the suite is a different one.
INSTANTIATE_TEST_SUITE_P(Arithmetic, ArithmeticErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

struct AggregateCase {
    const char* name;
    // Each entry is SQL source pasted into a SELECT, not a bound value, so "NULL" is the keyword
    // and a negative number is written with its sign.
    QStringList values;      ///< the rows of X
    const char* expression;  ///< over those rows
    const char* expected;
};

/// SELECT expression FROM (the values as rows of X), first row.
class AggregateTest : public StandinFixture, public ::testing::WithParamInterface<AggregateCase> {};

TEST_P(AggregateTest, givesTheServersValue)
{
    QStringList rows;
    // Produces one single-row SELECT per value. An empty list would leave nothing between the
    // parentheses of the FROM clause below, so a case needs at least one value.
    for (const QString& v : GetParam().values)
        rows << QStringLiteral("SELECT %1 X FROM DUAL").arg(v);
    // UNION ALL is essential: plain UNION would merge the hundred equal rows of 0.1 into one and
    // the sum would be 0.1. Both markers are filled by one arg() call, so a percent sign inside
    // the expression cannot be taken for the second marker.
    const Result r = run(QStringLiteral("SELECT %1 V FROM (%2)")
                             .arg(QString::fromUtf8(GetParam().expression), rows.join(QStringLiteral(" UNION ALL "))));
    // ASSERT, not EXPECT, because the next line indexes the first row and must not run on an empty
    // result. The window case returns a hundred rows with the same value, so the first one is
    // enough.
    ASSERT_FALSE(r.rows.isEmpty());
    EXPECT_EQ(text(r.rows[0][0]), QString::fromUtf8(GetParam().expected));
}

// Must stay above kAggregates, which copies it: objects at namespace scope in one file are
// initialised in the order of their definitions. Added up in doubles, these hundred values give
// 9.99999999999998.
const QStringList kHundredTenths(100, QStringLiteral("0.1"));

// In wholeThenDecimal the running sum passes 9223372036854775807.5, which a double cannot hold,
// before the large part cancels and leaves 0.5. In nullsLeftOut the average is (4 + 2) / 2 = 3;
// counting the NULL rows as well would give 1.5. A SUM over NULLs alone is NULL, not 0.
const AggregateCase kAggregates[] = {
    {"sumOfAHundredTenths", kHundredTenths, EXACT("SUM(X) = 10"), "exact"},
    {"averageOfAHundredTenths", kHundredTenths, EXACT("AVG(X) = 0.1"), "exact"},
    {"windowSumOfAHundredTenths", kHundredTenths, EXACT("SUM(X) OVER () = 10"), "exact"},
    {"sumOfNegativeTenths", {"-0.1", "-0.2"}, EXACT("SUM(X) = -0.3"), "exact"},
    {"wholeSumPastSixtyFourBits", {"9223372036854775807", "1"}, "SUM(X)", "9223372036854775808"},
    {"wholeThenDecimal", {"9223372036854775807", "0.5", "-9223372036854775807"}, "SUM(X)", "0.5"},
    {"averageOfWholeNumbers", {"1", "2"}, "AVG(X)", "1.5"},
    {"nullsLeftOut", {"NULL", "4", "NULL", "2"}, "AVG(X)", "3"},
    {"onlyNulls", {"NULL", "NULL"}, "SUM(X)", "<null>"},
};

INSTANTIATE_TEST_SUITE_P(Arithmetic, AggregateTest, ::testing::ValuesIn(kAggregates),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace phmap::standin::testing
