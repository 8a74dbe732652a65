// The selection screen's own controls and the clock rule of its launch, without a database: the
// date field's empty state, the production-line list's close-up after the choice, and the
// 3-hour tolerance to the millisecond.
#include "module/show_screen.h"
#include "platform/data/dataset.h"
#include "reports/ph_map/screen/date_edit.h"
#include "reports/ph_map/screen/lookup_combo_box.h"
#include "tests/support/modal_driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using phmap::DateEdit;
using phmap::LookupComboBox;

// The offset is signed and counts from the server: a positive value puts the workstation's clock
// ahead, a negative one behind.
struct ClockCase {
    const char* name;
    qint64 localMinusServerMs;
    bool agree;
};

class ClocksAgreeTest : public ::testing::TestWithParam<ClockCase> {};

// Each case builds two clock readings from one instant and shifts only the local one. The limit
// itself still counts as agreement, so a comparison written as "less than" fails here on two of
// the cases.
TEST_P(ClocksAgreeTest, withinThreeHoursBothEndsIncluded)
{
    const ClockCase& c = GetParam();
    // A realistic day number with a time of day, so the fractions carry rounding.
    const phmap::DateTimeValue server = phmap::toDateTimeValue(QDateTime(QDate(2026, 12, 15), QTime(14, 7, 31, 123)));
    // The shift is made in whole milliseconds on the QDateTime, before the conversion. The
    // intended difference is therefore exact, and what rounding there is comes from the two
    // conversions, which clocksAgree has to tolerate without letting one extra millisecond
    // through.
    const phmap::DateTimeValue local = phmap::toDateTimeValue(
        QDateTime(QDate(2026, 12, 15), QTime(14, 7, 31, 123)).addMSecs(c.localMinusServerMs));
    EXPECT_EQ(phmap::clocksAgree(server, local), c.agree);
}

constexpr qint64 ThreeHoursMs = 3 * 3600 * 1000;

// The limit is 10,800,000 ms. That value passes in both directions, while 10,800,001 ms ahead is
// refused, so neither a tolerance for rounding nor a comparison in whole seconds can satisfy both
// cases. The case a day ahead guards against comparing the time of day alone, which would be equal
// there.
INSTANTIATE_TEST_SUITE_P(
    Differences, ClocksAgreeTest,
    ::testing::Values(ClockCase{"same", 0, true},
                      ClockCase{"localExactlyThreeHoursAhead", ThreeHoursMs, true},
                      ClockCase{"localExactlyThreeHoursBehind", -ThreeHoursMs, true},
                      ClockCase{"localOneMillisecondMoreAhead", ThreeHoursMs + 1, false},
                      ClockCase{"localOneSecondMoreBehind", -ThreeHoursMs - 1000, false},
                      ClockCase{"localADayAhead", 24 * 3600 * 1000, false}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

// An emptied field has to look empty through every accessor used here: isEmpty, the text, an
// invalid selectedDate and EmptyDateValue from value. The same field must then leave that state
// through typing alone, with no call to setSelectedDate.
TEST(DateEditTest, emptiedWithDeleteOverTheWholeTextAndRefilledByTyping)
{
    DateEdit edit;
    edit.show();
    edit.setSelectedDate(QDate(2026, 3, 4));
    EXPECT_EQ(edit.text(), QStringLiteral("04/03/2026"));
    EXPECT_EQ(edit.value(), phmap::toDateTimeValue(QDate(2026, 3, 4)));

    edit.setFocus();
    // The selection has to cover the whole text, since that is what makes Delete empty the field;
    // the next test erases inside a single section and must keep the field filled.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_TRUE(edit.text().trimmed().isEmpty());
    EXPECT_FALSE(edit.selectedDate().isValid());
    EXPECT_EQ(edit.value(), phmap::EmptyDateValue);

    // Typing into an empty field fills the sections from the first one.
    QTest::keyClicks(&edit, QStringLiteral("25122025"));
    EXPECT_FALSE(edit.isEmpty());
    EXPECT_EQ(edit.selectedDate(), QDate(2025, 12, 25)) << edit.text().toStdString();
}

// Counterpart of the test above: with only the day selected, erasing it leaves month and year
// behind, and a partly filled field must not report itself as empty.
TEST(DateEditTest, deleteInsideOneSectionDoesNotEmptyTheField)
{
    DateEdit edit;
    edit.show();
    edit.setSelectedDate(QDate(2026, 3, 4));
    edit.setFocus();
    edit.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_FALSE(edit.isEmpty());
}

// The date field between two other fields, worked with the keys a clerk uses.
class DateFieldKeys : public ::testing::Test {
protected:
    // The widgets are created from top to bottom because Qt's default tab order follows creation
    // order: Tab from the upper field and Shift+Tab from the lower one must both land on the date.
    // The window is their parent and deletes them. It must be active before any key is sent, or no
    // widget would hold the focus.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        date = new DateEdit(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(date);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        date->setSelectedDate(QDate(2026, 3, 4));
    }
    // The key goes to whatever widget holds the focus at that moment, as with a real keyboard.
    // After a Tab, the next press therefore reaches the newly focused field; some widget must have
    // the focus before the call.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
    void type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    // The line edit inside the date field gives access to the caret and to the raw text, including
    // the blanks that stand in for erased digits.
    QLineEdit* text() const { return date->findChild<QLineEdit*>(); }

    QWidget window;
    QLineEdit* before = nullptr;
    DateEdit* date = nullptr;
    QLineEdit* after = nullptr;
};

// Whichever key brings the user into the field, a date typed replaces the one there, day first;
// a separator ends the day or the month with the digits typed so far.
TEST_F(DateFieldKeys, aDateTypedAfterEnteringTheFieldReplacesItWhole)
{
    struct Case {
        const char* name;
        bool fromBelow; // Shift+Tab from the field below, else Tab from the field above
        const char* typed;
        QDate expected;
    };
    const Case cases[] = {
        {"tabThenDigits", false, "14122026", QDate(2026, 12, 14)},
        {"shiftTabThenDigits", true, "14122026", QDate(2026, 12, 14)},
        {"slashesAfterOneDigit", false, "5/1/2026", QDate(2026, 1, 5)},
        {"shiftTabThenSlashes", true, "5/1/2026", QDate(2026, 1, 5)},
        {"dashesAndDots", false, "5-1.2026", QDate(2026, 1, 5)},
        {"slashAfterAFullDayIsItsEnd", false, "14/12/2026", QDate(2026, 12, 14)},
        {"slashAfterOneDigitMonth", false, "14/3/2027", QDate(2027, 3, 14)},
    };
    for (const Case& c : cases) {
        // Every pass starts from the same date, so the result of one case cannot make the next one
        // pass by accident.
        date->setSelectedDate(QDate(2026, 3, 4));
        (c.fromBelow ? after : before)->setFocus();
        press(Qt::Key_Tab, c.fromBelow ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_TRUE(date->hasFocus()) << c.name;
        type(QString::fromLatin1(c.typed));
        // For "5/1/2026" the first slash closes the day as 05 and the second closes the month as
        // 01, giving 5 January. In "14/12/2026" the day is already full when the slash arrives, so
        // the slash must not skip the month.
        EXPECT_EQ(date->selectedDate(), c.expected) << c.name << ": " << date->text().toStdString();
        EXPECT_TRUE(date->hasValidText()) << c.name << ": " << date->text().toStdString();
    }
}

// Erased digits leave blanks, so the separators and remaining digits keep their places. From the
// end of "04/03/2026" two presses remove the 6 and the 2, and typing 27 fills those same two
// places to give 2027.
TEST_F(DateFieldKeys, eachBackspaceErasesTheDigitBeforeTheCaret)
{
    before->setFocus();
    press(Qt::Key_Tab);
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(text()->text(), QStringLiteral("04/03/20  "));
    type(QStringLiteral("27"));
    EXPECT_EQ(date->selectedDate(), QDate(2027, 3, 4));

    // Across a separator: the digit before it.
    text()->setCursorPosition(3); // the start of the month
    press(Qt::Key_Backspace);
    // The caret started right after the first slash, so the first press steps over the slash and
    // erases the 4, and this one erases the 0. The slash itself is kept.
    press(Qt::Key_Backspace);
    EXPECT_EQ(text()->text(), QStringLiteral("  /03/2027"));
}

// Up and Down step the part of the date under the caret, also after a date was refused.
TEST_F(DateFieldKeys, upAndDownStepTheSectionUnderTheCaret)
{
    // The answerer must exist before the Tab that leaves the field, because 31 February brings up
    // a message box that would otherwise wait for a user.
    phmap::test::MessageBoxAnswerer answers;
    before->setFocus();
    press(Qt::Key_Tab);
    type(QStringLiteral("31022026"));
    press(Qt::Key_Tab);
    QTRY_COMPARE(answers.texts.size(), 1);
    // The message box took the activation away from the window. Without getting it back, the focus
    // check and the following keys would not reach the date field.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(date->hasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("14122026"));
    ASSERT_EQ(date->selectedDate(), QDate(2026, 12, 14));

    struct Case {
        const char* name;
        int caret;
        int key;
        QDate expected;
    };
    // The cases build on each other, as the date is not reset between them: 14/12/2026 goes to
    // 15/12, back to 14/12, to 14/11, to 14/11/2027 and finally to 15/11/2027. Caret 2 lies
    // between the day and the first slash and still counts as the day. Reordering the rows changes
    // the expected dates.
    const Case cases[] = {
        {"dayUp", 1, Qt::Key_Up, QDate(2026, 12, 15)},
        {"dayDownAtItsEnd", 2, Qt::Key_Down, QDate(2026, 12, 14)},
        {"monthDown", 4, Qt::Key_Down, QDate(2026, 11, 14)},
        {"yearUp", 8, Qt::Key_Up, QDate(2027, 11, 14)},
        {"dayAgain", 0, Qt::Key_Up, QDate(2027, 11, 15)},
    };
    for (const Case& c : cases) {
        text()->deselect();
        text()->setCursorPosition(c.caret);
        press(c.key);
        EXPECT_EQ(date->selectedDate(), c.expected) << c.name;
    }
}

TEST_F(DateFieldKeys, altDownAndF4OpenACalendarWithSixWeeksTheWeekdaysAndHoje)
{
    // Both shortcuts run through the same checks. Plain Down steps the date, so the Alt variant
    // must open the calendar and leave the date alone.
    for (const auto& [key, mods] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        date->setFocus();
        press(key, mods);
        QCalendarWidget* calendar = date->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        EXPECT_EQ(date->selectedDate(), QDate(2026, 3, 4)) << "the keys did not change the date";

        auto* weeks = calendar->findChild<QTableView*>();
        auto* today = calendar->findChild<QPushButton*>(QStringLiteral("todayButton"));
        ASSERT_TRUE(weeks && today);
        // Changing the month must not scroll the weekday row away.
        for (int month = 0; month < 2; ++month) {
            QAbstractItemModel* model = weeks->model();
            // Row 0 holds the weekday names and rows 1 to 6 the weeks, so the last index is 6.
            const int lastRow = model->rowCount() - 1;
            EXPECT_EQ(lastRow, 6) << "the weekday row and six weeks";
            EXPECT_GE(weeks->rowViewportPosition(0), 0) << "the weekday row is shown";
            // The bottom edge of the last row has to lie within the viewport. Together with the
            // check on row 0 this means that all seven rows fit at once, without scrolling.
            EXPECT_LE(weeks->rowViewportPosition(lastRow) + weeks->rowHeight(lastRow), weeks->viewport()->height())
                << "the sixth week is shown whole";
            EXPECT_TRUE(today->isVisible());
            EXPECT_GE(today->geometry().top(), weeks->geometry().bottom());
            // The second pass repeats the measurements on the following month. Pending events are
            // handled first, so that the table has settled before its geometry is read.
            calendar->showNextMonth();
            QApplication::processEvents();
        }
        EXPECT_EQ(today->text(), QStringLiteral("Hoje"));
        // The calendar has to be closed again before the second shortcut is tried, or its
        // visibility would prove nothing about that key.
        QTest::keyClick(weeks, Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
    }
}

// The weekday names are those of the workstation's language, and Portuguese under the C locale,
// as the rest of the screen.
TEST(DateCalendarLanguage, weekdayNamesFollowTheLocaleAndArePortugueseUnderC)
{
    struct Case {
        const char* name;
        QLocale locale;
        QString monday;
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {"portuguese", QLocale(QLocale::Portuguese, QLocale::Brazil),
         QLocale(QLocale::Portuguese, QLocale::Brazil).dayName(1, QLocale::ShortFormat)},
        {"cLocale", QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil).dayName(1, QLocale::ShortFormat)},
        {"german", german, german.dayName(1, QLocale::ShortFormat)},
    };
    // A default-constructed QLocale takes the current default, so this keeps the process-wide
    // setting for restoring.
    const QLocale saved;
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        DateEdit edit;
        // The default is restored as soon as the field exists and before any assertion can leave
        // the test. The calendar is asked for only afterwards, so its names must come from the
        // locale in force when the field was constructed.
        QLocale::setDefault(saved);
        auto* weeks = edit.calendarWidget()->findChild<QTableView*>();
        ASSERT_TRUE(weeks);
        QStringList names;
        for (int column = 0; column < weeks->model()->columnCount(); ++column)
            names << weeks->model()->data(weeks->model()->index(0, column)).toString();
        EXPECT_TRUE(names.contains(c.monday)) << c.name << ": " << names.join(QLatin1Char(' ')).toStdString();
    }
}

class LookupComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The columns are declared in capitals while the combo box is given their names in small
        // letters, so the field lookup must ignore case.
        dataset.load({{QStringLiteral("ID_LINHA_PRODUCAO"), phmap::data::FieldType::Float},
                      {QStringLiteral("DESCRICAO"), phmap::data::FieldType::String, 30}},
                     {{10.0, QStringLiteral("ABATE BOVINOS")}, {20.0, QStringLiteral("ABATE SUINOS")},
                      {30.0, QStringLiteral("DESOSSA")}});
        combo.setListSource(&dataset, QStringLiteral("id_linha_producao"), QStringLiteral("descricao"));
        combo.show();
    }
    // The dataset is declared before the combo box that refers to it, so it is destroyed after it.
    phmap::data::Dataset dataset;
    LookupComboBox combo;
};

// Key 20 is in the second row, hence record number 1 when counting from zero. Key 99 is in no row:
// the earlier choice must be dropped rather than kept, and keyValue falls back to 0, the value for
// no choice.
TEST_F(LookupComboBoxTest, keyValueShowsItsRowAndMovesTheDataset)
{
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.keyValue(), 0);
    combo.setKeyValue(20);
    EXPECT_EQ(combo.currentText(), QStringLiteral("ABATE SUINOS"));
    EXPECT_EQ(dataset.recNo(), 1);
    EXPECT_EQ(combo.keyValue(), 20);
    combo.setKeyValue(99);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.keyValue(), 0);
}

TEST_F(LookupComboBoxTest, closeUpComesAfterTheChoiceIsInPlaceAndAlsoWhenDismissed)
{
    combo.setKeyValue(10);
    // Neither a row number nor the -1 of an empty selection, so a signal that never arrives cannot
    // be mistaken for a valid result.
    int rowSeenAtCloseUp = -2;
    // The row is read inside the signal handler, not after it. Starting from row 0, a reading of 2
    // shows that the dataset had already moved to DESOSSA when closeUp was emitted.
    QObject::connect(&combo, &LookupComboBox::closeUp, [&] { rowSeenAtCloseUp = dataset.recNo(); });
    QSignalSpy closeUps(&combo, &LookupComboBox::closeUp);

    combo.showPopup();
    combo.view()->setCurrentIndex(combo.model()->index(2, combo.modelColumn()));
    QTest::keyClick(combo.view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(closeUps.size(), 1);
    EXPECT_EQ(rowSeenAtCloseUp, 2);

    combo.showPopup();
    // Dismissing the list still emits closeUp, but the choice stays on row 2.
    QTest::keyClick(combo.view(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(closeUps.size(), 2);
    EXPECT_EQ(rowSeenAtCloseUp, 2);

    // Hiding a list that is not open is no close-up.
    combo.hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(closeUps.size(), 2);
}

} // namespace
