// The translator's tree passes beside the semi-join (semi_join.h, tested with the report's
// statements): which blocks each takes, the rows the statement then gives, and that the SQLite
// text is the rewrite's. Chambers 200 and 201 share their description; numbers 1, 2 and 3.
#include "platform/standin/catalog.h"
#include "platform/standin/group_as_distinct.h"
#include "platform/standin/parser.h"
#include "platform/standin/sqlite_file.h"
#include "platform/standin/translator.h"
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

} // namespace
} // namespace phmap::standin::testing
