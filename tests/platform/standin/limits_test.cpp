// Statements that nest deeply or run into a limit: the server answers them or fails with its own
// error for the limit, never with an internal error and never by taking the process down.
#include "tests/platform/standin/standin_fixture.h"

#include <functional>

namespace phmap::standin::testing {
namespace {

// Text is read as UTF-8 and joined with no separator, so a caller puts any space inside the piece.
// "1" followed by repeated(" + 1", 499) is a sum of 500 ones.
QString repeated(const char* text, int times) { return QString::fromUtf8(text).repeated(times); }

/// `open` n times, the core, then `close` n times.
QString nested(const QString& open, const QString& core, const QString& close, int n)
{
    // Both ends use the same n, so every level that opens also closes: nested("NVL(", "NULL", ",
    // 1)", 2) gives NVL(NVL(NULL, 1), 1). The core sits at the innermost level, and where it is
    // itself a subquery or call it adds one level to n.
    return open.repeated(n) + core + close.repeated(n);
}

// One statement that must be answered in spite of its depth or length, and the answer that shows
// it was evaluated correctly.
struct DeepCase {
    const char* name;
    // A function rather than a finished string: the table holds only the recipe, and the long text
    // is built when the case's test runs.
    std::function<QString()> statement;
    // Compared as text whatever the column's type, so 500 is written "500" and a NULL is written
    // "<null>".
    const char* expected;  ///< the one value of the one row
};

class DeepStatementTest : public StandinFixture, public ::testing::WithParamInterface<DeepCase> {};

// Runs once for each row of kDeep, with a fixture object of its own each time.
TEST_P(DeepStatementTest, isAnswered)
{
    const Result r = run(GetParam().statement());
    // An ASSERT, not an EXPECT: it leaves the test when there is no row, before the next line
    // indexes the first one.
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(text(r.rows[0][0]), QString::fromUtf8(GetParam().expected));
}

// The expected values depend on the repeat counts, so change them together. In
// alternatingPrecedences each level turns x into 1 + 2x: starting from 1, 50 levels give 2^51 - 1.
// In rightNestedSums the 101 ones cancel in pairs down to 1, and 0 - 1 is -1; an even count would
// give 0. In rightNestedProducts each level turns x into 2 / (2x), so the value swaps between 2
// and 0.5 and is back at 2 after 20. The space in "- " keeps two signs from forming a "--"
// comment.
const DeepCase kDeep[] = {
    {"parentheses", [] { return "SELECT " + nested("(", "7", ")", 300) + " X FROM DUAL"; }, "7"},
    {"addedTerms", [] { return "SELECT 1" + repeated(" + 1", 499) + " X FROM DUAL"; }, "500"},
    {"parenthesisedSums", [] { return "SELECT " + nested("(", "0", " + 1)", 100) + " X FROM DUAL"; }, "100"},
    {"rightNestedSums", [] { return "SELECT 0" + repeated(" - (1", 101) + repeated(")", 101) + " X FROM DUAL"; }, "-1"},
    {"rightNestedProducts", [] { return "SELECT 2" + repeated(" / (2 * (2", 20) + repeated("))", 20) + " X FROM DUAL"; }, "2"},
    {"alternatingPrecedences", [] { return "SELECT " + nested("1 + 2 * (", "1", ")", 50) + " X FROM DUAL"; }, "2251799813685247"},
    {"decimalTermsPastOneCall", [] { return "SELECT 0" + repeated(" + 0.1 * 3", 300) + " X FROM DUAL"; }, "90"},
    {"signs", [] { return "SELECT " + repeated("- ", 101) + "4 X FROM DUAL"; }, "-4"},
    {"divisions", [] { return "SELECT 1099511627776" + repeated(" / 2", 40) + " X FROM DUAL"; }, "1"},
    {"nvlNestedLeft", [] { return "SELECT " + nested("NVL(", "NULL", ", 1)", 100) + " X FROM DUAL"; }, "1"},
    {"nvlNestedRight", [] { return "SELECT " + nested("NVL(NULL, ", "'fim'", ")", 100) + " X FROM DUAL"; }, "fim"},
    {"coalesceOfManyOperands", [] { return "SELECT COALESCE(" + repeated("NULL, ", 250) + "3) X FROM DUAL"; }, "3"},
    {"oddNumberOfNots", [] { return "SELECT CASE WHEN " + repeated("NOT ", 61) + "1 = 1 THEN 'v' ELSE 'f' END X FROM DUAL"; }, "f"},
    {"evenNumberOfNots", [] { return "SELECT CASE WHEN " + nested("NOT (", "1 = 1", ")", 60) + " THEN 'v' ELSE 'f' END X FROM DUAL"; }, "v"},
    // A CASE or DECODE in the ELSE of another, as generated classifications write them.
    {"caseNestedInElse", [] { return "SELECT " + nested("CASE WHEN 1 = 2 THEN 'n' ELSE ", "'s'", " END", 60) + " X FROM DUAL"; }, "s"},
    {"decodeNestedInItsDefault", [] { return "SELECT " + nested("DECODE(DUMMY, 'Y', 0, ", "8", ")", 60) + " X FROM DUAL"; }, "8"},
    {"caseAndDecodeNestedInTurn",
     [] { return "SELECT " + nested("CASE WHEN 1 = 2 THEN 0 ELSE DECODE(1, 2, 0, ", "9", ") END", 30) + " X FROM DUAL"; }, "9"},
    // ... and in a THEN, a condition, a simple CASE's operand, a DECODE's subject or result.
    {"caseNestedInThen", [] { return "SELECT " + nested("CASE WHEN 1 = 1 THEN ", "'s'", " END", 60) + " X FROM DUAL"; }, "s"},
    {"caseNestedInWhen", [] { return "SELECT " + nested("CASE WHEN ", "1", " = 1 THEN 1 END", 60) + " X FROM DUAL"; }, "1"},
    {"simpleCaseNestedInThen", [] { return "SELECT " + nested("CASE DUMMY WHEN 'X' THEN ", "'s'", " ELSE 'n' END", 60) + " X FROM DUAL"; }, "s"},
    {"simpleCaseNestedInThenWithNoneTaken",
     [] { return "SELECT " + nested("CASE DUMMY WHEN 'X' THEN ", "CASE DUMMY WHEN 'Y' THEN 's' END", " ELSE 'n' END", 60) + " X FROM DUAL"; }, "<null>"},
    {"caseNestedInItsOperand", [] { return "SELECT " + nested("CASE ", "2", " WHEN 2 THEN 2 END", 60) + " X FROM DUAL"; }, "2"},
    {"decodeNestedInItsSubject", [] { return "SELECT " + nested("DECODE(", "1", ", 1, 1, 0)", 60) + " X FROM DUAL"; }, "1"},
    {"decodeNestedInAResult", [] { return "SELECT " + nested("DECODE(DUMMY, 'X', ", "'r'", ", 'n')", 60) + " X FROM DUAL"; }, "r"},
    // The inner conditions are tested only where the outer one holds (here they would divide by 0).
    {"caseNestedInThenOnlyWhereTheOuterHolds",
     [] {
         // DUAL's DUMMY is 'X', so the outer condition is false and LENGTH(DUMMY) - 1 is 0.
         // Testing even one of the 30 inner conditions would divide by zero, so getting 'ok' shows
         // that none of them was evaluated.
         return "SELECT CASE WHEN DUMMY = 'Y' THEN " + nested("CASE WHEN 1 / (LENGTH(DUMMY) - 1) = 1 THEN ", "'s'", " END", 30)
                + " ELSE 'ok' END X FROM DUAL";
     },
     "ok"},
    {"caseNestedInThenHundredsDeep", [] { return "SELECT " + nested("CASE WHEN 1 = 1 THEN ", "'s'", " END", 300) + " X FROM DUAL"; }, "s"},
    {"caseInThenAndDecodeInTurn",
     [] { return "SELECT " + nested("CASE WHEN 1 = 1 THEN DECODE(1, 1, ", "7", ", 0) END", 30) + " X FROM DUAL"; }, "7"},
    // ... and in a later WHEN condition, tested only after the WHENs before it fail.
    {"caseNestedInASecondWhen", [] { return "SELECT " + nested("CASE WHEN 1 = 2 THEN 0 WHEN ", "1", " = 1 THEN 1 END", 60) + " X FROM DUAL"; }, "1"},
    {"caseNestedInASecondWhenWithAnElse",
     [] { return "SELECT " + nested("CASE WHEN DUMMY = 'Y' THEN 'y' WHEN ", "'s'", " = 's' THEN 's' ELSE 'n' END", 60) + " X FROM DUAL"; }, "s"},
    {"caseNestedInAThirdWhenWhereAnEarlierHolds",
     [] {
         // The second WHEN holds at every level, so the outermost CASE gives 'x' without needing
         // the third. If the third condition were allowed to win, the innermost 's' = 's' would
         // hold and carry 's' all the way up instead.
         return "SELECT " + nested("CASE WHEN 1 = 2 THEN 'a' WHEN DUMMY = 'X' THEN 'x' WHEN ", "'s'", " = 's' THEN 's' END", 60)
                + " X FROM DUAL";
     },
     "x"},
    {"caseNestedInASecondWhenOnlyWhereTheFirstFails",
     [] {
         // The first WHEN already holds. The second condition has 1 / 0 at its core, 30 levels
         // down, so the statement succeeds only if that whole nest is skipped.
         return "SELECT CASE WHEN DUMMY = 'X' THEN 'ok' WHEN "
                + nested("CASE WHEN 1 = 2 THEN 0 WHEN ", "1 / (LENGTH(DUMMY) - 1)", " = 1 THEN 1 END", 30) + " = 1 THEN 'n' END X FROM DUAL";
     },
     "ok"},
    {"caseNestedInASecondWhenComparedWithWhatCouldFail",
     [] {
         // Here the nest itself is harmless and comes to 1; the division by zero is on the other
         // side of the comparison. Both operands of a later condition have to wait for the WHENs
         // before it, not just the nested one.
         return "SELECT CASE WHEN DUMMY = 'X' THEN 'ok' WHEN " + nested("CASE WHEN 1 = 2 THEN 0 WHEN ", "1", " = 1 THEN 1 END", 30)
                + " = 1 / (LENGTH(DUMMY) - 1) THEN 'n' END X FROM DUAL";
     },
     "ok"},
    {"simpleCaseWithADeepOperandNestedInThen",
     [] { return "SELECT " + nested("CASE " + nested("NVL(", "DUMMY", ", 'a')", 12) + " WHEN 'X' THEN ", "'s'", " ELSE 'n' END", 60) + " X FROM DUAL"; },
     "s"},
    {"simpleCaseWithADeepOperandMatchingNone",
     [] { return "SELECT " + nested("CASE " + nested("NVL(", "DUMMY", ", 'a')", 12) + " WHEN 'Y' THEN ", "'s'", " ELSE 'n' END", 60) + " X FROM DUAL"; },
     "n"},
    {"decodeWithADeepSubjectNestedInAResult",
     [] { return "SELECT " + nested("DECODE(" + nested("NVL(", "DUMMY", ", 'a')", 12) + ", 'X', ", "'r'", ", 'n')", 60) + " X FROM DUAL"; },
     "r"},
    {"decodeNestedInASecondSearch", [] { return "SELECT " + nested("DECODE(1, 2, 0, ", "1", ", 1)", 60) + " X FROM DUAL"; }, "1"},
    {"decodeNestedInASecondSearchWhereTheFirstMatchesNull",
     [] { return "SELECT " + nested("DECODE(NULL, NULL, 'a', ", "'b'", ", 'b')", 1) + " X FROM DUAL"; }, "a"},
    {"decodeNestedInASecondSearchOnlyWhereTheFirstFails",
     [] {
         // DUMMY matches the first search value, 'X', so the second search value, a nest of
         // DECODEs around 1 / 0, must not be computed.
         return "SELECT DECODE(DUMMY, 'X', 'ok', " + nested("DECODE(1, 2, 0, ", "1 / (LENGTH(DUMMY) - 1)", ", 1)", 30) + ", 'n') X FROM DUAL";
     },
     "ok"},
    {"caseAndDecodeNestedInLaterConditionsInTurn",
     [] { return "SELECT " + nested("CASE WHEN 1 = 2 THEN 0 WHEN DECODE(1, 2, 0, ", "1", ", 1) = 1 THEN 1 END", 40) + " X FROM DUAL"; }, "1"},
    // A searched CASE in the ELSE of a simple one keeps its own conditions.
    {"searchedCaseInTheElseOfASimpleOne", [] { return QStringLiteral("SELECT CASE 5 WHEN 2 THEN 'a' ELSE CASE WHEN 1 = 1 THEN 'b' END END X FROM DUAL"); }, "b"},
    {"andChain", [] { return "SELECT CASE WHEN 1 = 1" + repeated(" AND 1 = 1", 300) + " THEN 'v' END X FROM DUAL"; }, "v"},
    {"concatenatedParts", [] { return "SELECT LENGTH('a'" + repeated(" || 'a'", 299) + ") X FROM DUAL"; }, "300"},
    {"nestedFromSubqueries",
     [] { return nested("SELECT X FROM (", "SELECT 5 X FROM DUAL", ")", 60); }, "5"},
    // Each block a rewrite takes is translated twice: nested, they must not multiply.
    {"windowsInNestedFromSubqueries",
     [] { return nested("SELECT COUNT(*) OVER () N FROM (", "SELECT 1 N FROM DUAL", ")", 40); }, "1"},
    {"groupingsInNestedFromSubqueries",
     [] { return nested("SELECT N FROM (", "SELECT 1 N FROM DUAL", ") GROUP BY N ORDER BY N", 40); }, "1"},
    {"nestedInSubqueries",
     [] { return "SELECT 'sim' X FROM DUAL WHERE 1 IN " + nested("(SELECT 1 FROM DUAL WHERE 1 IN ", "(SELECT 1 FROM DUAL)", ")", 254); },
     "sim"},
    {"nestedExists",
     [] { return "SELECT 'sim' X FROM DUAL WHERE " + nested("EXISTS (SELECT 1 FROM DUAL WHERE ", "1 = 1", ")", 100); }, "sim"},
    {"nestedScalarSubqueries", [] { return "SELECT " + nested("(SELECT ", "9", " FROM DUAL)", 100) + " X FROM DUAL"; }, "9"},
    {"correlatedInsideDeepNesting",
     [] {
         return "SELECT " + nested("(SELECT ", "(SELECT D.DUMMY || I.DUMMY FROM DUAL I)", " FROM DUAL)", 5)
                + " X FROM DUAL D";
     },
     "XX"},
};

// The case name becomes the last part of the test's name, so it must be unique within the table
// and use only characters that GoogleTest accepts there, hence the camel case without spaces.
INSTANTIATE_TEST_SUITE_P(Limits, DeepStatementTest, ::testing::ValuesIn(kDeep),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of DeepCase for statements that must be refused, identified by error number
// instead of by value.
struct LimitCase {
    const char* name;
    std::function<QString()> statement;
    // The server's error number as errorCode returns it, without prefix or sign.
    int code;
};

class LimitTest : public StandinFixture, public ::testing::WithParamInterface<LimitCase> {};

// Any other error number fails the case, so an internal error cannot pass for the limit's own.
TEST_P(LimitTest, failsWithTheServersErrorForTheLimit)
{
    // Filled in by errorCode and printed only on a mismatch, where it shows which error came
    // instead.
    QString message;
    EXPECT_EQ(errorCode(GetParam().statement(), {}, &message), GetParam().code) << message.toStdString();
}

// Several cases sit one step past their limit. The core of subqueriesPast255Levels is a subquery
// too, so 255 repeats make 256 levels, while nestedInSubqueries in kDeep uses 254 and is answered
// at exactly 255. The IN list and the column list each start with one element and add 1000, which
// makes 1001. In nulOutsideALiteral the text before the NUL is a complete query: if the statement
// were cut there it would succeed, so error 911 shows that the NUL was read.
const LimitCase kLimits[] = {
    {"subqueriesPast255Levels",
     [] { return "SELECT 1 FROM DUAL WHERE 1 IN " + nested("(SELECT 1 FROM DUAL WHERE 1 IN ", "(SELECT 1 FROM DUAL)", ")", 255); },
     1778},
    {"tensOfThousandsOfParentheses", [] { return "SELECT " + nested("(", "1", ")", 20000) + " FROM DUAL"; }, 3095},
    {"tensOfThousandsOfTerms", [] { return "SELECT 1" + repeated("+1", 20000) + " FROM DUAL"; }, 3095},
    {"tensOfThousandsOfSigns", [] { return "SELECT " + repeated("- ", 20000) + "1 FROM DUAL"; }, 3095},
    {"tensOfThousandsOfNots", [] { return "SELECT 1 FROM DUAL WHERE " + repeated("NOT ", 20000) + "1 = 1"; }, 3095},
    {"tensOfThousandsOfUnions", [] { return "SELECT 1 FROM DUAL" + repeated(" UNION SELECT 1 FROM DUAL", 20000); }, 3095},
    {"functionsNestedPastSqlitesStack", [] { return "SELECT " + nested("UPPER(", "'a'", ")", 200) + " FROM DUAL"; }, 3095},
    {"functionsNestedToTheParsersLimit", [] { return "SELECT " + nested("UPPER(", "'a'", ")", 990) + " FROM DUAL"; }, 3095},
    {"caseNestedInThenPastTheParsersLimit",
     [] { return "SELECT " + nested("CASE WHEN 1 = 1 THEN ", "'s'", " END", 1000) + " X FROM DUAL"; }, 3095},
    {"caseNestedInASecondWhenToTheParsersLimit",
     [] { return "SELECT " + nested("CASE WHEN DUMMY = 'Y' THEN 0 WHEN ", "1", " = 1 THEN 1 END", 330) + " X FROM DUAL"; }, 3095},
    {"inListOfMoreThanAThousand", [] { return "SELECT 1 FROM DUAL WHERE 1 IN (0" + repeated(", 0", 1000) + ")"; }, 1795},
    {"moreThanAThousandColumns", [] { return "SELECT 1" + repeated(", 1", 1000) + " FROM DUAL"; }, 1792},
    {"concatenationPast4000Bytes", [] { return QStringLiteral("SELECT LPAD('x', 3000) || LPAD('y', 3000) FROM DUAL"); }, 1489},
    {"arabicIndicDigit", [] { return QStringLiteral("SELECT \u0661 FROM DUAL"); }, 911},
    {"fullWidthDigit", [] { return QStringLiteral("SELECT \uFF11 + 1 FROM DUAL"); }, 911},
    {"nulOutsideALiteral", [] { return QStringLiteral("SELECT 1 FROM DUAL") + QChar(0) + QStringLiteral(" WHERE 1 = 0"); }, 911},
    {"nulInAQuotedIdentifier", [] { return QStringLiteral("SELECT 1 \"a") + QChar(0) + QStringLiteral("b\" FROM DUAL"); }, 911},
};

// The prefix Limits is shared with the suite above; the test names stay distinct because the
// fixture class is part of them.
INSTANTIATE_TEST_SUITE_P(Limits, LimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandinFixture, aNulInsideALiteralIsPartOfTheText)
{
    // Three characters between the quotes: a, NUL and b.
    const QString literal = QStringLiteral("'a") + QChar(0) + QStringLiteral("b'");
    // Three characters and the appended 'c' make 4; text cut at the NUL would come out shorter.
    EXPECT_EQ(scalar(QStringLiteral("LENGTH(") + literal + QStringLiteral(" || 'c')")), QStringLiteral("4"));
    // Also checks the way back to the caller: QString compares by its full length, so losing the
    // NUL or the b after it would show.
    EXPECT_EQ(scalar(literal), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

} // namespace
} // namespace phmap::standin::testing
