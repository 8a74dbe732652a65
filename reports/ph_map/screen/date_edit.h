#pragma once
// The date field of the selection screens: a QDateEdit typed through an input mask
// ("dd/mm/yyyy" with the locale's date separator), with a drop-down calendar that has a "Hoje"
// button, and with one state a QDateEdit lacks: empty. An empty field shows no text and its value
// is EmptyDateValue, the day number that stands for "no date" in the date-time format.
//
// Typing works as a mask does, not as QDateEdit's sections do: a digit replaces the digit at the
// caret, wherever the caret is, and the caret steps over the separators; a selection is blanked
// and typing goes on from its start; Backspace and Delete blank digits. While typed, the text may
// be no date at all (a blank digit, 31/02/2026): the field keeps it as typed and refuses to be
// left with it, saying so in a message, until it is corrected or emptied; it is never turned into
// another date. One Tab (or Enter, through the screens' Enter rule) leaves the field.
//
// Emptying: Delete or Backspace while the whole text is selected, blanking every digit, or
// clear(). Typing a digit in an empty field starts from today's date, so the digits fill from
// the first one; opening the calendar of an empty field shows today.
//
// Owned by its Qt parent.
#include "platform/base/date_time.h"

#include <QDateEdit>

class QPushButton;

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

    /// Whether the text is a date or empty; false while a typed text is neither.
    bool hasValidText() const;
    /// The message that refuses the text typed; empty when hasValidText().
    QString invalidTextMessage() const;

    /// The calendar's "Hoje" button.
    QPushButton* todayButton() const { return m_today; }

    QValidator::State validate(QString& input, int& pos) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // QDateEdit has no empty state: its lowest date stands for one, shown as the special value
    // text. No slaughter date lies anywhere near it.
    static QDate emptyMarker();
    /// The mask with every digit blank.
    QString blankText() const;
    bool isSeparatorAt(const QString& text, int pos) const;
    /// Puts a typed text in place: a whole date becomes the field's date, a text of blanks
    /// empties it, anything else stays as typed.
    void setTypedText(const QString& text, int caret);
    void typeDigit(QChar digit);
    void erase(bool backwards);
    void showRefusal();
    void followSections(bool follow);

    QPushButton* m_today = nullptr;
    bool m_refusalPending = false;
    bool m_followingSections = true;
};

} // namespace phmap
