#pragma once
// The two single-value lookups that screens share, both on Global_Library's main connection
// (open, session set up): the server's clock and the logo of the session's current company. Each
// call runs its statement anew on a query of its own, released before it returns; nothing is kept
// between calls.
#include "platform/base/date_time.h"

#include <QImage>
#include <optional>

namespace phmap {

/// The server's current local date and time (SYSDATE, whole seconds), with no time-zone
/// correction. Throws the database's error, or phmap::Error when there is no session module.
DateTimeValue DataHoraServidor();

/// The current company's logo, a new image the caller owns. No row, a null LOGOTIPO and content
/// that is not a sound bitmap file give std::nullopt: the report then prints without a logo.
/// A failing statement (the server's error, a lost connection) is raised like any other's.
std::optional<QImage> LogotipoEmpresa();

} // namespace phmap
