#include "forms/num_edit.h"

#include "forms/beep.h"
#include "forms/num_edit_filter.h"
#include "forms/num_edit_text.h"
#include "platform/base/format_settings.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <optional>

namespace phmap {
namespace {

// QLineEdit keeps this many pixels free on each side of its text (its private horizontal margin).
constexpr int kLineEditTextMargin = 2;

bool isWindowSwitch(Qt::FocusReason reason)
{
    // The window lost or regained activation (another window, a menu, a drop-down popup): the
    // control stays the window's focused control, so neither enter nor exit processing runs.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// The character a key stroke types, as the filter knows it, or nothing for keys that type no
// character (arrows, Home, Delete, function keys, Alt combinations).
std::optional<char16_t> typedCharacter(const QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy))
        return NumEditFilter::CtrlC;
    if (e->matches(QKeySequence::Cut))
        return NumEditFilter::CtrlX;
    if (e->matches(QKeySequence::Paste))
        return NumEditFilter::CtrlV;
    switch (e->key()) {
    case Qt::Key_Backspace:
        return NumEditFilter::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return NumEditFilter::Enter;
    case Qt::Key_Escape:
        return char16_t(27);
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    if (alt && !ctrl)
        return std::nullopt;
    if (ctrl && !alt) {
        // Ctrl with a letter types that letter's control character.
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
            return char16_t(e->key() - Qt::Key_A + 1);
        return std::nullopt;
    }
    const QString text = e->text();
    if (text.isEmpty())
        return std::nullopt;
    const QChar c = text.front();
    if (c.isPrint() || c.unicode() < 32)
        return c.unicode();
    return std::nullopt;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

TNumEdit::~TNumEdit() = default;

void TNumEdit::setTextAlignment(Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == Alignment())
        return;
    setAlignment(alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::KeyPress(QChar&) {}

void TNumEdit::setDecimals(int decimals)
{
    Q_ASSERT(decimals >= 0 && decimals <= 255);
    decimals = std::clamp(decimals, 0, 255);
    const double value = Value();
    m_decimals = decimals;
    QLineEdit::setText(NumEditText::fixed(value, m_decimals, FormatSettings::decimalSeparator()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

double TNumEdit::Value() const
{
    return NumEditText::read(text(), FormatSettings::decimalSeparator());
}

void TNumEdit::setValue(double value)
{
    QLineEdit::setText(NumEditText::fixed(value, m_decimals, FormatSettings::decimalSeparator()));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::paintedText() const
{
    const double value = Value();
    if (m_showSeparator)
        return NumEditText::grouped(value, m_decimals, FormatSettings::decimalSeparator(),
                                   FormatSettings::thousandSeparator());
    return NumEditText::fixed(value, m_decimals, FormatSettings::decimalSeparator());
}

int TNumEdit::textLeft(Qt::Alignment alignment, const QRect& area, int textWidth)
{
    const int left = area.left();
    const int right = area.left() + area.width(); // exclusive, as the arithmetic below expects
    if (alignment & Qt::AlignRight)
        return right - textWidth;
    if (alignment & Qt::AlignHCenter)
        return (left + right - textWidth) / 2;
    return left;
}

bool TNumEdit::inRange() const
{
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const double value = Value();
    return m_minValue <= value && value <= m_maxValue;
}

QRect TNumEdit::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins());
    return area.adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0);
}

int TNumEdit::widthFor(const QString& text) const
{
    // fits() wants one pixel beyond the text's advance, for the caret.
    return width() - textArea().width() + fontMetrics().horizontalAdvance(text) + 1;
}

bool TNumEdit::fits(const QString& candidate) const
{
    // The field never scrolls its text sideways: what does not fit in the visible width cannot
    // be typed. One pixel stays free for the caret.
    return fontMetrics().horizontalAdvance(candidate) < textArea().width();
}

bool TNumEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // The window's shortcuts (menu items) come before the edit's own Ctrl and Alt keys, as
        // they do in the screens this control lives in; only the clipboard keys stay the edit's.
        auto* key = static_cast<QKeyEvent*>(e);
        const bool clipboard = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
            || key->matches(QKeySequence::Paste);
        if (!clipboard && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            e->ignore();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TNumEdit::focusInEvent(QFocusEvent* e)
{
    if (m_entered) {
        // Back after a window switch or a refused exit: the control never really left.
        QLineEdit::focusInEvent(e);
        update();
        return;
    }
    m_entered = true;
    QLineEdit::setText(NumEditText::fixed(Value(), m_decimals, FormatSettings::decimalSeparator()));
    QLineEdit::focusInEvent(e);
    emit entered();
    // The enter handler may have moved the focus on already.
    if (hasFocus())
        selectAll();
    m_selectOnNextPress = e->reason() == Qt::MouseFocusReason;
    update();
}

void TNumEdit::focusOutEvent(QFocusEvent* e)
{
    if (!m_entered || isWindowSwitch(e->reason())) {
        QLineEdit::focusOutEvent(e);
        update();
        return;
    }
    m_selectOnNextPress = false;
    QLineEdit::focusOutEvent(e);
    if (inRange()) {
        m_entered = false;
        update();
        emit exited();
        return;
    }
    // Out of range: the value must be corrected before the focus may leave.
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::outOfRange)))
        emit outOfRange();
    else
        Beep::sound();
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::keyPressEvent(QKeyEvent* e)
{
    emit keyDown(e->key(), e->modifiers());
    const std::optional<char16_t> typed = typedCharacter(e);
    if (!typed) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar key(*typed);
    KeyPress(key);

    NumEditFilter::Field field;
    field.text = text();
    field.selectionLength = int(selectedText().size());
    field.caret = hasSelectedText() ? selectionStart() : cursorPosition();
    field.decimals = m_decimals;
    field.decimalSeparator = FormatSettings::decimalSeparator();
    const NumEditFilter::Outcome outcome = NumEditFilter::apply(key.unicode(), field);

    e->accept();
    if (outcome.beep) {
        Beep::sound();
        return;
    }
    if (outcome.text) {
        QLineEdit::setText(*outcome.text);
        setCursorPosition(outcome.caret);
    }
    switch (outcome.key) {
    case 0:
        return;
    case NumEditFilter::Backspace:
    case NumEditFilter::CtrlC:
    case NumEditFilter::CtrlX:
        QLineEdit::keyPressEvent(e);
        return;
    case NumEditFilter::CtrlV: {
        QString pasted = QGuiApplication::clipboard()->text();
        pasted.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        QString result = text();
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        result.replace(start, selectedText().size(), pasted);
        if (!fits(result)) {
            Beep::sound();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    default: {
        QString result = text();
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        result.replace(start, selectedText().size(), QChar(outcome.key));
        if (!fits(result)) {
            Beep::sound();
            return;
        }
        insert(QString(QChar(outcome.key)));
        return;
    }
    }
}

void TNumEdit::mousePressEvent(QMouseEvent* e)
{
    // The focus arrives before the press: the first click into the field selects everything,
    // later clicks place the caret.
    const bool selectAfter = m_selectOnNextPress;
    m_selectOnNextPress = false;
    QLineEdit::mousePressEvent(e);
    if (selectAfter && hasFocus())
        selectAll();
}

void TNumEdit::paintEvent(QPaintEvent* e)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    const QRect area = textArea();
    const QString display = paintedText();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(display);
    const int left = textLeft(Alignment(), area, width);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::Text));
    painter.drawText(QRect(left, area.top(), width, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, display);
}

} // namespace phmap
