// Page breaking of the banded engine, checked on the page model of small reports built in code.
#include "platform/base/error.h"
#include "platform/report/child_report.h"
#include "platform/report/data_text.h"
#include "platform/report/group.h"
#include "platform/report/label.h"
#include "platform/report/memory_pipeline.h"
#include "platform/report/memo.h"
#include "platform/report/region.h"
#include "platform/report/shape.h"
#include "platform/report/sub_report.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

using namespace phmap::report;
using namespace phmap::report::testing;

namespace {

// Builds small reports over in-memory rows, runs produce, and checks on which page and at which
// position each text lands. rowsOf turns strings into one-column rows, and before-print handlers
// refill sub-report datasets from the current master row while the run is under way. Most tests
// use the small page, whose body starts 5 mm from the left and 15 mm from the top and is 70 mm
// high; the expected positions are sums from there. Positions are in micrometres, converted by mm,
// and page indexes start at zero.
QList<QVariantList> rowsOf(const QStringList& values)
{
    QList<QVariantList> rows;
    for (const QString& v : values)
        rows << QVariantList{v};
    return rows;
}

// Counts from zero: prefix n with count 3 gives n0, n1 and n2. A count of zero gives an empty list
// and so a dataset without rows.
QStringList numbered(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << prefix + QString::number(i);
    return out;
}

// A group on G that starts a new page and repeats its header; the header shows the group key and
// the lots of the group through a sub-report its before-print handler re-opens.
class GroupReport : public ::testing::Test {
protected:
    // Header, rows and footer are all 10 mm high, so a 70 mm page holds the header and six more
    // bands. The page numbers expected by the tests depend on these heights.
    void SetUp() override
    {
        useSmallPage(report);
        report.setPipeline(&master);
        Group& g = report.addGroup(QStringLiteral("G"));
        g.setStartNewPage(true);
        g.setReprintHeader(true);
        g.header().setHeightUm(mm(10));
        g.header().addDataText(QStringLiteral("G"), QRect(0, 0, mm(20), mm(5)));
        SubReport* lotsBlock = g.header().addSubReport(QRect(mm(50), 0, mm(40), mm(5)));
        lotsBlock->report().setPipeline(&lots);
        lotsBlock->report().detail().setHeightUm(mm(4));
        lotsBlock->report().detail().addDataText(QStringLiteral("L"), QRect(0, 0, mm(40), mm(4)));
        // The handler runs before the header is laid out and reads the group key from the master's
        // current row. The sub-report then prints the single lot made for that key, so L-A appears
        // only if the handler ran with group A current.
        g.header().setBeforePrint([this] {
            ++headerEvents;
            lots.setRows({QStringLiteral("L")}, rowsOf({QStringLiteral("L-") + master.value(QStringLiteral("G")).toString()}));
        });
        g.footer().setHeightUm(mm(10));
        g.footer().addLabel(QStringLiteral("Fim"), QRect(0, 0, mm(20), mm(5)));
        // The footer repeats the row field so that a test can tell which master row was current
        // when the footer was printed.
        g.footer().addDataText(QStringLiteral("N"), QRect(mm(30), 0, mm(20), mm(5)));
        report.detail().setHeightUm(mm(10));
        report.detail().addDataText(QStringLiteral("N"), QRect(0, 0, mm(20), mm(5)));
    }

    // The rows of A come before those of B, so each group is one unbroken run of equal keys. A
    // count of zero leaves that group out altogether.
    void setGroups(int rowsOfA, int rowsOfB)
    {
        QList<QVariantList> rows;
        for (int i = 0; i < rowsOfA; ++i)
            rows << QVariantList{QStringLiteral("A"), QStringLiteral("a%1").arg(i)};
        for (int i = 0; i < rowsOfB; ++i)
            rows << QVariantList{QStringLiteral("B"), QStringLiteral("b%1").arg(i)};
        master.setRows({QStringLiteral("G"), QStringLiteral("N")}, rows);
    }

    Report report;
    MemoryPipeline master;
    MemoryPipeline lots;
    // Counts header handler runs, repeated headers included.
    int headerEvents = 0;
};

TEST_F(GroupReport, shouldStartEachGroupOnANewPageAndRepeatItsHeaderOnContinuationPages)
{
    setGroups(10, 2);
    const Document& doc = report.produce();

    // Page 1: header A and a0..a5; page 2: header A again, a6..a9, footer; page 3: group B.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(pagesWith(doc, QStringLiteral("A")), (QList<int>{0, 1}));
    EXPECT_EQ(pagesWith(doc, QStringLiteral("L-A")), (QList<int>{0, 1}));
    EXPECT_EQ(pagesWith(doc, QStringLiteral("B")), QList<int>{2});
    EXPECT_EQ(pagesWith(doc, QStringLiteral("L-B")), QList<int>{2});
    EXPECT_EQ(pagesWith(doc, QStringLiteral("a5")), QList<int>{0});
    EXPECT_EQ(findText(doc, 1, QStringLiteral("A"))->rectUm.top(), mm(15));
    // The repeated header takes 15 to 25 mm, so the first continued row starts at 25 mm, just as
    // the first row of a new group does.
    EXPECT_EQ(findText(doc, 1, QStringLiteral("a6"))->rectUm.top(), mm(25));
    EXPECT_EQ(findText(doc, 2, QStringLiteral("b0"))->rectUm.top(), mm(25));
    EXPECT_EQ(headerEvents, 3) << "the handler runs again for the repeated header";
}

// The end of group A shows only when the key changes to B, yet the footer must still print values
// from A's last row.
TEST_F(GroupReport, shouldPrintTheFooterWithTheLastRowOfItsGroupCurrent)
{
    setGroups(3, 1);
    const Document& doc = report.produce();
    const auto fim = findText(doc, 0, QStringLiteral("Fim"));
    ASSERT_TRUE(fim);
    // The header ends at 25 mm and three rows of 10 mm follow, so the footer starts at 55 mm.
    EXPECT_EQ(fim->rectUm.top(), mm(55));
    // a2 is printed twice, in its own row at 45 mm and in the footer. Matching the top edge as
    // well as the text picks out the footer's copy.
    const auto lastRow = std::find_if(doc.page(0).items.begin(), doc.page(0).items.end(), [&](const PageItem& i) {
        return i.text == QStringLiteral("a2") && i.rectUm.top() == fim->rectUm.top();
    });
    EXPECT_NE(lastRow, doc.page(0).items.end());
}

// The footer finds no space left and moves on alone, without any row of its group. The new page
// still gets the header at 15 mm, and the footer follows at 25 mm.
TEST_F(GroupReport, shouldGiveAFooterPushedOntoANewPageItsHeader)
{
    setGroups(6, 0); // header and six rows fill the first page exactly
    const Document& doc = report.produce();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(findText(doc, 1, QStringLiteral("A"))->rectUm.top(), mm(15));
    EXPECT_EQ(findText(doc, 1, QStringLiteral("Fim"))->rectUm.top(), mm(25));
}

// Without rows the run still yields a page, but nothing is printed on it, not even the page header
// that was set up with a label.
TEST(ReportLayout, shouldProduceOneBlankPageWithoutMasterRows)
{
    Report report;
    MemoryPipeline master({QStringLiteral("N")}, {});
    report.setPipeline(&master);
    report.pageHeader().setHeightUm(mm(10));
    report.pageHeader().addLabel(QStringLiteral("Cabeçalho"), QRect(0, 0, mm(50), mm(5)));
    const Document& doc = report.produce();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.page(0).items.empty());
}

// Five rows of 5 mm would fit on one page, so the breaks come from the limit alone: two rows, two
// rows, then one.
TEST(ReportLayout, shouldStopAtTheMaximumOfDetailsPerPage)
{
    Report report;
    useSmallPage(report);
    MemoryPipeline master({QStringLiteral("N")}, rowsOf(numbered(QStringLiteral("n"), 5)));
    report.setPipeline(&master);
    report.setMaxDetailsPerPage(2);
    report.detail().setHeightUm(mm(5));
    report.detail().addDataText(QStringLiteral("N"), QRect(0, 0, mm(20), mm(5)));
    const Document& doc = report.produce();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(pagesWith(doc, QStringLiteral("n2")), QList<int>{1});
    EXPECT_EQ(pagesWith(doc, QStringLiteral("n4")), QList<int>{2});
}

// Seven rows of 10 mm fill a body, so 15 rows need three pages: 7, 7 and 1. The first page must
// already show the total, which is settled only once the last row is placed.
TEST(ReportLayout, shouldNumberEveryPageAgainstTheFinalCount)
{
    Report report;
    useSmallPage(report);
    MemoryPipeline master({QStringLiteral("N")}, rowsOf(numbered(QStringLiteral("n"), 15)));
    report.setPipeline(&master);
    report.detail().setHeightUm(mm(10));
    report.detail().addDataText(QStringLiteral("N"), QRect(0, 0, mm(20), mm(5)));
    report.pageFooter().addSystemVariable(SystemVariable::Kind::PageDescription, QRect(mm(50), 0, mm(40), mm(5)),
                                          reportFont(8), Qt::AlignRight);
    const Document& doc = report.produce();
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const auto text = findText(doc, p, QStringLiteral("Página %1 de 3").arg(p + 1));
        ASSERT_TRUE(text) << "page " << p + 1;
        // The body starts at 15 mm and is 70 mm high, so the footer begins at 85 mm.
        EXPECT_EQ(text->rectUm.top(), mm(85)) << "in the footer";
    }
}

// Runs one report object twice without touching it, so state left over from the first run would
// make the second differ. Nested columns and system variables are included to cover more than
// plain rows.
TEST(ReportLayout, shouldGiveTheSamePagesInTwoRuns)
{
    Report report;
    useSmallPage(report);
    MemoryPipeline master({QStringLiteral("N")}, rowsOf(numbered(QStringLiteral("n"), 20)));
    MemoryPipeline items({QStringLiteral("V")}, rowsOf(numbered(QStringLiteral("v"), 7)));
    report.setPipeline(&master);
    // A fixed print date keeps the output independent of the day on which the test runs, and gives
    // the last check a known text.
    report.setPrintDate(QDate(2025, 3, 3));
    report.detail().setHeightUm(mm(5));
    report.detail().addDataText(QStringLiteral("N"), QRect(0, 0, mm(20), mm(5)));
    SubReport* sub = report.detail().addSubReport(QRect(mm(20), 0, mm(60), mm(5)));
    sub->report().setPipeline(&items);
    sub->report().setColumns(2);
    sub->report().detail().setHeightUm(mm(3));
    sub->report().detail().addDataText(QStringLiteral("V"), QRect(0, 0, mm(20), mm(3)));
    report.pageFooter().addSystemVariable(SystemVariable::Kind::PageDescription, QRect(0, 0, mm(40), mm(5)));
    report.pageFooter().addSystemVariable(SystemVariable::Kind::PrintDate, QRect(mm(50), 0, mm(40), mm(5)));

    // Both results are held by value, so the comparison is between two separate sets of pages.
    const Document first = report.produce();
    const Document second = report.produce();
    // Several pages are needed for the comparison to cover page breaks too.
    EXPECT_GT(first.pageCount(), 2);
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(findText(first, 0, QStringLiteral("03/03/2025")));
}

// A detail band holding one sub-report of rows 10 mm high; the band's handler re-opens the
// sub-report's dataset with the rows of the current master row, as report code does.
struct KeepCase {
    const char* name;
    // Passed on to the sub-report; the first block in each case gets the same setting.
    bool keepTogether;
    // Rows of 10 mm, so three need 30 mm and nine need 90 mm, more than a whole body.
    int rowsOfSecondBlock;
    // One zero-based page index per row, in row order, so its length must equal rowsOfSecondBlock.
    QList<int> pagesOfSecondBlock;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }


class KeepTogether : public ::testing::TestWithParam<KeepCase> {};

// The first block always has five rows and takes 50 of the 70 mm, so 20 mm, or two rows, are left
// for the second block. What happens there depends only on the case.
TEST_P(KeepTogether, shouldMoveABlockOnlyWhenItFitsOnTheNextPage)
{
    const KeepCase& c = GetParam();
    Report report;
    useSmallPage(report);
    MemoryPipeline master({QStringLiteral("M"), QStringLiteral("COUNT")},
                          {{QStringLiteral("first"), 5}, {QStringLiteral("second"), c.rowsOfSecondBlock}});
    MemoryPipeline items;
    report.setPipeline(&master);
    // The band is designed only 1 mm high and grows to the height of its sub-report, so the blocks
    // follow each other without gaps.
    report.detail().setHeightUm(mm(1));
    SubReport* sub = report.detail().addSubReport(QRect(0, 0, mm(90), mm(1)));
    sub->setKeepTogether(c.keepTogether);
    sub->report().setPipeline(&items);
    sub->report().detail().setHeightUm(mm(10));
    sub->report().detail().addDataText(QStringLiteral("V"), QRect(0, 0, mm(20), mm(10)));
    // The dataset has to be refilled before the band is laid out, since the row count decides
    // whether a kept block fits. The prefix makes the row texts unique to their block.
    report.detail().setBeforePrint([&] {
        const QString prefix = master.value(QStringLiteral("M")).toString();
        items.setRows({QStringLiteral("V")}, rowsOf(numbered(prefix, master.value(QStringLiteral("COUNT")).toInt())));
    });

    const Document& doc = report.produce();
    QList<int> pages;
    for (int i = 0; i < c.rowsOfSecondBlock; ++i) {
        const QList<int> on = pagesWith(doc, QStringLiteral("second%1").arg(i));
        // Exactly one page per row: a row that is lost or printed on two pages stops the test
        // before front is called.
        ASSERT_EQ(on.size(), 1);
        pages << on.front();
    }
    EXPECT_EQ(pages, c.pagesOfSecondBlock);
    // The last row of the first block stays on page 0, so moving the second block does not drag
    // the first one along.
    EXPECT_EQ(pagesWith(doc, QStringLiteral("first4")), QList<int>{0});
}

// The kept block of three does not fit in the 20 mm left and moves whole. The loose one puts two
// rows there and one on the next page. Nine rows exceed even an empty page, so keeping is given
// up: two rows fill page 0 and seven fill page 1.
INSTANTIATE_TEST_SUITE_P(
    Blocks, KeepTogether,
    ::testing::Values(KeepCase{"keptBlockMovesWhole", true, 3, {1, 1, 1}},
                      KeepCase{"looseBlockBreaks", false, 3, {0, 0, 1}},
                      KeepCase{"keptBlockLargerThanAPageBreaksAnyway", true, 9, {0, 0, 1, 1, 1, 1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sub-report of one master row with rows 10 mm high under a 5 mm column header; the body is
// 70 mm, so a column holds six rows.
class Columns : public ::testing::Test {
protected:
    // Three columns of 30 mm start at 5, 35 and 65 mm from the page's edge. With the heading at 15
    // mm, the first row of a column is at 20 mm and the sixth at 70 mm. The sub-report is returned
    // so that a test can add further bands to it.
    SubReport* setUpColumns(ChildReport::ColumnFlow flow, int rows)
    {
        useSmallPage(report);
        master.setRows({QStringLiteral("M")}, {{1}});
        items.setRows({QStringLiteral("V")}, rowsOf(numbered(QStringLiteral("v"), rows)));
        report.setPipeline(&master);
        report.detail().setHeightUm(mm(1));
        SubReport* sub = report.detail().addSubReport(QRect(0, 0, mm(90), mm(1)));
        sub->report().setPipeline(&items);
        sub->report().setColumns(3, mm(30));
        sub->report().setColumnFlow(flow);
        sub->report().columnHeader().setHeightUm(mm(5));
        sub->report().columnHeader().addLabel(QStringLiteral("H"), QRect(0, 0, mm(10), mm(5)));
        sub->report().detail().setHeightUm(mm(10));
        sub->report().detail().addDataText(QStringLiteral("V"), QRect(0, 0, mm(20), mm(10)));
        return sub;
    }
    // A missing text gives (-1, -1), which no printed item can have inside the margins, so the
    // comparison fails with a readable value instead of reading an empty result.
    QPoint at(const Document& doc, int page, const QString& text)
    {
        const auto item = findText(doc, page, text);
        return item ? item->rectUm.topLeft() : QPoint(-1, -1);
    }
    int count(const Document& doc, int page, const QString& text)
    {
        return int(doc.texts(page).count(text));
    }

    Report report;
    MemoryPipeline master, items;
};

// Eighteen rows fill the three columns of the first page: v0 to v5, v6 to v11 and v12 to v17. The
// remaining two start again in the first column of the next page.
TEST_F(Columns, shouldFillDownThenAcrossThenGoOnOnTheNextPage)
{
    setUpColumns(ChildReport::ColumnFlow::DownThenAcross, 20);
    const Document& doc = report.produce();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(at(doc, 0, QStringLiteral("v0")), QPoint(mm(5), mm(20)));
    EXPECT_EQ(at(doc, 0, QStringLiteral("v5")), QPoint(mm(5), mm(70)));
    EXPECT_EQ(at(doc, 0, QStringLiteral("v6")), QPoint(mm(35), mm(20)));
    EXPECT_EQ(at(doc, 0, QStringLiteral("v17")), QPoint(mm(65), mm(70)));
    EXPECT_EQ(at(doc, 1, QStringLiteral("v18")), QPoint(mm(5), mm(20)));
    EXPECT_EQ(at(doc, 1, QStringLiteral("v19")), QPoint(mm(5), mm(30)));
    EXPECT_EQ(count(doc, 0, QStringLiteral("H")), 3) << "a heading on every column";
    EXPECT_EQ(count(doc, 1, QStringLiteral("H")), 1) << "no heading for a column left empty";
}

// The first block takes 5 + 6 x 10 = 65 mm, which leaves 5 mm: enough for the second block's
// heading but not for a row under it. The heading therefore has to wait for its first row and goes
// with it to the next page.
TEST_F(Columns, shouldNotLeaveAColumnHeadingAloneAtTheFootOfAPage)
{
    setUpColumns(ChildReport::ColumnFlow::DownThenAcross, 0);
    // Replaces the single master row from setUpColumns, so the band prints twice, with six and
    // then two sub-report rows.
    master.setRows({QStringLiteral("M")}, {{6}, {2}});
    report.detail().setBeforePrint([&] {
        // Only the rows are replaced; the field name V set in setUpColumns stays in force.
        // currentRow counts from zero, so m1-0 is the first item of the second master row.
        items.setRows(rowsOf(numbered(QStringLiteral("m%1-").arg(master.currentRow()), master.value(QStringLiteral("M")).toInt())));
    });
    const Document& doc = report.produce();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(count(doc, 0, QStringLiteral("H")), 1);
    EXPECT_EQ(at(doc, 1, QStringLiteral("H")), QPoint(mm(5), mm(15)));
    EXPECT_EQ(at(doc, 1, QStringLiteral("m1-0")), QPoint(mm(5), mm(20)));
}

// Rows go left to right: v0, v1 and v2 share the first line and v3 starts the second at 30 mm. Six
// lines of three again make 18 per page, so v18 opens the next one.
TEST_F(Columns, shouldFillAcrossThenDownWhenAskedTo)
{
    setUpColumns(ChildReport::ColumnFlow::AcrossThenDown, 20);
    const Document& doc = report.produce();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(at(doc, 0, QStringLiteral("v1")), QPoint(mm(35), mm(20)));
    EXPECT_EQ(at(doc, 0, QStringLiteral("v3")), QPoint(mm(5), mm(30)));
    EXPECT_EQ(at(doc, 1, QStringLiteral("v18")), QPoint(mm(5), mm(20)));
}

// An empty dataset suppresses the title, column heading and summary as well as the rows. The band
// does not shrink to nothing, though: it keeps its 1 mm, so the second master row prints at 16 mm.
TEST_F(Columns, shouldPrintNothingForAnEmptySubReportAndKeepTheBandHeight)
{
    SubReport* sub = setUpColumns(ChildReport::ColumnFlow::DownThenAcross, 0);
    sub->report().title().setHeightUm(mm(5));
    sub->report().title().addLabel(QStringLiteral("Título"), QRect(0, 0, mm(30), mm(5)));
    sub->report().summary().setHeightUm(mm(5));
    sub->report().summary().addLabel(QStringLiteral("Resumo"), QRect(0, 0, mm(30), mm(5)));
    master.setRows({QStringLiteral("M")}, {{1}, {2}});
    report.detail().addDataText(QStringLiteral("M"), QRect(mm(80), 0, mm(10), mm(1)));
    const Document& doc = report.produce();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts(0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(findText(doc, 0, QStringLiteral("2"))->rectUm.top(), mm(16));
}

// A band whose memo grows: the label placed relative to it moves down by the growth, the band
// grows, and the bottom-anchored region stays at the band's foot.
TEST(ReportLayout, shouldPushRelativeElementsBelowAStretchingMemoAndKeepAnchoredRegionsAtTheFoot)
{
    Report report;
    useSmallPage(report);
    // The height is raised after useSmallPage has set it, so that both rows fit on one page and
    // positions in the two bands can be compared directly.
    report.pageSetup().heightUm = mm(300);
    // Eleven lines counting the empty second one, so três is the third line and lies two line
    // heights below um.
    const QString longText = QStringLiteral("um\n\ntrês\nquatro\ncinco\nseis\nsete\noito\nnove\ndez\nonze");
    MemoryPipeline master({QStringLiteral("OBS")}, {{longText}, {QStringLiteral("segunda")}});
    report.setPipeline(&master);
    Band& band = report.detail();
    band.setHeightUm(mm(30));
    Memo* memo = band.addMemo(QStringLiteral("OBS"), QRect(0, 0, mm(40), mm(5)));
    // The memo is designed to end at 5 mm and the label to start at 7 mm; that 2 mm gap must
    // survive the growth.
    Label* after = band.addLabel(QStringLiteral("depois"), QRect(0, mm(7), mm(40), mm(3)));
    after->setShiftRelativeTo(memo);
    Region* region = band.addRegion(QRect(0, mm(25), mm(90), mm(5)));
    region->setAnchoredToBottom(true);
    region->addLabel(QStringLiteral("rodapé"), QRect(0, 0, mm(40), mm(5)));
    const Document& doc = report.produce();

    ASSERT_EQ(doc.pageCount(), 1);
    const auto one = findText(doc, 0, QStringLiteral("um"));
    const auto three = findText(doc, 0, QStringLiteral("três"));
    const auto eleven = findText(doc, 0, QStringLiteral("onze"));
    ASSERT_TRUE(one && three && eleven);
    const int lineHeight = one->rectUm.height();
    EXPECT_EQ(three->rectUm.top() - one->rectUm.top(), 2 * lineHeight) << "the empty line is kept";
    const int memoBottom = eleven->rectUm.top() + lineHeight;
    // A memo that stayed within the 30 mm band would leave the band's height as it was, and the
    // checks on the region would show nothing.
    ASSERT_GT(memoBottom - one->rectUm.top(), mm(30)) << "the memo outgrows the band";

    const auto label = findText(doc, 0, QStringLiteral("depois"));
    EXPECT_EQ(label->rectUm.top(), memoBottom + mm(2));
    // The second row's memo sits at the very top of its band, so its first line marks where the
    // grown first band ends.
    const int secondBandTop = findText(doc, 0, QStringLiteral("segunda"))->rectUm.top();
    const auto regions = pagesWith(doc, QStringLiteral("rodapé"));
    ASSERT_EQ(regions.size(), 1);
    // Both rows print the region; findText gives the one from the first band, which is the band
    // that grew.
    const auto firstRegion = findText(doc, 0, QStringLiteral("rodapé"));
    EXPECT_EQ(firstRegion->rectUm.top() + mm(5), secondBandTop) << "the region sits at the band's foot";
    EXPECT_GE(firstRegion->rectUm.top(), label->rectUm.top() + mm(3)) << "and clear of what grew";
}

// Lots in seven columns across then down inside a group header: the header grows to hold them and
// its frame grows with it.
TEST(ReportLayout, shouldGrowABandAroundItsSubReportAndStretchItsFrame)
{
    Report report;
    useSmallPage(report);
    MemoryPipeline master({QStringLiteral("G")}, {{1}});
    MemoryPipeline lots({QStringLiteral("LOTE")}, rowsOf(numbered(QStringLiteral("L"), 9)));
    report.setPipeline(&master);
    Group& g = report.addGroup(QStringLiteral("G"));
    Band& header = g.header();
    header.setHeightUm(mm(10));
    // The frame is added first, and its item stays first on the page even though its final height
    // depends on the sub-report that comes after it.
    header.addShape(QRect(0, 0, mm(90), mm(10)))->setStretchWithBand(true);
    SubReport* sub = header.addSubReport(QRect(mm(40), mm(5), mm(50), mm(5)));
    sub->report().setPipeline(&lots);
    // The third argument moves the first column in by 2 mm; it is not a gap between columns, which
    // follow each other every 6 mm.
    sub->report().setColumns(7, mm(6), mm(2));
    sub->report().setColumnFlow(ChildReport::ColumnFlow::AcrossThenDown);
    sub->report().detail().setHeightUm(mm(4));
    sub->report().detail().addDataText(QStringLiteral("LOTE"), QRect(0, 0, mm(6), mm(4)));
    report.detail().setHeightUm(mm(5));
    report.detail().addLabel(QStringLiteral("detalhe"), QRect(0, 0, mm(20), mm(5)));
    const Document& doc = report.produce();

    // L6 is the seventh lot, in the last column: 5 mm margin, 40 mm to the sub-report, 2 mm inset
    // and six columns of 6 mm. L7 wraps to the first column, one 4 mm row lower.
    EXPECT_EQ(findText(doc, 0, QStringLiteral("L6"))->rectUm.topLeft(), QPoint(mm(5 + 40 + 2 + 36), mm(20)));
    EXPECT_EQ(findText(doc, 0, QStringLiteral("L7"))->rectUm.topLeft(), QPoint(mm(5 + 40 + 2), mm(24)));
    EXPECT_EQ(findText(doc, 0, QStringLiteral("detalhe"))->rectUm.top(), mm(28)) << "the band grew by 3 mm";
    const PageItem& frame = doc.page(0).items.front();
    ASSERT_EQ(frame.kind, ItemKind::Rect);
    // The second line of lots ends at 28 mm, so the header runs from 15 to 28 mm and the frame is
    // stretched from 10 to 13 mm.
    EXPECT_EQ(frame.rectUm, QRect(mm(5), mm(15), mm(90), mm(13)));
}

// A sub-report that goes on over a page break takes the band's bottom-anchored region with it,
// at its design distance below the sub-report.
TEST(ReportLayout, shouldPutAnchoredElementsUnderASubReportOnThePageWhereItEnds)
{
    Report report;
    useSmallPage(report);
    MemoryPipeline master({QStringLiteral("M")}, {{1}});
    MemoryPipeline items({QStringLiteral("V")}, rowsOf(numbered(QStringLiteral("v"), 9)));
    report.setPipeline(&master);
    report.detail().setHeightUm(mm(20));
    SubReport* sub = report.detail().addSubReport(QRect(0, 0, mm(90), mm(5)));
    sub->report().setPipeline(&items);
    sub->report().detail().setHeightUm(mm(10));
    sub->report().detail().addDataText(QStringLiteral("V"), QRect(0, 0, mm(20), mm(10)));
    Region* region = report.detail().addRegion(QRect(0, mm(15), mm(90), mm(5)));
    region->setAnchoredToBottom(true);
    region->addLabel(QStringLiteral("fim"), QRect(0, 0, mm(20), mm(5)));
    const Document& doc = report.produce();

    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(pagesWith(doc, QStringLiteral("v6")), QList<int>{0});
    EXPECT_EQ(findText(doc, 1, QStringLiteral("v8"))->rectUm.top(), mm(25));
    // The region is printed once, on the last page, and leaves nothing on the page where the band
    // started.
    ASSERT_EQ(pagesWith(doc, QStringLiteral("fim")), QList<int>{1});
    // In the design the sub-report ends at 5 mm and the region starts at 15 mm, so the same 10 mm
    // are kept below the 35 mm where the rows end.
    EXPECT_EQ(findText(doc, 1, QStringLiteral("fim"))->rectUm.top(), mm(35 + 10));
}

// The status cell's colours are set per row by the band's handler; each row's items keep the
// colours of their own row.
TEST(ReportLayout, shouldKeepColoursSetInABeforePrintHandlerToTheirOwnRow)
{
    Report report;
    useSmallPage(report);
    MemoryPipeline master({QStringLiteral("STATUS")},
                          rowsOf({QStringLiteral("EX"), QStringLiteral("OM"), QStringLiteral("EX")}));
    report.setPipeline(&master);
    report.detail().setHeightUm(mm(5));
    Shape* cell = report.detail().addShape(QRect(0, 0, mm(20), mm(5)));
    DataText* text = report.detail().addDataText(QStringLiteral("STATUS"), QRect(0, 0, mm(20), mm(5)));
    // A colour stays on its element until it is set again, so the handler assigns one for both
    // outcomes. Otherwise the third row would keep the red of the second.
    report.detail().setBeforePrint([&] {
        const bool om = master.value(QStringLiteral("STATUS")).toString() == QStringLiteral("OM");
        cell->setFillColor(om ? Qt::red : Qt::white);
        text->setTextColor(om ? Qt::white : Qt::black);
    });
    const Document& doc = report.produce();
    QList<QRgb> fills, inks;
    // The colours are read only after the whole run, when the elements hold the last row's values,
    // so each item must carry its own copy.
    for (const PageItem& item : doc.page(0).items) {
        if (item.kind == ItemKind::Rect)
            fills << item.fill;
        else if (item.kind == ItemKind::Text)
            inks << item.color;
    }
    EXPECT_EQ(fills, (QList<QRgb>{qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(255, 255, 255)}));
    EXPECT_EQ(inks, (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)}));
}

// The handler's exception reaches the caller of produce unchanged in type. The report must then
// have dropped any partly built document and its busy mark, so a failed run is not taken for one
// still in progress.
TEST(ReportLayout, shouldLetAHandlerThrowOutOfTheRunAndLeaveNoPages)
{
    Report report;
    MemoryPipeline master({QStringLiteral("N")}, rowsOf({QStringLiteral("a")}));
    report.setPipeline(&master);
    report.detail().setBeforePrint([] { throw phmap::Error(QStringLiteral("falhou")); });
    EXPECT_THROW(report.produce(), phmap::Error);
    EXPECT_FALSE(report.hasDocument());
    EXPECT_FALSE(report.isBusy());
}

} // namespace
