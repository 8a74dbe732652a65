// NUMBER arithmetic is decimal: + - * /, SUM and AVG give the server's exact answers where binary
// floating point misses them (0.1 + 0.2 is 0.30000000000000004 in a double), whole numbers past
// 64 bits go on growing, and a zero divisor or a result past the server's range fails as it does.
// Equality with a literal is what tells an exact answer from a binary one: both print alike.
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

struct ArithmeticCase {
    const char* name;
    const char* expression;
    const char* expected;  ///< "<null>" for NULL
};

class ArithmeticValueTest : public StandinFixture, public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(ArithmeticValueTest, givesTheServersValue)
{
    EXPECT_EQ(scalar(QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().expected));
}

#define EXACT(comparison) "CASE WHEN " comparison " THEN 'exact' ELSE 'binary' END"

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

INSTANTIATE_TEST_SUITE_P(Arithmetic, ArithmeticValueTest, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArithmeticErrorCase {
    const char* name;
    const char* expression;
    int code;
};

class ArithmeticErrorTest : public StandinFixture, public ::testing::WithParamInterface<ArithmeticErrorCase> {};

TEST_P(ArithmeticErrorTest, failsWithTheServersError)
{
    QString message;
    const QString sql = QStringLiteral("SELECT %1 X FROM DUAL").arg(QString::fromUtf8(GetParam().expression));
    EXPECT_EQ(errorCode(sql, {}, &message), GetParam().code) << message.toStdString();
}

const ArithmeticErrorCase kErrors[] = {
    {"wholeDivisorZero", "1 / 0", 1476},
    {"decimalDivisorZero", "0.5 / (0.25 - 0.25)", 1476},
    {"leadingDivisorZero", "1 / (0 / 2)", 1476},
    {"pastTheLargestNumber", "1E125 * 10", 1426},
    {"textThatIsNoNumber", "'x' + 1", 1722},
};

INSTANTIATE_TEST_SUITE_P(Arithmetic, ArithmeticErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

struct AggregateCase {
    const char* name;
    QStringList values;      ///< the rows of X
    const char* expression;  ///< over those rows
    const char* expected;
};

/// SELECT expression FROM (the values as rows of X), first row.
class AggregateTest : public StandinFixture, public ::testing::WithParamInterface<AggregateCase> {};

TEST_P(AggregateTest, givesTheServersValue)
{
    QStringList rows;
    for (const QString& v : GetParam().values)
        rows << QStringLiteral("SELECT %1 X FROM DUAL").arg(v);
    const Result r = run(QStringLiteral("SELECT %1 V FROM (%2)")
                             .arg(QString::fromUtf8(GetParam().expression), rows.join(QStringLiteral(" UNION ALL "))));
    ASSERT_FALSE(r.rows.isEmpty());
    EXPECT_EQ(text(r.rows[0][0]), QString::fromUtf8(GetParam().expected));
}

const QStringList kHundredTenths(100, QStringLiteral("0.1"));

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
