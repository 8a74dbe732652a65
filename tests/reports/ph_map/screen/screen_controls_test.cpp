// The selection screen's own controls and the clock rule of its launch, without a database: the
// date field's empty state, the production-line list's close-up after the choice, and the
// 3-hour tolerance to the millisecond.
#include "module/show_screen.h"
#include "platform/data/dataset.h"
#include "reports/ph_map/screen/date_edit.h"
#include "reports/ph_map/screen/lookup_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using phmap::DateEdit;
using phmap::LookupComboBox;

struct ClockCase {
    const char* name;
    qint64 localMinusServerMs;
    bool agree;
};

class ClocksAgreeTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClocksAgreeTest, withinThreeHoursBothEndsIncluded)
{
    const ClockCase& c = GetParam();
    // A realistic day number with a time of day, so the fractions carry rounding.
    const phmap::DateTimeValue server = phmap::toDateTimeValue(QDateTime(QDate(2026, 12, 15), QTime(14, 7, 31, 123)));
    const phmap::DateTimeValue local = phmap::toDateTimeValue(
        QDateTime(QDate(2026, 12, 15), QTime(14, 7, 31, 123)).addMSecs(c.localMinusServerMs));
    EXPECT_EQ(phmap::clocksAgree(server, local), c.agree);
}

constexpr qint64 ThreeHoursMs = 3 * 3600 * 1000;

INSTANTIATE_TEST_SUITE_P(
    Differences, ClocksAgreeTest,
    ::testing::Values(ClockCase{"same", 0, true},
                      ClockCase{"localExactlyThreeHoursAhead", ThreeHoursMs, true},
                      ClockCase{"localExactlyThreeHoursBehind", -ThreeHoursMs, true},
                      ClockCase{"localOneMillisecondMoreAhead", ThreeHoursMs + 1, false},
                      ClockCase{"localOneSecondMoreBehind", -ThreeHoursMs - 1000, false},
                      ClockCase{"localADayAhead", 24 * 3600 * 1000, false}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(DateEditTest, emptiedWithDeleteOverTheWholeTextAndRefilledByTyping)
{
    DateEdit edit;
    edit.show();
    edit.setSelectedDate(QDate(2026, 3, 4));
    EXPECT_EQ(edit.text(), QStringLiteral("04/03/2026"));
    EXPECT_EQ(edit.value(), phmap::toDateTimeValue(QDate(2026, 3, 4)));

    edit.setFocus();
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

class LookupComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataset.load({{QStringLiteral("ID_LINHA_PRODUCAO"), phmap::data::FieldType::Float},
                      {QStringLiteral("DESCRICAO"), phmap::data::FieldType::String, 30}},
                     {{10.0, QStringLiteral("ABATE BOVINOS")}, {20.0, QStringLiteral("ABATE SUINOS")},
                      {30.0, QStringLiteral("DESOSSA")}});
        combo.setListSource(&dataset, QStringLiteral("id_linha_producao"), QStringLiteral("descricao"));
        combo.show();
    }
    phmap::data::Dataset dataset;
    LookupComboBox combo;
};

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
    int rowSeenAtCloseUp = -2;
    QObject::connect(&combo, &LookupComboBox::closeUp, [&] { rowSeenAtCloseUp = dataset.recNo(); });
    QSignalSpy closeUps(&combo, &LookupComboBox::closeUp);

    combo.showPopup();
    combo.view()->setCurrentIndex(combo.model()->index(2, combo.modelColumn()));
    QTest::keyClick(combo.view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(closeUps.size(), 1);
    EXPECT_EQ(rowSeenAtCloseUp, 2);

    combo.showPopup();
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
