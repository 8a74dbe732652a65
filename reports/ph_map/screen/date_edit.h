#pragma once
// The date field of the selection screens: a QDateEdit whose sections take the typed digits the
// way an input mask does ("dd/mm/yyyy" with the locale's date separator), with a drop-down
// calendar, and with one state a QDateEdit lacks: empty. An empty field shows no text and its
// value is EmptyDateValue, the day number that stands for "no date" in the date-time format.
//
// Emptying: Delete or Backspace while the whole text is selected, or clear(). Typing a digit in
// an empty field starts from today's date, so the sections fill from the first one; opening the
// calendar of an empty field shows today. Dates the sections cannot hold are refused by
// QDateEdit as it always does (the field keeps its last valid date).
//
// Owned by its Qt parent.
#include "platform/base/date_time.h"

#include <QDateEdit>

namespace phmap {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    bool isEmpty() const;
    /// Makes the field empty.
    void clear() override;
    /// The date shown, or an invalid QDate when the field is empty.
    QDate selectedDate() const;
    /// A valid date shows it; an invalid QDate empties the field.
    void setSelectedDate(const QDate& date);
    /// The value as the date-time format holds it: the day number of the date (no time), or
    /// EmptyDateValue when the field is empty.
    DateTimeValue value() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // QDateEdit has no empty state: its lowest date stands for one, shown as the special value
    // text. No slaughter date lies anywhere near it.
    static QDate emptyMarker();
};

} // namespace phmap
