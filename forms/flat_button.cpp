#include "forms/flat_button.h"

#include "forms/event_loop_errors.h"

#include <QShortcutEvent>

namespace phmap {

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &FlatButton::dispatchClick);
}

bool FlatButton::event(QEvent* e)
{
    // Qt animates a mnemonic click and fires it a moment later; the screens expect Alt+letter to
    // act at once, like a click, before the next key is read.
    if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
        if (isEnabled() && isVisible())
            click();
        return true;
    }
    return QToolButton::event(e);
}

void FlatButton::dispatchClick()
{
    if (!m_onClick)
        return;
    // Copied: the handler may replace itself while it runs.
    const NotifyEvent handler = m_onClick;
    EventLoopErrors::run(this, [this, &handler] { handler(this); });
}

} // namespace phmap
