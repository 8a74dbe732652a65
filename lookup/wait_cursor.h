#pragma once
// Shows the hourglass for the lifetime of the object: a search or re-sort executes the whole
// statement synchronously, and the normal cursor must come back however the statement ends
// (rows, no rows, a database error). Create it on the stack around the work.
#include <QGuiApplication>

namespace phmap {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace phmap
