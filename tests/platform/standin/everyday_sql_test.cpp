// Everyday SQL of the server beyond what the module's own statements use: top-N and paging
// (ROWNUM, OFFSET and FETCH FIRST), month and weekday arithmetic, DATE literals, EXTRACT, CAST,
// TRIM of one side, text, regular expression and mathematical functions, and the analytic
// functions that read other rows of the window. Values
// are the server's documented answers (many from its reference's own examples).
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

// Base of the suites here: it puts three rows into ZUNTA_MAT.CAMARA, and each test then sends SQL
// text and compares either the rows or the error number that comes back. The expected answers fix
// what those rows must hold: NUMERO_CAMARA 1, 2 and 3, with 1 and 2 sharing a DESCRICAO and 3
// having MATURAÇÃO. Changing that data therefore means changing the tables and the counts of the
// long-condition test as well. New cases belong in kRows or kErrors, which feed the two
// parameterized tests.
class EverydaySqlFixture : public StandinFixture {
protected:
    // GoogleTest runs this before every single case, on a fixture object made for that case alone.
    void SetUp() override
    {
        // The override hides the base version, so it has to be called by hand, and first, because
        // the insert builds on what it sets up.
        StandinFixture::SetUp();
        insertThreeChambers();
    }
};

// One query that must succeed, with its whole result as a single text.
struct RowsCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    // A complete statement in UTF-8. It may use the bind :n, which the test sets to 2.
    const char* statement;
    // NULL reads <null>, and a query without rows gives an empty text. A number column shows a
    // full stop (13.5) although the text the server makes of a number has the session's comma
    // (12,5), and a bare date column shows as 2024-02-29 00:00:00.
    const char* rows;  ///< columns joined by |, rows by ;
};

// WithParamInterface is added to the fixture instead of deriving from TestWithParam, which would
// bring in a second ::testing::Test base beside the fixture's own.
class EverydaySqlTest : public EverydaySqlFixture, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(EverydaySqlTest, givesTheServersRows)
{
    // The bind goes along with every statement, though only rownumBelowABind names it; rows() has
    // to accept a bind that the statement does not use. Row order counts in the comparison, so a
    // query returning several rows needs an ORDER BY that settles it.
    EXPECT_EQ(rows(QString::fromUtf8(GetParam().statement), {{QStringLiteral("n"), 2}}), QString::fromUtf8(GetParam().rows));
}

// Starts with a blank because it is glued to the literal before it: "SELECT 1" CAMARA gives SELECT
// 1 FROM ZUNTA_MAT.CAMARA.
#define CAMARA " FROM ZUNTA_MAT.CAMARA"
// The argument must be a string literal, since the pieces are joined by the compiler. The explicit
// format keeps the day independent of the session's date format.
#define DAY(text) "TO_DATE('" text "', 'DD/MM/YYYY')"
// Wraps a date expression into a whole query that shows the day only; a case that needs the time
// of day to be checked can't use it.
#define SHOWN(expression) "SELECT TO_CHAR(" expression ", 'DD/MM/YYYY') FROM DUAL"

// ROWNUM is given to a row as it passes, so with ROWNUM > 1 the first candidate is 1, fails, and
// the next is 1 again: no rows. Paging works by numbering inside: the ordered view gives 3, 2, 1,
// ROWNUM <= 2 keeps 3 and 2 as RN 1 and 2, and RN > 1 leaves 2. MONTHS_BETWEEN counts the odd days
// in 31sts: 1 January to 2 February is 1 + 1/31 = 1.03225806. ASCII('Ã') reads its UTF-8 bytes C3
// 83 as one number, 195 * 256 + 131 = 50051.
const RowsCase kRows[] = {
    // ROWNUM counts the rows that pass the rest of the WHERE.
    {"rownumTopN", "SELECT COUNT(*) FROM (SELECT 1" CAMARA " WHERE ROWNUM <= 2)", "2"},
    {"rownumBelowABind", "SELECT COUNT(*) FROM (SELECT 1" CAMARA " WHERE :n > ROWNUM)", "1"},
    {"rownumOfOne", "SELECT COUNT(*) FROM (SELECT 1" CAMARA " WHERE ROWNUM = 1)", "1"},
    {"rownumAboveOneNeverHolds", "SELECT COUNT(*) FROM (SELECT 1" CAMARA " WHERE ROWNUM > 1)", "0"},
    {"rownumAfterTheOtherConditions", "SELECT COUNT(*) FROM (SELECT 1" CAMARA " WHERE NUMERO_CAMARA > 1 AND ROWNUM < 10)", "2"},
    {"rownumNumbersTheRowsOfAnOrderedView",
     "SELECT ROWNUM, N FROM (SELECT NUMERO_CAMARA N" CAMARA " ORDER BY N DESC)", "1|3;2|2;3|1"},
    {"rownumPaging",
     "SELECT N FROM (SELECT A.*, ROWNUM RN FROM (SELECT NUMERO_CAMARA N" CAMARA " ORDER BY N DESC) A WHERE ROWNUM <= 2)"
     " WHERE RN > 1",
     "2"},
    // OFFSET and FETCH FIRST after the ORDER BY.
    {"fetchFirstRows", "SELECT NUMERO_CAMARA" CAMARA " ORDER BY 1 DESC FETCH FIRST 2 ROWS ONLY", "3;2"},
    {"fetchFirstRowOnly", "SELECT NUMERO_CAMARA" CAMARA " ORDER BY 1 FETCH FIRST ROW ONLY", "1"},
    {"offsetThenFetchNext", "SELECT NUMERO_CAMARA" CAMARA " ORDER BY 1 OFFSET 1 ROWS FETCH NEXT 1 ROW ONLY", "2"},
    {"offsetPastTheEnd", "SELECT NUMERO_CAMARA" CAMARA " ORDER BY 1 OFFSET 5 ROWS", ""},
    {"fetchCountIsTruncated", "SELECT NUMERO_CAMARA" CAMARA " ORDER BY 1 FETCH FIRST 1.9 ROWS ONLY", "1"},
    {"fetchNegativeIsNoRows", "SELECT NUMERO_CAMARA" CAMARA " ORDER BY 1 FETCH FIRST -1 ROWS ONLY", ""},
    {"fetchOfACompoundQuery", "SELECT 2 FROM DUAL UNION SELECT 1 FROM DUAL ORDER BY 1 FETCH FIRST 1 ROWS ONLY", "1"},
    {"fetchAfterRownum", "SELECT NUMERO_CAMARA" CAMARA " WHERE ROWNUM <= 3 ORDER BY 1 OFFSET 2 ROWS", "3"},
    // Months and weekdays.
    {"addMonthsKeepsTheDay", SHOWN("ADD_MONTHS(" DAY("15/01/2024") ", -1)"), "15/12/2023"},
    {"addMonthsToADayTheMonthLacks", SHOWN("ADD_MONTHS(" DAY("31/01/2024") ", 1)"), "29/02/2024"},
    {"addMonthsFromAMonthsLastDay", SHOWN("ADD_MONTHS(" DAY("30/04/2024") ", 1)"), "31/05/2024"},
    {"addMonthsDropsTheFraction", SHOWN("ADD_MONTHS(" DAY("15/01/2024") ", 1.9)"), "15/02/2024"},
    {"lastDayOfALeapFebruary", SHOWN("LAST_DAY(" DAY("15/02/2024") ")"), "29/02/2024"},
    {"monthsBetweenInMonthsOf31Days",
     "SELECT ROUND(MONTHS_BETWEEN(TO_DATE('02-02-1995', 'MM-DD-YYYY'), TO_DATE('01-01-1995', 'MM-DD-YYYY')), 8) FROM DUAL",
     "1.03225806"},
    {"monthsBetweenLastDaysIsWhole", "SELECT MONTHS_BETWEEN(" DAY("31/03/2024") ", " DAY("29/02/2024") ") FROM DUAL", "1"},
    {"monthsBetweenBackwards", "SELECT MONTHS_BETWEEN(" DAY("15/01/2024") ", " DAY("15/03/2024") ") FROM DUAL", "-2"},
    {"nextDayByName", SHOWN("NEXT_DAY(" DAY("15/10/2009") ", 'TUESDAY')"), "20/10/2009"},
    {"nextDayIsAfterTheSameWeekday", SHOWN("NEXT_DAY(" DAY("20/10/2009") ", 'tue')"), "27/10/2009"},
    // Text.
    {"initcap", "SELECT INITCAP('the soap') FROM DUAL", "The Soap"},
    {"initcapLowersTheRest", "SELECT INITCAP('sÃO pAULO-sp') FROM DUAL", "São Paulo-Sp"},
    {"translateReplacesAndRemoves", "SELECT TRANSLATE('SQL*Plus User''s Guide', ' */''', '___') FROM DUAL", "SQL_Plus_Users_Guide"},
    {"concatIgnoresNull", "SELECT CONCAT('a', NULL) || CONCAT(1, 2) FROM DUAL", "a12"},
    {"concatOfNullsIsNull", "SELECT CONCAT(NULL, NULL) FROM DUAL", "<null>"},
    {"chrAndAscii", "SELECT CHR(67) || CHR(65) || CHR(84) || ASCII('A') FROM DUAL", "CAT65"},
    {"asciiOfANationalLetterIsItsUtf8Code", "SELECT ASCII('Ã'), CHR(50051) FROM DUAL", "50051|Ã"},
    // Regular expressions.
    {"regexpLike", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('Steven', '^Ste(v|ph)en$')", "1"},
    {"regexpLikeIgnoringCase", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('STEVEN', '^ste', 'i')", "1"},
    {"regexpSubstr", "SELECT REGEXP_SUBSTR('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,') FROM DUAL", ", Redwood Shores,"},
    {"regexpSubstrOfAGroup", "SELECT REGEXP_SUBSTR('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4) FROM DUAL", "78"},
    {"regexpSubstrWithoutAMatch", "SELECT REGEXP_SUBSTR('abc', '[0-9]+') FROM DUAL", "<null>"},
    {"regexpReplace", "SELECT REGEXP_REPLACE('500   Oracle     Parkway', '( ){2,}', ' ') FROM DUAL", "500 Oracle Parkway"},
    {"regexpReplaceWithAGroup", "SELECT REGEXP_REPLACE('28/02/2024', '(..)/(..)/(....)', '\\3-\\2-\\1') FROM DUAL", "2024-02-28"},
    {"regexpReplaceTheSecondOnly", "SELECT REGEXP_REPLACE('a.b.c', '\\.', '-', 1, 2) FROM DUAL", "a.b-c"},
    {"regexpInstr", "SELECT REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6) FROM DUAL", "37"},
    {"regexpCount", "SELECT REGEXP_COUNT('123123123123', '123', 3, 'i') FROM DUAL", "3"},
    // Mathematics.
    {"power", "SELECT POWER(3, 2), POWER(2, -1), POWER(-2, 3) FROM DUAL", "9|0.5|-8"},
    {"squareRoot", "SELECT ROUND(SQRT(26), 8) FROM DUAL", "5.09901951"},
    {"exponential", "SELECT ROUND(EXP(4), 5) FROM DUAL", "54.59815"},
    {"naturalLogarithm", "SELECT ROUND(LN(95), 8) FROM DUAL", "4.55387689"},
    {"logarithmOfABase", "SELECT LOG(10, 100), LOG(2, 8) FROM DUAL", "2|3"},
    // Values of other rows of the window.
    {"lagWithADefault", "SELECT NUMERO_CAMARA, LAG(NUMERO_CAMARA, 1, 0) OVER (ORDER BY NUMERO_CAMARA)" CAMARA " ORDER BY 1",
     "1|0;2|1;3|2"},
    {"leadPastTheLastRowIsNull", "SELECT NUMERO_CAMARA, LEAD(NUMERO_CAMARA) OVER (ORDER BY NUMERO_CAMARA)" CAMARA " ORDER BY 1",
     "1|2;2|3;3|<null>"},
    {"leadByPartition",
     "SELECT NUMERO_CAMARA, LEAD(NUMERO_CAMARA, 1, -1) OVER (PARTITION BY DESCRICAO ORDER BY NUMERO_CAMARA)" CAMARA " ORDER BY 1",
     "1|2;2|-1;3|-1"},
    {"firstValue", "SELECT DISTINCT FIRST_VALUE(DESCRICAO) OVER (ORDER BY NUMERO_CAMARA DESC)" CAMARA, "MATURAÇÃO"},
    {"ntile", "SELECT NUMERO_CAMARA, NTILE(2) OVER (ORDER BY NUMERO_CAMARA)" CAMARA " ORDER BY 1", "1|1;2|1;3|2"},
    {"ntileOfAFractionTakesItsWholePart", "SELECT NUMERO_CAMARA, NTILE(2.9) OVER (ORDER BY NUMERO_CAMARA)" CAMARA " ORDER BY 1",
     "1|1;2|1;3|2"},
    {"ntileOfNullIsNull", "SELECT NUMERO_CAMARA, NTILE(NULL) OVER (ORDER BY NUMERO_CAMARA)" CAMARA " ORDER BY 1",
     "1|<null>;2|<null>;3|<null>"},
    // DATE literals, EXTRACT of a date's parts.
    {"dateLiteral", "SELECT DATE '2024-02-29' FROM DUAL", "2024-02-29 00:00:00"},
    {"dateLiteralInArithmetic", "SELECT COUNT(*) FROM DUAL WHERE DATE '2024-02-29' + 1 = DATE '2024-3-1'", "1"},
    {"extractTheParts", "SELECT EXTRACT(YEAR FROM DATE '2024-02-29'), EXTRACT(MONTH FROM DATE '2024-02-29'),"
                        " EXTRACT(DAY FROM " DAY("29/02/2024") ") FROM DUAL", "2024|2|29"},
    {"extractIsANumber", "SELECT EXTRACT(MONTH FROM DATE '2024-02-29') + 1 FROM DUAL", "3"},
    // TRIM of one character from either side or both.
    {"trimLeading", "SELECT TRIM(LEADING '0' FROM '00120') FROM DUAL", "120"},
    {"trimTrailing", "SELECT TRIM(TRAILING '0' FROM '00120') FROM DUAL", "0012"},
    {"trimBoth", "SELECT TRIM(BOTH '0' FROM '00120'), TRIM('x' FROM 'xxaxx') FROM DUAL", "12|a"},
    {"trimBlanksFromOneSide", "SELECT TRIM(LEADING FROM '  a  ') || '|' FROM DUAL", "a  |"},
    {"trimEverythingIsNull", "SELECT TRIM('x' FROM 'xxx') FROM DUAL", "<null>"},
    {"trimWithANullCharacterIsNull", "SELECT TRIM(NULL FROM 'abc') FROM DUAL", "<null>"},
    // CAST to the types of a column.
    {"castTextToNumber", "SELECT CAST('12,5' AS NUMBER) + 1 FROM DUAL", "13.5"},
    {"castRoundsToTheScale", "SELECT CAST(123.456 AS NUMBER(5,2)), CAST(2.5 AS INTEGER), CAST(-2.5 AS NUMBER(3)) FROM DUAL",
     "123.46|3|-3"},
    {"castNumberToText", "SELECT CAST(12.5 AS VARCHAR2(5)) || 'x' FROM DUAL", "12,5x"},
    {"castTextToDate", "SELECT TO_CHAR(CAST('29/02/24' AS DATE), 'DD/MM/YYYY') FROM DUAL", "29/02/2024"},
    {"castOfNull", "SELECT NVL(CAST(NULL AS NUMBER), 7) FROM DUAL", "7"},
    // Text that reads like a placeholder (%1) reaches the result as written.
    {"percentSignsStayAsWritten", "SELECT TRIM(LEADING '0' FROM '0%10%2'), CAST('a%1b' AS VARCHAR2(5)),"
                                  " CAST(LENGTH('%1%2') AS NUMBER(3,1)) FROM DUAL", "%10%2|a%1b|4"},
};

#undef CAMARA
#undef DAY
#undef SHOWN

// The lambda names each case after its row instead of its index, so a failure reads
// EverydaySql/EverydaySqlTest.givesTheServersRows/rownumTopN, and reordering the table renames
// nothing.
INSTANTIATE_TEST_SUITE_P(EverydaySql, EverydaySqlTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// One statement that must fail, with the number of the error it must raise.
struct ErrorCase {
    const char* name;
    const char* statement;
    // The number alone, without the server's prefix or leading zeros: in C++ a leading zero would
    // make the literal octal.
    int code;
};

// A class of its own, because a parameterized fixture has one parameter type and this table's rows
// end in a code, not a text.
class EverydaySqlErrorTest : public EverydaySqlFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(EverydaySqlErrorTest, failsWithTheServersCode)
{
    // Filled by errorCode() and printed only when the numbers differ, so that a failure shows
    // which error came instead.
    QString message;
    EXPECT_EQ(errorCode(QString::fromUtf8(GetParam().statement), {}, &message), GetParam().code) << message.toStdString();
}

// Neighbouring cases tell apart errors that are easily merged: a DATE literal in the wrong form is
// 1861, but one in the right form naming 30 February is 1839. NUMBER(3,1) leaves two digits before
// the decimal, so 1234.5 is 1438, while text that is no number at all is 1722. PERCENT in FETCH
// and ROWNUM under an OR are expected to be refused with 900; support for either means moving its
// row to kRows. ntileOfANegativeColumn is the one case that reads the chambers: its bucket count
// is -1 on the first row, not a constant.
const ErrorCase kErrors[] = {
    {"nextDayOfNoWeekday", "SELECT NEXT_DAY(SYSDATE, 'XYZ') FROM DUAL", 1846},
    {"squareRootOfANegative", "SELECT SQRT(-1) FROM DUAL", 1428},
    {"logarithmOfZero", "SELECT LN(0) FROM DUAL", 1428},
    {"logarithmInBaseOne", "SELECT LOG(1, 10) FROM DUAL", 1428},
    {"negativeToAFraction", "SELECT POWER(-8, 0.5) FROM DUAL", 1428},
    {"unmatchedParenthesisInAPattern", "SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('a', '(a')", 12725},
    {"lagWithoutOrder", "SELECT LAG(DUMMY) OVER () FROM DUAL", 30485},
    {"leadWithoutWindow", "SELECT LEAD(DUMMY) FROM DUAL", 30484},
    {"ntileOfNoBucket", "SELECT NTILE(0.5) OVER (ORDER BY DUMMY) FROM DUAL", 1428},
    {"ntileOfANegativeColumn", "SELECT NTILE(-NUMERO_CAMARA) OVER (ORDER BY NUMERO_CAMARA) FROM ZUNTA_MAT.CAMARA", 1428},
    {"fetchPercent", "SELECT DUMMY FROM DUAL FETCH FIRST 10 PERCENT ROWS ONLY", 900},
    {"rownumInAnOr", "SELECT DUMMY FROM DUAL WHERE ROWNUM < 2 OR DUMMY = 'X'", 900},
    {"fetchWithoutOnly", "SELECT DUMMY FROM DUAL FETCH FIRST 1 ROWS", 905},
    {"dateLiteralInAnotherForm", "SELECT DATE '29/02/2024' FROM DUAL", 1861},
    {"dateLiteralWithATime", "SELECT DATE '2024-02-29 10:00:00' FROM DUAL", 1861},
    {"dateLiteralOfNoDay", "SELECT DATE '2024-02-30' FROM DUAL", 1839},
    {"extractTheHourOfADate", "SELECT EXTRACT(HOUR FROM SYSDATE) FROM DUAL", 30076},
    {"extractFromANumber", "SELECT EXTRACT(YEAR FROM 2024) FROM DUAL", 30076},
    {"trimOfTwoCharacters", "SELECT TRIM('xy' FROM 'xxa') FROM DUAL", 30001},
    {"trimWithoutFrom", "SELECT TRIM(LEADING 'x' 'abc') FROM DUAL", 923},
    {"castPastThePrecision", "SELECT CAST(1234.5 AS NUMBER(3,1)) FROM DUAL", 1438},
    {"castTextPastItsLength", "SELECT CAST('abcdef' AS VARCHAR2(3)) FROM DUAL", 25137},
    {"castDateToNumber", "SELECT CAST(SYSDATE AS NUMBER) FROM DUAL", 932},
    {"castTextThatIsNoNumber", "SELECT CAST('x' AS NUMBER) FROM DUAL", 1722},
    {"castToNoType", "SELECT CAST(1 AS WIBBLE) FROM DUAL", 902},
    {"castToTextWithoutALength", "SELECT CAST(1 AS VARCHAR2) FROM DUAL", 906},
};

// The prefix may repeat that of the other table, as the suite's class name keeps the full test
// names apart.
INSTANTIATE_TEST_SUITE_P(EverydaySql, EverydaySqlErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// A condition of a few thousand terms, as a generated filter writes it, answers.
TEST_F(EverydaySqlFixture, aLongChainOfConditionsAnswers)
{
    // All the terms sit at one level without parentheses, so code that nests one call per OR would
    // go about 3000 calls deep here.
    QStringList terms;
    // The numbers run from 2 to 3001, which leaves chamber 1 out and takes in chambers 2 and 3.
    for (int i = 0; i < 3000; ++i)
        terms << QStringLiteral("NUMERO_CAMARA = %1").arg(i + 2);
    // Chambers 2 and 3 each match one term, hence a count of 2. Both match near the front of the
    // chain, while chamber 1 fails all 3000 terms.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ZUNTA_MAT.CAMARA WHERE ") + terms.join(QStringLiteral(" OR "))), QStringLiteral("2"));
    QStringList conjuncts;
    // The same numbers, now excluded. Chamber 1 passes only after every term has been found true,
    // so this chain is evaluated to its end.
    for (int i = 0; i < 3000; ++i)
        conjuncts << QStringLiteral("NUMERO_CAMARA <> %1").arg(i + 2);
    // Chambers 2 and 3 are each ruled out by one term, leaving chamber 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ZUNTA_MAT.CAMARA WHERE ") + conjuncts.join(QStringLiteral(" AND "))), QStringLiteral("1"));
}

} // namespace
} // namespace phmap::standin::testing
