#pragma once
// The launch of the report screen: Ex_F_RMapaRegistroPHV12 creates a new TF_RMapaRegistroPHV12
// per call and hands it to ShowScreen, which reads the server's clock and then the local clock
// (whatever the mode) and shows the screen:
//   - modeless: shown, and the call returns at once. The screen deletes itself when the user
//     closes it, and the application object takes down any still open at LibExit;
//   - modal: only when the local clock lies within 3 hours of the server's, both ends included;
//     otherwise a warning with one OK button. The call waits until the screen is closed, and the
//     screen is destroyed before the call returns on every path, failures included.
// Failures (the server clock, the screen's show handler) are raised to the caller, the export.
#include "platform/base/date_time.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace phmap {

class TF_RMapaRegistroPHV12;

/// The screen of the latest Ex_F_RMapaRegistroPHV12 call, read only by that call. A guarded
/// pointer: it reads as null once that screen is gone.
extern QPointer<TF_RMapaRegistroPHV12> F_RMapaRegistroPHV12;

/// The text of the warning shown instead of a modal screen when the clocks disagree.
QString clockWarningText();

/// Whether the local clock lies within 3 hours of the server's, both ends included. Compared in
/// whole milliseconds, so that a difference of exactly 3 hours is inside whatever rounding the
/// two day numbers carry.
bool clocksAgree(DateTimeValue server, DateTimeValue local);

/// Where ShowScreen reads the local clock: the workstation's, unless a test sets another. The
/// clock check compares to the millisecond, so a test that wants the exact boundary must pin
/// this clock as well as the server's.
using LocalClock = std::function<DateTimeValue()>;
/// Replaces the local clock for every later ShowScreen; an empty function restores the
/// workstation's.
void setLocalClock(LocalClock clock);

/// Shows `screen` as described above. Takes ownership in both modes.
void ShowScreen(std::unique_ptr<TF_RMapaRegistroPHV12> screen, bool modal);

/// Ex_F_RMapaRegistroPHV12's work: a new screen on Global_Library's main connection, shown by
/// ShowScreen. The module must have been started.
void openReportScreen(bool modal);

} // namespace phmap
