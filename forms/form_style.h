#pragma once
// The look the module's windows share, written once: the navy of tool-bar captions and group
// titles, the designed form font, and a menu item with its name and shortcut. A control whose
// hint names a key (a tool-bar button, a menu's action) shows that key in its tooltip.
#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QPalette>

class QAction;
class QBoxLayout;
class QFrame;
class QMenu;
class QWidget;

namespace phmap::FormStyle {

/// Navy (0, 0, 128): tool-bar captions and group titles.
QColor navy();

/// "MS Sans Serif" at `pointSize` points; the workstation's font where it is missing.
QFont formFont(int pointSize = 8, bool bold = false);

/// Sets one colour of the widget's palette (its text by default).
void setColour(QWidget* widget, const QColor& colour, QPalette::ColorRole role = QPalette::WindowText);

/// A new item of `menu`, named `objectName`, with `caption` and `key` (none when empty).
QAction* addMenuItem(QMenu* menu, const char* objectName, const QString& caption,
                     const QKeySequence& key = {});

/// Makes `group` a group of the preview's tool bar: a lowered panel named `groupName` with a navy
/// title `titleName` at its top. Returns the column its controls go under the title.
QBoxLayout* makeGroup(QFrame* group, const char* groupName, const char* titleName, const QString& title);

/// `hint` followed by the keys in parentheses, in the workstation's wording ("Salvar (Ctrl+S)").
QString hintWithKeys(const QString& hint, const QList<QKeySequence>& keys);

} // namespace phmap::FormStyle
