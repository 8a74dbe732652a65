#pragma once
// The date field of the selection screens: a QDateEdit typed through an input mask
// ("dd/mm/yyyy" with the locale's date separator), with a drop-down calendar that has a "Hoje"
// button, and with one state a QDateEdit lacks: empty. An empty field shows no text and its value
// is EmptyDateValue, the day number that stands for "no date" in the date-time format.
//
// Typing works as a mask does, not as QDateEdit's sections do: a digit replaces the digit at the
// caret, wherever the caret is, and the caret steps over the separators; a selection is blanked
// and typing goes on from its start; Backspace and Delete blank digits and move back. A separator
// typed ("/", "-" or ".") ends the day or the month with the digits typed so far ("5/1/2026" is
// 05/01/2026); right after a section filled up, it is taken as that section's end and does
// nothing more. Entering the field by the keyboard selects the whole date with the caret on the
// day, so that a date typed replaces it whatever key brought the user there. Up and Down step the
// day, month or year under the caret. Alt+Down and F4 open the calendar, as a click on the arrow
// does: six weeks under the weekday row, and "Hoje", in the language of the locale (Portuguese
// when the host left the C locale, as the module's own texts are). While typed, the text may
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

class DateCalendar;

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

    /// Opens the drop-down calendar, as a click on the field's arrow does.
    void openCalendar();

    QValidator::State validate(QString& input, int& pos) const override;
    /// Steps the day, month or year under the caret (QDateEdit keeps the section it chose last,
    /// which need not be the one the user sees the caret in). A text that is no date is not
    /// stepped: it beeps.
    void stepBy(int steps) override;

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
    /// The day, month or year holding text position `pos`: its first position and its length.
    struct Section {
        int index = 0;
        int start = 0;
        int length = 0;
    };
    Section sectionAt(int pos) const;
    /// Puts a typed text in place: a whole date becomes the field's date, a text of blanks
    /// empties it, anything else stays as typed.
    void setTypedText(const QString& text, int caret);
    void typeDigit(QChar digit);
    void typeSeparator();
    void erase(bool backwards);
    void showRefusal();
    void followSections(bool follow);

    DateCalendar* m_calendar = nullptr;
    bool m_refusalPending = false;
    // The last digit typed filled its section and moved the caret on: a separator typed next
    // closes that section, which is already done.
    bool m_sectionJustFilled = false;
    bool m_followingSections = true;
};

} // namespace phmap
