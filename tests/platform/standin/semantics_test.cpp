// What the server rejects although it parses: group-by rules, where aggregates and analytic
// functions may stand, the windows some functions need, and the types it never converts into one
// another. Each statement fails with the server's code instead of giving rows SQLite made up (a
// column beside an aggregate) or failing with SQLite's own message; the statements the same rules
// allow give the server's rows.
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

class SemanticsFixture : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // Two chambers share a description; numbers 1, 2 and 3.
        insertThreeChambers();
    }
};

struct RejectedCase {
    const char* name;
    const char* statement;
    int code;
};

class RejectedTest : public SemanticsFixture, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedTest, failsWithTheServersCode)
{
    QString message;
    EXPECT_EQ(errorCode(QString::fromUtf8(GetParam().statement), {}, &message), GetParam().code) << message.toStdString();
}

#define CAMARA " FROM ZUNTA_MAT.CAMARA"

const RejectedCase kRejected[] = {
    // A column beside an aggregate, or outside the GROUP BY.
    {"columnBesideAnAggregateWithoutGroupBy", "SELECT DESCRICAO, COUNT(*)" CAMARA, 937},
    {"columnOutsideTheGroupBy", "SELECT DESCRICAO, NUMERO_CAMARA, COUNT(*)" CAMARA " GROUP BY DESCRICAO", 979},
    {"columnInsideAnExpressionOutsideTheGroupBy", "SELECT DESCRICAO || NUMERO_CAMARA" CAMARA " GROUP BY DESCRICAO", 979},
    {"havingOnAColumnOutsideTheGroupBy", "SELECT DESCRICAO" CAMARA " GROUP BY DESCRICAO HAVING NUMERO_CAMARA > 1", 979},
    {"orderByAColumnOutsideTheGroupBy", "SELECT DESCRICAO" CAMARA " GROUP BY DESCRICAO ORDER BY NUMERO_CAMARA", 979},
    {"aggregateInOrderByMakesTheQueryGrouped", "SELECT DESCRICAO" CAMARA " ORDER BY COUNT(*)", 937},
    {"starInAGroupedQuery", "SELECT *" CAMARA " GROUP BY DESCRICAO", 979},
    {"partOfAGroupedExpressionAlone", "SELECT NUMERO_CAMARA" CAMARA " GROUP BY NUMERO_CAMARA + 1", 979},
    // A correlated subquery runs once per group: it reads no column of the block outside the GROUP BY.
    {"subqueryReadingAColumnOutsideTheGroupBy",
     "SELECT DESCRICAO, (SELECT COUNT(*) FROM DUAL WHERE C.NUMERO_CAMARA > 1)" CAMARA " C GROUP BY DESCRICAO", 979},
    {"subqueryInHavingReadingAColumnOutsideTheGroupBy",
     "SELECT DESCRICAO" CAMARA " C GROUP BY DESCRICAO HAVING EXISTS (SELECT 1 FROM DUAL WHERE C.NUMERO_CAMARA = 1)", 979},
    {"subqueryInOrderByReadingAColumnOutsideTheGroupBy",
     "SELECT DESCRICAO" CAMARA " C GROUP BY DESCRICAO ORDER BY (SELECT C.NUMERO_CAMARA FROM DUAL)", 979},
    {"subqueryTwoLevelsDownReadingAColumnOutsideTheGroupBy",
     "SELECT DESCRICAO, (SELECT (SELECT C.ID_CAMARA FROM DUAL) FROM DUAL)" CAMARA " C GROUP BY DESCRICAO", 979},
    {"subqueryReadingAColumnBesideAnAggregate", "SELECT COUNT(*), (SELECT C.DESCRICAO FROM DUAL)" CAMARA " C", 937},
    // Aggregates where there is no group.
    {"aggregateInWhere", "SELECT 1" CAMARA " WHERE COUNT(*) > 1", 934},
    {"aggregateInGroupBy", "SELECT COUNT(*)" CAMARA " GROUP BY COUNT(*)", 934},
    {"aggregateInJoinCondition", "SELECT 1" CAMARA " A JOIN ZUNTA_MAT.CAMARA B ON MAX(A.ID_CAMARA) = B.ID_CAMARA", 934},
    {"aggregateInUpdateCondition", "UPDATE ZUNTA_MAT.CAMARA SET DESCRICAO = 'X' WHERE COUNT(*) > 0", 934},
    {"aggregateInUpdateValue", "UPDATE ZUNTA_MAT.CAMARA SET NUMERO_CAMARA = MAX(NUMERO_CAMARA)", 934},
    {"aggregateInDeleteCondition", "DELETE FROM ZUNTA_MAT.CAMARA WHERE SUM(NUMERO_CAMARA) > 0", 934},
    {"aggregateInInsertedValue", "INSERT INTO ZUNTA_PEC.DIA VALUES (COUNT(*), 'X')", 934},
    // Aggregates of aggregates.
    {"nestedWithoutGroupBy", "SELECT MAX(COUNT(*))" CAMARA, 978},
    {"nestedThreeDeep", "SELECT MAX(MAX(COUNT(*)))" CAMARA " GROUP BY DESCRICAO", 935},
    {"nestedInHaving", "SELECT MAX(COUNT(*))" CAMARA " GROUP BY DESCRICAO HAVING MAX(COUNT(*)) > 2", 935},
    {"nestedOnlyInHaving", "SELECT COUNT(*)" CAMARA " GROUP BY DESCRICAO HAVING MAX(COUNT(*)) > 2", 935},
    {"groupKeyBesideANestedAggregate", "SELECT DESCRICAO, MAX(COUNT(*))" CAMARA " GROUP BY DESCRICAO", 937},
    {"nestedOverAColumnOutsideTheGroupBy", "SELECT MAX(NUMERO_CAMARA)" CAMARA " GROUP BY DESCRICAO ORDER BY MAX(COUNT(*))", 979},
    // Analytic functions: where they stand and the windows they need.
    {"rowNumberWithoutOrderBy", "SELECT ROW_NUMBER() OVER ()" CAMARA, 30485},
    {"rankWithoutOrderBy", "SELECT RANK() OVER (PARTITION BY DESCRICAO)" CAMARA, 30485},
    {"rowNumberWithoutWindow", "SELECT ROW_NUMBER()" CAMARA, 30484},
    {"rowNumberInWhere", "SELECT 1" CAMARA " WHERE ROW_NUMBER() OVER (ORDER BY ID_CAMARA) = 1", 30483},
    {"windowInGroupBy", "SELECT 1" CAMARA " GROUP BY COUNT(*) OVER ()", 30483},
    {"windowInHaving", "SELECT COUNT(*)" CAMARA " HAVING COUNT(*) OVER () > 0", 30483},
    {"windowInsideAWindow", "SELECT SUM(ROW_NUMBER() OVER (ORDER BY ID_CAMARA)) OVER ()" CAMARA, 30483},
    {"windowInsideAnAggregate", "SELECT SUM(ROW_NUMBER() OVER (ORDER BY ID_CAMARA))" CAMARA, 30483},
    {"windowInUpdateCondition", "UPDATE ZUNTA_MAT.CAMARA SET DESCRICAO = 'X' WHERE COUNT(*) OVER () > 1", 30483},
    // A date and a number are never converted into one another.
    {"dateComparedWithANumber", "SELECT 1 FROM DUAL WHERE SYSDATE > 1", 932},
    {"numberComparedWithADate", "SELECT 1 FROM DUAL WHERE 45000 = SYSDATE", 932},
    {"dateBetweenNumbers", "SELECT 1 FROM DUAL WHERE SYSDATE BETWEEN 1 AND 2", 932},
    {"numberColumnComparedWithADate", "SELECT 1" CAMARA " WHERE NUMERO_CAMARA < SYSDATE", 932},
    // A function the server does not have is an unknown name.
    {"unknownFunction", "SELECT NO_SUCH_FUNCTION(1) FROM DUAL", 904},
};

INSTANTIATE_TEST_SUITE_P(Semantics, RejectedTest, ::testing::ValuesIn(kRejected),
                         [](const auto& info) { return std::string(info.param.name); });

struct AllowedCase {
    const char* name;
    const char* statement;
    const char* rows;  ///< columns joined by |, rows by ;
};

class AllowedTest : public SemanticsFixture, public ::testing::WithParamInterface<AllowedCase> {};

TEST_P(AllowedTest, givesTheServersRows)
{
    EXPECT_EQ(rows(QString::fromUtf8(GetParam().statement)), QString::fromUtf8(GetParam().rows));
}

const AllowedCase kAllowed[] = {
    {"groupKeyInsideAnExpression", "SELECT LOWER(DESCRICAO) || '!', COUNT(*)" CAMARA " GROUP BY DESCRICAO ORDER BY 1",
     "maturação!|1;resfriamento!|2"},
    {"groupedExpressionAsWritten", "SELECT NUMERO_CAMARA + 1, COUNT(*)" CAMARA " GROUP BY NUMERO_CAMARA + 1 ORDER BY 1", "2|1;3|1;4|1"},
    {"qualifiedAndBareNamesAreOneColumn", "SELECT C.DESCRICAO, COUNT(*)" CAMARA " C GROUP BY DESCRICAO ORDER BY 1",
     "MATURAÇÃO|1;RESFRIAMENTO|2"},
    {"orderByAResultName", "SELECT DESCRICAO D, COUNT(*) N" CAMARA " GROUP BY DESCRICAO ORDER BY N, D", "MATURAÇÃO|1;RESFRIAMENTO|2"},
    {"anEnclosingQuerysColumnIsAConstant", "SELECT (SELECT C.NUMERO_CAMARA + COUNT(*) FROM DUAL)" CAMARA " C ORDER BY 1", "2;3;4"},
    {"subqueryCorrelatedOnTheGroupKey",
     "SELECT DESCRICAO, (SELECT COUNT(*) FROM ZUNTA_MAT.CAMARA I WHERE I.DESCRICAO = C.DESCRICAO)" CAMARA " C GROUP BY DESCRICAO ORDER BY 1",
     "MATURAÇÃO|1;RESFRIAMENTO|2"},
    {"subqueryReadingItsOwnColumns", "SELECT DESCRICAO, (SELECT MAX(NUMERO_CAMARA)" CAMARA ")" CAMARA " GROUP BY DESCRICAO ORDER BY 1",
     "MATURAÇÃO|3;RESFRIAMENTO|3"},
    {"subqueryInsideAnAggregateReadsEachRow",
     "SELECT DESCRICAO, SUM((SELECT C.NUMERO_CAMARA FROM DUAL))" CAMARA " C GROUP BY DESCRICAO ORDER BY 1", "MATURAÇÃO|3;RESFRIAMENTO|3"},
    {"subqueryInTheWhereOfAGroupedBlock",
     "SELECT DESCRICAO, COUNT(*)" CAMARA " C WHERE EXISTS (SELECT 1 FROM DUAL WHERE C.NUMERO_CAMARA > 1) GROUP BY DESCRICAO ORDER BY 1",
     "MATURAÇÃO|1;RESFRIAMENTO|1"},
    {"constantsAndBindsBesideAnAggregate", "SELECT 'n', SYSDATE - SYSDATE, COUNT(*)" CAMARA, "n|0|3"},
    {"aggregateInTheOrderByOfAnAggregateQuery", "SELECT COUNT(*)" CAMARA " ORDER BY MAX(NUMERO_CAMARA)", "3"},
    {"havingWithoutGroupByIsOneGroup", "SELECT COUNT(*)" CAMARA " HAVING COUNT(*) > 1", "3"},
    {"windowOverTheGroups", "SELECT DESCRICAO, SUM(COUNT(*)) OVER ()" CAMARA " GROUP BY DESCRICAO ORDER BY 1",
     "MATURAÇÃO|3;RESFRIAMENTO|3"},
    {"maximumOfTheGroupsCounts", "SELECT MAX(COUNT(*))" CAMARA " GROUP BY DESCRICAO", "2"},
    {"havingFiltersTheGroupsBeforeTheOuterAggregate", "SELECT MAX(COUNT(*))" CAMARA " GROUP BY DESCRICAO HAVING COUNT(*) < 2", "1"},
    {"nestedInsideAnExpression", "SELECT MAX(COUNT(*)) + MIN(COUNT(*)) AS T" CAMARA " GROUP BY DESCRICAO", "3"},
    {"averageOfTheGroupsSums", "SELECT AVG(SUM(NUMERO_CAMARA)), COUNT(*)" CAMARA " GROUP BY DESCRICAO", "3|2"},
    {"nestedOverAGroupedExpression", "SELECT MAX(LENGTH(DESCRICAO) + COUNT(*))" CAMARA " GROUP BY DESCRICAO", "14"},
    {"nestedWithHaving", "SELECT MIN(COUNT(*))" CAMARA " GROUP BY DESCRICAO HAVING COUNT(*) > 1", "2"},
    // HAVING without GROUP BY makes the block one group, even with only constants selected.
    {"havingAloneKeepsTheGroup", "SELECT 'X'" CAMARA " HAVING COUNT(*) > 2", "X"},
    {"havingAloneDropsTheGroup", "SELECT 'X'" CAMARA " HAVING COUNT(*) > 3", ""},
    {"havingAloneOverNoRows", "SELECT 'X'" CAMARA " WHERE 1 = 0 HAVING COUNT(*) = 0", "X"},
    {"rowNumberWithItsOrder", "SELECT ROW_NUMBER() OVER (ORDER BY NUMERO_CAMARA DESC)" CAMARA " ORDER BY 1", "1;2;3"},
    {"dateComparedWithText", "SELECT 1 FROM DUAL WHERE SYSDATE > '01/01/00'", "1"},
    // A number standing alone as a grouping or partition key is a constant, not a position; in
    // ORDER BY only an unsigned whole number is a position.
    {"groupByANumberIsOneGroup", "SELECT COUNT(*)" CAMARA " GROUP BY 2", "3"},
    {"groupByANumberOverNoRowsIsNoGroup", "SELECT COUNT(*)" CAMARA " WHERE 1 = 0 GROUP BY 1", ""},
    {"groupByANumberBesideAKey", "SELECT DESCRICAO, COUNT(*)" CAMARA " GROUP BY -1, DESCRICAO ORDER BY 1",
     "MATURAÇÃO|1;RESFRIAMENTO|2"},
    {"partitionByANumberIsOnePartition", "SELECT NUMERO_CAMARA, COUNT(*) OVER (PARTITION BY 2)" CAMARA " ORDER BY 1", "1|3;2|3;3|3"},
    {"orderByANegativeNumberIsAConstant", "SELECT COUNT(*) FROM (SELECT NUMERO_CAMARA" CAMARA " ORDER BY -1)", "3"},
};

#undef CAMARA

INSTANTIATE_TEST_SUITE_P(Semantics, AllowedTest, ::testing::ValuesIn(kAllowed),
                         [](const auto& info) { return std::string(info.param.name); });

// The result column keeps the name the server gives it however the block is rewritten.
TEST_F(SemanticsFixture, aNestedAggregateIsNamedAsWritten)
{
    const Result r = run(QStringLiteral("SELECT MAX(COUNT(*)), max(count(*)) m FROM ZUNTA_MAT.CAMARA GROUP BY DESCRICAO"));
    ASSERT_EQ(r.columns.size(), 2);
    EXPECT_EQ(r.columns[0].name, QStringLiteral("MAX(COUNT(*))"));
    EXPECT_EQ(r.columns[1].name, QStringLiteral("M"));
}

} // namespace
} // namespace phmap::standin::testing
