// TF_PesquisaGlobal7 against the embedded server, driven from inside its modal run with the keys
// and clicks a person uses: the one-row accept, Enter in and outside the search box, the case
// modes and operators, wildcards and apostrophes, the re-sort that keeps the filter, the hidden
// ROWID, the search text kept between calls, and a caller's sort field that cannot add SQL.
#include "lookup/pesquisa_global7.h"

#include "tests/support/modal_driver.h"
#include "tests/support/test_connection.h"
#include "tests/support/test_database.h"
#include "platform/base/error.h"
#include "platform/data/query.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using phmap::pgStyle;
using phmap::TF_PesquisaGlobal7;
using phmap::test::messageBoxesDuring;
using phmap::test::whenShown;

namespace {

// The column order fixes the positions given to Open: 1 is the code and 2 the name, counted from
// 1, while column() counts grid columns from 0. The statement has no WHERE or ORDER BY of its own,
// so any filter or order seen in a test comes from the dialog.
const QString kEntidades = QStringLiteral("SELECT CODIGO_ENTIDADE, NOME\n  FROM ZUNTA_VEN.ENTIDADE");
// Operators are passed to Open as positions counted from 1; 0 therefore chooses none, which the
// last test relies on.
constexpr int kContendo = 3;
constexpr int kIgual = 4;

// Open runs modally and returns only once the dialog closes, so a test first hands its keys and
// clicks to whenShown and then calls Open. What the callback reads from the dialog goes into
// locals that are checked after Open returns. Those locals mostly start with a value the test
// would reject, so a callback that never ran fails the test.
class PesquisaGlobal7Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names are picked to tell the searches apart: accents in both cases, an apostrophe, a
        // NULL that no name search can match, and ANA_50% beside ANAX50 PCT, which differ where
        // the underscore acts as a wildcard.
        const QList<QPair<double, QVariant>> rows = {
            {10, QStringLiteral("JOÃO DA SILVA")}, {20, QStringLiteral("MARIA SOUZA")},
            {30, QStringLiteral("D'AGUA LTDA")},   {40, QStringLiteral("ANA_50%")},
            {50, QVariant()},                      {60, QStringLiteral("josé pereira")},
            {70, QStringLiteral("ANAX50 PCT")},
        };
        // The ID is a tenth of the code, 1 to 7, so a returned value shows which of the two
        // columns it came from.
        for (const auto& [code, name] : rows)
            phmap::test::execute(*connection, QStringLiteral("INSERT INTO ZUNTA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) "
                                          "VALUES (:P1, :P2, :P3)"),
                           {code / 10, code, name});
    }

    // Widgets are reached by object name. findChild gives null for an unknown name or another
    // type, and the callers use the pointer unchecked, so renaming a widget in the dialog breaks
    // these tests.
    template <class T> T* child(const char* name) { return dialog.findChild<T*>(QString::fromLatin1(name)); }
    QTableView* grid() { return child<QTableView>("DBGrid1"); }
    QLineEdit* searchBox() { return child<QLineEdit>("Word_Search"); }

    /// The values of one grid column, top to bottom.
    QList<QVariant> column(int c)
    {
        QList<QVariant> values;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            values << grid()->model()->index(r, c).data(Qt::EditRole);
        return values;
    }
    // The statement text the dialog's query holds at this moment, one entry per line; it has to be
    // read before a later search or Open replaces it.
    QStringList statement() { return child<phmap::data::Query>("query")->sql(); }

    void type(const QString& text) { phmap::test::typeInto(searchBox(), text); }

    // Selecting everything first makes the new text replace what an earlier search left in the
    // box, since the dialog keeps that text between calls.
    void typeAndEnter(const QString& text)
    {
        searchBox()->selectAll();
        type(text);
        QTest::keyClick(searchBox(), Qt::Key_Return);
    }

    // The order of these three members matters: the connection is opened on the database, and the
    // dialog holds a plain pointer to the connection. Destruction runs in reverse, so the dialog
    // goes first and the database last.
    phmap::test::TestDatabase database;
    std::unique_ptr<phmap::data::Connection> connection = phmap::test::openConnection(database);
    TF_PesquisaGlobal7 dialog{connection.get()};
};

TEST_F(PesquisaGlobal7Test, aSearchFindingOneRowAcceptsItAndReturnsTheResultField)
{
    // No closing key is needed here: the single match closes the dialog by itself. Lower-case
    // input finds MARIA SOUZA because both sides are compared in upper case.
    whenShown(&dialog, [&] { typeAndEnter(QStringLiteral("maria")); });
    const QVariant result = dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QString());
    EXPECT_EQ(result, QVariant(20.0));
    // A wait cursor set for the search must be taken off again on the path that closes the dialog
    // too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PesquisaGlobal7Test, severalRowsLeaveTheFirstCurrentAndTheFocusInTheGridWhereEnterAccepts)
{
    bool stillOpen = false;
    int currentRow = -1;
    bool gridFocused = false;
    whenShown(&dialog, [&] {
        typeAndEnter(QStringLiteral("a"));
        stillOpen = dialog.isVisible();
        currentRow = grid()->currentIndex().row();
        gridFocused = grid()->hasFocus();
        // The rows are sorted by code, so Down moves from 10 to 20 and Return in the grid accepts
        // 20 instead of running another search.
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    const QVariant result = dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QStringLiteral("CODIGO_ENTIDADE"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(currentRow, 0);
    EXPECT_TRUE(gridFocused);
    // Rows holding an A, by code: 10, 20, 30, 40, 60, 70; Down moved to the second.
    EXPECT_EQ(result, QVariant(20.0));
}

TEST_F(PesquisaGlobal7Test, escapeCancelsWithNull)
{
    whenShown(&dialog, [&] { QTest::keyClick(searchBox(), Qt::Key_Escape); });
    EXPECT_TRUE(dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QString()).isNull());
}

// One search and its outcome. The name becomes part of the test's name, so it may hold only
// letters and digits. The codes are compared in order, which is ascending because the test sorts
// by CODIGO_ENTIDADE.
struct SearchRow {
    const char* name;
    int field;       // 1-based search column: 1 code, 2 name
    int op;          // 1-based operator
    const char* mode;  // radio button
    QString text;
    QList<double> expectedCodes;
};

class PesquisaGlobal7SearchTest : public PesquisaGlobal7Test, public ::testing::WithParamInterface<SearchRow> {};

// F3 runs the search whatever the box holds (the button stays disabled while it is empty). The
// codes found are the accepted row's code when one row is found, or the grid's codes.
TEST_P(PesquisaGlobal7SearchTest, findsTheRowsAPersonExpects)
{
    const SearchRow& row = GetParam();
    QList<double> grid_codes;
    bool buttonEnabled = true;
    whenShown(&dialog, [&] {
        child<QRadioButton>(row.mode)->click();
        searchBox()->selectAll();
        // Typing an empty text would not remove the selection, so the box is emptied explicitly
        // for the rows that search for nothing.
        searchBox()->del();
        type(row.text);
        buttonEnabled = child<QToolButton>("B_Localiza")->isEnabled();
        QTest::keyClick(grid(), Qt::Key_F3);
        // A dialog still open means that no row or several rows were found. The codes are read
        // from the grid, and Escape is then needed for Open to return.
        if (dialog.isVisible()) {
            for (const QVariant& v : column(0))
                grid_codes << v.toDouble();
            QTest::keyClick(grid(), Qt::Key_Escape);
        }
    });
    const QVariant result = dialog.Open(kEntidades, 1, row.field, row.op, pgStyle::pgWordSearch, QStringLiteral("CODIGO_ENTIDADE"));
    // A null result means the dialog was cancelled, so the grid's codes count; otherwise the one
    // accepted code does. With no match both are empty, as in the rows that expect {}.
    const QList<double> found = result.isNull() ? grid_codes : QList<double>{result.toDouble()};
    EXPECT_EQ(found, row.expectedCodes);
    EXPECT_EQ(buttonEnabled, !row.text.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Some cases worth tracing: an empty "contains" drops code 50, whose name is NULL. In upper-case
// mode the input's ã is not raised, so joão finds nothing while JOÃO finds 10. ANA_50 matches both
// ANA_50% and ANAX50 PCT, because the underscore stands for any one character. Searching the codes
// for 5 as text finds only 50.
INSTANTIATE_TEST_SUITE_P(
    Searches, PesquisaGlobal7SearchTest,
    ::testing::Values(
        SearchRow{"emptyContainsMatchesEveryNonNullRow", 2, kContendo, "RadioMaiuscula", QString(), {10, 20, 30, 40, 60, 70}},
        SearchRow{"emptyEqualsMatchesNothing", 2, kIgual, "RadioMaiuscula", QString(), {}},
        SearchRow{"apostropheMatchedLiterally", 2, kContendo, "RadioMaiuscula", QStringLiteral("d'agua"), {30}},
        SearchRow{"percentIsAWildcard", 2, 1, "RadioIdentico", QStringLiteral("ANA%PCT"), {70}},
        SearchRow{"underscoreIsAWildcard", 2, 1, "RadioIdentico", QStringLiteral("ANA_50"), {40, 70}},
        SearchRow{"upperCaseMissesAccentedLowerCaseInput", 2, kContendo, "RadioMaiuscula", QStringLiteral("joão"), {}},
        SearchRow{"upperCaseFindsAccentedUpperCaseInput", 2, kContendo, "RadioMaiuscula", QStringLiteral("JOÃO"), {10}},
        SearchRow{"lowerCaseMode", 2, 2, "RadioMinuscula", QStringLiteral("PEREIRA"), {60}},
        SearchRow{"identicalModeKeepsCase", 2, kContendo, "RadioIdentico", QStringLiteral("pereira"), {60}},
        SearchRow{"identicalModeMissesOtherCase", 2, kContendo, "RadioIdentico", QStringLiteral("Pereira"), {}},
        SearchRow{"blanksAroundTheTextTrimmed", 2, kIgual, "RadioMaiuscula", QStringLiteral("  maria souza  "), {20}},
        SearchRow{"numberColumnSearchedAsText", 1, kContendo, "RadioMaiuscula", QStringLiteral("5"), {50}},
        SearchRow{"greaterThanOnANumberColumn", 1, 7, "RadioIdentico", QStringLiteral("40"), {50, 60, 70}},
        SearchRow{"differentFrom", 1, 9, "RadioIdentico", QStringLiteral("10"), {20, 30, 40, 50, 60, 70}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobal7Test, theTypedValueIsBoundAndNeverPartOfTheStatement)
{
    QStringList sent;
    whenShown(&dialog, [&] {
        typeAndEnter(QStringLiteral("x' OR 'A'='A"));
        // Read while the dialog is open, right after the search. The text matches no name, so the
        // dialog stays and has to be closed with Escape.
        sent = statement();
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QString());
    // An assertion that stops the test, because at(4) below is out of range on a shorter list,
    // such as the empty one left if the callback never ran.
    ASSERT_EQ(sent.size(), 6);
    EXPECT_EQ(sent.at(4), QStringLiteral("WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA"));
    EXPECT_FALSE(sent.join(QLatin1Char('\n')).contains(QStringLiteral("OR 'A'")));
}

TEST_F(PesquisaGlobal7Test, clickingATitleResortsAndKeepsTheFilter)
{
    QList<QVariant> byName;
    QList<QVariant> byCode;
    whenShown(&dialog, [&] {
        typeAndEnter(QStringLiteral("a"));
        QHeaderView* header = grid()->horizontalHeader();
        // Mouse events for a header go to its viewport. Five pixels past the section's left edge
        // lands inside the title whatever its width.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
        byName = column(0);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
        byCode = column(0);
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QString());
    // Names holding an A once upper-cased, in the server's binary order ("X" before "_", upper case
    // before lower case): ANAX50 PCT, ANA_50%, D'AGUA LTDA, JOÃO DA SILVA, MARIA SOUZA, josé pereira.
    EXPECT_EQ(byName, (QList<QVariant>{70, 40, 30, 10, 20, 60}));
    // Six codes and not seven: 50 has no name, so its absence after both clicks shows that the
    // filter survived the re-sort.
    EXPECT_EQ(byCode, (QList<QVariant>{10, 20, 30, 40, 60, 70}));
}

TEST_F(PesquisaGlobal7Test, okOnAnEmptyGridReturnsNull)
{
    int rows = -1;
    whenShown(&dialog, [&] {
        typeAndEnter(QStringLiteral("nobody"));
        // Zero rows, against the initial -1, proves that the search ran and emptied the grid
        // before OK was clicked.
        rows = grid()->model()->rowCount();
        child<QToolButton>("B_OK")->click();
    });
    EXPECT_TRUE(dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QString()).isNull());
    EXPECT_EQ(rows, 0);
}

TEST_F(PesquisaGlobal7Test, aSecondOpenKeepsTheSearchTextSelectedAndShowsTheNewStatementUnfiltered)
{
    whenShown(&dialog, [&] { typeAndEnter(QStringLiteral("maria")); });
    ASSERT_EQ(dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QString()), QVariant(20.0));

    QString selected;
    int rows = -1;
    whenShown(&dialog, [&] {
        // Both values are taken before any key is sent, so they show the state in which Open
        // presents the dialog.
        selected = searchBox()->selectedText();
        rows = grid()->model()->rowCount();
        QTest::keyClick(searchBox(), Qt::Key_Escape);
    });
    dialog.Open(QStringLiteral("SELECT NOME FROM ZUNTA_VEN.ENTIDADE"), 1, 1, kContendo, pgStyle::pgWordSearch, QString());
    EXPECT_EQ(selected, QStringLiteral("maria"));
    // All seven rows, the NULL name included: the kept text filters nothing until a search is run.
    EXPECT_EQ(rows, 7);
}

TEST_F(PesquisaGlobal7Test, aHiddenRowIdCanBeTheReturnedColumn)
{
    bool hidden = false;
    QStringList searchColumns;
    whenShown(&dialog, [&] {
        // The alias makes an ordinary column carry the name ROWID. It is hidden in the grid and
        // left out of the search list, yet it still counts as position 1 for Open, which is why
        // NOME is searched as 2.
        hidden = grid()->isColumnHidden(0);
        for (int i = 0; i < child<QComboBox>("ComboBox1")->count(); ++i)
            searchColumns << child<QComboBox>("ComboBox1")->itemText(i);
        typeAndEnter(QStringLiteral("souza"));
    });
    const QVariant result = dialog.Open(QStringLiteral("SELECT ID_ENTIDADE AS \"ROWID\", NOME FROM ZUNTA_VEN.ENTIDADE"),
                                        1, 2, kContendo, pgStyle::pgWordSearch, QString());
    EXPECT_TRUE(hidden);
    EXPECT_EQ(searchColumns, QStringList{QStringLiteral("NOME")});
    // MARIA SOUZA has code 20 and so ID 2; the value comes from the hidden column.
    EXPECT_EQ(result, QVariant(2.0));
}

TEST_F(PesquisaGlobal7Test, plainListHasNoSearchAndEnterAcceptsTheFirstRow)
{
    bool panelShown = true;
    whenShown(&dialog, [&] {
        panelShown = child<QWidget>("Panel1")->isVisible();
        QTest::keyClick(grid(), Qt::Key_F3);  // no search in a plain list
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    // Here the returned column is 2, the name, and the sort is by code, so the first row is code
    // 10, JOÃO DA SILVA.
    const QVariant result = dialog.Open(kEntidades, 2, 1, 1, pgStyle::pgSingle, QStringLiteral("CODIGO_ENTIDADE"));
    EXPECT_FALSE(panelShown);
    EXPECT_EQ(result, QVariant(QStringLiteral("JOÃO DA SILVA")));
}

TEST_F(PesquisaGlobal7Test, aSortFieldHoldingADoubleQuoteStaysOneIdentifier)
{
    // A name that tries to close the identifier and add its own clause is just a missing column.
    EXPECT_THROW(dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QStringLiteral("NOME\" DESC, \"CODIGO_ENTIDADE")),
                 phmap::DatabaseError);
    // The field is wrapped in double quotes and those inside it are doubled, so NOME" DESC,
    // "CODIGO_ENTIDADE stays a single name. The query still holds the statement after the
    // exception, which lets it be checked here.
    EXPECT_EQ(statement().last(), QStringLiteral("ORDER BY \"NOME\"\" DESC, \"\"CODIGO_ENTIDADE\""));
    EXPECT_FALSE(dialog.isVisible());

    // A column whose name really holds a double quote sorts by it.
    QList<QVariant> order;
    whenShown(&dialog, [&] {
        order = column(0);
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    // The alias "A""B" names a column A"B. The caller passes that plain name and the dialog does
    // the quoting. NULL names are excluded, which gives the same six codes as the sort by name
    // above.
    dialog.Open(QStringLiteral("SELECT CODIGO_ENTIDADE, NOME AS \"A\"\"B\" FROM ZUNTA_VEN.ENTIDADE WHERE NOME IS NOT NULL"), 1, 2,
                kContendo, pgStyle::pgWordSearch, QStringLiteral("A\"B"));
    EXPECT_EQ(order, (QList<QVariant>{70, 40, 30, 10, 20, 60}));
}

TEST_F(PesquisaGlobal7Test, aFailingSearchIsShownAndLeavesAnEmptyGridAndTheNormalCursor)
{
    QString message;
    int rows = -1;
    bool stillOpen = false;
    whenShown(&dialog, [&] {
        // Armed inside the callback, when Open has already filled the grid, so that the failure
        // hits the search and not the statement that opens the dialog.
        database.failStatement(1, 3113);
        message = messageBoxesDuring([&] { typeAndEnter(QStringLiteral("maria")); }).join(QLatin1Char('\n'));
        rows = grid()->model()->rowCount();
        stillOpen = dialog.isVisible();
        QTest::keyClick(grid(), Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open(kEntidades, 1, 2, kContendo, pgStyle::pgWordSearch, QString()).isNull());
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-03113"))) << qPrintable(message);
    // The grid held seven rows before the search, so zero shows that the failure cleared the old
    // rows instead of leaving them to be accepted.
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

TEST_F(PesquisaGlobal7Test, aSearchWithoutAColumnOrAnOperatorShowsTheServersErrorAndKeepsTheDialog)
{
    // Positions outside their lists (0) leave nothing chosen in the search panel.
    for (const auto& [field, op] : {std::pair{2, 0}, std::pair{0, kContendo}}) {
        QString message;
        bool stillOpen = false;
        // Set anew on each pass, since each pass makes its own Open call; Escape ends it because
        // the failed search leaves the dialog open.
        whenShown(&dialog, [&] {
            message = messageBoxesDuring([&] { typeAndEnter(QStringLiteral("maria")); }).join(QLatin1Char('\n'));
            stillOpen = dialog.isVisible();
            QTest::keyClick(grid(), Qt::Key_Escape);
        });
        EXPECT_TRUE(dialog.Open(kEntidades, 1, field, op, pgStyle::pgWordSearch, QString()).isNull());
        EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-"))) << field << " " << op << " " << qPrintable(message);
        EXPECT_TRUE(stillOpen);
    }
}

} // namespace
