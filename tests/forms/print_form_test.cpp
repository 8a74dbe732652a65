// The print form base driven as a person would: clicks, Alt letters and menu shortcuts on a
// derived screen whose two report actions record what they see.
#include "forms/num_edit.h"
#include "forms/print_form.h"
#include "platform/base/error.h"
#include "tests/support/modal_driver.h"
#include "tests/support/screenshot.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

// Drives a print form through real widgets and input events, and checks what its two report
// actions see. SelectionScreen overrides both click handlers and sends them to run(), which logs
// the action, the value last stored by the field's exit handler and the focused widget, then calls
// the whileRunning hook. A test sets that hook to hold the action in a nested event loop or to
// make it throw. Most tests use the PrintFormScreen fixture, whose window must be active before
// keys are sent, since shortcuts and focus depend on it.
enum class Action { Preview, Print };

// A selection screen with one numeric field whose exit handler records the value, and the two
// report actions.
class SelectionScreen : public TCF_Print_Form7 {
public:
    SelectionScreen()
    {
        field = new TNumEdit(this);
        field->setGeometry(20, 60, 100, 22);
        other = new TNumEdit(this);
        other->setGeometry(20, 90, 100, 22);
        // Copies the value only when the field reports its exit, so typing alone leaves
        // valueAfterExit at -1.
        connect(field, &TNumEdit::exited, this, [this] { valueAfterExit = field->Value(); });
    }

    using TCF_Print_Form7::attachPrintPopupMenu;

    // Looks up by object name and yields null when nothing matches, so a misspelt name crashes the
    // callers that use the result directly.
    QAbstractButton* button(const char* name) { return findChild<QAbstractButton*>(QString::fromLatin1(name)); }
    QAction* menuItem(const char* name)
    {
        // The search starts at the popup menu, so an action of the same name elsewhere on the form
        // is not picked up.
        return findChild<QMenu*>(QStringLiteral("Print_PopupMenu"))->findChild<QAction*>(QString::fromLatin1(name));
    }

    // The three lists grow together in run(), so one index describes the same run in each, and the
    // size is the number of runs.
    QList<Action> actions;
    QList<double> valuesSeen;
    QList<QWidget*> focusSeen;
    // Empty by default. It runs inside the action, after the recording, so it may block or throw
    // without losing the entry.
    std::function<void()> whileRunning;
    TNumEdit* field = nullptr;
    TNumEdit* other = nullptr;
    // -1 means that the field has not been left yet; the tests type 42, which cannot be mistaken
    // for it.
    double valueAfterExit = -1;

protected:
    void B_VisualizaClick() override { run(Action::Preview); }
    void B_ImprimeClick() override { run(Action::Print); }

private:
    void run(Action action)
    {
        actions << action;
        valuesSeen << valueAfterExit;
        // Null when no widget of the application has the focus, which is what the guarded actions
        // are expected to record.
        focusSeen << QApplication::focusWidget();
        if (whileRunning)
            whileRunning();
    }
};

class PrintFormScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.show();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no keys go to an inactive
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    }
    SelectionScreen screen;
};

} // namespace

TEST(PrintForm, hasTheToolBarOfTheReportScreens)
{
    SelectionScreen form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Relatorio"));
    // Equal minimum and maximum sizes are what fix the window's size.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "not resizable";
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    struct Expected {
        const char* name;
        const char* caption;
        const char* hint;
    };
    for (const Expected& e : {Expected{"B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo"},
                              Expected{"B_Imprime", "&Imprime", "Imprimir o relatório"},
                              Expected{"B_Sair", "&Sair", "Fechar a janela"}}) {
        QAbstractButton* button = form.button(e.name);
        ASSERT_TRUE(button) << e.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(e.hint));
    }
    // Tool bar order: separator, the two report buttons, divider, Sair.
    auto* toolBar = form.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_TRUE(toolBar);
    QStringList order;
    // Actions without a widget are skipped, and only the first five names are compared, so a
    // screen may add items after Sair. If there are fewer than five, mid() returns the shorter
    // list and the comparison fails cleanly.
    for (QAction* item : toolBar->actions())
        if (QWidget* w = toolBar->widgetForAction(item))
            order << w->objectName();
    EXPECT_EQ(order.mid(0, 5), (QStringList{QStringLiteral("Template_Separator1"), QStringLiteral("B_Visualiza"),
                                            QStringLiteral("B_Imprime"), QStringLiteral("Template_Separator2"),
                                            QStringLiteral("B_Sair")}));

    // Flattens each item to its text and shortcut, such as "&Visualiza Ctrl+I", with "-" for a
    // separator, so one comparison covers order, captions and keys.
    QStringList menu;
    for (QAction* a : form.findChild<QMenu*>(QStringLiteral("Print_PopupMenu"))->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text() + QLatin1Char(' ') + a->shortcut().toString());
    EXPECT_EQ(menu, (QStringList{QStringLiteral("&Visualiza Ctrl+I"), QStringLiteral("&Imprime Ctrl+P"),
                                 QStringLiteral("-"), QStringLiteral("&Sair Ctrl+F4")}));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QFileInfo::exists(test::saveScreenshot(form, QStringLiteral("print_form"))));
}

TEST_F(PrintFormScreen, clickAndAltLetterRunTheirOwnAction)
{
    QTest::mouseClick(screen.button("B_Visualiza"), Qt::LeftButton);
    QTest::keyClick(&screen, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(screen.actions, (QList<Action>{Action::Preview, Action::Print}));
}

// The field's exit handler runs before the action, which runs with the focus on the window; when
// the action is over the focus is back where the user left it.
TEST_F(PrintFormScreen, exitHandlerOfTheEditedFieldRunsBeforeTheActionAndTheFocusComesBack)
{
    screen.field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(screen.field, QStringLiteral("42"));
    // Confirms that typing did not trigger the exit handler, so the 42 seen below must come from
    // leaving the field for the action.
    ASSERT_EQ(screen.valueAfterExit, -1);
    QTest::keyClick(screen.field, Qt::Key_V, Qt::AltModifier);
    ASSERT_EQ(screen.valuesSeen.size(), 1);
    // Had the action run before the exit handler, this entry would still be -1.
    EXPECT_EQ(screen.valuesSeen[0], 42);
    EXPECT_EQ(screen.focusSeen[0], nullptr);
    EXPECT_TRUE(screen.field->hasFocus());
}

// A field that refuses to be left (its value out of range) keeps the focus and no action runs.
TEST_F(PrintFormScreen, aFieldThatRefusesToBeLeftStopsTheActionSilently)
{
    // The range is 1 to 10, so the 42 typed below is what makes the field refuse to be left.
    screen.field->setMinValue(1);
    screen.field->setMaxValue(10);
    screen.field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(screen.field, QStringLiteral("42"));
    test::MessageBoxAnswerer answerer;
    QTest::keyClick(screen.field, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(screen.actions.isEmpty());
    EXPECT_TRUE(screen.field->hasFocus());
    EXPECT_TRUE(answerer.texts.isEmpty());
}

TEST_F(PrintFormScreen, secondClickWhileTheActionRunsIsDroppedSilently)
{
    // The Ctrl+P sent below reaches the form only once the menu is attached; otherwise its absence
    // from the log would prove nothing.
    screen.attachPrintPopupMenu();
    QEventLoop producing;
    // The zero timer fires only once producing.exec() spins the loop, so all six attempts arrive
    // while run() is still on the stack. The quit() at their end lets the first action return;
    // without it the test would hang.
    screen.whileRunning = [&] {
        // While the first action waits, every way of clicking again arrives.
        QTimer::singleShot(0, &screen, [&] {
            screen.button("B_Visualiza")->click();
            screen.button("B_Imprime")->click();
            QTest::keyClick(&screen, Qt::Key_V, Qt::AltModifier);
            QTest::keyClick(&screen, Qt::Key_I, Qt::AltModifier);
            QTest::keyClick(&screen, Qt::Key_P, Qt::ControlModifier);
            screen.menuItem("Visualiza1")->trigger();
            producing.quit();
        });
        producing.exec();
    };
    test::MessageBoxAnswerer answerer;
    screen.button("B_Imprime")->click();
    EXPECT_EQ(screen.actions, QList<Action>{Action::Print});
    EXPECT_TRUE(answerer.texts.isEmpty());

    // Once it has ended, the next click runs.
    screen.whileRunning = nullptr;
    screen.button("B_Imprime")->click();
    EXPECT_EQ(screen.actions.size(), 2);
}

TEST_F(PrintFormScreen, failedActionIsShownAndTheNextClickRuns)
{
    // The exception leaves run() after the entry was logged, so the failed run counts as one of
    // the two expected at the end.
    screen.whileRunning = [] { throw Error(QStringLiteral("Falha ao gerar o relatório")); };
    test::MessageBoxAnswerer answerer;
    screen.button("B_Visualiza")->click();
    // The box shows the thrown text with a full stop added.
    EXPECT_EQ(answerer.texts, QStringList{QStringLiteral("Falha ao gerar o relatório.")});
    EXPECT_TRUE(screen.isVisible());

    screen.whileRunning = nullptr;
    screen.button("B_Visualiza")->click();
    EXPECT_EQ(screen.actions.size(), 2);
}

TEST_F(PrintFormScreen, menuItemActsAsItsButtonWhenAScreenAttachesTheMenu)
{
    // Not attached: the shortcuts do nothing.
    QTest::keyClick(&screen, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(screen.actions.isEmpty());

    screen.attachPrintPopupMenu();
    // Puts the focus in a field first, so the null focus recorded below shows that the menu path
    // took it away, rather than that there was none.
    screen.field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&screen, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(&screen, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(screen.actions, (QList<Action>{Action::Preview, Action::Print}));
    EXPECT_EQ(screen.focusSeen, (QList<QWidget*>{nullptr, nullptr})) << "through the guard";

    QTest::keyClick(&screen, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(PrintFormScreen, sairClosesTheWindow)
{
    QTest::keyClick(&screen, Qt::Key_S, Qt::AltModifier);
    EXPECT_FALSE(screen.isVisible());
}
