// The page viewer: zoom rules, navigation, notifications and the busy state.
#include "platform/report/memory_pipeline.h"
#include "platform/report/report_font.h"
#include "platform/report/system_variable.h"
#include "platform/report/viewer.h"
#include "report_test_support.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>

using namespace phmap::report;
using namespace phmap::report::testing;

namespace {

// Drives a Viewer over a three-page report and checks its page number, status text, signals and
// scale. printToDevices() returns once the first page is shown; the other pages follow from the
// event loop, or at once when navigation asks for them. Tests that need the finished document
// therefore wait with QTRY_VERIFY or go to the last page, while the others look at the state in
// between. The fixture connects report, rows and viewer before each test.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useSmallPage(report);
        QList<QVariantList> rows;
        // The small page has a 70 mm body, which holds seven rows of 10 mm, so 20 rows make three
        // pages of 7, 7 and 6. The page numbers in the tests rest on this.
        for (int i = 0; i < 20; ++i)
            rows << QVariantList{i};
        master.setRows({QStringLiteral("N")}, rows);
        report.setPipeline(&master);
        report.detail().setHeightUm(mm(10));
        report.detail().addDataText(QStringLiteral("N"), QRect(0, 0, mm(20), mm(5)));
        viewer.resize(400, 300);
        viewer.setReport(&report);
    }
    Report report;
    MemoryPipeline master;
    Viewer viewer;
};

TEST_F(ViewerTest, shouldShowTheFirstPageBeforeTheRestAreLaidOut)
{
    // Both spies must exist before the run starts, as the first page is announced during
    // printToDevices() itself.
    QSignalSpy pages(&viewer, &Viewer::pageChanged);
    QSignalSpy statuses(&viewer, &Viewer::statusChanged);
    // Page 0 stands for no page shown.
    EXPECT_EQ(viewer.absolutePageNo(), 0);
    report.printToDevices();
    EXPECT_TRUE(report.isProducing());
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(viewer.pageCount(), 1);
    EXPECT_EQ(viewer.status(), QStringLiteral("Página 1 de …"));
    // Runs the event loop, which lets the remaining pages be laid out.
    QTRY_VERIFY(!report.isProducing());
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    // Finishing the run changes the total but not the page shown, so no second notification may
    // come.
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 1);
    EXPECT_EQ(viewer.status(), QStringLiteral("Página 1 de 3"));
    EXPECT_GE(statuses.count(), 3) << "producing, the first page, the count";
}

// Pages not laid out yet are laid out when asked for, under the busy cursor; the page numbers
// get their total when the run ends.
TEST_F(ViewerTest, shouldLayOutUpToAPageAskedForBeforeItIsThere)
{
    report.pageFooter().addSystemVariable(SystemVariable::Kind::PageDescription, QRect(0, 0, mm(60), mm(5)),
                                          reportFont(8));
    std::optional<Qt::CursorShape> cursorWhileLaidOut;
    // Called as rows are laid out, so it records the cursor in force during the layout work and
    // not before or after it.
    report.detail().setBeforePrint([&] {
        const QCursor* c = QGuiApplication::overrideCursor();
        cursorWhileLaidOut = c ? std::optional(c->shape()) : std::nullopt;
    });
    report.printToDevices();
    ASSERT_TRUE(report.isProducing());
    EXPECT_TRUE(report.document().texts(0).contains(QStringLiteral("Página 1 de"))) << "no total yet";
    // Forgets what was recorded for the first page; the value checked below can then come only
    // from the layout that gotoPage() causes.
    cursorWhileLaidOut.reset();
    viewer.gotoPage(3);
    EXPECT_EQ(viewer.absolutePageNo(), 3);
    EXPECT_EQ(cursorWhileLaidOut, Qt::BusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is given back";
    QTRY_VERIFY(!report.isProducing());
    // The first page was laid out before the total was known, so its text must have been completed
    // afterwards.
    EXPECT_TRUE(report.document().texts(0).contains(QStringLiteral("Página 1 de 3")));

    report.printToDevices();
    ASSERT_TRUE(report.isProducing());
    viewer.lastPage();
    EXPECT_FALSE(report.isProducing()) << "the last page needs the whole run";
    EXPECT_EQ(viewer.absolutePageNo(), 3);
    EXPECT_EQ(viewer.status(), QStringLiteral("Página 3 de 3"));
}

TEST_F(ViewerTest, shouldStopTheRunWhenNobodyShowsIt)
{
    int laidOut = 0;
    report.detail().setBeforePrint([&] { ++laidOut; });
    report.printToDevices();
    ASSERT_TRUE(report.isProducing());
    // The rows laid out so far, for the first page; the number must not grow once the viewer lets
    // go of the report.
    const int before = laidOut;
    viewer.setReport(nullptr);
    EXPECT_FALSE(report.isProducing());
    EXPECT_FALSE(report.hasDocument());
    // Gives the event loop time to run any layout step still scheduled, which would raise the
    // count.
    QTest::qWait(20);
    EXPECT_EQ(laidOut, before);
    // The report can be run again.
    viewer.setReport(&report);
    report.produce();
    EXPECT_TRUE(report.hasDocument());
    EXPECT_EQ(viewer.pageCount(), 3);
}

TEST_F(ViewerTest, shouldNavigateAndIgnoreAJumpToThePageShown)
{
    report.printToDevices();
    QSignalSpy pages(&viewer, &Viewer::pageChanged);
    viewer.nextPage();
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    viewer.gotoPage(2);
    // The one notification is from nextPage(); gotoPage(2) adds none.
    EXPECT_EQ(pages.count(), 1) << "no notification for the page already shown";
    viewer.lastPage();
    EXPECT_EQ(viewer.absolutePageNo(), 3);
    viewer.nextPage();
    EXPECT_EQ(pages.count(), 2) << "nothing after the last page";
    // Page numbers outside the document are brought to its nearest end: -4 becomes 1 and 99
    // becomes 3.
    viewer.gotoPage(-4);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    viewer.gotoPage(99);
    EXPECT_EQ(viewer.absolutePageNo(), 3);
    viewer.priorPage();
    viewer.firstPage();
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(viewer.status(), QStringLiteral("Página 1 de 3"));
}

TEST_F(ViewerTest, shouldIgnoreNavigationWhileBusy)
{
    // The first run ends on page 3, so the second one starts with a viewer that has a page to
    // leave.
    report.printToDevices();
    viewer.lastPage();
    bool busySeen = false;
    // Differs from every real page number, so a callback that did not run cannot look like page 0.
    int pageSeen = -1;
    report.detail().setBeforePrint([&] {
        busySeen = viewer.isBusy();
        viewer.firstPage();
        pageSeen = viewer.absolutePageNo();
    });
    report.printToDevices();
    EXPECT_TRUE(busySeen);
    // The new run has cleared the old page and its first is not ready, so firstPage() called from
    // within the layout must leave the viewer at 0.
    EXPECT_EQ(pageSeen, 0);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ZoomCase {
    const char* name;
    int requested;
    int applied;
};

// GoogleTest finds this by argument lookup, so it must stay in ZoomCase's namespace; failures then
// show the name in place of raw bytes.
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }


class ViewerZoom : public ViewerTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ViewerZoom, shouldBringPercentagesIntoRange)
{
    viewer.setZoomPercentage(GetParam().requested);
    EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::Percentage);
    EXPECT_EQ(viewer.zoomPercentage(), GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(Percentages, ViewerZoom,
                         ::testing::Values(ZoomCase{"tenIsRaisedTo25", 10, 25}, ZoomCase{"lowestKept", 25, 25},
                                           ZoomCase{"normal", 100, 100}, ZoomCase{"highestKept", 250, 250},
                                           ZoomCase{"tooLargeIsLoweredTo250", 400, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, shouldFitThePageWidthAndScrollAtLargeZoom)
{
    report.printToDevices();
    viewer.setZoomSetting(Viewer::ZoomSetting::PageWidth);
    // The width left for the page once the dead space on both sides is taken off. scale() is in
    // pixels per micrometre, so multiplied by mm(100), or 100000, it gives the page width in
    // pixels, here with one pixel of tolerance.
    const int inner = viewer.viewport()->width() - 2 * viewer.deadSpace();
    EXPECT_NEAR(viewer.scale() * mm(100), inner, 1.0);
    viewer.setZoomSetting(Viewer::ZoomSetting::WholePage);
    // The page is as high as it is wide, so the same product is its height, which must fit the
    // viewport.
    EXPECT_LE(viewer.scale() * mm(100), viewer.viewport()->height() - 2 * viewer.deadSpace() + 1);
    viewer.setZoomPercentage(250);
    // At the largest zoom the page must exceed the 400 by 300 viewer in both directions.
    EXPECT_GT(viewer.verticalScrollBar()->maximum(), 0);
    EXPECT_GT(viewer.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(viewer.verticalScrollBar()->singleStep(), 0);
    viewer.grab(); // paints without a fault
}

} // namespace
