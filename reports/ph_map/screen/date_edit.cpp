#include "reports/ph_map/screen/date_edit.h"

#include "forms/beep.h"
#include "platform/base/format_settings.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace phmap {
namespace {

constexpr QChar Blank = u' ';

bool isWindowSwitch(Qt::FocusReason reason)
{
    // Another window, a menu or the calendar took the activation: the field keeps its focus and
    // its text, and nothing is checked yet.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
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
    calendarWidget()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { followSections(hasValidText()); });

    m_today = new QPushButton(QStringLiteral("Hoje"), calendarWidget());
    m_today->setObjectName(QStringLiteral("todayButton"));
    m_today->setAutoDefault(false);
    if (auto* layout = qobject_cast<QBoxLayout*>(calendarWidget()->layout()))
        layout->addWidget(m_today, 0, Qt::AlignHCenter);
    connect(m_today, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        calendarWidget()->setSelectedDate(today);
        // As a click on the day: the drop-down takes the date and closes.
        emit calendarWidget()->clicked(today);
    });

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
    return QStringLiteral("\"%1\" não é uma data válida. Informe dia, mês e ano (dd/mm/aaaa) "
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
    while (caret < text.size() && isSeparatorAt(text, caret))
        ++caret;
    setTypedText(text, caret);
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
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
        const QString typed = event->text();
        if (typed.size() == 1 && typed.front().isDigit() && typed.front().unicode() < 128) {
            typeDigit(typed.front());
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
    if (hasValidText()) {
        QDateEdit::focusInEvent(event);
        return;
    }
    // Back in a field whose text was refused: QDateEdit would write its last date over the text.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusInEvent(event);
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
    if (watched == calendarWidget() && event->type() == QEvent::Show && isEmpty()) {
        const QSignalBlocker block(calendarWidget());
        calendarWidget()->setSelectedDate(QDate::currentDate());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace phmap
