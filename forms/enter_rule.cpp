#include "forms/enter_rule.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QWidget>

namespace phmap {
namespace {

bool takesTabFocus(const QWidget* w, const QWidget* window)
{
    // The same test Tab applies: a control that accepts tab focus, shown and enabled; a control
    // that hands its focus to a proxy is reached through the proxy instead.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(window)
        && w->isEnabled() && w->focusProxy() == nullptr;
}

} // namespace

EnterRule::Decision EnterRule::decide(QWidget* window, QWidget* focused, QChar key)
{
    Decision d;
    if (key != QChar(u'\r'))
        return d;
    if (auto* grid = qobject_cast<QTableView*>(focused); grid && grid->model()) {
        d.action = Action::NextGridColumn;
        d.grid = grid;
        d.column = nextColumn(grid->currentIndex().column(), grid->model()->columnCount());
        return d;
    }
    d.action = Action::MoveFocus;
    d.target = nextInTabOrder(window, focused);
    return d;
}

QWidget* EnterRule::nextInTabOrder(QWidget* window, QWidget* from)
{
    Q_ASSERT(window);
    QWidget* start = from && window->isAncestorOf(from) ? from : window;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w != window && window->isAncestorOf(w) && w->window() == window
            && takesTabFocus(w, window))
            return w;
    }
    // A lone control stays where it is, as with Tab.
    return start != window && takesTabFocus(start, window) ? start : nullptr;
}

int EnterRule::nextColumn(int current, int count)
{
    return current + 1 < count ? current + 1 : 0;
}

} // namespace phmap
