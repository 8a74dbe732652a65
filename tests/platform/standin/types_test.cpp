// Types: binds carry the type of the value the data layer binds, and comparisons, IN, CASE,
// set operators and scalar subqueries follow the server's conversions and type checks.
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

// The names are upper case while the statements write :d or :t, so each case also relies on bind
// names matching whatever their case. The values are chosen in pairs: E is noon of the day before
// D, which makes :d - :e half a day, and T spells the number of N with a decimal comma, so the two
// are equal only once the text is converted.
const QList<Bind> kBinds = {
    {QStringLiteral("D"), QDate(2024, 2, 28)},
    {QStringLiteral("E"), QDateTime(QDate(2024, 2, 27), QTime(12, 0))},
    {QStringLiteral("N"), 5.5},
    {QStringLiteral("I"), 2},
    {QStringLiteral("T"), QStringLiteral("5,5")},
};

struct TypedCase {
    const char* name;
    const char* expression;
    const char* expected;
};

class TypedValueTest : public StandinFixture, public ::testing::WithParamInterface<TypedCase> {};

// Each case evaluates one expression with all of kBinds, including those the expression does not
// name, and compares the result as text. A NULL is expected as <null>, which keeps it apart from
// an empty text.
TEST_P(TypedValueTest, givesTheServersValue)
{
    EXPECT_EQ(scalar(QString::fromUtf8(GetParam().expression), kBinds), QString::fromUtf8(GetParam().expected));
}

// Results are compared as text, so a wrong type shows up as a wrong spelling. 2024 is a leap year,
// so 28/02 plus one day must give 29/02 and not 01/03. A date joined to text or compared with it
// takes the short form 28/02/24. In the DECODE case the first result, 5, is a number, so the sum
// is 6; the text '7' must not turn the whole expression into text.
const TypedCase kTyped[] = {
    {"dateBindPlusDays", "TO_CHAR(:d + 1, 'DD/MM/YYYY')", "29/02/2024"},
    {"dateBindFormatted", "TO_CHAR(:d, 'DD/MM/YYYY')", "28/02/2024"},
    {"dateBindJoinedToText", "'x' || :d", "x28/02/24"},
    {"dateBindMinusDateBind", ":d - :e", "0.5"},
    {"dateBindComparedWithText", "CASE WHEN :d = '28/02/24' THEN 'igual' END", "igual"},
    {"textComparedWithDateBind", "CASE WHEN '28/02/24' = :d THEN 'igual' END", "igual"},
    {"textBeforeDateBind", "CASE WHEN '27/02/24' < :d THEN 'antes' END", "antes"},
    {"textBindComparedWithNumberBind", "CASE WHEN :t = :n THEN 'igual' END", "igual"},
    {"integerBindInArithmetic", ":i * :n", "11"},
    {"textInNumberSubquery", "CASE WHEN '10' IN (SELECT 10 FROM DUAL) THEN 1 ELSE 0 END", "1"},
    {"numberInTextSubquery", "CASE WHEN 10 IN (SELECT '10' FROM DUAL) THEN 1 ELSE 0 END", "1"},
    {"textBindInNumberSubquery", "CASE WHEN :t IN (SELECT 5.5 FROM DUAL) THEN 1 ELSE 0 END", "1"},
    {"textInNumberList", "CASE WHEN '10' IN (9, 10) THEN 1 ELSE 0 END", "1"},
    {"scalarSubqueryWithoutRowsIsNull", "(SELECT 1 FROM DUAL WHERE 1 = 0)", "<null>"},
    {"scalarSubqueryOfOneRow", "(SELECT 'um' FROM DUAL)", "um"},
    {"literalsCompareBlankPadded", "CASE WHEN 'a ' = 'a' THEN 1 ELSE 0 END", "1"},
    {"literalsPaddedAreNotLess", "CASE WHEN 'a' < 'a  ' THEN 1 ELSE 0 END", "0"},
    {"differentLiteralsDiffer", "CASE WHEN 'a' = 'b' THEN 1 ELSE 0 END", "0"},
    {"caseWithNullBranchTakesTheOthersType", "CASE WHEN 1 = 2 THEN NULL ELSE 3 END + 1", "4"},
    {"caseOfOneTypeAcrossBranches", "CASE :i WHEN 1 THEN 'um' WHEN 2 THEN 'dois' END", "dois"},
    {"decodeConvertsToTheFirstResultsType", "DECODE(1, 1, 5, 2, '7') + 1", "6"},
};

INSTANTIATE_TEST_SUITE_P(Types, TypedValueTest, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike TypedCase this holds a whole statement, because set operators and WHERE conditions cannot
// be written as a single expression.
struct TypeErrorCase {
    const char* name;
    const char* statement;
    int code;
};

class TypeErrorTest : public StandinFixture, public ::testing::WithParamInterface<TypeErrorCase> {};

TEST_P(TypeErrorTest, failsWithTheServersError)
{
    // Receives the server's message, which is printed only when the code differs, so that a
    // failure tells which other error came up.
    QString message;
    EXPECT_EQ(errorCode(QString::fromUtf8(GetParam().statement), kBinds, &message), GetParam().code) << message.toStdString();
}

// The codes separate the places where types meet: 1790 for the columns of a set operator, 932 for
// the branches or comparisons of a CASE. :d - 1 is still a date, hence the 1790 against a text. In
// the 1722 case :t + 0 = :n holds (5.5 = 5.5), so the first condition does not decide the row and
// 'x' has to be converted to a number, which fails.
const TypeErrorCase kTypeErrors[] = {
    {"numberUnionText", "SELECT 1 FROM DUAL UNION SELECT 'a' FROM DUAL", 1790},
    {"dateUnionAllNumber", "SELECT SYSDATE FROM DUAL UNION ALL SELECT 1 FROM DUAL", 1790},
    {"dateBindMinusNumberUnionText", "SELECT :d - 1 FROM DUAL MINUS SELECT 'x' FROM DUAL", 1790},
    {"caseBranchesOfTwoTypes", "SELECT CASE WHEN 1 = 1 THEN 'a' ELSE 1 END FROM DUAL", 932},
    {"caseBranchDateAndNumberBind", "SELECT CASE WHEN 1 = 1 THEN :d ELSE :n END FROM DUAL", 932},
    {"simpleCaseNumberAgainstText", "SELECT CASE 1 WHEN '1' THEN 'x' END FROM DUAL", 932},
    {"scalarSubqueryOfTwoRows", "SELECT (SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL) FROM DUAL", 1427},
    {"textBindThatIsNoNumberAgainstANumber", "SELECT 1 FROM DUAL WHERE :t + 0 = :n AND 'x' = :n", 1722},
    {"datePlusDateBind", "SELECT :d + :e FROM DUAL", 975},
};

INSTANTIATE_TEST_SUITE_P(Types, TypeErrorTest, ::testing::ValuesIn(kTypeErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Both runs use the same statement text on one session, and only the type of the bind changes. A
// translation looked up by text alone would apply the number's arithmetic to the date.
TEST_F(StandinFixture, aStatementKeptForOneBindTypeIsTranslatedAgainForAnother)
{
    // TO_CHAR has no format here, so its output reveals the type that was used: 1.5 + 1 gives 2,5
    // with a decimal comma, and the date gives the next day as 29/02/24.
    const QString sql = QStringLiteral("SELECT TO_CHAR(:v + 1) X FROM DUAL");
    EXPECT_EQ(text(run(sql, {{QStringLiteral("v"), 1.5}}).rows[0][0]), QStringLiteral("2,5"));
    EXPECT_EQ(text(run(sql, {{QStringLiteral("v"), QDate(2024, 2, 28)}}).rows[0][0]), QStringLiteral("29/02/24"));
}

} // namespace
} // namespace phmap::standin::testing
