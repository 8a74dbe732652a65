/*
 * Runs statements on the embedded session it owns, passing parameters on as the session's binds
 * and its result back unchanged.
 */
#include "platform/data/standin_backend.h"

#include <QDate>

namespace phmap::data {

StandinBackend::StandinBackend(std::unique_ptr<standin::Session> session) : m_session(std::move(session)) {}

StandinBackend::~StandinBackend() = default;

standin::Result StandinBackend::execute(const QString& statement, const QList<BoundParam>& params)
{
    QList<standin::Bind> binds;
    binds.reserve(params.size());
    // The parameter's type is not passed on, only name and value.
    for (const BoundParam& p : params)
        binds.append({p.name, p.value});
    return m_session->execute(statement, binds);
}

} // namespace phmap::data
