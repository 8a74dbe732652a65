#include "reports/ph_map/screen/date_edit.h"

#include "platform/base/format_settings.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace phmap {

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    const QString sep = FormatSettings::dateSeparator();
    setDisplayFormat(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy"));
    setCalendarPopup(true);
    setMinimumDate(emptyMarker());
    // A special value text must not be empty for QDateEdit to use it; a single blank reads as
    // nothing on the screen.
    setSpecialValueText(QStringLiteral(" "));
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    calendarWidget()->installEventFilter(this);
    setDate(QDate::currentDate());
}

QDate DateEdit::emptyMarker()
{
    return QDate(100, 1, 1);
}

bool DateEdit::isEmpty() const
{
    return date() == emptyMarker();
}

void DateEdit::clear()
{
    setDate(emptyMarker());
}

QDate DateEdit::selectedDate() const
{
    return isEmpty() ? QDate() : date();
}

void DateEdit::setSelectedDate(const QDate& date)
{
    if (date.isValid() && date > emptyMarker())
        setDate(date);
    else
        clear();
}

DateTimeValue DateEdit::value() const
{
    return isEmpty() ? EmptyDateValue : toDateTimeValue(date());
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erase && event->modifiers() == Qt::NoModifier
        && (isEmpty() || lineEdit()->selectedText() == lineEdit()->text())) {
        clear();
        lineEdit()->selectAll();
        event->accept();
        return;
    }
    if (isEmpty() && !event->text().isEmpty() && event->text().front().isDigit()) {
        // The sections of an empty field hold nothing to type over: start from today and type
        // over its first section.
        setDate(QDate::currentDate());
        setCurrentSectionIndex(0);
        setSelectedSection(sectionAt(0));
    }
    QDateEdit::keyPressEvent(event);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The calendar opens on the field's date; for an empty field that would be the marker.
    if (watched == calendarWidget() && event->type() == QEvent::Show && isEmpty()) {
        const QSignalBlocker block(calendarWidget());
        calendarWidget()->setSelectedDate(QDate::currentDate());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace phmap
