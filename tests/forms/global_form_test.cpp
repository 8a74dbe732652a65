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
#include <gtest/gtest.h>

using namespace phmap;
using data::ProviderFlag;
using data::ProviderFlags;

namespace {

// A screen with three edits and a grid of three columns below the tool strip, in that tab order.
class EnterRuleScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = new QLineEdit(&form);
        second = new QLineEdit(&form);
        third = new QLineEdit(&form);
        grid = new QTableView(&form);
        first->setGeometry(10, 50, 100, 22);
        second->setGeometry(10, 80, 100, 22);
        third->setGeometry(10, 110, 100, 22);
        grid->setGeometry(200, 50, 300, 200);
        model.setRowCount(4);
        model.setColumnCount(3);
        grid->setModel(&model);
        QWidget::setTabOrder(first, second);
        QWidget::setTabOrder(second, third);
        QWidget::setTabOrder(third, grid);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    TCF_Global_Form7 form;
    QStandardItemModel model;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLineEdit* third = nullptr;
    QTableView* grid = nullptr;
};

} // namespace

TEST_F(EnterRuleScreen, enterMovesToTheNextControlAndIsSwallowed)
{
    first->setFocus();
    QSignalSpy returned(first, &QLineEdit::returnPressed);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(returned.count(), 0);
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(third->hasFocus());
}

TEST_F(EnterRuleScreen, enterInTheLastControlWrapsToTheFirst)
{
    grid->setEnabled(false);
    third->setFocus();
    QTest::keyClick(third, Qt::Key_Return);
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(EnterRuleScreen, enterWithNoFocusedControlFocusesTheFirst)
{
    form.setFocus();
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(EnterRuleScreen, enterInTheGridMovesToTheNextColumnOnTheSameRow)
{
    grid->setFocus();
    grid->setCurrentIndex(model.index(2, 1));
    QSignalSpy activated(grid, &QTableView::activated);

    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(2, 2));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(2, 0));
    EXPECT_TRUE(grid->hasFocus());
    // The grid received both Enters as well.
    EXPECT_EQ(activated.count(), 2);
}

TEST_F(EnterRuleScreen, enterInASingleColumnGridStaysOnThatColumn)
{
    model.setColumnCount(1);
    grid->setFocus();
    grid->setCurrentIndex(model.index(1, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(1, 0));
}

TEST_F(EnterRuleScreen, otherKeysAreUntouched)
{
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("ab1"));
    EXPECT_EQ(first->text(), QStringLiteral("ab1"));
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    // Ctrl+Enter types no carriage return: the rule leaves it alone.
    QTest::keyClick(second, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(EnterRuleScreen, escapeDoesNotCloseTheScreen)
{
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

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
    noTab->setFocusPolicy(Qt::ClickFocus);
    EXPECT_EQ(EnterRule::nextInTabOrder(&window, a), b);
    EXPECT_EQ(EnterRule::nextInTabOrder(&window, b), a);
    EXPECT_EQ(EnterRule::nextInTabOrder(&window, nullptr), a);
    EXPECT_EQ(EnterRule::decide(&window, a, QChar(u'x')).action, EnterRule::Action::PassThrough);
}

TEST(GlobalForm, hasTheFixedLookOfTheScreens)
{
    TCF_Global_Form7 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(form.size(), QSize(615, 335));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.Panel_ToolBar->geometry(), QRect(0, 0, 615, 37));
    EXPECT_EQ(form.ToolBar1->geometry(), QRect(0, 5, 615, 30));
    EXPECT_EQ(form.Bevel_Panel->geometry(), QRect(0, 34, 615, 3));
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("Template_Separator1")), form.Template_Separator1);
}

// ---- field flags -------------------------------------------------------------------------------

namespace {

class FieldFlags : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataset.load({{QStringLiteral("CODIGO"), data::FieldType::Float},
                      {QStringLiteral("Empresa"), data::FieldType::Float},
                      {QStringLiteral("NOME"), data::FieldType::String, 40}},
                     {{1.0, 2.0, QStringLiteral("x")}});
        for (data::Field* f : dataset.fields())
            f->setRequired(true);
    }
    ProviderFlags flags(const char* name) { return dataset.fieldByName(QString::fromLatin1(name)).providerFlags(); }

    TCF_Global_Form7 form;
    data::Dataset dataset;
};

const ProviderFlags kKeyFlags = ProviderFlag::InUpdate | ProviderFlag::InWhere | ProviderFlag::InKey;

} // namespace

TEST_F(FieldFlags, setFlagKeyMarksBothKeysWhateverTheOrder)
{
    form.SetFlagKey(dataset, {QStringLiteral("Empresa"), QStringLiteral("CODIGO")});
    EXPECT_EQ(flags("CODIGO"), kKeyFlags);
    EXPECT_EQ(flags("Empresa"), kKeyFlags);
    EXPECT_EQ(flags("NOME"), ProviderFlags(ProviderFlag::InUpdate));
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("NOME")).required());
}

TEST_F(FieldFlags, setFlagKeyComparesNamesWithCase)
{
    form.SetFlagKey(dataset, {QStringLiteral("codigo")});
    EXPECT_EQ(flags("CODIGO"), ProviderFlags(ProviderFlag::InUpdate));
}

TEST_F(FieldFlags, setFlagKeyWithNoNamesChangesNothing)
{
    form.SetFlagKey(dataset, {});
    EXPECT_EQ(flags("NOME"), ProviderFlag::InUpdate | ProviderFlag::InWhere);
}

TEST_F(FieldFlags, setFlagFieldIgnoresCaseAndClearsRequired)
{
    form.SetFlagField(dataset, {QStringLiteral("nome"), QStringLiteral("empresa")}, {});
    EXPECT_EQ(flags("NOME"), ProviderFlags());
    EXPECT_FALSE(dataset.fieldByName(QStringLiteral("NOME")).required());
    EXPECT_EQ(flags("Empresa"), ProviderFlags());
    EXPECT_EQ(flags("CODIGO"), ProviderFlag::InUpdate | ProviderFlag::InWhere);
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("CODIGO")).required());
}

TEST_F(FieldFlags, setFlagFieldStopsAtAnUnknownNameKeepingEarlierChanges)
{
    EXPECT_THROW(form.SetFlagField(dataset,
                                   {QStringLiteral("NOME"), QStringLiteral("NADA"), QStringLiteral("CODIGO")},
                                   ProviderFlag::InKey),
                 Error);
    EXPECT_EQ(flags("NOME"), ProviderFlags(ProviderFlag::InKey));
    EXPECT_EQ(flags("CODIGO"), ProviderFlag::InUpdate | ProviderFlag::InWhere);
}
