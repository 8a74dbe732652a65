#pragma once
// A notify event: a handler that receives the object the event came from (its sender). Controls
// hold one per event that a screen may attach, replace or take over; an empty one means "no
// handler". The sender lets one handler serve several controls and tell them apart.
#include <functional>

class QObject;

namespace phmap {

using NotifyEvent = std::function<void(QObject* sender)>;

} // namespace phmap
