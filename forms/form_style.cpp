/*
 * Stateless helpers that build or adjust the widgets, fonts and captions passed through them. What
 * they create is owned by the menu or group it is made for.
 */
#include "forms/form_style.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace phmap::FormStyle {

QColor navy() { return QColor(0, 0, 128); }

QFont formFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"), pointSize);
    font.setBold(bold);
    return font;
}

void setColour(QWidget* widget, const QColor& colour, QPalette::ColorRole role)
{
    // Works on a copy of the palette, so the other colour roles keep their values.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QAction* addMenuItem(QMenu* menu, const char* objectName, const QString& caption, const QKeySequence& key)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    if (!key.isEmpty())
        action->setShortcut(key);
    return action;
}

QBoxLayout* makeGroup(QFrame* group, const char* groupName, const char* titleName, const QString& title)
{
    group->setObjectName(QString::fromLatin1(groupName));
    group->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    group->setLineWidth(1);
    auto* label = new QLabel(title, group);
    label->setObjectName(QString::fromLatin1(titleName));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setColour(label, navy());
    // This becomes the group's own layout, so the group must not have one yet.
    auto* column = new QVBoxLayout(group);
    column->setSpacing(1);
    column->addWidget(label);
    return column;
}

QString hintWithKeys(const QString& hint, const QList<QKeySequence>& keys)
{
    QStringList names;
    for (const QKeySequence& key : keys)
        if (!key.isEmpty())
            names << key.toString(QKeySequence::NativeText);
    // Empty sequences were skipped above; with none left the hint stays bare, and two keys give
    // "Salvar (Ctrl+S, F2)". Both arguments go in together, so a "%2" within the hint is not
    // replaced.
    return names.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, names.join(QStringLiteral(", ")));
}

} // namespace phmap::FormStyle
