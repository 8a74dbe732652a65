// What single elements put on the page: formats, pictures, sums, wrapping.
#include "platform/report/child_report.h"
#include "platform/report/data_calc.h"
#include "platform/report/data_text.h"
#include "platform/report/image.h"
#include "platform/report/memory_pipeline.h"
#include "platform/report/memo.h"
#include "platform/report/sub_report.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

using namespace phmap::report;
using namespace phmap::report::testing;

namespace {

// One master row with the given fields; the detail band 20 mm high.
class OneRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        useSmallPage(report);
        report.setPipeline(&master);
        report.detail().setHeightUm(mm(20));
    }
    Report report;
    MemoryPipeline master;
};

TEST_F(OneRow, shouldScaleAPictureToFitKeepingItsProportionsCentred)
{
    master.setRows({QStringLiteral("X")}, {{1}});
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    Image* image = report.detail().addImage(QRect(mm(10), 0, mm(40), mm(40)));
    image->setPicture(wide);
    Image* empty = report.detail().addImage(QRect(mm(50), 0, mm(40), mm(40)));
    Q_UNUSED(empty);
    const Document& doc = report.produce();
    ASSERT_EQ(doc.page(0).items.size(), 1u) << "an empty picture prints nothing";
    const PageItem& item = doc.page(0).items.front();
    EXPECT_EQ(item.kind, ItemKind::Image);
    EXPECT_EQ(item.rectUm, QRect(mm(15), mm(15) + mm(10), mm(40), mm(20)));
    EXPECT_EQ(doc.image(item.imageIndex).size(), QSize(200, 100));
}

TEST_F(OneRow, shouldBlankZeroWhenAskedAndFormatNumbers)
{
    master.setRows({QStringLiteral("PH"), QStringLiteral("LOTE"), QStringLiteral("TOTAL")}, {{1234.5, 0, 0}});
    DataText* ph = report.detail().addDataText(QStringLiteral("ph"), QRect(0, 0, mm(20), mm(5)));
    ph->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    report.detail().addDataText(QStringLiteral("LOTE"), QRect(mm(20), 0, mm(20), mm(5)))->setBlankWhenZero(true);
    report.detail().addDataText(QStringLiteral("TOTAL"), QRect(mm(40), 0, mm(20), mm(5)));
    const Document& doc = report.produce();
    EXPECT_EQ(doc.texts(0), (QStringList{QStringLiteral("1.234,50"), QStringLiteral("0")}));
}

TEST_F(OneRow, shouldSumASubReportsRowsInItsSummary)
{
    master.setRows({QStringLiteral("X")}, {{1}});
    MemoryPipeline totals({QStringLiteral("STATUS"), QStringLiteral("QUANTIDADE")},
                          {{QStringLiteral("EX"), 3}, {QStringLiteral("OM"), 2}, {QStringLiteral("NE"), 5}});
    SubReport* sub = report.detail().addSubReport(QRect(0, 0, mm(60), mm(5)));
    ChildReport& child = sub->report();
    child.setPipeline(&totals);
    child.detail().setHeightUm(mm(4));
    child.detail().addDataText(QStringLiteral("QUANTIDADE"), QRect(0, 0, mm(20), mm(4)));
    child.summary().setHeightUm(mm(4));
    child.summary().addDataCalc(QStringLiteral("QUANTIDADE"), QRect(0, 0, mm(20), mm(4)));
    const Document& doc = report.produce();
    EXPECT_EQ(doc.texts(0).last(), QStringLiteral("10"));
    EXPECT_EQ(report.produce().texts(0).last(), QStringLiteral("10")) << "the sum starts again on every run";
}

TEST_F(OneRow, shouldWrapEachRowsMemoTextForItsOwnFont)
{
    const QString longer = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
    master.setRows({QStringLiteral("OBS")}, {{longer}, {longer}, {QStringLiteral("curta")}});
    Memo* memo = report.detail().addMemo(QStringLiteral("OBS"), QRect(0, 0, mm(20), mm(4)));
    int row = 0;
    report.detail().setBeforePrint([&] { memo->setFont(reportFont(++row == 2 ? 6 : 8)); });
    const Document& doc = report.produce();
    const QStringList large = Memo::wrap(longer, reportFont(8), mm(20)), small = Memo::wrap(longer, reportFont(6), mm(20));
    ASSERT_LT(small.size(), large.size());
    EXPECT_EQ(doc.texts(0), large + small + QStringList{QStringLiteral("curta")});
}

TEST(MemoWrap, shouldBreakAtAnyCharacterAndKeepEveryCharacter)
{
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QStringList lines = Memo::wrap(text, reportFont(8), mm(20));
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), text);
    EXPECT_EQ(Memo::wrap(QStringLiteral("a\n\nb\n"), reportFont(8), mm(20)),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
}

} // namespace
