#pragma once
// Where an event handler's failure ends: Qt must not see an exception cross its event loop, so the
// places that dispatch the screens' handlers (button clicks, menu items, edit notifications) run
// them through here. A SilentAbort is dropped without a word; any other failure is shown in a
// message box over the window, with the application's name as its title and the failure's text,
// ended by a full stop, as its message. The window stays open and usable.
#include <functional>

class QString;
class QWidget;

namespace phmap {

class EventLoopErrors {
public:
    /// Runs `handler`; a failure is shown (or dropped) as above instead of propagating.
    static void run(QWidget* context, const std::function<void()>& handler);

    /// Shows one failure message, modal over `context`'s window.
    static void show(QWidget* context, const QString& message);
};

} // namespace phmap
