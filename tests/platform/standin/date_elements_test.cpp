// Date format elements past the day, month and year: weeks (ISO and the server's own), quarter,
// day of the year and of the week, Julian day, seconds of the day, day and month names in the
// element's case and in the language a call names, FX for an exact reading, and TRUNC and ROUND of
// dates by those units. Values are the server's documented answers; the clock is pinned in
// December 2026 (TO_DATE fills a missing month and year from it).
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

class DateElementsFixture : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        Database::pinClock(m_path, QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    }
};

struct DateCase {
    const char* name;
    const char* expression;
    const char* expected;
};

class DateElementTest : public DateElementsFixture, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateElementTest, givesTheServersText)
{
    EXPECT_EQ(scalar(QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().expected));
}

#define AT(text) "TO_DATE('" text "', 'DD/MM/YYYY HH24:MI:SS')"
#define SHOWN(expression) "TO_CHAR(" expression ", 'DD/MM/YYYY HH24:MI:SS')"
#define PORTUGUESE "'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE'''"

const DateCase kElements[] = {
    // ISO weeks start on Monday; week 1 holds the year's first Thursday, so early January can be
    // in the last week of the year before and late December in week 1 of the next.
    {"isoWeekOfNewYearInThePreviousYear", "TO_CHAR(" AT("01/01/2021 00:00:00") ", 'IW IYYY')", "53 2020"},
    {"isoWeekOfLateDecemberInTheNextYear", "TO_CHAR(" AT("30/12/2024 00:00:00") ", 'IW IYYY')", "01 2025"},
    // WW counts seven-day weeks from 1 January, W from the first of the month.
    {"weekOfYearFromTheFirstOfJanuary", "TO_CHAR(" AT("07/01/2024 00:00:00") ", 'WW') || TO_CHAR(" AT("08/01/2024 00:00:00") ", 'WW')", "0102"},
    {"lastWeekOfALeapYear", "TO_CHAR(" AT("31/12/2024 00:00:00") ", 'WW')", "53"},
    {"weekOfMonth", "TO_CHAR(" AT("07/02/2024 00:00:00") ", 'W') || TO_CHAR(" AT("08/02/2024 00:00:00") ", 'W') || TO_CHAR(" AT("29/02/2024 00:00:00") ", 'W')", "125"},
    {"dayOfYearPadded", "TO_CHAR(" AT("05/01/2024 00:00:00") ", 'DDD')", "005"},
    {"lastDayOfALeapYear", "TO_CHAR(" AT("31/12/2024 00:00:00") ", 'DDD')", "366"},
    {"quarter", "TO_CHAR(" AT("31/03/2024 00:00:00") ", 'Q') || TO_CHAR(" AT("01/10/2024 00:00:00") ", 'Q')", "14"},
    {"julianDay", "TO_CHAR(" AT("01/01/2000 00:00:00") ", 'J')", "2451545"},
    {"secondsOfTheDay", "TO_CHAR(" AT("28/02/2024 13:05:09") ", 'SSSSS')", "47109"},
    {"secondsOfTheDayPadded", "TO_CHAR(" AT("28/02/2024 00:00:05") ", 'SSSSS')", "00005"},
    // D counts from Sunday.
    {"dayOfWeekFromSunday", "TO_CHAR(" AT("25/02/2024 00:00:00") ", 'D') || TO_CHAR(" AT("28/02/2024 00:00:00") ", 'D')", "14"},
    // Names take the case of the element and are padded to the longest name unless FM.
    {"dayNamePadded", "TO_CHAR(" AT("25/02/2024 00:00:00") ", 'DAY') || '|'", "SUNDAY   |"},
    {"dayNameCapitalised", "TO_CHAR(" AT("25/02/2024 00:00:00") ", 'Day') || '|'", "Sunday   |"},
    {"dayNameInFillMode", "TO_CHAR(" AT("25/02/2024 00:00:00") ", 'FMday') || '|'", "sunday|"},
    {"dayAbbreviations", "TO_CHAR(" AT("28/02/2024 00:00:00") ", 'DY Dy dy')", "WED Wed wed"},
    {"monthNamePadded", "TO_CHAR(" AT("28/02/2024 00:00:00") ", 'MONTH') || '|'", "FEBRUARY |"},
    {"monthNameWithFillMode", "TO_CHAR(" AT("28/02/2024 00:00:00") ", 'FMMonth YYYY')", "February 2024"},
    {"monthAbbreviationsInCase", "TO_CHAR(" AT("28/02/2024 00:00:00") ", 'MON Mon mon')", "FEB Feb feb"},
    // The third argument names the language of the names.
    {"brazilianPortugueseNames", "TO_CHAR(" AT("03/03/2024 00:00:00") ", 'FMDay, DD \"de\" Month \"de\" YYYY', " PORTUGUESE ")",
     "Domingo, 3 de Março de 2024"},
    {"brazilianPortugueseAbbreviations", "TO_CHAR(" AT("02/03/2024 00:00:00") ", 'DY MON', 'NLS_DATE_LANGUAGE=PORTUGUESE')", "SÁB MAR"},
    {"americanByName", "TO_CHAR(" AT("02/03/2024 00:00:00") ", 'DY MON', 'nls_date_language = American')", "SAT MAR"},
    // TO_DATE reads the elements that name a day.
    {"readDayOfYear", SHOWN("TO_DATE('2024 060', 'YYYY DDD')"), "29/02/2024 00:00:00"},
    {"readJulianDay", SHOWN("TO_DATE('2451545', 'J')"), "01/01/2000 00:00:00"},
    {"readSecondsOfTheDay", SHOWN("TO_DATE('47109', 'SSSSS')"), "01/12/2026 13:05:09"},
    {"readMonthName", SHOWN("TO_DATE('february 2024', 'Month YYYY')"), "01/02/2024 00:00:00"},
    {"readMonthNameForAnAbbreviation", SHOWN("TO_DATE('05-SEPTEMBER-2024', 'DD-MON-YYYY')"), "05/09/2024 00:00:00"},
    {"readDayNameAndIgnoreIt", SHOWN("TO_DATE('Friday 05/01/2024', 'DAY DD/MM/YYYY')"), "05/01/2024 00:00:00"},
    // FX: numbers in full and punctuation as written; FM beside it lets leading zeros go.
    {"exactFormMatched", SHOWN("TO_DATE('05/01/2024', 'FXDD/MM/YYYY')"), "05/01/2024 00:00:00"},
    {"exactFormWithFillMode", SHOWN("TO_DATE('5/1/2024', 'FXFMDD/MM/YYYY')"), "05/01/2024 00:00:00"},
    {"withoutExactFormShortNumbersPass", SHOWN("TO_DATE('5-1-2024', 'DD/MM/YYYY')"), "05/01/2024 00:00:00"},
    // TRUNC and ROUND by week, quarter, century and ISO year.
    {"truncToTheIsoWeeksMonday", SHOWN("TRUNC(" AT("03/03/2024 23:00:00") ", 'IW')"), "26/02/2024 00:00:00"},
    {"roundToIsoWeekFromThursdayNoon", SHOWN("ROUND(" AT("29/02/2024 12:00:00") ", 'IW')"), "04/03/2024 00:00:00"},
    {"roundToIsoWeekBeforeThursdayNoon", SHOWN("ROUND(" AT("29/02/2024 11:59:59") ", 'IW')"), "26/02/2024 00:00:00"},
    {"truncToTheWeekdayOfTheFirstOfJanuary", SHOWN("TRUNC(" AT("28/02/2024 10:00:00") ", 'WW')"), "26/02/2024 00:00:00"},
    {"truncToTheWeekOfTheMonth", SHOWN("TRUNC(" AT("28/02/2024 10:00:00") ", 'W')"), "22/02/2024 00:00:00"},
    {"truncToSunday", SHOWN("TRUNC(" AT("28/02/2024 10:00:00") ", 'DAY')"), "25/02/2024 00:00:00"},
    {"truncToQuarter", SHOWN("TRUNC(" AT("28/02/2024 10:00:00") ", 'Q')"), "01/01/2024 00:00:00"},
    {"roundToQuarterFromTheSixteenthOfItsSecondMonth", SHOWN("ROUND(" AT("16/05/2024 00:00:00") ", 'Q')"), "01/07/2024 00:00:00"},
    {"roundToQuarterOnTheFifteenth", SHOWN("ROUND(" AT("15/05/2024 23:59:59") ", 'Q')"), "01/04/2024 00:00:00"},
    {"truncToCentury", SHOWN("TRUNC(" AT("15/06/2024 00:00:00") ", 'CC')"), "01/01/2001 00:00:00"},
    {"roundToCenturyFromYearFiftyOne", SHOWN("ROUND(" AT("01/01/2051 00:00:00") ", 'CC')"), "01/01/2101 00:00:00"},
    {"truncToIsoYear", SHOWN("TRUNC(" AT("01/01/2021 00:00:00") ", 'IYYY')"), "30/12/2019 00:00:00"},
};

INSTANTIATE_TEST_SUITE_P(DateElements, DateElementTest, ::testing::ValuesIn(kElements),
                         [](const auto& info) { return std::string(info.param.name); });

struct DateErrorCase {
    const char* name;
    const char* expression;
    int code;
};

class DateElementErrorTest : public DateElementsFixture, public ::testing::WithParamInterface<DateErrorCase> {};

TEST_P(DateElementErrorTest, failsWithTheServersError)
{
    QString message;
    const QString sql = QStringLiteral("SELECT %1 X FROM DUAL").arg(QString::fromUtf8(GetParam().expression));
    EXPECT_EQ(errorCode(sql, {}, &message), GetParam().code) << message.toStdString();
}

const DateErrorCase kErrors[] = {
    {"exactFormShortNumber", "TO_DATE('5/01/2024', 'FXDD/MM/YYYY')", 1862},
    {"exactFormOtherPunctuation", "TO_DATE('05-01-2024', 'FXDD/MM/YYYY')", 1861},
    {"exactFormTextTooShort", "TO_DATE('05/01', 'FXDD/MM/YYYY')", 1840},
    {"weekInAnInputFormat", "TO_DATE('1 2024', 'IW YYYY')", 1820},
    {"quarterInAnInputFormat", "TO_DATE('1 2024', 'Q YYYY')", 1820},
    {"dayOfYearPastAShortYear", "TO_DATE('2026 366', 'YYYY DDD')", 1848},
    {"julianDayZero", "TO_DATE('0', 'J')", 1854},
    {"secondsPastTheDay", "TO_DATE('86400', 'SSSSS')", 1853},
    {"noDayName", "TO_DATE('Xyz 05/01/2024', 'DY DD/MM/YYYY')", 1846},
    {"unknownDateLanguage", "TO_CHAR(SYSDATE, 'DAY', 'NLS_DATE_LANGUAGE = KLINGON')", 12702},
    {"noNlsParameter", "TO_CHAR(SYSDATE, 'DAY', 'NLS_SORT = BINARY')", 12702},
    {"unknownUnitToRoundBy", "ROUND(SYSDATE, 'XX')", 1821},
    {"roundPastTheLastYear", "ROUND(" AT("31/12/9999 00:00:00") ", 'YYYY')", 1841},
};

INSTANTIATE_TEST_SUITE_P(DateElements, DateElementErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace phmap::standin::testing
