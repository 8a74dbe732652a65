// The base window: the Enter rule driven with real key presses, and the two field-flag methods on
// an in-memory dataset.
#include "forms/enter_rule.h"
#include "forms/global_form.h"
#include "platform/base/error.h"
#include "platform/data/dataset.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

using namespace phmap;
using data::ProviderFlag;
using data::ProviderFlags;

namespace {

// A screen with three edits and a grid of three columns below the tool strip, in that tab order.
class EnterRuleScreen : public ::testing::Test {
protected:
    // Runs before each test body. The window has to be shown and active first: focus changes and
    // key presses only behave as a user would see them in an active window. A failed ASSERT here
    // makes GoogleTest skip the test body, so no test runs on a window without focus.
    void SetUp() override
    {
        // The form is the parent of these widgets and deletes them, so the raw pointers stay valid
        // as long as the form does and must not be deleted here.
        first = new QLineEdit(&form);
        second = new QLineEdit(&form);
        third = new QLineEdit(&form);
        grid = new QTableView(&form);
        first->setGeometry(10, 50, 100, 22);
        second->setGeometry(10, 80, 100, 22);
        third->setGeometry(10, 110, 100, 22);
        grid->setGeometry(200, 50, 300, 200);
        // Four rows let the grid tests stand on row 2 with a row on either side, so a move up or
        // down would show.
        model.setRowCount(4);
        model.setColumnCount(3);
        grid->setModel(&model);
        // Each call places its second widget right behind its first, so the pairs are linked from
        // front to back. Linking them in another order could undo an earlier link.
        QWidget::setTabOrder(first, second);
        QWidget::setTabOrder(second, third);
        QWidget::setTabOrder(third, grid);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Declared before the model, so it is destroyed after it. The grid lets go of a model that is
    // destroyed, which makes that order harmless.
    TCF_Global_Form7 form;
    QStandardItemModel model;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLineEdit* third = nullptr;
    QTableView* grid = nullptr;
};

} // namespace

namespace {

// Enter outside a grid: the focus moves as Tab would move it, and the control never sees the key.
struct FocusMoveCase {
    // Becomes part of the test name, so it must be unique within the suite and hold only letters,
    // digits or underscores.
    const char* name;
    int from;  ///< 0, 1, 2 for the three edits; -1 for no focused control
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // False takes the grid out of the tab order, which leaves the third edit as the last stop.
    bool gridEnabled;
    // Index into the same three edits as from.
    int to;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const FocusMoveCase& c, std::ostream* os) { *os << c.name; }

class EnterRuleFocusMove : public EnterRuleScreen, public ::testing::WithParamInterface<FocusMoveCase> {};

} // namespace

// Sends one Enter to the starting control, then checks two things: that the expected edit has the
// focus, and that the starting edit did not emit returnPressed, which it would do had the key
// reached it.
TEST_P(EnterRuleFocusMove, enterMovesTheFocusToTheNextControlAndIsSwallowed)
{
    const FocusMoveCase& c = GetParam();
    grid->setEnabled(c.gridEnabled);
    QLineEdit* const edits[] = {first, second, third};
    // With from at -1 there is no control to type into, so the key goes to the window itself.
    QWidget* target = &form;
    if (c.from >= 0) {
        target = edits[c.from];
        target->setFocus();
    } else {
        // Giving the form the focus takes it from any child, and clearFocus then drops it from
        // whatever still holds it. Without the assertion below, a control that kept the focus
        // would turn this into an ordinary move to the next control.
        form.setFocus();
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
    }
    // For from at -1 the index becomes 0, so the spy watches the first edit. That is also where
    // the focus should land, so an Enter handed on to it would be counted.
    QSignalSpy returned(edits[std::max(c.from, 0)], &QLineEdit::returnPressed);
    QTest::keyClick(target, c.key, c.modifiers);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(edits[c.to]->hasFocus()) << "focus on " << (focused ? focused->metaObject()->className() : "nothing");
    EXPECT_EQ(returned.count(), 0) << "the control received the Enter";
}

// The first argument is empty, so the test names carry no prefix. The keypad case adds
// KeypadModifier, which Qt sets on a real keypad Enter, so the rule must accept that modifier. The
// wrapping case goes from edit 2 to edit 0 because the disabled grid is no longer a stop.
INSTANTIATE_TEST_SUITE_P(
    , EnterRuleFocusMove,
    ::testing::Values(FocusMoveCase{"returnToTheNext", 0, Qt::Key_Return, {}, true, 1},
                      FocusMoveCase{"keypadEnterToTheNext", 1, Qt::Key_Enter, Qt::KeypadModifier, true, 2},
                      FocusMoveCase{"lastControlWrapsToTheFirst", 2, Qt::Key_Return, {}, false, 0},
                      FocusMoveCase{"noFocusedControlFocusesTheFirst", -1, Qt::Key_Return, {}, true, 0}),
    [](const ::testing::TestParamInfo<FocusMoveCase>& info) { return std::string(info.param.name); });

namespace {

// Enter in a grid: the next column on the same row, back to the first after the last; the grid
// keeps the focus and receives the Enter as well.
struct GridEnterCase {
    const char* name;
    int columns;
    int fromColumn;
    int toColumn;
};

void PrintTo(const GridEnterCase& c, std::ostream* os) { *os << c.name; }

class EnterRuleGrid : public EnterRuleScreen, public ::testing::WithParamInterface<GridEnterCase> {};

} // namespace

// Unlike in the edits, the key is not swallowed here: the current cell changes and the grid still
// handles the Enter itself.
TEST_P(EnterRuleGrid, enterMovesToTheNextColumnOnTheSameRow)
{
    const GridEnterCase& c = GetParam();
    // Set before the current index is chosen, because an index outside the model's columns would
    // be invalid and the grid would have no current cell.
    model.setColumnCount(c.columns);
    grid->setFocus();
    grid->setCurrentIndex(model.index(2, c.fromColumn));
    // An item view emits activated when it handles Enter on a valid current cell. A count of
    // exactly one shows that the key reached the grid and was not delivered twice.
    QSignalSpy activated(grid, &QTableView::activated);

    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(2, c.toColumn));
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(activated.count(), 1);
}

// With three columns the steps are 0 to 1, 1 to 2 and 2 back to 0. With one column the next column
// is the same one, so the cell stays while activated is still expected.
INSTANTIATE_TEST_SUITE_P(
    , EnterRuleGrid,
    ::testing::Values(GridEnterCase{"firstColumnToTheSecond", 3, 0, 1},
                      GridEnterCase{"middleColumnToTheLast", 3, 1, 2},
                      GridEnterCase{"lastColumnWrapsToTheFirst", 3, 2, 0},
                      GridEnterCase{"singleColumnStays", 1, 0, 0}),
    [](const ::testing::TestParamInfo<GridEnterCase>& info) { return std::string(info.param.name); });

TEST_F(EnterRuleScreen, otherKeysAreUntouched)
{
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("ab1"));
    EXPECT_EQ(first->text(), QStringLiteral("ab1"));
    // Plain Tab is left to Qt and moves along the order set in SetUp.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    // Ctrl+Enter types no carriage return: the rule leaves it alone.
    QTest::keyClick(second, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(second->hasFocus());
}

// A QDialog hides itself on Escape by default, so a window that let the key take that course would
// no longer be visible here.
TEST_F(EnterRuleScreen, escapeDoesNotCloseTheScreen)
{
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

// The window is never shown, so isVisible is false for every child. The rule must therefore tell a
// control hidden on purpose from one whose window is not up yet, or it would find no stop at all.
// The tab order is the order of creation.
TEST(EnterRule, skipsControlsTabWouldSkip)
{
    QWidget window;
    auto* a = new QLineEdit(&window);
    auto* hidden = new QLineEdit(&window);
    auto* disabled = new QLineEdit(&window);
    auto* noTab = new QCheckBox(&window);
    auto* b = new QLineEdit(&window);
    hidden->hide();
    disabled->setEnabled(false);
    // ClickFocus lacks the TabFocus bit, so Tab passes the box by although it is visible and
    // enabled.
    noTab->setFocusPolicy(Qt::ClickFocus);
    // From a the search passes three controls to reach b, from b it wraps round to a, and with no
    // starting control it begins at the first stop.
    EXPECT_EQ(EnterRule::nextInTabOrder(&window, a), b);
    EXPECT_EQ(EnterRule::nextInTabOrder(&window, b), a);
    EXPECT_EQ(EnterRule::nextInTabOrder(&window, nullptr), a);
    EXPECT_EQ(EnterRule::decide(&window, a, QChar(u'x')).action, EnterRule::Action::PassThrough);
}

// The white strip with the tool bar spans the window whatever size a derived screen gives it.
TEST(GlobalForm, toolStripSpansTheWindowAtEverySize)
{
    TCF_Global_Form7 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "not resizable";
    // The parts are looked up by object name at any depth, so renaming one in the form makes the
    // lookup return null and the assertion below stop the test.
    auto* strip = form.findChild<QWidget*>(QStringLiteral("Panel_ToolBar"));
    auto* toolBar = form.findChild<QWidget*>(QStringLiteral("ToolBar1"));
    auto* rule = form.findChild<QWidget*>(QStringLiteral("Bevel_Panel"));
    ASSERT_TRUE(strip && toolBar && rule);
    ASSERT_TRUE(form.findChild<QWidget*>(QStringLiteral("Template_Separator1")));
    for (const QSize size : {form.size(), QSize(481, 199), QSize(800, 400)}) {
        // The form's minimum and maximum sizes are equal, so a plain resize would be held to the
        // old size. setFixedSize moves both limits together.
        form.setFixedSize(size);
        form.show();
        // Lets pending layout and resize events run before the geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(strip->geometry(), QRect(0, 0, size.width(), 37)) << size.width();
        EXPECT_EQ(toolBar->width(), size.width());
        // The strip starts at y 0 and is 37 high, so its bottom is 36, the same number in its own
        // coordinates and in the window's.
        EXPECT_EQ(rule->geometry().bottom(), strip->geometry().bottom()) << "the rule under the strip";
    }
}

// ---- field flags -------------------------------------------------------------------------------

namespace {

class FieldFlags : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names differ in case on purpose, with Empresa in mixed case, so the tests can tell
        // exact matching from matching that ignores case. Provider flags are not set here: the
        // tests rely on a loaded field starting with InUpdate and InWhere.
        dataset.load({{QStringLiteral("CODIGO"), data::FieldType::Float},
                      {QStringLiteral("Empresa"), data::FieldType::Float},
                      {QStringLiteral("NOME"), data::FieldType::String, 40}},
                     {{1.0, 2.0, QStringLiteral("x")}});
        // Every field starts as required, so a test can see which method clears the mark and which
        // leaves it alone.
        for (data::Field* f : dataset.fields())
            f->setRequired(true);
    }
    ProviderFlags flags(const char* name) { return dataset.fieldByName(QString::fromLatin1(name)).providerFlags(); }

    TCF_Global_Form7 form;
    data::Dataset dataset;
};

const ProviderFlags kKeyFlags = ProviderFlag::InUpdate | ProviderFlag::InWhere | ProviderFlag::InKey;

} // namespace

// The names come in the reverse of the dataset's order. The call also changes the field it does
// not name: NOME drops from InUpdate and InWhere to InUpdate alone, while its required mark stays.
TEST_F(FieldFlags, setFlagKeyMarksBothKeysWhateverTheOrder)
{
    form.SetFlagKey(dataset, {QStringLiteral("Empresa"), QStringLiteral("CODIGO")});
    EXPECT_EQ(flags("CODIGO"), kKeyFlags);
    EXPECT_EQ(flags("Empresa"), kKeyFlags);
    EXPECT_EQ(flags("NOME"), ProviderFlags(ProviderFlag::InUpdate));
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("NOME")).required());
}

// A name that differs only in case matches nothing and raises no error. CODIGO is then treated as
// an unnamed field and loses InWhere, so a misspelt key leaves the dataset without that key, and
// silently.
TEST_F(FieldFlags, setFlagKeyComparesNamesWithCase)
{
    form.SetFlagKey(dataset, {QStringLiteral("codigo")});
    EXPECT_EQ(flags("CODIGO"), ProviderFlags(ProviderFlag::InUpdate));
}

// An empty list is a case of its own: InWhere stays, whereas a list whose names match nothing
// removes it.
TEST_F(FieldFlags, setFlagKeyWithNoNamesChangesNothing)
{
    form.SetFlagKey(dataset, {});
    EXPECT_EQ(flags("NOME"), ProviderFlag::InUpdate | ProviderFlag::InWhere);
}

// The given flags replace the old ones, so an empty set leaves none. Fields that are not named
// keep both their flags and their required mark, unlike with SetFlagKey.
TEST_F(FieldFlags, setFlagFieldIgnoresCaseAndClearsRequired)
{
    form.SetFlagField(dataset, {QStringLiteral("nome"), QStringLiteral("empresa")}, {});
    EXPECT_EQ(flags("NOME"), ProviderFlags());
    EXPECT_FALSE(dataset.fieldByName(QStringLiteral("NOME")).required());
    EXPECT_EQ(flags("Empresa"), ProviderFlags());
    EXPECT_EQ(flags("CODIGO"), ProviderFlag::InUpdate | ProviderFlag::InWhere);
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("CODIGO")).required());
}

// Names are handled one at a time in list order and nothing is rolled back. NOME is already
// changed when NADA throws, and CODIGO, which comes after it, is never reached.
TEST_F(FieldFlags, setFlagFieldStopsAtAnUnknownNameKeepingEarlierChanges)
{
    EXPECT_THROW(form.SetFlagField(dataset,
                                   {QStringLiteral("NOME"), QStringLiteral("NADA"), QStringLiteral("CODIGO")},
                                   ProviderFlag::InKey),
                 Error);
    EXPECT_EQ(flags("NOME"), ProviderFlags(ProviderFlag::InKey));
    EXPECT_EQ(flags("CODIGO"), ProviderFlag::InUpdate | ProviderFlag::InWhere);
}
