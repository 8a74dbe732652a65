/*
 * Recomputes the whole group's focus policies from the checked states, once at installation and
 * again on each toggle.
 */
#include "forms/radio_group_focus.h"

#include <QAbstractButton>

namespace phmap::RadioGroupFocus {
namespace {

void update(const QList<QAbstractButton*>& buttons)
{
    QAbstractButton* stop = nullptr;
    for (QAbstractButton* b : buttons)
        if (b->isChecked())
            stop = b;
    if (!stop && !buttons.isEmpty())
        stop = buttons.front();
    // With the second of three checked, the policies become ClickFocus, StrongFocus, ClickFocus.
    for (QAbstractButton* b : buttons)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void install(const QList<QAbstractButton*>& buttons)
{
    // Each lambda keeps its own copy of the list, so the caller's may go.
    for (QAbstractButton* b : buttons)
        QObject::connect(b, &QAbstractButton::toggled, b, [buttons] { update(buttons); });
    update(buttons);
}

} // namespace phmap::RadioGroupFocus
