#pragma once
// The drop-down calendar of the date field: Qt's month calendar with a "Hoje" button under the
// weeks, which chooses today as a click on today's date would (the drop-down takes the date and
// closes).
//
// QCalendarWidget sizes itself for its own navigation bar and six weeks only; the drop-down is
// made that size, so with the button below the weeks the last of them was cut off. This one asks
// for the button's room as well. Its names of months and weekdays are those of the locale, and
// Portuguese where the host left the C locale, whose names are English, beside the module's own
// Portuguese texts.
//
// Owned by the date field it is given to (QDateTimeEdit::setCalendarWidget).
#include <QCalendarWidget>

class QPushButton;

namespace phmap {

class DateCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit DateCalendar(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int buttonRoom() const;

    QPushButton* m_today = nullptr;
};

} // namespace phmap
