// The lookup dialogs' statement building, without widgets or a database: the wrapping of the
// caller's statement, the search condition with its case modes and operators, the re-sort, and the
// rule that neither a typed value nor a column name can add text of its own to the statement.
#include "lookup/lookup_statement.h"

#include <gtest/gtest.h>

using phmap::LookupStatement;
using phmap::SearchCase;

namespace {

// Both markers are SQL comments, so the server skips them. In the expected lists below they show
// where the condition line and the sort line belong.
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// The line break inside the caller's text must not split it: the list keeps that text as one
// entry, so the positions checked by the other tests do not depend on how a caller lays out its
// statement.
TEST(LookupStatementTest, wrapsTheCallersStatementAsOneLineWithBothMarkers)
{
    LookupStatement statement;
    statement.wrapForSingleChoice(QStringLiteral("SELECT A,\nB FROM T"), QString());
    EXPECT_EQ(statement.lines(), (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT A,\nB FROM T"),
                                              QStringLiteral(")"), kWhere, kOrderBy}));

    // The same object is wrapped a second time and again holds five lines, so a wrap starts a
    // fresh statement and does not append to the former one.
    statement.wrapForReport(QStringLiteral("SELECT 1 SEL FROM T"));
    EXPECT_EQ(statement.lines(), (QStringList{QStringLiteral("SELECT T.*  FROM ("), QStringLiteral("SELECT 1 SEL FROM T"),
                                              QStringLiteral(") T "), kWhere, kOrderBy}));
}

struct OrderFieldCase {
    // Becomes the last part of the test's name through the lambda that closes the instantiation,
    // so it must be unique within the table and made of letters, digits or underscores.
    const char* name;
    QString orderField;
    QString expectedLastLine;  // empty: no sort line
};

class OrderFieldTest : public ::testing::TestWithParam<OrderFieldCase> {};

// Without a usable sort field the statement stays at its five wrapping lines and ends on the
// marker; with one, the sort is a sixth line after it.
TEST_P(OrderFieldTest, becomesOneQuotedIdentifier)
{
    LookupStatement statement;
    statement.wrapForSingleChoice(QStringLiteral("SELECT NOME FROM T"), GetParam().orderField);
    if (GetParam().expectedLastLine.isEmpty()) {
        EXPECT_EQ(statement.lines().size(), 5);
        EXPECT_EQ(statement.lines().last(), kOrderBy);
    } else {
        EXPECT_EQ(statement.lines().size(), 6);
        EXPECT_EQ(statement.lines().last(), GetParam().expectedLastLine);
    }
}

// The field is trimmed at both ends, its quotes are doubled and the result is put in quotes; if
// nothing is left after trimming, no sort is added. A"B becomes "A""B", and the blank inside Nome
// Fantasia survives. In the injection row the quote after NOME is doubled too, so it does not end
// the identifier, and DESC, the subquery and the dashes remain part of one long column name.
INSTANTIATE_TEST_SUITE_P(
    LookupStatement, OrderFieldTest,
    ::testing::Values(
        OrderFieldCase{"empty", QString(), QString()},
        OrderFieldCase{"blanksOnly", QStringLiteral(" \t\r\n"), QString()},
        OrderFieldCase{"plainName", QStringLiteral("NOME"), QStringLiteral("ORDER BY \"NOME\"")},
        OrderFieldCase{"caseKept", QStringLiteral("Nome Fantasia"), QStringLiteral("ORDER BY \"Nome Fantasia\"")},
        OrderFieldCase{"blanksAndControlsTrimmed", QStringLiteral("\t NOME \x01\n"), QStringLiteral("ORDER BY \"NOME\"")},
        OrderFieldCase{"quoteDoubled", QStringLiteral("A\"B"), QStringLiteral("ORDER BY \"A\"\"B\"")},
        OrderFieldCase{"injectionStaysInsideTheIdentifier", QStringLiteral("NOME\" DESC, (SELECT 1 FROM DUAL) --"),
                       QStringLiteral("ORDER BY \"NOME\"\" DESC, (SELECT 1 FROM DUAL) --\"")}),
    [](const auto& info) { return std::string(info.param.name); });

struct SearchCaseRow {
    const char* name;
    SearchCase mode;
    QString operatorName;
    QString text;
    QString expectedCondition;
    // What applySearch returns for binding to :VALOR_PESQUISA; the statement itself holds just the
    // placeholder.
    QString expectedValue;
};

class SearchConditionTest : public ::testing::TestWithParam<SearchCaseRow> {};

// Indexes 0 to 2 are the wrapped statement, so the condition belongs at 4, between the two
// markers. The size is asserted first because at() requires an index inside the list.
TEST_P(SearchConditionTest, buildsTheConditionLineAndTheBoundValue)
{
    const SearchCaseRow& row = GetParam();
    LookupStatement statement;
    statement.wrapForSingleChoice(QStringLiteral("SELECT NOME FROM T"), QString());
    const QString value = statement.applySearch(QStringLiteral("NOME"), row.mode, row.operatorName, row.text);
    ASSERT_EQ(statement.lines().size(), 6);
    EXPECT_EQ(statement.lines().at(3), kWhere);
    EXPECT_EQ(statement.lines().at(4), row.expectedCondition);
    EXPECT_EQ(statement.lines().at(5), kOrderBy);
    EXPECT_EQ(value, row.expectedValue);
}

// The case mode folds the column here and the typed text in the returned value. Both sides have to
// be folded the same way, or BOI% would miss a stored "Boi".
const QString kUpper = QStringLiteral("WHERE Upper(\"NOME\") ");
const QString kLower = QStringLiteral("WHERE Lower(\"NOME\") ");
const QString kPlain = QStringLiteral("WHERE \"NOME\" ");

// Iniciado puts % after the text, Finalizado before it and Contendo on both sides; the comparison
// operators bind the text without one. Trimming and case folding come on top: "boi" with Upper and
// Iniciado gives BOI%. Folding touches ASCII letters alone, so "ação" becomes "AçãO". A % or _
// typed by the user is not escaped and still works as a wildcard: "a%b_" gives "a%b_%". QString
// treats null and empty as equal, so the emptyEqualsBindsEmpty row does not tell them apart.
INSTANTIATE_TEST_SUITE_P(
    LookupStatement, SearchConditionTest,
    ::testing::Values(
        SearchCaseRow{"upperStartsWith", SearchCase::Upper, QStringLiteral("Iniciado"), QStringLiteral("boi"),
                      kUpper + "LIKE :VALOR_PESQUISA", QStringLiteral("BOI%")},
        SearchCaseRow{"lowerEndsWith", SearchCase::Lower, QStringLiteral("Finalizado"), QStringLiteral("BoI"),
                      kLower + "LIKE :VALOR_PESQUISA", QStringLiteral("%boi")},
        SearchCaseRow{"identicalContains", SearchCase::Identical, QStringLiteral("Contendo"), QStringLiteral("BoI"),
                      kPlain + "LIKE :VALOR_PESQUISA", QStringLiteral("%BoI%")},
        SearchCaseRow{"emptyContainsMatchesEveryNonNull", SearchCase::Upper, QStringLiteral("Contendo"), QString(),
                      kUpper + "LIKE :VALOR_PESQUISA", QStringLiteral("%%")},
        SearchCaseRow{"emptyEqualsBindsEmpty", SearchCase::Upper, QStringLiteral("="), QString(),
                      kUpper + "= :VALOR_PESQUISA", QString()},
        SearchCaseRow{"accentedLettersStayAsTyped", SearchCase::Upper, QStringLiteral("="), QStringLiteral("ação"),
                      kUpper + "= :VALOR_PESQUISA", QStringLiteral("AçãO")},
        SearchCaseRow{"accentedLettersStayAsTypedLower", SearchCase::Lower, QStringLiteral("="), QStringLiteral("AÇÃO"),
                      kLower + "= :VALOR_PESQUISA", QStringLiteral("aÇÃo")},
        SearchCaseRow{"blanksAndControlsTrimmed", SearchCase::Identical, QStringLiteral("="), QStringLiteral(" \tx y\r\n"),
                      kPlain + "= :VALOR_PESQUISA", QStringLiteral("x y")},
        SearchCaseRow{"wildcardsKept", SearchCase::Identical, QStringLiteral("Iniciado"), QStringLiteral("a%b_"),
                      kPlain + "LIKE :VALOR_PESQUISA", QStringLiteral("a%b_%")},
        SearchCaseRow{"apostropheOnlyInTheValue", SearchCase::Upper, QStringLiteral("<>"), QStringLiteral("d'agua"),
                      kUpper + "<> :VALOR_PESQUISA", QStringLiteral("D'AGUA")},
        SearchCaseRow{"less", SearchCase::Identical, QStringLiteral("<"), QStringLiteral("5"), kPlain + "< :VALOR_PESQUISA", QStringLiteral("5")},
        SearchCaseRow{"lessOrEqual", SearchCase::Identical, QStringLiteral("<="), QStringLiteral("5"), kPlain + "<= :VALOR_PESQUISA", QStringLiteral("5")},
        SearchCaseRow{"greater", SearchCase::Identical, QStringLiteral(">"), QStringLiteral("5"), kPlain + "> :VALOR_PESQUISA", QStringLiteral("5")},
        SearchCaseRow{"greaterOrEqual", SearchCase::Identical, QStringLiteral(">="), QStringLiteral("5"), kPlain + ">= :VALOR_PESQUISA", QStringLiteral("5")},
        SearchCaseRow{"noOperatorChosenLeavesAnInvalidCondition", SearchCase::Identical, QString(), QStringLiteral("5"),
                      kPlain + ":VALOR_PESQUISA", QStringLiteral("5")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LookupStatementTest, typedTextNeverEntersTheStatement)
{
    // Each text would do something different inside the SQL: end a string literal, end a quoted
    // identifier and its Upper( call, end one of the marker comments, or add a second bind
    // parameter.
    const QStringList hostile = {QStringLiteral("x' OR '1'='1"), QStringLiteral("x\"); DROP TABLE T; --"),
                                 QStringLiteral("x */ OR 1=1 /*"), QStringLiteral(":OUTRO")};
    for (const QString& text : hostile) {
        for (const QString& op : LookupStatement::operators()) {
            LookupStatement statement;
            statement.wrapForSingleChoice(QStringLiteral("SELECT NOME FROM T"), QString());
            statement.applySearch(QStringLiteral("NOME"), SearchCase::Identical, op, text);
            // The lines are joined so that the search covers the whole statement as one text, not
            // just the condition line.
            const QString sent = statement.lines().join(QLatin1Char('\n'));
            EXPECT_FALSE(sent.contains(text)) << qPrintable(op) << " " << qPrintable(text);
            EXPECT_EQ(statement.lines().size(), 6);
        }
    }
}

// In SQL the alias "A""B" names a column whose real name is A"B. That real name is what
// applySearch and applySort are given, so both must double the quote again; passing the doubled
// form in would quote it twice.
TEST(LookupStatementTest, columnNameWithQuoteStaysOneIdentifier)
{
    LookupStatement statement;
    statement.wrapForSingleChoice(QStringLiteral("SELECT 1 \"A\"\"B\" FROM DUAL"), QString());
    statement.applySearch(QStringLiteral("A\"B"), SearchCase::Upper, QStringLiteral("="), QStringLiteral("1"));
    EXPECT_EQ(statement.lines().at(4), QStringLiteral("WHERE Upper(\"A\"\"B\") = :VALOR_PESQUISA"));
    statement.applySort(QStringLiteral("A\"B"));
    EXPECT_EQ(statement.lines().last(), QStringLiteral("ORDER BY \"A\"\"B\""));
}

// The second search must take over the line of the first, since two WHERE lines would not parse.
// The returned value is that of the second call, 7 and not A%, and the sort given at wrapping
// stays last.
TEST(LookupStatementTest, aNewSearchReplacesTheConditionAndKeepsTheSort)
{
    LookupStatement statement;
    statement.wrapForSingleChoice(QStringLiteral("SELECT NOME FROM T"), QStringLiteral("NOME"));
    statement.applySearch(QStringLiteral("NOME"), SearchCase::Upper, QStringLiteral("Iniciado"), QStringLiteral("a"));
    const QString value =
        statement.applySearch(QStringLiteral("CODIGO"), SearchCase::Identical, QStringLiteral("="), QStringLiteral("7"));
    EXPECT_EQ(value, QStringLiteral("7"));
    EXPECT_EQ(statement.lines(),
              (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT NOME FROM T"), QStringLiteral(")"), kWhere,
                           QStringLiteral("WHERE \"CODIGO\" = :VALOR_PESQUISA"), kOrderBy, QStringLiteral("ORDER BY \"NOME\"")}));
}

// Two sorts in a row leave one ORDER BY line: CODIGO is gone and PESO stands in its place, while
// the LIKE condition above is untouched.
TEST(LookupStatementTest, aResortReplacesTheSortAndKeepsTheCondition)
{
    LookupStatement statement;
    statement.wrapForSingleChoice(QStringLiteral("SELECT NOME FROM T"), QStringLiteral("NOME"));
    statement.applySearch(QStringLiteral("NOME"), SearchCase::Upper, QStringLiteral("Contendo"), QStringLiteral("a"));
    statement.applySort(QStringLiteral("CODIGO"));
    statement.applySort(QStringLiteral("PESO"));
    EXPECT_EQ(statement.lines(),
              (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT NOME FROM T"), QStringLiteral(")"), kWhere,
                           QStringLiteral("WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA"), kOrderBy,
                           QStringLiteral("ORDER BY \"PESO\"")}));
}

struct SituationCase {
    const char* name;
    bool active;
    bool inactive;
    QString expectedLine;
};

class SituationLineTest : public ::testing::TestWithParam<SituationCase> {};

// The filter line works after the ORDER BY marker because that marker is a comment: the server
// reads WHERE Upper("CODIGO") LIKE :VALOR_PESQUISA AND ATIVO = 1. A real ORDER BY line in front of
// it would break the statement.
TEST_P(SituationLineTest, followsTheOrderByMarker)
{
    LookupStatement statement;
    statement.wrapForReport(QStringLiteral("SELECT CODIGO, ATIVO FROM T"));
    // The search comes first, even with an empty text, because the AND needs a WHERE condition to
    // continue. Contendo with no text still writes that line.
    statement.applySearch(QStringLiteral("CODIGO"), SearchCase::Upper, QStringLiteral("Contendo"), QString());
    statement.appendSituationLine(QStringLiteral("ATIVO"), GetParam().active, GetParam().inactive);
    // Seven lines are expected in the "both" case too: with no filter needed, an empty line is
    // appended rather than none.
    ASSERT_EQ(statement.lines().size(), 7);
    EXPECT_EQ(statement.lines().at(5), kOrderBy);
    EXPECT_EQ(statement.lines().at(6), GetParam().expectedLine);
}

INSTANTIATE_TEST_SUITE_P(LookupStatement, SituationLineTest,
                         ::testing::Values(SituationCase{"activeOnly", true, false, QStringLiteral(" AND ATIVO = 1 ")},
                                           SituationCase{"inactiveOnly", false, true, QStringLiteral(" AND ATIVO = 0 ")},
                                           SituationCase{"both", true, true, QString()}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
