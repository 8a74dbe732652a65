#pragma once
// The embedded server as a Connection's back end: a thin adapter from our typed binds to a
// standin::Session. Owns the session.
#include "platform/data/backend.h"

#include <memory>

namespace phmap::data {

class StandinBackend : public Backend {
public:
    explicit StandinBackend(std::unique_ptr<standin::Session> session);
    ~StandinBackend() override;
    standin::Result execute(const QString& statement, const QList<BoundParam>& params) override;

private:
    std::unique_ptr<standin::Session> m_session;
};

} // namespace phmap::data
