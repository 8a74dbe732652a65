// The numeric edit control driven as a person would: keys typed into the focused field, Tab and
// clicks to leave and enter it. pt_BR is pinned by the test main: comma decimals, full-stop
// thousands.
#include "forms/beep.h"
#include "forms/num_edit.h"
#include "forms/num_edit_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

// A window holding the field under test and a plain edit to move the focus to.
// A control derived from TNumEdit that changes typed characters before the filter, as a screen's
// own control may.
class KeyedNumEdit : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    // Empty unless a test sets it. It takes the character by reference, so what it writes there is
    // what the filter then judges.
    std::function<void(QChar&)> beforeFilter;

protected:
    void KeyPress(QChar& key) override
    {
        if (beforeFilter)
            beforeFilter(key);
    }
};

class NumEditFixture : public ::testing::Test {
protected:
    // Leaves the focus on the plain edit, so each test starts with the numeric field unfocused and
    // enterField causes a real entry. Focus can only be moved reliably once the window is active,
    // hence the wait.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new KeyedNumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(240, 90);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    // The raw text, which TNumEdit does not publish.
    QString text() const { return static_cast<const QLineEdit*>(edit)->text(); }
    // Goes through the QLineEdit base and so past the typing filter. Tests can thereby set up text
    // that could not be typed, such as letters or several commas.
    void setRawText(const QString& t) { static_cast<QLineEdit*>(edit)->setText(t); }

    // The assertion returns only from this helper: if the focus does not arrive, the failure is
    // recorded but the calling test goes on.
    void enterField()
    {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    QWidget window;
    KeyedNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

// ---- the reading rule and the two forms --------------------------------------------------------

struct ReadingCase {
    const char* name;
    const char* text;
    double value;
    friend void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }
};

class NumEditReading : public NumEditFixture, public ::testing::WithParamInterface<ReadingCase> {};

// Value is worked out from the raw text on each reading case, with no focus change or reformatting
// in between.
TEST_P(NumEditReading, readsTheValueOfAnyText)
{
    setRawText(QString::fromUtf8(GetParam().text));
    EXPECT_DOUBLE_EQ(edit->Value(), GetParam().value);
}

// Full stops and letters are skipped, so 1.234,5 reads 1234.5 and a1b2 reads 12. Only the first
// comma separates the decimals: 1,2,3 reads 1.23. A minus counts at the front but not inside, so
// 12-3 reads 123. Text with no digits reads 0.
INSTANTIATE_TEST_SUITE_P(
    TNumEdit, NumEditReading,
    ::testing::Values(ReadingCase{"empty", "", 0}, ReadingCase{"grouped", "1.234,5", 1234.5},
                      ReadingCase{"plain", "1234,5", 1234.5}, ReadingCase{"innerMinus", "12-3", 123},
                      ReadingCase{"severalCommas", "1,2,3", 1.23}, ReadingCase{"minusAlone", "-", 0},
                      ReadingCase{"negative", "-5,25", -5.25}, ReadingCase{"letters", "a1b2", 12}),
    [](const auto& info) { return std::string(info.param.name); });

// The raw text stays empty while the painted text shows the value read from it, 0, with the
// current number of decimals. The first check also fixes the default at two decimals.
TEST_F(NumEditFixture, emptyFieldDisplaysZeroWithItsDecimals)
{
    EXPECT_EQ(edit->paintedText(), QStringLiteral("0,00"));
    edit->setDecimals(0);
    EXPECT_EQ(edit->paintedText(), QStringLiteral("0"));
}

TEST_F(NumEditFixture, unfocusedDisplayGroupsAndEnteringShowsTheFixedForm)
{
    edit->setValue(1234567.891);
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1.234.567,89"));
    // The separator affects the painted text alone, so the same value is shown again without full
    // stops.
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1234567,89"));
    edit->setShowSeparator(true);

    // Three decimals and grouping are put in so that entry has something to rewrite: the text
    // reads 1234567.891 and comes back with two decimals and no full stops. The whole text is then
    // selected, so the first key typed replaces it.
    setRawText(QStringLiteral("1.234.567,891"));
    enterField();
    EXPECT_EQ(text(), QStringLiteral("1234567,89"));
    EXPECT_EQ(edit->selectedText(), text());
}

// The minus does not count as a digit when grouping, so -123 gets no full stop after its sign. In
// the last check -0.001 rounds to zero at two decimals and the sign is dropped with it, so no
// "-0,00" appears.
TEST(NumEditText, groupsNegativeAndShortNumbers)
{
    EXPECT_EQ(NumEditText::grouped(-1234.5, 2, u',', u'.'), QStringLiteral("-1.234,50"));
    EXPECT_EQ(NumEditText::grouped(-123, 0, u',', u'.'), QStringLiteral("-123"));
    EXPECT_EQ(NumEditText::grouped(1000, 0, u',', u'.'), QStringLiteral("1.000"));
    EXPECT_EQ(NumEditText::fixed(-0.001, 2, u','), QStringLiteral("0,00"));
}

// ---- the character filter, key by key ----------------------------------------------------------

struct KeyCase {
    const char* name;
    const char* text;       // raw text before the key
    // Counted in characters from 0, so 0 is in front of the first one and the text's length is
    // behind the last.
    int caret;
    int selectionLength;    // selected from the caret onwards
    int decimals;
    int key;                // Qt key
    const char* keyText;    // what the key types
    const char* expected;
    // Where the caret must end up, which also shows whether a digit went in before or after its
    // neighbours.
    int expectedCaret;
    bool beeps;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class NumEditTyping : public NumEditFixture, public ::testing::WithParamInterface<KeyCase> {};

// The order of the preparation matters. Setting the decimals rewrites the text, and entering the
// field reformats and selects it, so the raw text, caret and selection of the case are put in only
// after both.
TEST_P(NumEditTyping, filtersTheTypedCharacter)
{
    const KeyCase& c = GetParam();
    edit->setDecimals(c.decimals);
    enterField();
    setRawText(QString::fromUtf8(c.text));
    edit->setCursorPosition(c.caret);
    // setSelection leaves the caret at the end of the selection, so it is called only for cases
    // that want one. Otherwise the caret stays where the line above put it.
    if (c.selectionLength > 0)
        edit->setSelection(c.caret, c.selectionLength);
    // The count runs on across tests, so only the difference from this point says anything about
    // the key.
    const int beeps = Beep::count();

    // The key and its text are passed separately, so a case can deliver exactly the character the
    // filter should see, including the control characters of Backspace and Enter.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(c.key), QString::fromUtf8(c.keyText),
                        Qt::NoModifier);

    EXPECT_EQ(text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
    EXPECT_EQ(Beep::count() - beeps, c.beeps ? 1 : 0);
}

// A digit typed among full decimals goes in and the last one falls off: 5 at caret 2 of 1,23 gives
// 1,523, cut to 1,52. A comma at caret 1 of 12345 gives 1,2345, cut to 1,23. A minus toggles the
// sign and moves the caret by one so it stays beside the same digit, unless the whole text is
// selected, when it replaces the text.
INSTANTIATE_TEST_SUITE_P(
    TNumEdit, NumEditTyping,
    ::testing::Values(
        KeyCase{"fullStopTypesTheComma", "1", 1, 0, 2, Qt::Key_Period, ".", "1,", 2, false},
        KeyCase{"digitInFullDecimalsPushesTheOthersRight", "1,23", 2, 0, 2, Qt::Key_5, "5", "1,52", 3, false},
        KeyCase{"digitAtTheEndOfFullDecimalsBeeps", "1,23", 4, 0, 2, Qt::Key_4, "4", "1,23", 4, true},
        KeyCase{"backspaceAtTheEndDeletesTheLastDigit", "1,23", 4, 0, 2, Qt::Key_Backspace, "\b", "1,2", 3, false},
        KeyCase{"backspaceBeforeTheLastDigitDeletesOneOnly", "1,23", 3, 0, 2, Qt::Key_Backspace, "\b", "1,3", 2, false},
        KeyCase{"commaAmongDigitsCutsTheDecimals", "12345", 1, 0, 2, Qt::Key_Comma, ",", "1,23", 2, false},
        KeyCase{"secondCommaJumpsAfterTheFirst", "12,34", 1, 0, 2, Qt::Key_Comma, ",", "12,34", 3, false},
        KeyCase{"minusMakesNegativeKeepingTheDigit", "5,00", 1, 0, 2, Qt::Key_Minus, "-", "-5,00", 2, false},
        KeyCase{"minusMakesPositiveKeepingTheDigit", "-5,00", 2, 0, 2, Qt::Key_Minus, "-", "5,00", 1, false},
        KeyCase{"minusOnZeroDoesNothing", "0,00", 1, 0, 2, Qt::Key_Minus, "-", "0,00", 1, false},
        KeyCase{"minusReplacingTheWholeTextIsTyped", "12", 0, 2, 2, Qt::Key_Minus, "-", "-", 1, false},
        KeyCase{"nothingInFrontOfTheMinus", "-5,00", 0, 0, 2, Qt::Key_7, "7", "-5,00", 0, true},
        KeyCase{"commaWithoutDecimalsBeeps", "12", 2, 0, 0, Qt::Key_Comma, ",", "12", 2, true},
        KeyCase{"fullStopWithoutDecimalsBeeps", "12", 2, 0, 0, Qt::Key_Period, ".", "12", 2, true},
        KeyCase{"letterBeeps", "12", 2, 0, 2, Qt::Key_A, "a", "12", 2, true},
        KeyCase{"enterBeeps", "12", 2, 0, 2, Qt::Key_Return, "\r", "12", 2, true},
        KeyCase{"digitReplacesASelection", "1,23", 2, 2, 2, Qt::Key_9, "9", "1,9", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumEditFixture, minusTwiceRestoresTheValue)
{
    edit->setValue(5);
    enterField();
    // Also drops the selection made on entry. With the whole text still selected the minus would
    // replace it instead of changing the sign.
    edit->setCursorPosition(1);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(text(), QStringLiteral("-5,00"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(text(), QStringLiteral("5,00"));
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(NumEditFixture, keyPressHandlerRunsBeforeTheFilter)
{
    // A letter would be refused with a beep. Since x arrives as 7, the change must have taken
    // place before the filter looked at the character.
    edit->beforeFilter = [](QChar& key) {
        if (key == u'x')
            key = u'7';
    };
    enterField();
    // Empties the field after entry, so that the text holds nothing but what the key typed.
    setRawText(QString());
    QTest::keyClick(edit, 'x');
    EXPECT_EQ(text(), QStringLiteral("7"));
}

// With no decimals the limit on decimal digits cannot be what stops the typing, so the width of
// the field is the only limit at work.
TEST_F(NumEditFixture, textNeverGrowsWiderThanTheField)
{
    edit->setDecimals(0);
    edit->setFixedWidth(60);
    enterField();
    setRawText(QString());
    const int beeps = Beep::count();
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(edit, '8');
    // At least one digit was refused aloud, and the text stopped short of the 30 typed. The check
    // above zero rules out a filter that refuses them all.
    EXPECT_GT(Beep::count(), beeps);
    EXPECT_LT(text().size(), 30);
    EXPECT_GT(text().size(), 0);
    EXPECT_LT(edit->fontMetrics().horizontalAdvance(text()), edit->width());
}

// ---- focus: enter, exit and the range check ----------------------------------------------------

struct RangeCase {
    const char* name;
    // A range of 0 to 0 means no check. As soon as either bound differs from zero, both are
    // applied.
    double minValue;
    double maxValue;
    const char* text;
    // Whether Tab may take the focus out of the field.
    bool leaves;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class NumEditRange : public NumEditFixture, public ::testing::WithParamInterface<RangeCase> {};

// Puts text in the focused field and presses Tab. A value in range lets the focus go, with one
// exited signal and no beep. A value out of range keeps the focus, beeps once, emits no exited
// signal and selects the text ready to be typed over.
TEST_P(NumEditRange, leavesOnlyWithTheValueInRange)
{
    const RangeCase& c = GetParam();
    edit->setMinValue(c.minValue);
    edit->setMaxValue(c.maxValue);
    enterField();
    setRawText(QString::fromUtf8(c.text));
    // No spy is attached to outOfRange here, because a connection to that signal would silence the
    // beep that this test counts.
    QSignalSpy exited(edit, &TNumEdit::exited);
    const int beeps = Beep::count();

    QTest::keyClick(edit, Qt::Key_Tab);

    if (c.leaves) {
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(exited.count(), 1);
        EXPECT_EQ(Beep::count(), beeps);
    } else {
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_FALSE(other->hasFocus());
        EXPECT_EQ(exited.count(), 0);
        EXPECT_EQ(Beep::count() - beeps, 1);
        EXPECT_EQ(edit->selectedText(), text());
    }
}

// Bounds belong to the range, so 10 may leave a range of 1 to 10 while 11 and 0,5 may not. With 0
// to 10 the zero minimum is in force because the maximum is not zero, so -1 is held back.
INSTANTIATE_TEST_SUITE_P(
    TNumEdit, NumEditRange,
    ::testing::Values(RangeCase{"aboveTheRange", 1, 10, "11", false},
                      RangeCase{"belowTheRange", 1, 10, "0,5", false},
                      RangeCase{"onTheUpperBound", 1, 10, "10", true},
                      RangeCase{"noRangeWhenBothBoundsAreZero", 0, 0, "-99999", true},
                      RangeCase{"onlyAMaximumStillChecksTheMinimum", 0, 10, "-1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The spy is itself a connection to the signal, and that is enough for the field to count as
// having a handler: the signal is emitted and the beep left out. The focus is still refused, so a
// handler replaces the sound and not the rule.
TEST_F(NumEditFixture, outOfRangeHandlerTakesThePlaceOfTheBeep)
{
    QSignalSpy outOfRange(edit, &TNumEdit::outOfRange);
    edit->setMinValue(1);
    edit->setMaxValue(10);
    enterField();
    setRawText(QStringLiteral("11"));
    const int beeps = Beep::count();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(outOfRange.count(), 1);
    EXPECT_EQ(Beep::count(), beeps);
    EXPECT_TRUE(edit->hasFocus());

    // Corrected, the value lets the focus go.
    setRawText(QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
}

namespace {
// Counts the focus entries of a widget.
class FocusInCounter : public QObject {
public:
    int count = 0;
    // Returning false lets the event go on to the widget, so counting does not alter its
    // behaviour.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            ++count;
        return false;
    }
};
} // namespace

// The refusal must happen before the focus moves. If the field lost the focus and took it back,
// entered would count 2 and the other control would record an entry of its own.
TEST_F(NumEditFixture, refusedExitDoesNotEnterTheFieldAgain)
{
    edit->setMinValue(1);
    edit->setMaxValue(10);
    QSignalSpy entered(edit, &TNumEdit::entered);
    FocusInCounter otherEntries;
    // Installed after SetUp has already given this control the focus, so that first entry is not
    // counted.
    other->installEventFilter(&otherEntries);
    enterField();
    setRawText(QStringLiteral("1.1")); // pasted, say: the full stop is skipped, so it reads 11
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(entered.count(), 1);
    // The control the Tab was heading for never got the focus.
    EXPECT_EQ(otherEntries.count, 0);
    // The raw text is kept as typed: nothing reformats it on a refused exit.
    EXPECT_EQ(text(), QStringLiteral("1.1"));
}

// The first click is an entry: it shows the fixed form without grouping and selects it all,
// wherever the click lands. Only a click in a field that already has the focus places the caret,
// which clears the selection.
TEST_F(NumEditFixture, firstClickSelectsAllAndTheSecondPlacesTheCaret)
{
    edit->setValue(1234.5);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

// ---- properties and their write rules ----------------------------------------------------------

TEST_F(NumEditFixture, writingWhileFocusedSelectsTheWholeText)
{
    enterField();
    edit->setValue(3.14159);
    EXPECT_EQ(text(), QStringLiteral("3,14"));
    EXPECT_EQ(edit->selectedText(), text());

    // Drops the selection left by the previous write, so the next check can pass only if the
    // coming write selects the text again.
    edit->setCursorPosition(0);
    // The new text is made from what the field holds, not from the number once written: 3,14
    // becomes 3,1400 and not 3,1416. Digits lost to fewer decimals do not come back.
    edit->setDecimals(4);
    EXPECT_EQ(text(), QStringLiteral("3,1400"));
    EXPECT_EQ(edit->selectedText(), text());

    edit->setCursorPosition(0);
    edit->setTextAlignment(Qt::AlignLeft);
    EXPECT_EQ(edit->selectedText(), text());
}

// The text reads 2.456 and is rounded, not cut, to 2,5. The field is not focused, so unlike a
// write during editing this one selects nothing.
TEST_F(NumEditFixture, decimalsRewriteTheTextRounded)
{
    setRawText(QStringLiteral("2,456"));
    edit->setDecimals(1);
    EXPECT_EQ(text(), QStringLiteral("2,5"));
    EXPECT_FALSE(edit->hasSelectedText());
}

// One alignment, QLineEdit's: set either way, the unfocused display follows it.
TEST_F(NumEditFixture, alignmentIsTheLineEditsOwn)
{
    // Set with a vertical part as well, while Alignment gives back the horizontal part alone.
    static_cast<QLineEdit*>(edit)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(edit->Alignment(), Qt::AlignLeft);
    // Goes through Qt's property system, where names are case-sensitive: this is the control's own
    // property, next to the lower-case one of QLineEdit.
    edit->setProperty("Alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter)));
    EXPECT_EQ(static_cast<QLineEdit*>(edit)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

struct AlignCase {
    const char* name;
    Qt::Alignment alignment;
    // Expected x of the text's left edge, in the same coordinates as the area.
    int left;
    friend void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }
};

// textLeft is static and works on its arguments alone, so no window or focus is needed here.
class NumEditAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(NumEditAlignment, placesTheUnfocusedText)
{
    // An area from x 10, 101 pixels wide, and a text 40 pixels wide.
    EXPECT_EQ(TNumEdit::textLeft(GetParam().alignment, QRect(10, 0, 101, 20), 40), GetParam().left);
}

// Right is 10 + 101 - 40 = 71. In the centre the spare 61 pixels halve to 30.5, cut to 30, which
// gives 40. The odd width is there to make that rounding show.
INSTANTIATE_TEST_SUITE_P(TNumEdit, NumEditAlignment,
                         ::testing::Values(AlignCase{"left", Qt::AlignLeft, 10},
                                           AlignCase{"right", Qt::AlignRight, 71},
                                           AlignCase{"centreRoundsTowardZero", Qt::AlignHCenter, 40}),
                         [](const auto& info) { return std::string(info.param.name); });
