// Display formats under the pinned pt_BR locale (comma decimals, full-stop thousands).
#include "platform/report/display_format.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

using phmap::report::DisplayFormat;

namespace {

// Runs value and pattern pairs through DisplayFormat and compares the text with the expected
// string. Each FormatCase row becomes one DisplayFormats test, and the rows share nothing but
// constants. A separate test swaps the process-wide default locale, which number output follows,
// and puts it back because the table expects Brazilian separators.
struct FormatCase {
    const char* name;
    QVariant value;
    QString pattern;
    QString expected;
};

// gtest finds this overload through the argument's namespace and prints a failing case by name
// instead of as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }


class DisplayFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormats, shouldFormat)
{
    EXPECT_EQ(DisplayFormat::format(GetParam().value, GetParam().pattern), GetParam().expected);
}

// Negatives take the second section, which writes its own minus sign; zero takes the first and
// gives 0,00.
const QString ph = QStringLiteral("#,0.00;-#,0.00");

// 6.125 is exact in binary, so that case is a true tie: 6,13 and not 6,12. In hh:mm the mm after
// the hour means minutes, so the December value gives 07:45 and not 07:12.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFormats,
    ::testing::Values(
        FormatCase{"phTwoDecimals", 5.8, ph, QStringLiteral("5,80")},
        FormatCase{"phRoundsHalfUp", 6.125, ph, QStringLiteral("6,13")},
        FormatCase{"phGroupsThousands", 1234567.891, ph, QStringLiteral("1.234.567,89")},
        FormatCase{"phNegative", -0.5, ph, QStringLiteral("-0,50")},
        FormatCase{"phZero", 0.0, ph, QStringLiteral("0,00")},
        FormatCase{"phFromInteger", 7, ph, QStringLiteral("7,00")},
        FormatCase{"negativeWithoutSection", -12.0, QStringLiteral("0.0"), QStringLiteral("-12,0")},
        FormatCase{"zeroSection", 0.0, QStringLiteral("0;-0;nada"), QStringLiteral("nada")},
        FormatCase{"optionalDecimals", 2.5, QStringLiteral("0.##"), QStringLiteral("2,5")},
        FormatCase{"date", QDate(2025, 3, 3), QStringLiteral("dd/mm/yyyy"), QStringLiteral("03/03/2025")},
        FormatCase{"dateTimeWithMinutesAsNn", QDateTime(QDate(2025, 3, 3), QTime(14, 5, 9)),
                   QStringLiteral("dd/mm/yyyy hh:nn:ss"), QStringLiteral("03/03/2025 14:05:09")},
        FormatCase{"minutesAfterHour", QDateTime(QDate(2025, 12, 1), QTime(7, 45)), QStringLiteral("hh:mm"),
                   QStringLiteral("07:45")},
        FormatCase{"dateWithoutFormat", QDate(2025, 1, 9), QString(), QStringLiteral("09/01/2025")},
        FormatCase{"nullPrintsNothing", QVariant(), ph, QString()},
        FormatCase{"textUnchanged", QStringLiteral("Câmara 1"), QString(), QStringLiteral("Câmara 1")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayFormatLocale, aNumberWrittenAgainFollowsTheLocaleOfTheMoment)
{
    const QLocale saved;
    EXPECT_EQ(DisplayFormat::formatNumber(1234.5, ph), QStringLiteral("1.234,50"));
    // The checks around this swap are EXPECT, which carries on after a failure, so the restore
    // below is still reached.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(DisplayFormat::formatNumber(1234.5, ph), QStringLiteral("1,234.50"));
    QLocale::setDefault(saved);
    EXPECT_EQ(DisplayFormat::formatNumber(1234.5, ph), QStringLiteral("1.234,50"));
}

} // namespace
