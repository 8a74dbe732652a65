#include "reports/ph_map/screen/date_edit.h"

#include "forms/beep.h"
#include "platform/base/format_settings.h"
#include "reports/ph_map/screen/date_calendar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <utility>

namespace phmap {
namespace {

constexpr QChar Blank = u' ';

bool isWindowSwitch(Qt::FocusReason reason)
{
    // Another window, a menu or the calendar took the activation: the field keeps its focus and
    // its text, and nothing is checked yet.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// What people type between day, month and year, whatever the locale's own separator.
bool isTypedSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.' || c == FormatSettings::dateSeparator();
}

} // namespace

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
    m_calendar = new DateCalendar(this);
    setCalendarWidget(m_calendar);
    m_calendar->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { followSections(hasValidText()); });

    setDate(QDate::currentDate());
}

QDate DateEdit::emptyMarker()
{
    return QDate(100, 1, 1);
}

QString DateEdit::blankText() const
{
    const QString sep = FormatSettings::dateSeparator();
    return QString(2, Blank) + sep + QString(2, Blank) + sep + QString(4, Blank);
}

bool DateEdit::isSeparatorAt(const QString& text, int pos) const
{
    const QString mask = blankText();
    return pos >= 0 && pos < mask.size() && pos < text.size() && mask.at(pos) != Blank;
}

DateEdit::Section DateEdit::sectionAt(int pos) const
{
    // The sections are the runs of blanks of the mask: day, month, year.
    const QString mask = blankText();
    Section section;
    int index = 0;
    for (int i = 0; i < mask.size();) {
        if (mask.at(i) != Blank) {
            ++i;
            continue;
        }
        int end = i;
        while (end < mask.size() && mask.at(end) == Blank)
            ++end;
        section = {index, i, end - i};
        if (pos <= end)
            return section;
        ++index;
        i = end;
    }
    return section; // past the end: the year
}

bool DateEdit::isEmpty() const
{
    return date() == emptyMarker();
}

void DateEdit::clear()
{
    setDate(emptyMarker());
    // The marker may already be the value while a typed text shows: show it again.
    if (lineEdit()->text() != specialValueText())
        lineEdit()->setText(specialValueText());
}

QDate DateEdit::selectedDate() const
{
    return isEmpty() ? QDate() : date();
}

void DateEdit::setSelectedDate(const QDate& date)
{
    if (date.isValid() && date > emptyMarker()) {
        setDate(date);
        if (lineEdit()->text() != date.toString(displayFormat()))
            lineEdit()->setText(date.toString(displayFormat()));
    } else {
        clear();
    }
}

DateTimeValue DateEdit::value() const
{
    return isEmpty() ? EmptyDateValue : toDateTimeValue(date());
}

bool DateEdit::hasValidText() const
{
    const QString text = lineEdit()->text();
    if (isEmpty())
        return text == specialValueText();
    return text == date().toString(displayFormat());
}

QString DateEdit::invalidTextMessage() const
{
    if (hasValidText())
        return {};
    return tr("\"%1\" não é uma data válida. Informe dia, mês e ano (dd/mm/aaaa) "
              "ou deixe o campo vazio.").arg(lineEdit()->text());
}

QValidator::State DateEdit::validate(QString& input, int& pos) const
{
    // A text of the mask's shape stays as typed while it is not yet a date; only a whole valid
    // date becomes the value.
    const QString mask = blankText();
    if (input.size() == mask.size()) {
        bool shaped = true, complete = true;
        for (int i = 0; i < mask.size() && shaped; ++i) {
            if (mask.at(i) != Blank)
                shaped = input.at(i) == mask.at(i);
            else if (input.at(i) == Blank)
                complete = false;
            else
                shaped = input.at(i).isDigit();
        }
        if (shaped && !complete)
            return QValidator::Intermediate;
        if (shaped && !QDate::fromString(input, displayFormat()).isValid())
            return QValidator::Intermediate;
    }
    return QDateEdit::validate(input, pos);
}

void DateEdit::setTypedText(const QString& text, int caret)
{
    followSections(false); // until the text is in place and known to be a date

    if (text == blankText()) {
        clear();
        lineEdit()->setCursorPosition(0);
        return;
    }
    lineEdit()->setText(text);
    const QDate typed = QDate::fromString(text, displayFormat());
    if (typed.isValid() && typed > emptyMarker())
        setDate(typed);
    lineEdit()->setCursorPosition(caret);
}

void DateEdit::typeDigit(QChar digit)
{
    QLineEdit* edit = lineEdit();
    QString text = edit->text();
    int caret = edit->cursorPosition();
    if (isEmpty() && text == specialValueText()) {
        // The digits of an empty field fill today's date from the first one.
        setDate(QDate::currentDate());
        text = edit->text();
        caret = 0;
    } else if (edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        const int end = start + int(edit->selectedText().size());
        for (int i = start; i < end && i < text.size(); ++i)
            if (!isSeparatorAt(text, i))
                text[i] = Blank;
        caret = start;
    }
    while (caret < text.size() && isSeparatorAt(text, caret))
        ++caret;
    if (caret >= text.size()) {
        Beep::sound(); // the mask is full: nothing to type over
        return;
    }
    text[caret++] = digit;
    const int filled = caret;
    while (caret < text.size() && isSeparatorAt(text, caret))
        ++caret;
    setTypedText(text, caret);
    m_sectionJustFilled = caret != filled;
}

void DateEdit::typeSeparator()
{
    QLineEdit* edit = lineEdit();
    if (isEmpty() && edit->text() == specialValueText())
        return;
    QString text = edit->text();
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const Section section = sectionAt(caret);
    const Section last = sectionAt(int(text.size()));
    if (section.index == last.index)
        return; // nothing follows the year
    // The digits typed before the caret are the section's value, right-aligned: "5" is day 05.
    QString typed = text.mid(section.start, caret - section.start);
    typed.remove(Blank);
    const int next = section.start + section.length + 1;
    if (!typed.isEmpty())
        text.replace(section.start, section.length, typed.rightJustified(section.length, u'0'));
    setTypedText(text, next);
}

void DateEdit::erase(bool backwards)
{
    QLineEdit* edit = lineEdit();
    if (isEmpty() && edit->text() == specialValueText())
        return;
    QString text = edit->text();
    int caret = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        const int end = start + int(edit->selectedText().size());
        for (int i = start; i < end && i < text.size(); ++i)
            if (!isSeparatorAt(text, i))
                text[i] = Blank;
        caret = start;
    } else if (backwards) {
        int pos = caret - 1;
        while (pos >= 0 && isSeparatorAt(text, pos))
            --pos;
        if (pos < 0)
            return;
        text[pos] = Blank;
        caret = pos;
    } else {
        int pos = caret;
        while (pos < text.size() && isSeparatorAt(text, pos))
            ++pos;
        if (pos >= text.size())
            return;
        text[pos] = Blank;
    }
    setTypedText(text, caret);
}

void DateEdit::followSections(bool follow)
{
    // QDateEdit follows the caret from section to section and, on each change of section,
    // reads the text back into its date: a text that is no date yet would be put back to the
    // last date there. It may follow the caret only while the text is a date (or empty).
    if (follow == m_followingSections)
        return;
    m_followingSections = follow;
    if (follow)
        connect(lineEdit(), SIGNAL(cursorPositionChanged(int,int)), this, SLOT(_q_editorCursorPositionChanged(int,int)));
    else
        disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int,int)), this, SLOT(_q_editorCursorPositionChanged(int,int)));
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool sectionJustFilled = std::exchange(m_sectionJustFilled, false);
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Down && mods == Qt::AltModifier) || (event->key() == Qt::Key_F4 && mods == Qt::NoModifier)) {
        openCalendar();
        event->accept();
        return;
    }
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
        const QString typed = event->text();
        if (typed.size() == 1 && typed.front().isDigit() && typed.front().unicode() < 128) {
            typeDigit(typed.front());
            event->accept();
            return;
        }
        if (typed.size() == 1 && isTypedSeparator(typed.front())) {
            if (!sectionJustFilled)
                typeSeparator();
            event->accept();
            return;
        }
        if (mods == Qt::NoModifier && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
            erase(event->key() == Qt::Key_Backspace);
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    if (hasValidText()) {
        QDateEdit::focusOutEvent(event);
        return;
    }
    // QDateEdit would put its last date back in silence; the typed text stays instead.
    QWidget::focusOutEvent(event);
    if (isWindowSwitch(event->reason()))
        return;
    setFocus(Qt::OtherFocusReason);
    showRefusal();
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    m_sectionJustFilled = false;
    if (!hasValidText()) {
        // Back in a field whose text was refused: QDateEdit would write its last date over the
        // text, and the user goes on correcting it where the caret was.
        QCoreApplication::sendEvent(lineEdit(), event);
        QWidget::focusInEvent(event);
        return;
    }
    QDateEdit::focusInEvent(event);
    // QDateEdit selects the year when entered with Shift+Tab, so that digits typed then went into
    // the year. Entered by any key, the whole date is selected and the caret is on the day: a
    // date typed replaces it from its first digit.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::MouseFocusReason && !isWindowSwitch(reason)) {
        const int length = int(lineEdit()->text().size());
        lineEdit()->setSelection(length, -length);
    }
}

void DateEdit::stepBy(int steps)
{
    if (isEmpty() || !hasValidText()) {
        Beep::sound();
        return;
    }
    QLineEdit* edit = lineEdit();
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    setCurrentSectionIndex(sectionAt(caret).index);
    QDateEdit::stepBy(steps);
}

void DateEdit::openCalendar()
{
    // QDateEdit opens its calendar from a press on its arrow and offers no call for it.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

void DateEdit::showRefusal()
{
    if (m_refusalPending)
        return;
    m_refusalPending = true;
    // After the focus change that was refused has run its course: a message box opened inside
    // it would take the activation while Qt is still moving the focus.
    QTimer::singleShot(0, this, [this] {
        m_refusalPending = false;
        if (hasValidText())
            return;
        QMessageBox box(QMessageBox::Warning, window()->windowTitle(), invalidTextMessage(), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("invalidDateMessage"));
        box.exec();
        setFocus(Qt::OtherFocusReason);
    });
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab leaves the field, as Enter does; QDateEdit would walk its sections first.
    return QWidget::focusNextPrevChild(next);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The calendar opens on the field's date; for an empty field that would be the marker.
    if (watched == m_calendar && event->type() == QEvent::Show && isEmpty()) {
        const QSignalBlocker block(m_calendar);
        m_calendar->setSelectedDate(QDate::currentDate());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace phmap
