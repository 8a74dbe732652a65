#pragma once
// The silent abort: an event handler that decides to stop raises it, and the event loop drops it
// without a message (EventLoopErrors). Used where a second click is refused while an action runs.
#include "platform/base/error.h"

namespace phmap {

class SilentAbort : public Error {
public:
    SilentAbort() : Error(QStringLiteral("Operation aborted")) {}
};

} // namespace phmap
