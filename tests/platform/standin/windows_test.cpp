// Window frames (ROWS and RANGE) and the list aggregate (LISTAGG), with the server's documented
// answers and errors. The rows come from a view of DUAL so each case reads the same five rows: a tie on the
// sort key (2), a NULL value and two partitions.
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

using WindowsFixture = StandinFixture;

struct RowsCase {
    const char* name;
    const char* statement;
    const char* rows;  ///< columns joined by |, rows by ;
};

class WindowsTest : public WindowsFixture, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(WindowsTest, givesTheServersRows)
{
    EXPECT_EQ(rows(QString::fromUtf8(GetParam().statement)), QString::fromUtf8(GetParam().rows));
}

// K the sort key, V the value, G the partition; in the order K, V the rows are
// (1,10,A) (2,5,A) (2,20,A) (4,NULL,B) (7,1,B).
#define DATA                                                                                                        \
    " FROM (SELECT 1 K, 10 V, 'A' G FROM DUAL UNION ALL SELECT 2, 20, 'A' FROM DUAL UNION ALL SELECT 2, 5, 'A' FROM DUAL" \
    " UNION ALL SELECT 4, NULL, 'B' FROM DUAL UNION ALL SELECT 7, 1, 'B' FROM DUAL)"
#define W DATA " ORDER BY K, V"
#define EACH(window) "SELECT " window W

const RowsCase kFrames[] = {
    // Physical offsets: rows counted in the window's order.
    {"rowsFromTheStart", EACH("SUM(V) OVER (ORDER BY K, V ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)"), "10;15;35;35;36"},
    {"rowsShortFormEndsAtTheCurrentRow", EACH("SUM(V) OVER (ORDER BY K, V ROWS 1 PRECEDING)"), "10;15;25;20;1"},
    {"rowsAroundTheCurrentRow", EACH("COUNT(V) OVER (ORDER BY K, V ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING)"), "2;3;2;2;1"},
    {"rowsToTheEnd", EACH("SUM(V) OVER (ORDER BY K, V ROWS BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING)"), "36;26;21;1;1"},
    {"rowsWithinEachPartition", EACH("SUM(V) OVER (PARTITION BY G ORDER BY K, V ROWS BETWEEN 1 PRECEDING AND CURRENT ROW)"),
     "10;15;25;<null>;1"},
    {"rowsOfAnEmptyFrame", EACH("COUNT(*) OVER (ORDER BY K, V ROWS BETWEEN 1 FOLLOWING AND 0 FOLLOWING)"), "0;0;0;0;0"},
    {"firstValueOfFollowingRows", EACH("FIRST_VALUE(V) OVER (ORDER BY K, V ROWS BETWEEN 1 FOLLOWING AND 2 FOLLOWING)"),
     "5;20;<null>;1;<null>"},
    {"lastValueToTheEnd", EACH("LAST_VALUE(V) OVER (ORDER BY K, V ROWS BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING)"), "1;1;1;1;1"},
    // A frame need not hold the current row, nor every row of its partition, whatever the keys.
    {"maxOfThePartitionKeyInTheNextRow",
     EACH("MAX(G) OVER (PARTITION BY G ORDER BY K, V ROWS BETWEEN 1 FOLLOWING AND 1 FOLLOWING)"), "A;A;<null>;B;<null>"},
    {"rowsOrderedByThePartitionKey", EACH("SUM(V) OVER (PARTITION BY G ORDER BY G ROWS CURRENT ROW)"), "10;5;20;<null>;1"},
    // Without a frame an ordered window runs from the start to the current row's last peer.
    {"defaultFrameTakesThePeers", EACH("SUM(V) OVER (ORDER BY K)"), "10;35;35;35;36"},
    {"rangeUnboundedPrecedingIsTheDefault", EACH("SUM(V) OVER (ORDER BY K RANGE UNBOUNDED PRECEDING)"), "10;35;35;35;36"},
    {"rangeWithoutOffsetOverTwoKeys", EACH("SUM(V) OVER (ORDER BY K, V RANGE UNBOUNDED PRECEDING)"), "10;15;35;35;36"},
    // Logical offsets: the rows whose key lies within the offset of the current row's.
    {"rangeOnePreceding", EACH("SUM(V) OVER (ORDER BY K RANGE BETWEEN 1 PRECEDING AND CURRENT ROW)"), "10;35;35;<null>;1"},
    {"rangeFollowing", EACH("COUNT(*) OVER (ORDER BY K RANGE BETWEEN CURRENT ROW AND 2 FOLLOWING)"), "3;3;3;1;1"},
    {"rangeOfAFraction", EACH("COUNT(*) OVER (ORDER BY K RANGE BETWEEN 1.5 PRECEDING AND 0.5 PRECEDING)"), "0;1;1;0;0"},
    {"rangeDescendingLooksAtGreaterKeys", EACH("SUM(V) OVER (ORDER BY K DESC RANGE BETWEEN 2 PRECEDING AND CURRENT ROW)"),
     "35;25;25;<null>;1"},
    {"rangeOverDatesCountsDays",
     EACH("COUNT(*) OVER (ORDER BY DATE '2024-02-28' + K RANGE BETWEEN 1 PRECEDING AND CURRENT ROW)"), "1;3;3;1;1"},
};

INSTANTIATE_TEST_SUITE_P(Frames, WindowsTest, ::testing::ValuesIn(kFrames), [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* statement;
    int code;
};

class WindowsErrorTest : public WindowsFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(WindowsErrorTest, failsWithTheServersCode)
{
    QString message;
    EXPECT_EQ(errorCode(QString::fromUtf8(GetParam().statement), {}, &message), GetParam().code) << message.toStdString();
}

const ErrorCase kFrameErrors[] = {
    // A frame needs the window's ORDER BY.
    {"frameWithoutOrder", EACH("SUM(V) OVER (ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)"), 30485},
    {"frameAfterAPartitionOnly", EACH("SUM(V) OVER (PARTITION BY G RANGE UNBOUNDED PRECEDING)"), 30485},
    // Numbering and offset functions end their window at its ORDER BY.
    {"frameOfRowNumber", EACH("ROW_NUMBER() OVER (ORDER BY K ROWS UNBOUNDED PRECEDING)"), 907},
    {"frameOfLag", EACH("LAG(V) OVER (ORDER BY K ROWS 1 PRECEDING)"), 907},
    // The start comes no later than the end.
    {"startUnboundedFollowing", EACH("SUM(V) OVER (ORDER BY K ROWS BETWEEN UNBOUNDED FOLLOWING AND CURRENT ROW)"), 30486},
    {"endUnboundedPreceding", EACH("SUM(V) OVER (ORDER BY K ROWS BETWEEN CURRENT ROW AND UNBOUNDED PRECEDING)"), 30486},
    {"currentRowThenPreceding", EACH("SUM(V) OVER (ORDER BY K ROWS BETWEEN CURRENT ROW AND 1 PRECEDING)"), 30486},
    {"followingThenCurrentRow", EACH("SUM(V) OVER (ORDER BY K ROWS BETWEEN 1 FOLLOWING AND CURRENT ROW)"), 30486},
    // A logical offset is taken from one key that can be added to.
    {"rangeOffsetOverTwoKeys", EACH("SUM(V) OVER (ORDER BY K, V RANGE 1 PRECEDING)"), 30486},
    {"rangeOffsetOverText", EACH("SUM(V) OVER (ORDER BY G RANGE BETWEEN 1 PRECEDING AND CURRENT ROW)"), 902},
    {"negativeOffset", EACH("SUM(V) OVER (ORDER BY K ROWS BETWEEN -1 PRECEDING AND CURRENT ROW)"), 1428},
    {"currentWithoutRow", EACH("SUM(V) OVER (ORDER BY K ROWS BETWEEN CURRENT AND UNBOUNDED FOLLOWING)"), 905},
    // The server reads any expression of the row here; the embedded server a number only.
    {"offsetFromAColumn", EACH("SUM(V) OVER (ORDER BY K ROWS BETWEEN K PRECEDING AND CURRENT ROW)"), 900},
};

INSTANTIATE_TEST_SUITE_P(Frames, WindowsErrorTest, ::testing::ValuesIn(kFrameErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// LISTAGG joins the measures that are not NULL in the order of its WITHIN GROUP; numbers order
// by value, and a NULL key comes last ascending and first descending unless told otherwise.
#define LIST(arguments, order) "LISTAGG(" arguments ") WITHIN GROUP (ORDER BY " order ")"
const RowsCase kLists[] = {
    {"listOfNumbersInTheirOrder", "SELECT " LIST("V, ','", "V") DATA, "1,5,10,20"},
    {"listWithoutDelimiter", "SELECT " LIST("K", "K") DATA, "12247"},
    {"listPerGroup", "SELECT G, " LIST("V, '-'", "K DESC, V") DATA " GROUP BY G ORDER BY G", "A|5-20-10;B|1"},
    {"listOfTextsAndNumbersAsText", "SELECT " LIST("G || K, ','", "G DESC, K") DATA, "B4,B7,A1,A2,A2"},
    {"listNullKeyLastAscending", "SELECT " LIST("K, ','", "V") DATA, "7,2,1,2,4"},
    {"listNullKeyFirstDescending", "SELECT " LIST("K, ','", "V DESC") DATA, "4,2,1,2,7"},
    {"listNullsLastDescending", "SELECT " LIST("K, ','", "V DESC NULLS LAST") DATA, "2,1,2,7,4"},
    {"listOfNullsIsNull", "SELECT " LIST("V, ','", "K") DATA " WHERE V IS NULL", "<null>"},
    {"listOverNoRowsIsOneNull", "SELECT " LIST("V, ','", "K") DATA " WHERE K > 100", "<null>"},
    {"listPerGroupOverNoRowsIsNoRow", "SELECT G, " LIST("V, ','", "K") DATA " WHERE K > 100 GROUP BY G", ""},
    {"listOverAPartition", "SELECT K, " LIST("V, ','", "V") " OVER (PARTITION BY G)" W, "1|5,10,20;2|5,10,20;2|5,10,20;4|1;7|1"},
    {"listOfCounts", "SELECT " LIST("COUNT(*), ','", "COUNT(*) DESC") DATA " GROUP BY G", "3,2"},
    {"greatestListOfTheGroups", "SELECT MAX(" LIST("V, ','", "V") ")" DATA " GROUP BY G", "5,10,20"},
};

INSTANTIATE_TEST_SUITE_P(Lists, WindowsTest, ::testing::ValuesIn(kLists), [](const auto& info) { return std::string(info.param.name); });

const ErrorCase kListErrors[] = {
    {"listWithoutWithinGroup", "SELECT LISTAGG(V, ',')" DATA, 2000},
    {"listWithoutOrderBy", "SELECT LISTAGG(V, ',') WITHIN GROUP (V)" DATA, 30491},
    {"listDelimitedByAColumn", "SELECT " LIST("V, G", "K") DATA, 30496},
    {"listOverAnOrderedWindow", "SELECT " LIST("V, ','", "K") " OVER (ORDER BY K)" DATA, 30487},
    {"listBesideAColumn", "SELECT G, " LIST("V, ','", "K") DATA, 937},
    {"listInWhere", "SELECT K" DATA " WHERE " LIST("V, ','", "K") " IS NULL", 934},
    {"listPastFourThousandBytes", "SELECT " LIST("RPAD('x', 1000, 'x'), ','", "K") DATA, 1489},
    {"listWithoutMeasure", "SELECT LISTAGG() WITHIN GROUP (ORDER BY K)" DATA, 938},
};

INSTANTIATE_TEST_SUITE_P(Lists, WindowsErrorTest, ::testing::ValuesIn(kListErrors),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace phmap::standin::testing
