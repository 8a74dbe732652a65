// The translator's tree passes beside the semi-join (semi_join.h, tested with the report's
// statements): which blocks each takes, the rows the statement then gives, and that the SQLite
// text is the rewrite's. Chambers 200 and 201 share their description; numbers 1, 2 and 3.
#include "platform/standin/catalog.h"
#include "platform/standin/group_as_distinct.h"
#include "platform/standin/parser.h"
#include "platform/standin/sqlite_file.h"
#include "platform/standin/translator.h"
#include "platform/standin/window_joins.h"
#include "tests/platform/standin/module_statements.h"
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

class RewritePassFixture : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        insertThreeChambers();
    }

    /// The SQLite text the statement is translated to.
    QString translated(const QString& statement)
    {
        auto file = SqliteFile::open(m_path, SqliteFile::Mode::Existing);
        Catalog catalog;
        catalog.load(file->handle());
        return Translator(catalog, QStringLiteral("ZUNTA")).translate(statement).sql.join(u' ');
    }
};

struct PassCase {
    const char* name;
    const char* statement;
    bool taken;
    const char* rows;  ///< columns joined by |, rows by ;
};

class GroupAsDistinctTest : public RewritePassFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(GroupAsDistinctTest, takesOnlyAGroupingThatRemovesDuplicates)
{
    const QString statement = QString::fromUtf8(GetParam().statement);
    const Statement parsed = Parser(statement).parseStatement();
    EXPECT_EQ(groupAsDistinct(*parsed.query) != nullptr, GetParam().taken);
    EXPECT_EQ(translated(statement).startsWith(QStringLiteral("SELECT DISTINCT")), GetParam().taken);
    EXPECT_EQ(rows(statement), QString::fromUtf8(GetParam().rows));
}

#define CAMARA " FROM ZUNTA_MAT.CAMARA"

const PassCase kGroupAsDistinct[] = {
    {"keysInAnotherOrderThanTheItems", "SELECT NUMERO_CAMARA, DESCRICAO" CAMARA " GROUP BY DESCRICAO, NUMERO_CAMARA ORDER BY DESCRICAO",
     true, "3|MATURAÇÃO;1|RESFRIAMENTO;2|RESFRIAMENTO"},
    {"descending", "SELECT DESCRICAO" CAMARA " GROUP BY DESCRICAO ORDER BY DESCRICAO DESC", true, "RESFRIAMENTO;MATURAÇÃO"},
    // Rows that tie on the ORDER BY come in the order of the keys, as grouped rows do.
    {"tiesInTheOrderOfTheKeys", "SELECT DESCRICAO, NUMERO_CAMARA" CAMARA " GROUP BY DESCRICAO, NUMERO_CAMARA ORDER BY LENGTH(DESCRICAO)",
     true, "MATURAÇÃO|3;RESFRIAMENTO|1;RESFRIAMENTO|2"},
    {"tiesInTheOrderOfTheKeysNotOfTheTable",
     "SELECT DESCRICAO, 0 - NUMERO_CAMARA N" CAMARA " GROUP BY DESCRICAO, 0 - NUMERO_CAMARA ORDER BY LENGTH(DESCRICAO)", true,
     "MATURAÇÃO|-3;RESFRIAMENTO|-2;RESFRIAMENTO|-1"},
    {"tiesInTheOrderOfTheKeysDescending",
     "SELECT NUMERO_CAMARA, DESCRICAO" CAMARA " GROUP BY NUMERO_CAMARA, DESCRICAO ORDER BY LENGTH(DESCRICAO) DESC", true,
     "1|RESFRIAMENTO;2|RESFRIAMENTO;3|MATURAÇÃO"},
    // Groups come out in key order only when grouped: without an ORDER BY the grouping stays.
    {"withoutOrderBy", "SELECT DESCRICAO" CAMARA " GROUP BY DESCRICAO", false, "MATURAÇÃO;RESFRIAMENTO"},
    {"withAnAggregate", "SELECT DESCRICAO, COUNT(*)" CAMARA " GROUP BY DESCRICAO ORDER BY 1", false, "MATURAÇÃO|1;RESFRIAMENTO|2"},
    {"withHaving", "SELECT DESCRICAO" CAMARA " GROUP BY DESCRICAO HAVING COUNT(*) > 1 ORDER BY 1", false, "RESFRIAMENTO"},
    {"itemThatIsNoKey", "SELECT DESCRICAO, 'x'" CAMARA " GROUP BY DESCRICAO ORDER BY 1", false, "MATURAÇÃO|x;RESFRIAMENTO|x"},
    // A key not selected makes groups the select list does not tell apart.
    {"keyNotSelected", "SELECT DESCRICAO" CAMARA " GROUP BY DESCRICAO, NUMERO_CAMARA ORDER BY 1", false,
     "MATURAÇÃO;RESFRIAMENTO;RESFRIAMENTO"},
    // A window is computed before DISTINCT, over every row, where grouped it sees the groups.
    {"windowInTheOrderBy", "SELECT DESCRICAO" CAMARA " GROUP BY DESCRICAO ORDER BY COUNT(*) OVER (ORDER BY DESCRICAO) DESC", false,
     "RESFRIAMENTO;MATURAÇÃO"},
    {"keyWrittenOtherwise", "SELECT C.DESCRICAO" CAMARA " C GROUP BY DESCRICAO ORDER BY 1", false, "MATURAÇÃO;RESFRIAMENTO"},
    {"firstBlockOfAUnion", "SELECT DESCRICAO" CAMARA " GROUP BY DESCRICAO UNION SELECT 'A' FROM DUAL ORDER BY 1", false,
     "A;MATURAÇÃO;RESFRIAMENTO"},
};

#undef CAMARA

INSTANTIATE_TEST_SUITE_P(Passes, GroupAsDistinctTest, ::testing::ValuesIn(kGroupAsDistinct),
                         [](const auto& info) { return std::string(info.param.name); });

// The chamber legend groups by exactly what it selects, under an ORDER BY: it runs as a DISTINCT.
TEST_F(RewritePassFixture, theLegendRunsAsADistinct)
{
    EXPECT_TRUE(translated(statements::kLegend).startsWith(QStringLiteral("SELECT DISTINCT")));
}

// The block as written is checked first: a DISTINCT would accept an ORDER BY the grouping refuses.
TEST_F(RewritePassFixture, groupAsDistinctKeepsTheGroupingsErrors)
{
    EXPECT_EQ(errorCode(QStringLiteral("SELECT DESCRICAO FROM ZUNTA_MAT.CAMARA GROUP BY DESCRICAO ORDER BY NUMERO_CAMARA")), 979);
}

class WindowsAsJoinsTest : public RewritePassFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(WindowsAsJoinsTest, takesOnlyWindowsOverWholePartitions)
{
    const QString statement = QString::fromUtf8(GetParam().statement);
    EXPECT_EQ(translated(statement).contains(QStringLiteral("CROSS JOIN (SELECT")), GetParam().taken);
    EXPECT_EQ(rows(statement), QString::fromUtf8(GetParam().rows));
}

#define CAMARA " FROM ZUNTA_MAT.CAMARA"

const PassCase kWindowsAsJoins[] = {
    {"countOverAPartition", "SELECT NUMERO_CAMARA, COUNT(*) OVER (PARTITION BY DESCRICAO) N" CAMARA " ORDER BY 1", true, "1|2;2|2;3|1"},
    {"sumOverEveryRow", "SELECT NUMERO_CAMARA, SUM(NUMERO_CAMARA) OVER () S" CAMARA " ORDER BY 1", true, "1|6;2|6;3|6"},
    {"insideAnExpression", "SELECT NUMERO_CAMARA, 10 * AVG(NUMERO_CAMARA) OVER (PARTITION BY DESCRICAO) + 1 A" CAMARA " ORDER BY 1",
     true, "1|16;2|16;3|31"},
    {"onlyTheRowsTheWhereKeeps", "SELECT NUMERO_CAMARA, COUNT(*) OVER (PARTITION BY DESCRICAO) N" CAMARA " WHERE NUMERO_CAMARA > 1 ORDER BY 1",
     true, "2|1;3|1"},
    // NULL keys make one partition, as PARTITION BY groups them.
    {"nullKeysMeet",
     "SELECT NUMERO_CAMARA, COUNT(*) OVER (PARTITION BY CASE WHEN NUMERO_CAMARA > 1 THEN NULL ELSE 'a' END) N" CAMARA " ORDER BY 1",
     true, "1|1;2|2;3|2"},
    // An ORDER BY on keys with one value per partition leaves every row of it a peer.
    {"orderedByThePartitionKey", "SELECT NUMERO_CAMARA, COUNT(*) OVER (PARTITION BY DESCRICAO ORDER BY DESCRICAO) N" CAMARA " ORDER BY 1",
     true, "1|2;2|2;3|1"},
    {"orderedUnderThePrimaryKey", "SELECT NUMERO_CAMARA, COUNT(*) OVER (PARTITION BY ID_CAMARA ORDER BY DESCRICAO) N" CAMARA " ORDER BY 1",
     true, "1|1;2|1;3|1"},
    {"overASubquery", "SELECT N, SUM(N) OVER () T FROM (SELECT NUMERO_CAMARA N" CAMARA ") ORDER BY 1", true, "1|6;2|6;3|6"},
    {"outerJoinedBlock",
     "SELECT C.NUMERO_CAMARA, COUNT(D.ID_CAMARA) OVER (PARTITION BY C.DESCRICAO) N" CAMARA " C, ZUNTA_MAT.CAMARA D"
     " WHERE D.ID_CAMARA(+) = C.ID_CAMARA AND D.NUMERO_CAMARA(+) > 1 ORDER BY 1",
     true, "1|1;2|1;3|1"},
    {"branchOfAUnion", "SELECT NUMERO_CAMARA, COUNT(*) OVER ()" CAMARA " UNION ALL SELECT 0, 0 FROM DUAL ORDER BY 1", true,
     "0|0;1|3;2|3;3|3"},
    // A running count, a frame, the key's own MAX: not the same over the whole partition.
    {"runningCount", "SELECT NUMERO_CAMARA, COUNT(*) OVER (PARTITION BY DESCRICAO ORDER BY NUMERO_CAMARA) N" CAMARA " ORDER BY 1", false,
     "1|1;2|2;3|1"},
    {"framed",
     "SELECT NUMERO_CAMARA, SUM(NUMERO_CAMARA) OVER (ORDER BY NUMERO_CAMARA ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) S" CAMARA
     " ORDER BY 1",
     false, "1|1;2|3;3|5"},
    {"maxOfTheKey", "SELECT NUMERO_CAMARA, MAX(DESCRICAO) OVER (PARTITION BY DESCRICAO) M" CAMARA " ORDER BY 1", false,
     "1|RESFRIAMENTO;2|RESFRIAMENTO;3|MATURAÇÃO"},
    {"groupedBlock", "SELECT DESCRICAO, COUNT(*) OVER () N" CAMARA " GROUP BY DESCRICAO ORDER BY 1", false, "MATURAÇÃO|2;RESFRIAMENTO|2"},
    {"inASubquery", "SELECT (SELECT COUNT(*) OVER () FROM DUAL) N FROM DUAL", false, "1"},
    // A branch of a compound query cannot carry the WITH the subquery would be computed in.
    {"overASubqueryInABranchOfAUnion",
     "SELECT N, SUM(N) OVER () FROM (SELECT NUMERO_CAMARA N" CAMARA ") UNION ALL SELECT 0, 0 FROM DUAL ORDER BY 1", false,
     "0|0;1|6;2|6;3|6"},
};

#undef CAMARA

INSTANTIATE_TEST_SUITE_P(Passes, WindowsAsJoinsTest, ::testing::ValuesIn(kWindowsAsJoins),
                         [](const auto& info) { return std::string(info.param.name); });

// One window written twice reads one grouped copy; an unaliased one keeps the name the server
// gives the expression.
TEST_F(RewritePassFixture, sameWindowTwiceReadsOneCopyAndKeepsItsName)
{
    const QString statement = QStringLiteral("SELECT COUNT(*) OVER (), COUNT(*) OVER () + 1 B FROM ZUNTA_MAT.CAMARA WHERE NUMERO_CAMARA = 1");
    EXPECT_EQ(translated(statement).count(QStringLiteral("CROSS JOIN")), 1);
    const Result r = run(statement);
    ASSERT_EQ(r.columns.size(), 2);
    EXPECT_EQ(r.columns[0].name, QStringLiteral("COUNT(*)OVER()"));
    EXPECT_EQ(rows(statement), QStringLiteral("1|2"));
}

// The block as written is translated first: its first error is the statement's, not one of a
// window's partition keys met while the pass looks at it.
TEST_F(RewritePassFixture, windowsAsJoinsKeepTheBlocksFirstError)
{
    EXPECT_EQ(errorCode(QStringLiteral("SELECT NVL(1, 2, 3) X, COUNT(*) OVER (PARTITION BY NOPE) N FROM ZUNTA_MAT.CAMARA")), 939);
}

// The items' head counts and the totals' sum run as joins.
TEST_F(RewritePassFixture, theReportsWindowsRunAsJoins)
{
    for (const QString& statement : {statements::kItems, statements::kTotals})
        EXPECT_TRUE(translated(statement).contains(QStringLiteral("CROSS JOIN (SELECT"))) << statement.left(60).toStdString();
}

// The pass builds nothing for a block without a window it may take.
TEST(WindowsAsJoinsPass, leavesABlockWithoutWindowsAlone)
{
    const Statement parsed = Parser(QStringLiteral("SELECT DESCRICAO, NUMERO_CAMARA + 1 FROM ZUNTA_MAT.CAMARA")).parseStatement();
    EXPECT_EQ(windowsAsJoins(*parsed.query, false, [](const Node&) { return true; }), nullptr);
    const Statement window = Parser(QStringLiteral("SELECT COUNT(*) OVER () FROM ZUNTA_MAT.CAMARA")).parseStatement();
    EXPECT_EQ(windowsAsJoins(*window.query, false, [](const Node&) { return false; }), nullptr);
    EXPECT_NE(windowsAsJoins(*window.query, false, [](const Node&) { return true; }), nullptr);
}

} // namespace
} // namespace phmap::standin::testing
