#pragma once
// The Enter rule of the module's screens, apart from the window so that its choices can be
// checked on plain widgets. Enter moves to the next control in tab order, as Tab would, wrapping
// from the last to the first; inside a data grid it moves the current cell one column to the
// right, wrapping to the first column on the same row, and the grid still gets the Enter.
#include <QChar>

class QTableView;
class QWidget;

namespace phmap {

class EnterRule {
public:
    enum class Action {
        PassThrough,     ///< not the Enter character: nothing to do
        MoveFocus,       ///< swallow the Enter and give the focus to `target`
        NextGridColumn,  ///< move the grid's current column (`column`) and let the grid have the Enter
    };

    struct Decision {
        Action action = Action::PassThrough;
        QWidget* target = nullptr;  ///< MoveFocus: the control to focus (nullptr: none can take it)
        QTableView* grid = nullptr; ///< NextGridColumn: the grid
        int column = 0;             ///< NextGridColumn: the column to select
    };

    /// What typing `key` does in `window` while `focused` (nullptr: no control) has the focus.
    static Decision decide(QWidget* window, QWidget* focused, QChar key);

    /// The control after `from` in the window's tab order that Tab would give the focus to,
    /// wrapping past the last; from nullptr, the first. nullptr when no control can take it.
    static QWidget* nextInTabOrder(QWidget* window, QWidget* from);

    /// The column after `current` among `count`, wrapping to 0.
    static int nextColumn(int current, int count);
};

} // namespace phmap
