#pragma once
// What a Connection talks to once logged on: one server session that runs statements with named
// binds and hands back described columns and raw values. Owned by the Connection between open()
// and close(); destroying it ends the server session. The type mapping is applied by the
// Connection, not here, so every back end gets the same rules.
#include "platform/data/connection.h"
#include "platform/standin/session.h"

namespace phmap::data {

class Backend {
public:
    virtual ~Backend() = default;
    /// Throws phmap::DatabaseError for a server error.
    virtual standin::Result execute(const QString& statement, const QList<BoundParam>& params) = 0;
};

} // namespace phmap::data
