#include "forms/flat_button.h"

#include <QShortcutEvent>

namespace phmap {

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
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

} // namespace phmap
