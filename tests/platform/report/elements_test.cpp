// What single elements put on the page: formats, pictures, sums, wrapping.
#include "platform/report/child_report.h"
#include "platform/report/data_calc.h"
#include "platform/report/data_text.h"
#include "platform/report/image.h"
#include "platform/report/label.h"
#include "platform/report/memory_pipeline.h"
#include "platform/report/memo.h"
#include "platform/report/report_output.h"
#include "platform/report/sub_report.h"
#include "platform/report/text_measure.h"
#include "report_test_support.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

using namespace phmap::report;
using namespace phmap::report::testing;

namespace {

// One master row with the given fields; the detail band 20 mm high.
class OneRow : public ::testing::Test {
protected:
    // The pipeline is attached while it is still empty; each test fills it with setRows before
    // calling produce.
    void SetUp() override
    {
        useSmallPage(report);
        report.setPipeline(&master);
        report.detail().setHeightUm(mm(20));
    }
    Report report;
    MemoryPipeline master;
};

// The 200 x 100 picture is limited by the box's width: at 40 mm wide it becomes 20 mm high, which
// leaves 10 mm free above and below it.
TEST_F(OneRow, shouldScaleAPictureToFitKeepingItsProportionsCentred)
{
    master.setRows({QStringLiteral("X")}, {{1}});
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    Image* image = report.detail().addImage(QRect(mm(10), 0, mm(40), mm(40)));
    image->setPicture(wide);
    // This element gets no picture, so the item count below shows that it adds nothing to the
    // page.
    Image* empty = report.detail().addImage(QRect(mm(50), 0, mm(40), mm(40)));
    Q_UNUSED(empty);
    const Document& doc = report.produce();
    ASSERT_EQ(doc.page(0).items.size(), 1u) << "an empty picture prints nothing";
    const PageItem& item = doc.page(0).items.front();
    EXPECT_EQ(item.kind, ItemKind::Image);
    // Left is the 5 mm margin plus 10 mm. Top is the body's start at 15 mm plus the 10 mm of
    // centring.
    EXPECT_EQ(item.rectUm, QRect(mm(15), mm(15) + mm(10), mm(40), mm(20)));
    // Scaling lives only in the item's rectangle; the stored image keeps its own pixels.
    EXPECT_EQ(doc.image(item.imageIndex).size(), QSize(200, 100));
}

// Three fields cover three outcomes: a formatted number, a zero that is suppressed and a zero that
// is printed because nothing asked for a blank.
TEST_F(OneRow, shouldBlankZeroWhenAskedAndFormatNumbers)
{
    master.setRows({QStringLiteral("PH"), QStringLiteral("LOTE"), QStringLiteral("TOTAL")}, {{1234.5, 0, 0}});
    // The element says ph and the dataset column says PH, so this also relies on field names
    // matching without regard to case.
    DataText* ph = report.detail().addDataText(QStringLiteral("ph"), QRect(0, 0, mm(20), mm(5)));
    ph->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    report.detail().addDataText(QStringLiteral("LOTE"), QRect(mm(20), 0, mm(20), mm(5)))->setBlankWhenZero(true);
    report.detail().addDataText(QStringLiteral("TOTAL"), QRect(mm(40), 0, mm(20), mm(5)));
    const Document& doc = report.produce();
    // The blanked LOTE leaves no text item at all, not an empty one, so the list has two entries
    // for three elements.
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
    // With no function chosen, the calculated field sums its column: 3 + 2 + 5 = 10.
    child.summary().addDataCalc(QStringLiteral("QUANTIDADE"), QRect(0, 0, mm(20), mm(4)));
    const Document& doc = report.produce();
    // The summary is printed after the rows, so its total is the page's last text.
    EXPECT_EQ(doc.texts(0).last(), QStringLiteral("10"));
    EXPECT_EQ(report.produce().texts(0).last(), QStringLiteral("10")) << "the sum starts again on every run";
}

// Rows one and two hold the same text in different fonts, so lines wrapped for one row and reused
// for the next would show up here. Row three goes back to the first font with a text that needs no
// wrapping.
TEST_F(OneRow, shouldWrapEachRowsMemoTextForItsOwnFont)
{
    const QString longer = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
    master.setRows({QStringLiteral("OBS")}, {{longer}, {longer}, {QStringLiteral("curta")}});
    Memo* memo = report.detail().addMemo(QStringLiteral("OBS"), QRect(0, 0, mm(20), mm(4)));
    int row = 0;
    // The counter rises once per handler run, so only the second row gets the 6 point font. The
    // font has to be set on every run because it stays on the memo until changed.
    report.detail().setBeforePrint([&] { memo->setFont(reportFont(++row == 2 ? 6 : 8)); });
    const Document& doc = report.produce();
    const QStringList large = Memo::wrap(longer, reportFont(8), mm(20)), small = Memo::wrap(longer, reportFont(6), mm(20));
    // If both sizes wrapped to the same number of lines, the comparison below would prove little.
    ASSERT_LT(small.size(), large.size());
    EXPECT_EQ(doc.texts(0), large + small + QStringList{QStringLiteral("curta")});
}

// The text has no blanks, so each break falls inside a word. Joining the lines with nothing
// between them must give the text back, so wrapping adds no hyphen and drops no character.
TEST(MemoWrap, shouldBreakAtAnyCharacterAndKeepEveryCharacter)
{
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QStringList lines = Memo::wrap(text, reportFont(8), mm(20));
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), text);
    // Each newline ends a line, even an empty one: the text gives a, an empty line, b, and a last
    // empty line after the trailing newline.
    EXPECT_EQ(Memo::wrap(QStringLiteral("a\n\nb\n"), reportFont(8), mm(20)),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
}

} // namespace

// Where texts are cut: a fixed element at its box, a growing caption at the text beside it, and
// the painter draws nothing of a text beyond its cut.
class TextCut : public OneRow {
protected:
    // Opaque white. Any pixel that differs counts as ink, including the pale edges of smoothed
    // glyphs.
    static constexpr QRgb Paper = 0xffffffffu;

    // Columns of the page image (at 254 dpi, 10 px per mm) where the row band has ink.
    static QList<int> inkedColumns(const Document& doc, int fromMm, int toMm)
    {
        // At 254 dpi a pixel is 100 micrometres, so mm(15) / 100 is row 150, the top of the body.
        // The range 1 to 6 mm then scans rows 160 to 209.
        const QImage page = ReportOutput::renderPage(doc, 0, 254);
        QList<int> columns;
        for (int x = 0; x < page.width(); ++x)
            for (int y = mm(15) / 100 + fromMm * 10; y < mm(15) / 100 + toMm * 10; ++y)
                if (page.pixel(x, y) != Paper) {
                    columns << x;
                    // One inked pixel is enough, so each column is listed once and the list stays
                    // in ascending order.
                    break;
                }
        return columns;
    }
};

// The long text is centred, so without a clip it would spill over both sides of its box; that is
// why both edges are checked.
TEST_F(TextCut, shouldCutAFixedTextAtItsBoxAndPaintNothingBeyond)
{
    const QString longText = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    master.setRows({QStringLiteral("T")}, {{longText}});
    report.detail().addDataText(QStringLiteral("T"), QRect(mm(10), mm(1), mm(20), mm(5)), reportFont(8),
                                Qt::AlignHCenter | Qt::AlignVCenter);
    report.detail().addLabel(QStringLiteral("cabe"), QRect(mm(40), mm(1), mm(20), mm(5)));
    const Document& doc = report.produce();
    // The page item keeps the whole text even when it is cut, so it can be looked up by the full
    // string.
    const auto cut = findText(doc, 0, longText);
    const auto fits = findText(doc, 0, QStringLiteral("cabe"));
    ASSERT_TRUE(cut && fits);
    EXPECT_EQ(cut->clipUm, cut->rectUm);
    EXPECT_TRUE(fits->clipUm.isEmpty()) << "a text that fits is drawn without a clip";

    // On the page: ink of the long text only between 15 and 35 mm from the page's edge (5 mm
    // margin, box at 10 mm, 20 mm wide).
    const QList<int> ink = inkedColumns(doc, 1, 6);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.front(), 150);
    // The label beside it starts at 45 mm from the page's edge, column 450, so the search stops
    // there and its ink is not mistaken for overflow.
    const auto beyond = std::find_if(ink.begin(), ink.end(), [](int x) { return x >= 350 && x < 450; });
    // gtest evaluates the streamed message only when the check fails, and then beyond points at a
    // real column.
    EXPECT_EQ(beyond, ink.end()) << "ink right of the box at column " << *beyond;
}

// The caption is aligned right, so its right edge stays put and growth goes to the left, towards
// the date. The same label is run twice, first with a caption that fits its box and then with one
// far too long for the gap.
TEST_F(TextCut, shouldGrowACaptionLeftwardsUpToTheTextBesideIt)
{
    master.setRows({QStringLiteral("DATA")}, {{QStringLiteral("15/12/2026")}});
    report.detail().addDataText(QStringLiteral("DATA"), QRect(mm(2), mm(1), mm(30), mm(5)));
    const QString shortCaption = QStringLiteral("curto");
    const QString longCaption = QStringLiteral("Status apurado para o destino exportação: ") + QStringLiteral("X").repeated(60);
    Label* growing = report.detail().addLabel(shortCaption, QRect(mm(60), mm(1), mm(25), mm(5)), reportFont(8),
                                              Qt::AlignRight | Qt::AlignVCenter);
    growing->setAutoSize(true);

    // Taken by value, so the first run's pages are kept apart from those of the second run.
    Document fits = report.produce();
    EXPECT_TRUE(findText(fits, 0, shortCaption)->clipUm.isEmpty());

    growing->setCaption(longCaption);
    const Document& doc = report.produce();
    const PageItem caption = *findText(doc, 0, longCaption);
    const PageItem date = *findText(doc, 0, QStringLiteral("15/12/2026"));
    // Widths are measured against the document because the items refer to their fonts by index
    // into it.
    TextMeasure measure(doc);
    const QRectF dateShown = measure.shownUm(date);
    const QRectF captionShown = measure.shownUm(caption);
    EXPECT_LT(captionShown.left(), caption.rectUm.left() - mm(20)) << "it grows out of its box";
    EXPECT_GT(captionShown.left(), dateShown.right()) << "but stops short of the date";
    // Exactly a blank's width short (to the micrometre the clip is rounded to), so the two never
    // read as one word.
    const qreal blank = measure.advanceUm(caption.fontIndex, QStringLiteral(" "));
    EXPECT_NEAR(captionShown.left(), dateShown.right() + blank, 1.0);
    // QRectF::right is left plus width, while QRect::right is one unit less; converting first
    // makes the edges comparable.
    EXPECT_EQ(captionShown.right(), QRectF(caption.rectUm).right());
}

// The mirror case: the left edge is fixed and the right edge grows. On the page the caption's box
// ends at 32 mm and the date's box starts at 60 mm, which leaves 28 mm to grow into, so the 20 mm
// asked for below can be reached before the stop.
TEST_F(TextCut, shouldGrowALeftAlignedCaptionRightwardsUpToABlankBeforeTheTextBesideIt)
{
    master.setRows({QStringLiteral("DATA")}, {{QStringLiteral("15/12/2026")}});
    report.detail().addDataText(QStringLiteral("DATA"), QRect(mm(55), mm(1), mm(30), mm(5)));
    const QString longCaption = QStringLiteral("Linha de produção: ") + QStringLiteral("X").repeated(40);
    Label* growing = report.detail().addLabel(longCaption, QRect(mm(2), mm(1), mm(25), mm(5)), reportFont(8),
                                              Qt::AlignLeft | Qt::AlignVCenter);
    growing->setAutoSize(true);
    const Document& doc = report.produce();
    const PageItem caption = *findText(doc, 0, longCaption);
    TextMeasure measure(doc);
    const QRectF dateShown = measure.shownUm(*findText(doc, 0, QStringLiteral("15/12/2026")));
    const QRectF captionShown = measure.shownUm(caption);
    EXPECT_GT(captionShown.right(), QRectF(caption.rectUm).right() + mm(20)) << "it grows out of its box";
    EXPECT_NEAR(captionShown.right(), dateShown.left() - measure.advanceUm(caption.fontIndex, QStringLiteral(" ")), 1.0);
}
