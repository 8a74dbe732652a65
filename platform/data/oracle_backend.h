#pragma once
// Qt's Oracle driver (QOCI) as a Connection's back end. Each back end registers its own QtSql
// connection under a unique name (several of our connections share the driver-level name
// "OracleConnection") and removes it when destroyed.
//
// Built and compiled everywhere, exercised only where the driver is installed.
#include "platform/data/backend.h"

#include <memory>

namespace phmap::data {

class OracleBackend : public Backend {
public:
    /// True when QtSql has the QOCI driver plugin.
    static bool isDriverAvailable();

    /// Logs on. Throws phmap::Error when the driver is missing and phmap::DatabaseError for a
    /// refused logon; the password never appears in the error.
    static std::unique_ptr<OracleBackend> logOn(const QString& serverName, const QString& user,
                                                const QString& password);
    ~OracleBackend() override;

    standin::Result execute(const QString& statement, const QList<BoundParam>& params) override;

private:
    explicit OracleBackend(QString qtConnectionName);
    QString m_qtConnectionName;
};

} // namespace phmap::data
