#pragma once
// Makes a group of radio buttons one stop of the tab order, as desktop users know it: Tab (and the
// screens' Enter rule, which moves as Tab does) enters the group on its checked button, or on the
// first one while none is checked; the arrow keys move within the group and choose as they go
// (Qt's own handling of exclusive buttons); the next Tab leaves the group. The other buttons
// still take the focus from a click.
//
// Qt Widgets stops Tab on every radio button; this keeps only the checked one in the tab chain,
// updated whenever the choice changes.
#include <QList>

class QAbstractButton;

namespace phmap::RadioGroupFocus {

/// `buttons`: mutually exclusive radio buttons (auto-exclusive siblings or one exclusive
/// QButtonGroup), in their order on the screen, living and dying together (children of one
/// screen): each keeps the others' addresses.
void install(const QList<QAbstractButton*>& buttons);

} // namespace phmap::RadioGroupFocus
