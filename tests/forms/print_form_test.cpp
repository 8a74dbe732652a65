// The print form base driven as a person would: clicks, Alt letters and menu shortcuts on a
// derived screen that attaches one handler to both report buttons.
#include "forms/flat_button.h"
#include "forms/num_edit.h"
#include "forms/print_form.h"
#include "platform/base/error.h"
#include "test_helpers.h"

#include <QAction>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

// A selection screen with one numeric field whose exit handler records the value, and one
// action for both report buttons.
class SelectionScreen : public TCF_Print_Form7 {
public:
    SelectionScreen()
    {
        field = new TNumEdit(this);
        field->setGeometry(20, 60, 100, 22);
        other = new TNumEdit(this);
        other->setGeometry(20, 90, 100, 22);
        connect(field, &TNumEdit::exited, this, [this] { valueAfterExit = field->Value(); });
        B_Visualiza->setOnClick([this](QObject* s) { action(s); });
        B_Imprime->setOnClick([this](QObject* s) { action(s); });
    }

    void attachPopupMenu() { addActions(Print_PopupMenu->actions()); }

    void action(QObject* sender)
    {
        senders << sender;
        valuesSeen << valueAfterExit;
        if (whileRunning)
            whileRunning(sender);
    }

    TNumEdit* field = nullptr;
    TNumEdit* other = nullptr;
    double valueAfterExit = -1;
    QList<QObject*> senders;
    QList<double> valuesSeen;
    std::function<void(QObject*)> whileRunning;
};

class PrintFormScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    }
    SelectionScreen screen;
};

} // namespace

TEST(PrintForm, hasTheToolBarOfTheReportScreens)
{
    TCF_Print_Form7 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Relatorio"));
    EXPECT_EQ(form.size(), QSize(481, 199));
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    struct Expected {
        FlatButton* button;
        const char* caption;
        const char* hint;
    };
    for (const Expected& e : {Expected{form.B_Visualiza, "&Visualiza", "Exibir o relatório em vídeo"},
                              Expected{form.B_Imprime, "&Imprime", "Imprimir o relatório"},
                              Expected{form.B_Sair, "&Sair", "Fechar a janela"}}) {
        EXPECT_EQ(e.button->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.button->toolTip(), QString::fromUtf8(e.hint));
        EXPECT_EQ(e.button->size(), QSize(65, 26));
    }
    // Tool bar order: separator, the two report buttons, divider, Sair.
    const QList<QAction*> items = form.ToolBar1->actions();
    ASSERT_GE(items.size(), 5);
    EXPECT_EQ(form.ToolBar1->widgetForAction(items[0]), form.Template_Separator1);
    EXPECT_EQ(form.ToolBar1->widgetForAction(items[1]), form.B_Visualiza);
    EXPECT_EQ(form.ToolBar1->widgetForAction(items[2]), form.B_Imprime);
    EXPECT_EQ(form.ToolBar1->widgetForAction(items[3]), form.Template_Separator2);
    EXPECT_EQ(form.ToolBar1->widgetForAction(items[4]), form.B_Sair);

    QStringList menu;
    for (QAction* a : form.Print_PopupMenu->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text() + QLatin1Char(' ') + a->shortcut().toString());
    EXPECT_EQ(menu, (QStringList{QStringLiteral("&Visualiza Ctrl+I"), QStringLiteral("&Imprime Ctrl+P"),
                                 QStringLiteral("-"), QStringLiteral("&Sair Ctrl+F4")}));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString path = test::saveScreenshot(form, QStringLiteral("print_form"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(PrintFormScreen, clickAndAltLetterRunTheScreensActionWithTheButtonAsSender)
{
    QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
    QTest::keyClick(&screen, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(screen.senders, (QList<QObject*>{screen.B_Visualiza, screen.B_Imprime}));
}

TEST_F(PrintFormScreen, exitHandlerOfTheEditedFieldRunsBeforeTheAction)
{
    screen.field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(screen.field, QStringLiteral("42"));
    ASSERT_EQ(screen.valueAfterExit, -1);
    QTest::keyClick(screen.field, Qt::Key_V, Qt::AltModifier);
    ASSERT_EQ(screen.valuesSeen.size(), 1);
    EXPECT_EQ(screen.valuesSeen[0], 42);
    EXPECT_FALSE(screen.field->hasFocus());
}

TEST_F(PrintFormScreen, secondClickWhileTheActionRunsIsDroppedSilently)
{
    screen.attachPopupMenu();
    QEventLoop producing;
    screen.whileRunning = [&](QObject*) {
        // While the first action waits, every way of clicking again arrives.
        QTimer::singleShot(0, &screen, [&] {
            screen.B_Visualiza->click();
            screen.B_Imprime->click();
            QTest::keyClick(&screen, Qt::Key_V, Qt::AltModifier);
            QTest::keyClick(&screen, Qt::Key_I, Qt::AltModifier);
            QTest::keyClick(&screen, Qt::Key_P, Qt::ControlModifier);
            screen.Visualiza1->trigger();
            producing.quit();
        });
        producing.exec();
    };
    test::MessageBoxAnswerer answerer;
    screen.B_Imprime->click();
    EXPECT_EQ(screen.senders, QList<QObject*>{screen.B_Imprime});
    EXPECT_TRUE(answerer.texts.isEmpty());

    // Once it has ended, the next click runs.
    screen.whileRunning = nullptr;
    screen.B_Imprime->click();
    EXPECT_EQ(screen.senders.size(), 2);
}

TEST_F(PrintFormScreen, failedActionIsShownAndTheNextClickRuns)
{
    screen.whileRunning = [](QObject*) { throw Error(QStringLiteral("Falha ao gerar o relatório")); };
    test::MessageBoxAnswerer answerer;
    screen.B_Visualiza->click();
    EXPECT_EQ(answerer.texts, QStringList{QStringLiteral("Falha ao gerar o relatório.")});
    EXPECT_TRUE(screen.isVisible());

    screen.whileRunning = nullptr;
    screen.B_Visualiza->click();
    EXPECT_EQ(screen.senders.size(), 2);
}

TEST_F(PrintFormScreen, menuItemActsAsItsButtonWhenAScreenAttachesTheMenu)
{
    // Not attached: the shortcuts do nothing.
    QTest::keyClick(&screen, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(screen.senders.isEmpty());

    screen.attachPopupMenu();
    QTest::keyClick(&screen, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(&screen, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(screen.senders, (QList<QObject*>{screen.B_Visualiza, screen.B_Imprime}));

    QTest::keyClick(&screen, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(PrintFormScreen, sairClosesTheWindow)
{
    QTest::keyClick(&screen, Qt::Key_S, Qt::AltModifier);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(PrintFormScreen, handlerAttachedAfterCreationReplacesTheGuard)
{
    int direct = 0;
    screen.B_Visualiza->setOnClick([&](QObject*) { ++direct; });
    screen.field->setFocus();
    screen.B_Visualiza->click();
    EXPECT_EQ(direct, 1);
    EXPECT_TRUE(screen.field->hasFocus()); // no guard: the focus stayed
}
