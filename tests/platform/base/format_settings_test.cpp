/*
 * Checks the Brazilian date patterns, separators and date parsing of FormatSettings. The date
 * pattern is fixed, while the decimal separator follows the default QLocale, so the first test
 * needs a default with a decimal comma to be in place already.
 */
#include "platform/base/format_settings.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

using namespace phmap;

TEST(FormatSettings, ptBrSeparatorsAndFixedDatePattern)
{
    EXPECT_EQ(FormatSettings::shortDatePattern(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(FormatSettings::decimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(FormatSettings::thousandSeparator(), QLatin1Char('.'));
    EXPECT_EQ(FormatSettings::formatDate(QDate(2025, 3, 3)), QStringLiteral("03/03/2025"));
    EXPECT_EQ(FormatSettings::formatDateTime(QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7))),
              QStringLiteral("03/03/2025 09:05:07"));
    EXPECT_EQ(FormatSettings::parseDate(QStringLiteral("31/12/2024")), QDate(2024, 12, 31));
    // The day is read first, so 31 lands in the month's place and the text gives an invalid date
    // instead of being swapped round.
    EXPECT_FALSE(FormatSettings::parseDate(QStringLiteral("12/31/2024")).isValid());
}

TEST(FormatSettings, datePatternHoldsWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default; putting it back at the end keeps
    // US separators out of later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatSettings::formatDate(QDate(2025, 3, 3)), QStringLiteral("03/03/2025"));
    EXPECT_EQ(FormatSettings::decimalSeparator(), QLatin1Char('.'));
    QLocale::setDefault(saved);
}
