// TF_PesquisaGlobal7Report against the embedded server, driven from inside its modal run as a
// person would: multiple selection with ticks, double click and the tick buttons, the situation
// boxes and their filter line, the quiet failures of Open, the grid's columns from one Open to the
// next, and the row colours as drawn.
#include "lookup/pesquisa_global7_report.h"

#include "tests/support/modal_driver.h"
#include "tests/support/test_connection.h"
#include "tests/support/test_database.h"
#include "platform/data/query.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using phmap::TF_PesquisaGlobal7Report;
using phmap::test::whenShown;

namespace {

// SEL first, the active flag last, as the report screens write them.
const QString kLinhasMultiplas = QStringLiteral(
    "SELECT 0 SEL, ID_LINHA_PRODUCAO, DESCRICAO, ATIVA ATIVO\n  FROM ZUNTA_PCP.LINHA_PRODUCAO\n ORDER BY ID_LINHA_PRODUCAO");
// The same listing for single selection, without the SEL column that the ticks need. The alias
// ATIVO is kept, because that word in the statement brings in the situation filter.
const QString kLinhasSimples = QStringLiteral(
    "SELECT ID_LINHA_PRODUCAO, DESCRICAO, ATIVA ATIVO\n  FROM ZUNTA_PCP.LINHA_PRODUCAO\n ORDER BY ID_LINHA_PRODUCAO");

// GoogleTest builds a new fixture for each test, so every test starts with its own database,
// connection and dialog and with the five production lines from SetUp. A test may change rows or
// dialog state without affecting the next one.
class PesquisaGlobal7ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct Line {
            double id;
            const char* description;
            double active;
            const char* process;
        };
        // The expected ids rest on these rows: 1, 2 and 4 are active, 3 and 5 are not, two
        // descriptions contain ABATE, and MIUDOS and DESOSSA occur once each. Changing a flag or a
        // description here shifts the results of several tests.
        const Line lines[] = {{1, "ABATE BOVINOS", 1, "M"}, {2, "ABATE SUINOS", 1, "M"}, {3, "DESOSSA", 0, "D"},
                              {4, "MIUDOS", 1, "M"},        {5, "GRAXARIA", 0, "G"}};
        for (const Line& l : lines)
            phmap::test::execute(*connection, QStringLiteral("INSERT INTO ZUNTA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
                                          "ATIVA, TIPO_PROCESSO, SIF, LOCAL_PRODUCAO) VALUES (:P1, 1, :P2, :P3, :P4, :P5, :P6)"),
                           {l.id, QString::fromUtf8(l.description), l.active, QString::fromUtf8(l.process),
                            QStringLiteral("SIF %1").arg(l.id), QStringLiteral("PLANTA %1").arg(l.id)});
    }

    // Needed before each Open, also on a dialog used before: Open leaves the record reset, with
    // Sql empty, whether it was accepted, cancelled or failed.
    void prepare(const QString& sql, bool multiple)
    {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    }

    // Widgets are found by object name and type. If either changes in the dialog, findChild
    // returns null, and the helpers below use the pointer without a check.
    template <class T> T* child(const char* name) { return dialog.findChild<T*>(QString::fromLatin1(name)); }
    QTableView* grid() { return child<QTableView>("cxGrid1"); }
    QLineEdit* searchBox() { return child<QLineEdit>("Word_Search"); }
    QStringList statement() { return child<phmap::data::Query>("query")->sql(); }

    // The old text is selected first so that typing replaces it; the box keeps its text from one
    // Open to the next. Nothing is searched until Return.
    void typeAndEnter(const QString& text)
    {
        searchBox()->selectAll();
        phmap::test::typeInto(searchBox(), text);
        QTest::keyClick(searchBox(), Qt::Key_Return);
    }

    /// The texts of one grid column, top to bottom.
    QStringList column(int c)
    {
        QStringList texts;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            texts << grid()->model()->index(r, c).data().toString();
        return texts;
    }

    // Reads the check state of column 0, top to bottom. A state other than Checked, a partial one
    // included, counts as not ticked.
    QList<bool> ticks()
    {
        QList<bool> result;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            result << (grid()->model()->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked);
        return result;
    }

    /// Clicks the check box drawn in the tick column of `row`.
    void clickTick(int row)
    {
        // The box fills just a part of its cell, so the style is asked where it draws the
        // indicator for an item with this rectangle. The HasCheckIndicator flag has to be set, or
        // the style reserves no place for a box. visualRect is in viewport coordinates, so the
        // click goes to the viewport and not to the grid itself.
        const QModelIndex index = grid()->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(grid());
        option.rect = grid()->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = grid()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, box.center());
    }

    // Aims at column 2, away from the check boxes in column 0, so a tick that appears comes from
    // the dialog's answer to the double click and not from hitting the box.
    void doubleClickRow(int row)
    {
        const QPoint at = grid()->visualRect(grid()->model()->index(row, 2)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }

    // Reads the headers in the model's column order and leaves out hidden ones, so the tick column
    // does not appear in single mode.
    QStringList visibleHeaders()
    {
        QStringList headers;
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            if (!grid()->isColumnHidden(c))
                headers << grid()->model()->headerData(c, Qt::Horizontal).toString();
        return headers;
    }

    // The order of these members matters: the connection is opened on the database, and the dialog
    // holds a plain pointer to the connection. Members are destroyed in reverse, so the dialog
    // goes first and the database last.
    phmap::test::TestDatabase database;
    std::unique_ptr<phmap::data::Connection> connection = phmap::test::openConnection(database);
    TF_PesquisaGlobal7Report dialog{connection.get()};
};

// The dialog is built but not opened here, so these are the values its construction leaves. The
// tests of failed and cancelled runs check that Open returns to some of them.
TEST_F(PesquisaGlobal7ReportTest, theParameterRecordStartsAtItsResetValues)
{
    const phmap::TParametrosPesquisa& p = dialog.parametrosPesquisa;
    EXPECT_TRUE(p.Sql.isEmpty());
    EXPECT_EQ(p.ResultField, 1);
    EXPECT_EQ(p.DefaultField, 2);
    EXPECT_EQ(p.DefaultOperator, 3);
    EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
    EXPECT_EQ(p.Style, phmap::pgStyle::pgWordSearch);
    EXPECT_FALSE(p.utilizaMultiplasSelecao);
}

TEST_F(PesquisaGlobal7ReportTest, oneRowFoundIsReturnedWithoutATickAndAcceptedAtOnceOnTheNextOpen)
{
    prepare(kLinhasMultiplas, true);
    // The script ends after Enter and presses no button. That Open still returns "4" shows that a
    // search narrowed to one row accepts the dialog by itself, and that a single row needs no
    // tick.
    whenShown(&dialog, [&] { typeAndEnter(QStringLiteral("miudos")); });
    EXPECT_EQ(dialog.Open(), QStringList{QStringLiteral("4")});
    EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());

    // The search text stays, so the first search finds the one row before the user can act.
    prepare(kLinhasMultiplas, true);
    bool shown = false;
    // This script should not run at all. It is there so that a dialog that does appear is noted
    // and closed at once instead of waiting for a user.
    whenShown(&dialog, [&] {
        shown = true;
        dialog.reject();
    });
    EXPECT_EQ(dialog.Open(), QStringList{QStringLiteral("4")});
    EXPECT_FALSE(shown);
}

// Accepting with nothing ticked gives a list with no entries, which callers can tell from the
// missing value of a cancelled or failed Open. The single-row shortcut does not apply here, as
// three rows are listed.
TEST_F(PesquisaGlobal7ReportTest, severalRowsAndNothingTickedGiveAnEmptyList)
{
    prepare(kLinhasMultiplas, true);
    QStringList shownIds;
    whenShown(&dialog, [&] {
        shownIds = column(1);
        child<QToolButton>("B_OK")->click();
    });
    const std::optional<QStringList> result = dialog.Open();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isEmpty());
    // Only active lines are listed at first.
    EXPECT_EQ(shownIds, (QStringList{"1", "2", "4"}));
}

// With the inactive lines left out the grid shows ids 1, 2 and 4, so row 0 is id 1 and row 2 is id
// 4. The double click adds its own row to the earlier tick instead of replacing it.
TEST_F(PesquisaGlobal7ReportTest, aDoubleClickTicksItsRowAndAcceptsWithTheEarlierTicks)
{
    prepare(kLinhasMultiplas, true);
    whenShown(&dialog, [&] {
        clickTick(0);
        doubleClickRow(2);
    });
    EXPECT_EQ(dialog.Open(), (QStringList{"1", "4"}));
}

// Starts from an uneven pattern, because inverting an all-clear grid would look the same as
// ticking everything. Inverting twice has to restore the pattern. The last tick on row 1 is set
// after clearing, so the result "2" also shows that no earlier tick was left behind.
TEST_F(PesquisaGlobal7ReportTest, tickButtonsSetClearAndInvertEveryRow)
{
    prepare(kLinhasMultiplas, true);
    QList<QList<bool>> seen;
    whenShown(&dialog, [&] {
        clickTick(1);
        seen << ticks();
        child<QToolButton>("b_InverterSelecao")->click();
        seen << ticks();
        child<QToolButton>("b_InverterSelecao")->click();
        seen << ticks();
        child<QToolButton>("b_SelecionarTodos")->click();
        seen << ticks();
        child<QToolButton>("b_DesmarcarTodos")->click();
        seen << ticks();
        clickTick(1);
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    const std::optional<QStringList> result = dialog.Open();
    const QList<QList<bool>> expected = {
        {false, true, false}, {true, false, true}, {false, true, false}, {true, true, true}, {false, false, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(result, QStringList{"2"});
}

TEST_F(PesquisaGlobal7ReportTest, singleModeReturnsTheCurrentRowOrOneEmptyText)
{
    prepare(kLinhasSimples, false);
    bool tickColumnHidden = false;
    whenShown(&dialog, [&] {
        tickColumnHidden = grid()->isColumnHidden(0) && !child<QWidget>("pnlMultiplasSelecao")->isVisible();
        typeAndEnter(QStringLiteral("abate"));
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open(), QStringList{"2"});
    EXPECT_TRUE(tickColumnHidden);

    prepare(kLinhasSimples, false);
    dialog.ResultField = 1;
    whenShown(&dialog, [&] {
        typeAndEnter(QStringLiteral("nenhuma"));
        child<QToolButton>("B_OK")->click();
    });
    EXPECT_EQ(dialog.Open(), QStringList{QString()});
}

// The word is found inside the literal 'INATIVO', so the dialog adds a filter on a column ATIVO
// that the statement does not select, and the query fails. Open must then return no value, show
// neither the dialog nor a message, and still reset the record.
TEST_F(PesquisaGlobal7ReportTest, ativoAnywhereInTheStatementBringsTheSituationFilterAndOpenFailsQuietlyWithoutTheColumn)
{
    prepare(QStringLiteral("SELECT ID_LINHA_PRODUCAO, DESCRICAO FROM ZUNTA_PCP.LINHA_PRODUCAO WHERE DESCRICAO <> 'INATIVO'"), false);
    bool shown = false;
    whenShown(&dialog, [&] {
        shown = true;
        dialog.reject();
    });
    bool message = true;
    // Starts as an empty list, not as a missing value, so the check below passes only if Open
    // itself returned nothing.
    std::optional<QStringList> result{QStringList{}};
    message = !phmap::test::messageBoxesDuring([&] { result = dialog.Open(); }).isEmpty();
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(shown);
    EXPECT_FALSE(message);
    EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
    EXPECT_TRUE(dialog.parametrosPesquisa.nomeCampoAtivo.isEmpty());
}

// The first statement names a table that does not exist; the second selects constants from DUAL,
// so it is its eleven columns that make Open fail. DefaultOperator is set to 4 in each pass, so
// both failures have to bring it back to 3.
TEST_F(PesquisaGlobal7ReportTest, openFailsQuietlyOnAStatementTheServerRefusesOrTooManyColumns)
{
    const QString tooWide = QStringLiteral("SELECT 1 C1, 2 C2, 3 C3, 4 C4, 5 C5, 6 C6, 7 C7, 8 C8, 9 C9, 10 C10, 11 C11 FROM DUAL");
    for (const QString& sql : {QStringLiteral("SELECT X FROM ZUNTA_PCP.NAO_EXISTE"), tooWide}) {
        prepare(sql, false);
        dialog.parametrosPesquisa.DefaultOperator = 4;
        std::optional<QStringList> result{QStringList{}};
        const bool message = !phmap::test::messageBoxesDuring([&] { result = dialog.Open(); }).isEmpty();
        EXPECT_FALSE(result.has_value()) << qPrintable(sql);
        EXPECT_FALSE(message);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.parametrosPesquisa.DefaultOperator, 3);
    }
}

// The box click searches with the text already typed, which is why DESOSSA, an inactive line, is
// the one row found. After Enter a single row would close the dialog; after a box click it must
// stay open. With both boxes ticked the filter line is empty, and once Ativos is cleared it
// becomes ATIVO = 0.
TEST_F(PesquisaGlobal7ReportTest, situationBoxesFilterWithoutEverAcceptingAndCancelResetsTheRecord)
{
    prepare(kLinhasMultiplas, true);
    QList<bool> openAfter;
    QStringList lastLines;
    QList<QStringList> ids;
    whenShown(&dialog, [&] {
        phmap::test::typeInto(searchBox(), QStringLiteral("DESOSSA"));  // no Enter: nothing searched yet
        QTest::mouseClick(child<QCheckBox>("chkInativos"), Qt::LeftButton);
        openAfter << dialog.isVisible();
        lastLines << statement().last();
        ids << column(1);
        QTest::mouseClick(child<QCheckBox>("chkAtivos"), Qt::LeftButton);
        openAfter << dialog.isVisible();
        lastLines << statement().last();
        ids << column(1);
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_EQ(openAfter, (QList<bool>{true, true}));
    EXPECT_EQ(lastLines, (QStringList{QString(), QStringLiteral(" AND ATIVO = 0 ")}));
    EXPECT_EQ(ids, (QList<QStringList>{{"3"}, {"3"}}));
    EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
    EXPECT_FALSE(dialog.parametrosPesquisa.utilizaMultiplasSelecao);
}

// Ativos is the one box ticked at the start, so clearing it would leave no situation to list. The
// dialog answers with the message and must keep its statement, still ending in ATIVO = 1, and its
// rows.
TEST_F(PesquisaGlobal7ReportTest, clearingBothSituationsShowsTheMessageAndChangesNothing)
{
    prepare(kLinhasMultiplas, true);
    QString message;
    QStringList before, after;
    QStringList idsBefore, idsAfter;
    whenShown(&dialog, [&] {
        before = statement();
        idsBefore = column(1);
        message = phmap::test::messageBoxesDuring([&] { QTest::mouseClick(child<QCheckBox>("chkAtivos"), Qt::LeftButton); })
                      .join(QLatin1Char('\n'));
        after = statement();
        idsAfter = column(1);
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    dialog.Open();
    EXPECT_EQ(message, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(idsAfter, idsBefore);
    EXPECT_EQ(before.last(), QStringLiteral(" AND ATIVO = 1 "));
}

// One dialog is opened twice, with three columns and then with six. A grid that kept the columns
// of its first run would show too few. Neither statement contains ATIVO, so the situation panel
// stays hidden both times.
TEST_F(PesquisaGlobal7ReportTest, aLaterOpenWithMoreColumnsShowsThemAll)
{
    QList<QStringList> headers;
    QList<bool> situationShown;
    auto look = [&] {
        headers << visibleHeaders();
        situationShown << child<QWidget>("pnlAtivo")->isVisible();
        QTest::keyClick(grid(), Qt::Key_Escape);
    };
    prepare(QStringLiteral("SELECT ID_LINHA_PRODUCAO, DESCRICAO, TIPO_PROCESSO FROM ZUNTA_PCP.LINHA_PRODUCAO"), false);
    whenShown(&dialog, look);
    dialog.Open();
    prepare(QStringLiteral("SELECT ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO, SIF, LOCAL_PRODUCAO "
                           "FROM ZUNTA_PCP.LINHA_PRODUCAO"),
            false);
    whenShown(&dialog, look);
    dialog.Open();
    EXPECT_EQ(headers, (QList<QStringList>{
                           {"ID_LINHA_PRODUCAO", "DESCRICAO", "TIPO_PROCESSO"},
                           {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "TIPO_PROCESSO", "SIF", "LOCAL_PRODUCAO"}}));
    EXPECT_EQ(situationShown, (QList<bool>{false, false}));
}

// Pixel counts of a drawn cell: how much of it is the selection's dark blue, and whether its text
// is drawn in white, red or black.
struct CellInk {
    int selectionBackground = 0;
    int white = 0;
    int red = 0;
    int black = 0;
    int total = 0;
};

// Leaves out a border of one pixel so that grid lines and the focus frame do not count: a cell 20
// pixels high starting at 0 is read from 1 to 18. The selection blue must match exactly, while
// text colours have wide ranges because smoothing blends their edges. Blends outside these ranges
// go into the total alone, so the counts need not add up to it.
CellInk inkOf(const QImage& image, const QRect& rect)
{
    CellInk ink;
    for (int y = rect.top() + 1; y < rect.bottom(); ++y)
        for (int x = rect.left() + 1; x < rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++ink.total;
            if (c.red() == 10 && c.green() == 36 && c.blue() == 106)
                ++ink.selectionBackground;
            else if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++ink.white;
            else if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++ink.red;
            else if (c.red() < 70 && c.green() < 70 && c.blue() < 70)
                ++ink.black;
        }
    return ink;
}

TEST_F(PesquisaGlobal7ReportTest, rowsAreColouredBySelectionAndSituation)
{
    QList<CellInk> withSituation;
    QList<CellInk> withoutSituation;
    // Column 2 is the description, which has text in every row and no check box.
    auto drawRows = [&](QList<CellInk>& out) {
        const QImage image = grid()->viewport()->grab().toImage();
        // visualRect gives logical pixels but the image holds device pixels. At a ratio of 2 a
        // cell of 100 by 20 at (0, 20) is found at (0, 40) with 200 by 40, so without scaling the
        // wrong rows would be measured.
        const qreal scale = image.devicePixelRatio();
        for (int r = 0; r < grid()->model()->rowCount(); ++r) {
            const QRect cell = grid()->visualRect(grid()->model()->index(r, 2));
            out << inkOf(image, QRect(cell.topLeft() * scale, cell.size() * scale));
        }
    };
    prepare(kLinhasMultiplas, true);
    whenShown(&dialog, [&] {
        QTest::mouseClick(child<QCheckBox>("chkInativos"), Qt::LeftButton);  // all five lines
        drawRows(withSituation);
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    dialog.Open();
    // Asserted before the list is indexed. Ticking Inativos beside Ativos lists the five lines, so
    // row r holds id r + 1.
    ASSERT_EQ(withSituation.size(), 5);
    // Row 0 is current: white on dark blue. Lines 3 and 5 are inactive: red. The others black.
    EXPECT_GT(withSituation[0].selectionBackground, withSituation[0].total / 2);
    // White is checked on the selected row alone, since on the others a light background would
    // count as white as well.
    EXPECT_GT(withSituation[0].white, 0);
    EXPECT_EQ(withSituation[0].red, 0);
    for (int r : {1, 3}) {
        EXPECT_GT(withSituation[r].black, 0) << r;
        EXPECT_EQ(withSituation[r].red, 0) << r;
        EXPECT_EQ(withSituation[r].selectionBackground, 0) << r;
    }
    for (int r : {2, 4}) {
        EXPECT_GT(withSituation[r].red, 0) << r;
        EXPECT_EQ(withSituation[r].black, 0) << r;
    }

    // Without the situation filter an inactive line is drawn black like any other.
    prepare(QStringLiteral("SELECT 0 SEL, ID_LINHA_PRODUCAO, DESCRICAO, ATIVA FROM ZUNTA_PCP.LINHA_PRODUCAO ORDER BY ID_LINHA_PRODUCAO"),
            true);
    // This statement selects ATIVA without the alias ATIVO, so there is no situation filter and
    // the five lines are listed from the start.
    whenShown(&dialog, [&] {
        drawRows(withoutSituation);
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    dialog.Open();
    ASSERT_EQ(withoutSituation.size(), 5);
    // Starts at 1 because row 0 is the current row and is drawn in the selection's colours.
    for (int r = 1; r < 5; ++r) {
        EXPECT_GT(withoutSituation[r].black, 0) << r;
        EXPECT_EQ(withoutSituation[r].red, 0) << r;
    }
}

} // namespace
