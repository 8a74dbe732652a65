// The pH map on small slaughter days built for each case: what the page model shows for the
// cases that matter to the quality staff (which carcasses are listed and counted, how statuses are
// printed and coloured, what a chamber spread over openings and pages shows, the footer and the
// signature lines), and which statements a run sends with which binds.
#include "platform/base/error.h"
#include "platform/data/statement_trace.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/text_measure.h"
#include "reports/ph_map/ph_map_report.h"
#include "reports/ph_map/report_statements.h"
#include "tests/reports/ph_map/map_fixture.h"

#include <QBuffer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>

namespace phmap {
namespace {

using report::Document;
using report::ItemKind;
using report::PageItem;

// Besides being the remark that one test stores for company 1, this text is the end marker
// totals() searches for. A run that prints a different remark therefore cannot be read by
// totals(); tests that set their own remark measure positions instead.
const QString Remark = QStringLiteral("Conferir a calibração do pHmetro.");

// Adding 0.5 before the cast rounds to the nearest micrometre, where a bare cast would turn
// 41209.999... into 41209 instead of 41210. This holds for positive lengths; a negative one would
// be pulled towards zero.
constexpr int um(double millimetres) { return int(millimetres * 1000.0 + 0.5); }

// One item line of the items block as printed: the texts of its six cells (empty when the cell
// prints nothing) and the colours of the status cell.
struct ItemLine {
    QString lote, seq, cl, brinco, ph, status;
    // 0 stands for "no filled rectangle found". It cannot be mistaken for a painted colour,
    // because qRgb() sets the alpha byte, so that even black is 0xff000000.
    QRgb statusFill = 0;
    // Stays empty when the cell draws no text, which is why callers check it before reading the
    // colour.
    std::optional<QRgb> statusColour;
};

// The item line whose sequence cell reads `seq` on any page (the first one found).
std::optional<ItemLine> itemLine(const Document& doc, const QString& seq)
{
    // The page model is a flat list of positioned items with no notion of rows or cells, so the
    // line is rebuilt from geometry: the sequence text is the anchor, its box gives the line's top
    // and the column's left edge, and the neighbours are sorted into cells by their distance from
    // that edge.
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto& items = doc.page(p).items;
        for (const PageItem& anchor : items) {
            // The whole text must match. The side suffix, as in "101-A", keeps the anchor apart
            // from the ear tag, which ends in the same number ("DOC101").
            if (anchor.kind != ItemKind::Text || anchor.text != seq)
                continue;
            // The sequence cell's text box starts 0.4 mm inside the cell at 6.09 mm.
            const int columnLeft = anchor.rectUm.left() - um(6.09 + 0.4);
            ItemLine line;
            for (const PageItem& item : items) {
                // The tops are compared exactly, without tolerance, so the texts and the status
                // rectangle of one line must be laid out with the same top. A layout that shifts
                // one cell by a micrometre would drop that cell from the result.
                if (item.rectUm.top() != anchor.rectUm.top())
                    continue;
                // The offset is taken from the left edge of the column of items, not of the page,
                // so the same limits serve the three columns. The anchor itself lands at 6490,
                // inside the sequence cell that starts at 6090.
                const int x = item.rectUm.left() - columnLeft;
                // Lines of neighbouring columns share the same top, so they have to be excluded by
                // width. The range is half open: an item starting exactly 63.5 mm in belongs to
                // the next column.
                if (x < 0 || x >= um(63.5))
                    continue;
                // Rectangles further left belong to other cells and are ignored. If several
                // qualify, the last one in drawing order gives the fill, as it is the one that
                // shows on paper.
                if (item.kind == ItemKind::Rect && x >= um(54.0)) {
                    line.statusFill = item.filled ? item.fill : 0;
                } else if (item.kind == ItemKind::Text) {
                    // The limits are the right edges of the cells, tested from left to right, so
                    // the order of the chain matters. An offset of 21700 is no longer below 21.70
                    // mm and goes to the ear tag; one of 54240 or more falls through to the
                    // status.
                    QString* cell = x < um(6.09)    ? &line.lote
                                    : x < um(15.35) ? &line.seq
                                    : x < um(21.70) ? &line.cl
                                    : x < um(45.51) ? &line.brinco
                                    : x < um(54.24) ? &line.ph
                                                    : &line.status;
                    *cell = item.text;
                    // The pointer tells which cell was chosen, so the text colour is kept for the
                    // status and ignored for the other five.
                    if (cell == &line.status)
                        line.statusColour = item.color;
                }
            }
            return line;
        }
    }
    return std::nullopt;
}

// Counts texts that are equal as a whole; a longer text that merely contains the words is not
// counted. The cast lets the result be compared with plain int literals.
int count(const QStringList& texts, const QString& text) { return int(texts.count(text)); }

// The totals table of the n-th chamber: (status, quantity) pairs as printed, sorted, and the sum.
struct Totals {
    // The status comes first and is empty for carcasses without one. The quantity stays text, so
    // what is compared is what the reader of the report sees.
    QList<QPair<QString, QString>> rows;
    QString sum;
};

// Reads the texts between "Quantidade" and the remark: pairs of status and quantity (a status that
// prints nothing leaves only its quantity), then the sum.
// A report that lost the table, the remark or the sum fails the calling test, not the program.
Totals totals(const QStringList& texts, int chamber = 0)
{
    // Starting at -1 makes the first search begin at index 0, and each later round begins just
    // after the heading found before it. With chamber = 1 the loop therefore stops at the second
    // "Quantidade".
    qsizetype at = -1;
    for (int i = 0; i <= chamber; ++i) {
        at = texts.indexOf(QStringLiteral("Quantidade"), at + 1);
        if (at < 0) {
            // The fatal ASSERT macros need a function returning void, so this helper records a
            // failure and returns an empty result; the caller's own comparisons then run on empty
            // rows.
            ADD_FAILURE() << "no totals table for chamber " << chamber + 1;
            return {};
        }
    }
    // Searching from the heading onwards finds the remark that closes this table and skips the
    // remarks of earlier chambers.
    const qsizetype end = texts.indexOf(Remark, at);
    if (end < 0) {
        ADD_FAILURE() << "no pH-check remark after the totals table of chamber " << chamber + 1;
        return {};
    }
    // Both markers are left out. With the heading at 10 and the remark at 16, the five texts 11 to
    // 15 are taken, for example EX, 2, OM, 1, 3.
    QStringList cells = texts.mid(at + 1, end - at - 1);
    // takeLast() below must not be called on an empty list.
    if (cells.isEmpty()) {
        ADD_FAILURE() << "the totals table of chamber " << chamber + 1 << " prints no sum";
        return {};
    }
    Totals t;
    // The sum has to be removed before the pairing; otherwise its digits would be read as one more
    // quantity without a status.
    t.sum = cells.takeLast();
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // A number where a status is expected means that the status printed nothing: 1, EX, 1
        // becomes ("", 1) and (EX, 1). This works as long as no status consists of digits alone.
        // In the other branch the braces evaluate left to right, so the status is read before the
        // index moves on to its quantity.
        if (number.match(cells[i]).hasMatch())
            t.rows.append({QString(), cells[i]});
        else
            t.rows.append({cells[i], cells.value(++i)});
    }
    // Sorting frees the tests from the order in which the rows are printed. Ties on the status are
    // ordered by the quantity as text, so "10" would come before "2"; expected rows must be
    // written in that order.
    std::sort(t.rows.begin(), t.rows.end());
    return t;
}

using Rows = QList<QPair<QString, QString>>;

// A day with one chamber, one destination with a classification and one lot of it.
void oneChamber(MapFixture& f)
{
    f.addChamber(1, 1, QStringLiteral("CAMARA A"));
    // The limits are the normal range 5.5 to 5.8 and the matured range 5.5 to 6.0. The
    // classification E is what gives this destination its line "E - UNIAO EUROPEIA" in the legend.
    f.addDestination(100, QStringLiteral("UNIAO EUROPEIA"), QStringLiteral("E"), 5.5, 5.8, 5.5, 6.0);
    // Tests recognise this lot by its sequence 3, the text expected right after "Identificação dos
    // Lotes:", and refer to it by its id 1000 when they add items.
    f.addLot(1000, 3, 100);
    // With the default closing at 18:00 on 2 March and 20 h 30 min until the opening, the chamber
    // opens at 14:30 on 3 March, which is the fixture's Day.
    f.addOpening(50, 1);
}

// A chamber without openings is not enough to print anything, yet the document still has one page
// rather than none, and that page carries neither header nor footer.
TEST(PhMapReport, shouldGiveOneBlankPageWhenNoOpeningPasses)
{
    MapFixture f;
    f.addChamber(1, 1, QStringLiteral("CAMARA A"));
    const Document& doc = f.run();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.page(0).items.empty());
}

// Each chamber holds a single carcass, approved in A and rejected in B, so filtering the items
// must make the whole chamber disappear. Situation 0 keeps the EX side and 1 the OM side.
TEST(PhMapReport, shouldListOnlyOpeningsWithAnItemPassingTheSituation)
{
    MapFixture f;
    oneChamber(f);
    f.addChamber(2, 2, QStringLiteral("CAMARA B"));
    f.addOpening(51, 2);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    f.addItem(2, 51, 1000, 102, 1, 6.3, QStringLiteral("OM"));

    f.owner().situation = 0;
    f.run();
    EXPECT_TRUE(f.allTexts().contains(QStringLiteral("1 - CAMARA A")));
    EXPECT_FALSE(f.allTexts().contains(QStringLiteral("2 - CAMARA B")));

    // The same fixture is run again with only the owner's answer changed, which shows that the
    // choice is read anew on each run. allTexts() has to be called after the run whose pages it
    // should return.
    f.owner().situation = 1;
    f.run();
    EXPECT_FALSE(f.allTexts().contains(QStringLiteral("1 - CAMARA A")));
    EXPECT_TRUE(f.allTexts().contains(QStringLiteral("2 - CAMARA B")));
}

// The lists and the totals follow different rules: the situation filters the listed carcasses but
// not the counted ones. Here 102-A is missing from the list and still adds the OM row, giving 2 +
// 1 = 3.
TEST(PhMapReport, shouldCountEveryCarcassInTheTotalsWhateverTheSituation)
{
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    f.addItem(2, 50, 1000, 101, 2, 5.7, QStringLiteral("EX"));
    f.addItem(3, 50, 1000, 102, 1, 6.3, QStringLiteral("OM"));
    f.owner().situation = 0;
    const Document& doc = f.run();

    EXPECT_TRUE(itemLine(doc, QStringLiteral("101-A")).has_value());
    EXPECT_FALSE(itemLine(doc, QStringLiteral("102-A")).has_value()) << "rejected carcass listed under Conforme";
    const Totals t = totals(f.allTexts());
    EXPECT_EQ(t.rows, (Rows{{QStringLiteral("EX"), QStringLiteral("2")}, {QStringLiteral("OM"), QStringLiteral("1")}}));
    EXPECT_EQ(t.sum, QStringLiteral("3"));
    EXPECT_TRUE(f.allTexts().contains(QStringLiteral("Conforme")));
}

// NE is turned into OM when it is printed, but the carcasses are grouped by the stored status. One
// NE and two OM therefore give the rows OM 1 and OM 2 and not a single OM 3.
TEST(PhMapReport, shouldPrintStoredNeAndOmAsTwoOmRowsOfTheTotals)
{
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 6.2, QStringLiteral("NE"));
    f.addItem(2, 50, 1000, 101, 2, 6.3, QStringLiteral("OM"));
    f.addItem(3, 50, 1000, 102, 1, 6.4, QStringLiteral("OM"));
    f.run();
    const Totals t = totals(f.allTexts());
    EXPECT_EQ(t.rows, (Rows{{QStringLiteral("OM"), QStringLiteral("1")}, {QStringLiteral("OM"), QStringLiteral("2")}}));
    EXPECT_EQ(t.sum, QStringLiteral("3"));
}

TEST(PhMapReport, shouldListAStatuslessCarcassOnlyUnderTodasAndCountItAsRejected)
{
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    // The status is a null value here, not an empty text. Its pH of 5.9 is outside the range of
    // the lot's destination, but it is the missing status that decides the listing.
    f.addItem(2, 50, 1000, 102, 1, 5.9, QVariant());

    f.owner().situation = 2;
    const Document& all = f.run();
    const auto line = itemLine(all, QStringLiteral("102-A"));
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->status, QString());
    const Totals t = totals(f.allTexts());
    // The carcass without status is counted in a row of its own, whose caption is blank; the empty
    // text sorts ahead of EX.
    EXPECT_EQ(t.rows, (Rows{{QString(), QStringLiteral("1")}, {QStringLiteral("EX"), QStringLiteral("1")}}));

    // A missing status counts neither as approved nor as rejected for the list, so both narrower
    // situations must leave the carcass out.
    for (int situation : {0, 1}) {
        f.owner().situation = situation;
        const Document& doc = f.run();
        EXPECT_FALSE(itemLine(doc, QStringLiteral("102-A")).has_value()) << "situation " << situation;
    }
}

TEST(PhMapReport, shouldLeaveACarcassOfALotWithoutDestinationOutOfTheListsButCountIt)
{
    MapFixture f;
    oneChamber(f);
    f.addLot(1001, 7, QVariant());
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    // The item's own destination is given explicitly, because it would otherwise default to the
    // lot's, which is null. This shows that the lot's destination decides about the listing, even
    // when the item has one.
    f.addItem(2, 50, 1001, 150, 1, 5.7, QStringLiteral("EX"), 100);
    const Document& doc = f.run();

    EXPECT_FALSE(itemLine(doc, QStringLiteral("150-A")).has_value());
    const QStringList texts = f.allTexts();
    // The comparison is with the whole text, so 7 as part of a date or a pH value does not disturb
    // it.
    EXPECT_FALSE(texts.contains(QStringLiteral("7"))) << "lot without destination among the lots";
    EXPECT_EQ(totals(texts).rows, (Rows{{QStringLiteral("EX"), QStringLiteral("2")}}));
    // "Número de Meias Carcaças na Câmara:" counts it too.
    const qsizetype caption = texts.indexOf(QStringLiteral("Número de Meias Carcaças na Câmara:"));
    ASSERT_GE(caption, 0);
    // Looks at the caption and the two texts after it, so that another text may stand between the
    // caption and its number. The number is 2, although only one carcass is listed.
    EXPECT_TRUE(texts.mid(caption, 3).contains(QStringLiteral("2")));
}

TEST(PhMapReport, shouldShowTheEarTagWhenTheAnimalHasNoDocument)
{
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    // The empty braces keep the default destination and are needed to reach the two arguments
    // behind it: the null document and the ear tag.
    f.addItem(2, 50, 1000, 102, 1, 5.6, QStringLiteral("EX"), {}, QVariant(), QStringLiteral("BRINCO"));
    const Document& doc = f.run();
    // The sequence is appended to the document or the tag, so the expected texts are DOC101 and
    // BRINCO102.
    EXPECT_EQ(itemLine(doc, QStringLiteral("101-A"))->brinco, QStringLiteral("DOC101"));
    EXPECT_EQ(itemLine(doc, QStringLiteral("102-A"))->brinco, QStringLiteral("BRINCO102"));
}

// The four items cover the codes 1, 2, 0 and null. Code 1 prints A and the other three print B,
// while the totals skip the null one, so four listed carcasses give a count of 3.
TEST(PhMapReport, shouldPrintSideBForEveryCodeButOneAndCountOnlyCodedSides)
{
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    f.addItem(2, 50, 1000, 102, 2, 5.6, QStringLiteral("EX"));
    f.addItem(3, 50, 1000, 103, 0, 5.6, QStringLiteral("EX"));
    f.addItem(4, 50, 1000, 104, QVariant(), 5.6, QStringLiteral("EX"));
    const Document& doc = f.run();
    for (const char* seq : {"101-A", "102-B", "103-B", "104-B"})
        EXPECT_TRUE(itemLine(doc, QString::fromLatin1(seq)).has_value()) << seq;
    // An empty side code is listed but not counted.
    EXPECT_EQ(totals(f.allTexts()).rows, (Rows{{QStringLiteral("EX"), QStringLiteral("3")}}));
}

TEST(PhMapReport, shouldPrintAChamberWithTwoOpeningsAsOneGroup)
{
    MapFixture f;
    oneChamber(f); // opening 50, closed 18:00
    f.addDestination(101, QStringLiteral("CHINA"), QStringLiteral("C"), 5.4, 6.0);
    f.addLot(1001, 8, 101);
    // The 0 is the maturation flag, passed only to reach the closing time. The later closing makes
    // 51 the second opening of chamber 1, with a time that can be told apart from 18:00 in the
    // header.
    f.addOpening(51, 1, 0, QTime(19, 30));
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    f.addItem(2, 51, 1001, 201, 1, 6.3, QStringLiteral("OM"));
    f.addItem(3, 51, 1001, 202, 1, 5.5, QStringLiteral("EX"));
    const Document& doc = f.run();
    const QStringList texts = f.allTexts();

    EXPECT_EQ(count(texts, QStringLiteral("Câmara:")), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("02/03/2025 18:00:00"))) << "header from the first opening";
    EXPECT_FALSE(texts.contains(QStringLiteral("02/03/2025 19:30:00")));
    // value() returns an empty text beyond the end of the list, so a report that ends early fails
    // the comparison instead of stopping the program.
    const qsizetype lots = texts.indexOf(QStringLiteral("Identificação dos Lotes:"));
    EXPECT_EQ(texts.value(lots + 1), QStringLiteral("3")) << "lots of the first opening";
    EXPECT_NE(texts.value(lots + 2), QStringLiteral("8"));
    // Two item blocks: one heading line each.
    EXPECT_EQ(count(texts, QStringLiteral("Número do Brinco")), 2);
    EXPECT_TRUE(itemLine(doc, QStringLiteral("101-A")).has_value());
    EXPECT_TRUE(itemLine(doc, QStringLiteral("201-A")).has_value());
    // Totals and legend of the last opening.
    EXPECT_EQ(totals(texts).rows, (Rows{{QStringLiteral("EX"), QStringLiteral("1")}, {QStringLiteral("OM"), QStringLiteral("1")}}));
    // The chamber prints one legend, taken from opening 51, whose lot goes to CHINA. The totals
    // before it follow the same rule: a count over the whole chamber would give EX 2, since 101 is
    // approved too.
    EXPECT_TRUE(texts.contains(QStringLiteral("C - CHINA")));
    EXPECT_FALSE(texts.contains(QStringLiteral("E - UNIAO EUROPEIA")));
}

TEST(PhMapReport, shouldRepeatTheGroupHeaderOnAContinuationPage)
{
    MapFixture f;
    oneChamber(f);
    // Integer division pairs the items: 0 and 1 become sides 1 and 2 of 1000, and 298 and 299
    // those of 1149. That makes 150 animals with two halves, more than the roughly 210 lines a
    // fresh page holds in three columns.
    for (int i = 0; i < 300; ++i)
        f.addItem(i + 1, 50, 1000, 1000 + i / 2, 1 + i % 2, 5.6, QStringLiteral("EX"));
    const Document& doc = f.run();
    ASSERT_GE(doc.pageCount(), 2);
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const PageItem& item : doc.page(p).items)
            EXPECT_LE(item.rectUm.right(), um(210 - 6.35)) << "beyond the right margin on page " << p + 1 << ": "
                                                          << item.text.toStdString();
        const QStringList texts = doc.texts(p);
        // Exactly one header per page is required: none would leave a continuation page without
        // its chamber, and two would mean that the group was started again.
        EXPECT_EQ(count(texts, QStringLiteral("1 - CAMARA A")), 1) << "page " << p + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("Identificação dos Lotes:")));
        EXPECT_EQ(texts.value(texts.indexOf(QStringLiteral("Identificação dos Lotes:")) + 1), QStringLiteral("3"))
            << "lots printed again on page " << p + 1;
    }
    // Checks that no carcass is lost where the block breaks from one column or page to the next.
    for (int i = 0; i < 150; ++i) {
        EXPECT_TRUE(itemLine(doc, QStringLiteral("%1-A").arg(1000 + i)).has_value()) << i;
        EXPECT_TRUE(itemLine(doc, QStringLiteral("%1-B").arg(1000 + i)).has_value()) << i;
    }
}

// The page (0-based) of the item line whose sequence cell reads `seq`, or -1.
int pageOfItem(const Document& doc, const QString& seq)
{
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem& item : doc.page(p).items)
            if (item.kind == ItemKind::Text && item.text == seq)
                return p;
    // -1 equals none of the expected page numbers, so a missing item fails the comparison without
    // a check of its own.
    return -1;
}

// A chamber opening's items block placed after another one of 40 items, which leaves room on
// the first page for about 28 lines in each of the three columns; a fresh page holds about 70.
struct ItemsBlockCase {
    const char* name;
    int items;          ///< of the second opening
    int firstItemPage;  ///< where its block starts (0-based)
    int lastItemPage;   ///< and where it ends
};

// googletest finds this overload through the namespace of the type and uses it to describe the
// parameter; without it a struct is shown as raw bytes.
void PrintTo(const ItemsBlockCase& c, std::ostream* os) { *os << c.name; }

class PhMapItemsBlockPaging : public testing::TestWithParam<ItemsBlockCase> {};

TEST_P(PhMapItemsBlockPaging, shouldMoveABlockThatFitsOnAPageButNotInTheSpaceLeft)
{
    const ItemsBlockCase& c = GetParam();
    MapFixture f;
    oneChamber(f); // opening 50
    f.addOpening(51, 1, 0, QTime(19, 0));
    for (int i = 0; i < 40; ++i)
        f.addItem(i + 1, 50, 1000, 1000 + i, 1, 5.6, QStringLiteral("EX"));
    // The ids start at 100, clear of 1 to 40 in the first block, and the sequences at 2000, so the
    // two blocks can be told apart on the page.
    for (int i = 0; i < c.items; ++i)
        f.addItem(100 + i, 51, 1000, 2000 + i, 1, 5.6, QStringLiteral("EX"));
    const Document& doc = f.run();

    EXPECT_EQ(pageOfItem(doc, QStringLiteral("1000-A")), 0);
    // The last item of the first block must also be on page 0, which shows that the second block
    // moves on its own and does not drag the first one along.
    EXPECT_EQ(pageOfItem(doc, QStringLiteral("1039-A")), 0) << "the first block stays whole on the first page";
    EXPECT_EQ(pageOfItem(doc, QStringLiteral("2000-A")), c.firstItemPage) << "first item of the second block";
    EXPECT_EQ(pageOfItem(doc, QStringLiteral("%1-A").arg(2000 + c.items - 1)), c.lastItemPage)
        << "last item of the second block";
}

// Over three columns, 60 items need 20 lines, which fit in the 28 left; 120 need 40, too many here
// but fewer than the 70 of a fresh page, so the block moves whole; 250 need 84, more than a page
// holds, so moving would not help and the block starts at once and is split.
INSTANTIATE_TEST_SUITE_P(
    , PhMapItemsBlockPaging,
    testing::Values(ItemsBlockCase{"fitsInTheSpaceLeft", 60, 0, 0},
                    ItemsBlockCase{"fitsOnlyOnAFreshPage", 120, 1, 1},
                    ItemsBlockCase{"tallerThanAPageStartsInTheSpaceLeft", 250, 0, 1}),
    [](const testing::TestParamInfo<ItemsBlockCase>& info) { return std::string(info.param.name); });

TEST(PhMapReport, shouldLeaveOutTheLegendWhenNoDestinationHasAClassification)
{
    MapFixture f;
    f.addChamber(1, 1, QStringLiteral("CAMARA A"));
    // The classification is null while the pH limits are set, so it is the missing classification,
    // not a missing range, that removes the legend.
    f.addDestination(100, QStringLiteral("MERCADO INTERNO"), QVariant(), 5.5, 6.2);
    f.addLot(1000, 3, 100);
    f.addOpening(50, 1);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    f.run();
    const QStringList texts = f.allTexts();
    EXPECT_FALSE(texts.contains(QStringLiteral("Legenda")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Descrição")));
    // The totals share the foot of the chamber with the legend and must survive its removal.
    EXPECT_TRUE(texts.contains(QStringLiteral("Total de Carcaças")));
}

TEST(PhMapReport, shouldPrintTheMaturedRangesForAMaturedOpening)
{
    MapFixture f;
    f.addChamber(1, 1, QStringLiteral("CAMARA A"));
    // The matured range has a lower limit of 5.6 and no upper one, both unlike the normal 5.5 to
    // 5.8. The text ">= 5,6" can therefore come only from the matured columns, printed as a
    // one-sided range with a decimal comma.
    f.addDestination(100, QStringLiteral("UNIAO EUROPEIA"), QStringLiteral("E"), 5.5, 5.8, 5.6, QVariant());
    f.addLot(1000, 3, 100);
    f.addOpening(50, 1, 1);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    f.run();
    const QStringList texts = f.allTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("MATURAÇÃO")));
    EXPECT_TRUE(texts.contains(QStringLiteral("pH Aceito Maturacao")));
    EXPECT_TRUE(texts.contains(QStringLiteral(">= 5,6")));
}

struct StatusColourCase {
    const char* name;
    QVariant stored;
    // An empty string means that no status is printed, and the test then skips the check of the
    // text colour.
    const char* printed;
    bool whiteOnRed;
};

void PrintTo(const StatusColourCase& c, std::ostream* os) { *os << c.name; }

class PhMapStatusColour : public testing::TestWithParam<StatusColourCase> {};

TEST_P(PhMapStatusColour, shouldColourOnlyOmWhiteOnRed)
{
    // Each case follows an "OM" line, so a line that kept the colours of the line before shows.
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 6.3, QStringLiteral("OM"));
    f.addItem(2, 50, 1000, 102, 1, 6.1, GetParam().stored);
    const Document& doc = f.run();
    const auto line = itemLine(doc, QStringLiteral("102-A"));
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->status, QString::fromLatin1(GetParam().printed));
    // White is expected as a painted fill, not as a missing one: an unfilled cell would give 0 and
    // fail. This holds for a carcass without status too.
    EXPECT_EQ(line->statusFill, GetParam().whiteOnRed ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
    if (*GetParam().printed) {
        ASSERT_TRUE(line->statusColour.has_value()) << "no status text drawn";
        EXPECT_EQ(*line->statusColour, GetParam().whiteOnRed ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
}

// NE is translated before the colour is chosen, so it turns red like OM. The match is exact, as
// "om" keeps black on white, and another rejection such as RJ is not coloured either.
INSTANTIATE_TEST_SUITE_P(
    , PhMapStatusColour,
    testing::Values(StatusColourCase{"storedOm", QStringLiteral("OM"), "OM", true},
                    StatusColourCase{"storedNePrintedAsOm", QStringLiteral("NE"), "OM", true},
                    StatusColourCase{"approved", QStringLiteral("EX"), "EX", false},
                    StatusColourCase{"otherRejection", QStringLiteral("RJ"), "RJ", false},
                    StatusColourCase{"lowerCaseOm", QStringLiteral("om"), "om", false},
                    StatusColourCase{"noStatus", QVariant(), "", false}),
    [](const testing::TestParamInfo<StatusColourCase>& info) { return std::string(info.param.name); });

TEST(PhMapReport, shouldPrintZeroLotsBlankAndPhWithTwoDecimalsInTheWorkstationsSeparators)
{
    MapFixture f;
    f.addChamber(1, 1, QStringLiteral("CAMARA A"));
    f.addDestination(100, QStringLiteral("UNIAO EUROPEIA"), QStringLiteral("E"), 5.5, 5.8);
    // The lot has the sequence 0, which the two places treat differently: the item line prints
    // "0", while the lots list leaves it blank.
    f.addLot(1000, 0, 100);
    f.addOpening(50, 1);
    f.addItem(1, 50, 1000, 101, 1, 5.5, QStringLiteral("EX"));
    f.addItem(2, 50, 1000, 102, 1, 6, QStringLiteral("EX"));
    f.addItem(3, 50, 1000, 103, 1, 5.678, QStringLiteral("EX"));
    const Document& doc = f.run();

    const auto a = itemLine(doc, QStringLiteral("101-A"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->lote, QStringLiteral("0")) << "the items list prints the lot as it is";
    EXPECT_EQ(a->ph, QStringLiteral("5,50"));
    EXPECT_EQ(itemLine(doc, QStringLiteral("102-A"))->ph, QStringLiteral("6,00"));
    // The column holds two decimals; the server keeps what it stored.
    EXPECT_EQ(itemLine(doc, QStringLiteral("103-A"))->ph, QStringLiteral("5,68"));
    const QStringList texts = f.allTexts();
    const qsizetype lots = texts.indexOf(QStringLiteral("Identificação dos Lotes:"));
    // With lot 0 left blank, the text that follows the caption is already the heading "Lote" of
    // the items block.
    EXPECT_EQ(texts.value(lots + 1), QStringLiteral("Lote")) << "lot 0 printed in the lots list";
}

TEST(PhMapReport, shouldShowTheEmissionDateAndSignaturesOnlyWhenAsked)
{
    MapFixture f;
    oneChamber(f);
    for (int i = 0; i < 300; ++i)
        f.addItem(i + 1, 50, 1000, 1000 + i / 2, 1 + i % 2, 5.6, QStringLiteral("EX"));

    f.owner().emissionDate = true;
    const Document& shown = f.run(true);
    ASSERT_GE(shown.pageCount(), 2);
    for (int p = 0; p < shown.pageCount(); ++p) {
        EXPECT_TRUE(shown.texts(p).contains(QStringLiteral("Emissão:"))) << p;
        // The slaughter day is 03/03/2025, so this date cannot be confused with it elsewhere on
        // the page.
        EXPECT_TRUE(shown.texts(p).contains(QStringLiteral("04/03/2025"))) << p;
        EXPECT_TRUE(shown.texts(p).contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(shown.pageCount())));
    }
    EXPECT_TRUE(f.allTexts().contains(QStringLiteral("Supervisor da Rastreabilidade")));

    f.owner().emissionDate = false;
    const Document& hidden = f.run(false);
    for (int p = 0; p < hidden.pageCount(); ++p) {
        EXPECT_FALSE(hidden.texts(p).contains(QStringLiteral("Emissão:"))) << p;
        EXPECT_FALSE(hidden.texts(p).contains(QStringLiteral("04/03/2025"))) << p;
        // The page numbering must remain when the date is hidden, since both belong to what is
        // repeated on each page.
        EXPECT_TRUE(hidden.texts(p).contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(hidden.pageCount())));
    }
    EXPECT_FALSE(f.allTexts().contains(QStringLiteral("Supervisor da Rastreabilidade")));
    EXPECT_FALSE(f.allTexts().contains(QStringLiteral("Inspetor da garantia de Qualidade")));
}

// The top of the first text item reading `text`, in micrometres from the top of its page.
int topOf(const Document& doc, const QString& text)
{
    // The result counts from the top of the page on which the text is found, so the difference
    // between two results means a distance only when both texts are on the same page.
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem& item : doc.page(p).items)
            if (item.kind == ItemKind::Text && item.text == text)
                return item.rectUm.top();
    ADD_FAILURE() << "no text " << text.toStdString();
    return -1;
}

TEST(PhMapReport, shouldMoveTheLegendDownWithALongRemarkAndKeepTheSignaturesAtTheFoot)
{
    struct Layout {
        int remark, legend, legendRow, signature;
    };
    // Each layout gets a fixture of its own, and only plain numbers leave the lambda, because the
    // document does not outlive the fixture it came from.
    auto layoutWith = [](const QString& remark) {
        MapFixture f;
        oneChamber(f);
        f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
        f.setRemark(remark);
        const Document& doc = f.run(true);
        // The first line of the remark is the reference point, since each line of the memo is
        // looked up as a separate text. Measuring from it leaves out whatever stands above the
        // memo.
        return Layout{topOf(doc, remark.section(u'\n', 0, 0)), topOf(doc, QStringLiteral("Legenda")),
                      topOf(doc, QStringLiteral("E - UNIAO EUROPEIA")),
                      topOf(doc, QStringLiteral("Supervisor da Rastreabilidade"))};
    };
    const Layout oneLine = layoutWith(QStringLiteral("Uma linha."));
    const Layout fiveLines = layoutWith(QStringLiteral("um\ndois\n\nquatro\ncinco"));
    const Layout manyLines = layoutWith(QStringLiteral("linha\n").repeated(25) + QStringLiteral("fim"));

    // The legend keeps its distance below the memo: it moves down by as much as the memo grows
    // (empty lines are kept, so five lines are four lines more).
    EXPECT_GT(fiveLines.legend - fiveLines.remark, oneLine.legend - oneLine.remark + um(8));
    // This remark has 26 lines, 21 more than the one with five, so the 50 mm asked for correspond
    // to about 2.4 mm a line.
    EXPECT_GT(manyLines.legend - manyLines.remark, fiveLines.legend - fiveLines.remark + um(50));
    // The signature captions sit 8.4 mm into the region at the band's foot: at the design foot
    // while the band does not grow (the memo starts 6.62 mm into the band, the region 39.43 mm)...
    EXPECT_EQ(oneLine.signature - oneLine.remark, um(39.43 + 8.4 - 6.62));
    // ...and at the foot of a grown band, just clear of the legend's last line (3.70 mm high).
    EXPECT_EQ(manyLines.signature, manyLines.legendRow + um(3.70 + 8.4));
}

// Texts of a page whose glyphs overlap, as they show after their cuts: "page n: A / B".
QStringList overlappingTexts(const Document& doc)
{
    report::TextMeasure measure(doc);
    QStringList found;
    for (int p = 0; p < doc.pageCount(); ++p) {
        std::vector<std::pair<QRectF, QString>> shown;
        // Items with an empty visible box are left out, so they cannot count as overlapping.
        for (const PageItem& item : doc.page(p).items)
            if (const QRectF r = measure.shownUm(item); !r.isEmpty())
                shown.emplace_back(r, item.text);
        // Starting j after i compares each pair once and no text with itself. Intersections of up
        // to one micrometre in width or height are taken as touching edges, not as an overlap.
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (const QRectF both = shown[i].first.intersected(shown[j].first);
                    both.width() > 1 && both.height() > 1)
                    found << QStringLiteral("page %1: %2 / %3").arg(p + 1).arg(shown[i].second, shown[j].second);
    }
    return found;
}

// The pointer leads into the document's own page, so it must not be used after that document has
// gone or been replaced. It is null when no text matches, and callers assert it first.
const PageItem* textItem(const Document& doc, const QString& text)
{
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem& item : doc.page(p).items)
            if (item.kind == ItemKind::Text && item.text == text)
                return &item;
    return nullptr;
}

TEST(PhMapReport, shouldDrawEveryTextOfAnOrdinaryDayWholeWithoutOverlaps)
{
    MapFixture f;
    oneChamber(f);
    f.setRemark(Remark);
    f.setEmissionSetting(1);
    f.owner().emissionDate = true;
    // Sides alternate, one carcass in three is stored as NE, and the pH climbs from 5.60 to 5.99.
    // Dividing by 100.0 matters: an integer division would give 5.6 throughout.
    for (int i = 0; i < 40; ++i)
        f.addItem(1 + i, 50, 1000, 101 + i, 1 + i % 2, 5.6 + i / 100.0, i % 3 ? QStringLiteral("EX") : QStringLiteral("NE"));
    const Document& doc = f.run(true);
    // An empty clip rectangle means that the text is drawn whole.
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem& item : doc.page(p).items)
            EXPECT_TRUE(item.clipUm.isEmpty()) << item.text.toStdString() << " is cut";
    EXPECT_EQ(overlappingTexts(doc), QStringList());
}

TEST(PhMapReport, shouldCutOverlongDataAtItsBoxesSoThatNoTwoTextsOverlap)
{
    MapFixture f;
    f.addChamber(1, 1, QStringLiteral("CAMARA A"));
    const QString longName = QStringLiteral("UNIAO EUROPEIA ") + QStringLiteral("EXPORTACAO HABILITADA ").repeated(5);
    f.addDestination(100, longName, QStringLiteral("E"), 5.5, 5.8, 5.5, 6.0);
    f.addLot(1000, 3, 100);
    f.addOpening(50, 1);
    const QString earTag = QStringLiteral("BR105203000045678"); // 20 characters with the sequence
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"), {}, QVariant(), earTag);
    f.addItem(2, 50, 1000, 102, 1, 5.9, QStringLiteral("NE"), {}, QVariant(), earTag);
    // A destination other than 0 brings its name into the status caption, so the long name is
    // tried there as well as in the legend.
    f.owner().destination = 100;
    f.owner().destinationName = longName;
    const Document& doc = f.run(true);

    EXPECT_EQ(overlappingTexts(doc), QStringList());

    // The ear tag and the legend's description are cut at their cells.
    for (const QString& text : {earTag + QStringLiteral("101"), QStringLiteral("E - ") + longName}) {
        const PageItem* item = textItem(doc, text);
        ASSERT_TRUE(item) << text.toStdString();
        // The clip must equal the cell exactly: a larger one would let the text run into its
        // neighbour, and an empty one would mean no cut.
        EXPECT_EQ(item->clipUm, item->rectUm) << text.toStdString();
    }
    // The status caption grows leftwards from its right edge up to the slaughter date.
    const PageItem* status = textItem(doc, PhMapReport::statusCaption(true, longName));
    const PageItem* date = textItem(doc, MapFixture::Day.toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_TRUE(status && date);
    report::TextMeasure measure(doc);
    const QRectF shown = measure.shownUm(*status);
    // The visible text starts more than 20 mm to the left of its own box, so the caption really
    // does use the free space. The next two checks bound it: it stops short of the date, and its
    // right edge does not move.
    EXPECT_LT(shown.left(), status->rectUm.left() - um(20));
    EXPECT_GT(shown.left(), measure.shownUm(*date).right());
    // The box is converted to QRectF first, because the integer QRect gives left + width - 1 as
    // its right edge.
    EXPECT_EQ(shown.right(), QRectF(status->rectUm).right());
}

TEST(PhMapReport, shouldLoadTheLogoOnceForTheLifeOfTheReport)
{
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    // Opened here rather than left to run(), so that the report exists and can be given its logo
    // source before the first pages are made.
    f.connect();
    int calls = 0;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    f.report().setLogoSource([&] {
        ++calls;
        return logo;
    });
    auto images = [](const Document& doc) {
        int n = 0;
        for (const PageItem& item : doc.page(0).items)
            n += item.kind == ItemKind::Image;
        return n;
    };
    EXPECT_EQ(images(f.run()), 1);
    logo.fill(Qt::red); // a logo stored after the first run shows only on a new screen
    EXPECT_EQ(images(f.run()), 1);
    // Two runs and one call show that the image is kept by the report and not fetched again for
    // each run.
    EXPECT_EQ(calls, 1);
}

TEST(PhMapReport, shouldPrintTheCompanysStoredLogoByDefault)
{
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "BMP"));
    // The bitmap is written to the company's row before the run and no logo source is set, so the
    // report has to find it through its own lookup.
    f.exec(QStringLiteral("UPDATE \"ZUNTA_FIS.EMPRESA\" SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1"), {bmp});
    const Document& doc = f.run();
    int images = 0;
    for (const PageItem& item : doc.page(0).items)
        if (item.kind == ItemKind::Image) {
            ++images;
            EXPECT_EQ(doc.image(item.imageIndex).size(), logo.size());
            // Fitted into the 44.98 by 16.40 mm area with its proportions kept, centred.
            EXPECT_EQ(item.rectUm.height(), um(16.40));
            // The image is 60 by 30 pixels, twice as wide as high. At the full height of 16.40 mm
            // it is 32.80 mm wide, which fits in 44.98, so the height is the limiting side.
            EXPECT_EQ(item.rectUm.width(), um(32.80));
        }
    EXPECT_EQ(images, 1);
}

TEST(PhMapReport, shouldEndTheRunWhenTheLogoLookupFailsAndTryAgainNextRun)
{
    MapFixture f;
    oneChamber(f);
    f.addItem(1, 50, 1000, 101, 1, 5.6, QStringLiteral("EX"));
    f.connect();
    int calls = 0;
    f.report().setLogoSource([&]() -> QImage {
        // The counter goes up before the exception, so the failed lookup counts as the first call.
        if (++calls == 1)
            throw phmap::DatabaseError(3113, QStringLiteral("end-of-file on communication channel"));
        return QImage();  // no logo stored: the report prints without one
    });
    EXPECT_THROW(f.run(), phmap::DatabaseError);
    const Document& doc = f.run();
    for (const PageItem& item : doc.page(0).items)
        EXPECT_NE(item.kind, ItemKind::Image);
    f.run();
    // Three runs make two calls: the failure was not remembered, so the second run asked again,
    // while its empty answer was, so the third did not. An absent logo is thus a valid result,
    // unlike a failed lookup.
    EXPECT_EQ(calls, 2);
}

// Which of the report's statements a trace record is, by its text as sent.
QString statementName(const QString& statement)
{
    // The key is the complete statement, its lines joined by line feeds, and has to equal the text
    // as sent. A statement altered on its way would get no name and drop out of the trace.
    static const std::map<QString, QString> names{
        {ReportStatements::relatorio().join(u'\n'), QStringLiteral("master")},
        {ReportStatements::relatorioItem().join(u'\n'), QStringLiteral("items")},
        {ReportStatements::total().join(u'\n'), QStringLiteral("totals")},
        {ReportStatements::legenda().join(u'\n'), QStringLiteral("legend")},
        {ReportStatements::lotes().join(u'\n'), QStringLiteral("lots")},
    };
    const auto it = names.find(statement);
    return it == names.end() ? QString() : it->second;
}

// Also checks the type the value was bound with. A missing bind fails the test but returns a null
// value, so the caller's conversion still works and the remaining binds are checked.
QVariant bind(const data::TraceEntry& entry, const QString& name, data::ParamType type)
{
    for (const data::BoundParam& b : entry.binds)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(b.type, type) << name.toStdString();
            return b.value;
        }
    ADD_FAILURE() << "no bind " << name.toStdString();
    return {};
}

TEST(PhMapReport, shouldRunEachStatementAsOftenAsItsBandPrintsWithTheOpeningsValues)
{
    MapFixture f;
    oneChamber(f);                 // chamber 1, opening 50: long enough for a second page
    f.addOpening(51, 1, 0, QTime(19, 0));
    f.addChamber(2, 2, QStringLiteral("CAMARA B"));
    f.addOpening(60, 2);
    for (int i = 0; i < 300; ++i)
        f.addItem(i + 1, 50, 1000, 1000 + i / 2, 1 + i % 2, 5.6, QStringLiteral("EX"));
    f.addItem(400, 51, 1000, 2000, 1, 6.4, QStringLiteral("OM"));
    f.addItem(401, 60, 1000, 3000, 1, 5.6, QStringLiteral("EX"));
    f.owner().situation = 2;
    f.owner().destination = 100;
    f.connect();

    QList<data::TraceEntry> trace;
    // Statements without a name, such as those of other parts of the run, are dropped, so the
    // order and the counts below concern the report's five alone. setSink() hands back the sink it
    // replaces.
    const auto previous = data::StatementTrace::setSink([&](const data::TraceEntry& e) {
        if (!statementName(e.statement).isEmpty())
            trace.append(e);
    });
    const Document& doc = f.run();
    // The sink refers to the local list, so the former one must be back in place before this test
    // ends.
    data::StatementTrace::setSink(previous);

    QStringList order;
    for (const auto& e : trace)
        order << statementName(e.statement);
    int headerPrints = 0;
    for (int p = 0; p < doc.pageCount(); ++p)
        headerPrints += int(doc.texts(p).count(QStringLiteral("Câmara:")));
    // Chamber 1 on two pages and chamber 2 once make three headers. Without the continuation page,
    // the count of the lots statement would not show that it follows the header.
    ASSERT_GE(headerPrints, 3) << "chamber 1 must continue on a second page";

    EXPECT_EQ(order.count(QStringLiteral("master")), 1);
    EXPECT_EQ(order.first(), QStringLiteral("master"));
    // One run per opening, 50, 51 and 60: the block of opening 50 continues on the next page
    // without being read again. The lots, in contrast, are read for every printed header.
    EXPECT_EQ(order.count(QStringLiteral("items")), 3) << order.join(u' ').toStdString();
    EXPECT_EQ(order.count(QStringLiteral("totals")), 3);
    EXPECT_EQ(order.count(QStringLiteral("lots")), headerPrints);
    EXPECT_EQ(order.count(QStringLiteral("legend")), 2);

    const data::TraceEntry& master = trace.first();
    EXPECT_EQ(bind(master, QStringLiteral("ID_LINHA_PRODUCAO"), data::ParamType::Float).toDouble(), 10.0);
    EXPECT_EQ(bind(master, QStringLiteral("DATA_ABATE"), data::ParamType::Date).toDate(), MapFixture::Day);
    EXPECT_EQ(bind(master, QStringLiteral("SITUACAO"), data::ParamType::Integer).toInt(), 2);
    EXPECT_EQ(bind(master, QStringLiteral("ID_DESTINO_ABATE"), data::ParamType::Float).toDouble(), 100.0);

    // The four lists must keep the same type: the chained conditional below picks one of them as
    // an lvalue, so that append() changes the list itself and not a copy.
    QList<double> itemOpenings, totalOpenings, legendOpenings, lotOpenings;
    for (const auto& e : trace) {
        const QString name = statementName(e.statement);
        if (name == QStringLiteral("master"))
            continue;
        const double opening = bind(e, QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), data::ParamType::Float).toDouble();
        const double chamber = bind(e, QStringLiteral("ID_CAMARA"), data::ParamType::Float).toDouble();
        // Opening 60 is the one in chamber 2; 50 and 51 are in chamber 1. A statement that kept
        // the chamber of the group before would fail here.
        EXPECT_EQ(chamber, opening >= 60 ? 2.0 : 1.0) << name.toStdString();
        if (name != QStringLiteral("legend"))
            EXPECT_EQ(bind(e, QStringLiteral("ID_DESTINO_ABATE"), data::ParamType::Float).toDouble(), 100.0);
        if (name == QStringLiteral("items") || name == QStringLiteral("lots"))
            EXPECT_EQ(bind(e, QStringLiteral("SITUACAO"), data::ParamType::Integer).toInt(), 2);
        // The totals take the opening, the chamber and the destination, the legend only the first
        // two. Without a situation bind the totals cannot depend on it, which is why they count
        // carcasses the list leaves out.
        if (name == QStringLiteral("totals") || name == QStringLiteral("legend"))
            EXPECT_EQ(e.binds.size(), name == QStringLiteral("totals") ? 3 : 2) << "no situation";
        (name == QStringLiteral("items")    ? itemOpenings
         : name == QStringLiteral("totals") ? totalOpenings
         : name == QStringLiteral("legend") ? legendOpenings
                                            : lotOpenings)
            .append(opening);
    }
    EXPECT_EQ(itemOpenings, (QList<double>{50, 51, 60}));
    EXPECT_EQ(totalOpenings, (QList<double>{50, 51, 60}));
    EXPECT_EQ(legendOpenings, (QList<double>{51, 60})) << "legend of each chamber's last opening";
    // Only the ends are checked, because the number of entries between them depends on how many
    // pages chamber 1 fills.
    EXPECT_EQ(lotOpenings.first(), 50.0);
    EXPECT_EQ(lotOpenings.last(), 60.0);
}

} // namespace
} // namespace phmap
