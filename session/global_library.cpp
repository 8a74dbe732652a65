#include "session/global_library.h"

#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "session/log_writer.h"
#include "session/role_password_setting.h"

#include <QLocale>
#include <cmath>
#include <memory>
#include <utility>

namespace phmap {

TGlobal_Library* Global_Library = nullptr;

const QString TGlobal_Library::SetEmpresaStatement =
    QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;");

namespace {

const QString ConnectionName = QStringLiteral("OracleConnection");
const QString DefaultCompany = QStringLiteral("DEFAULT COMPANY");

// The company code as the workstation writes numbers: the locale's decimal separator, no
// thousands separators. Anything that is not a finite number selects company 0.
double companyCode(const QString& text)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

TGlobal_Library::TGlobal_Library(QObject* parent)
    : QObject(parent),
      DBXConnection(new data::Connection(ConnectionName, this)),
      SQLconectionThreads(new data::Connection(ConnectionName, this))
{
    setObjectName(QStringLiteral("Global_Library"));

    DBXConnection->setObjectName(QStringLiteral("DBXConnection"));
    DBXConnection->setParam(QStringLiteral("DriverID"), QStringLiteral("Ora"));
    // The role password is read before the logon: without a valid setting no server session is
    // opened, so a retry once the setting is fixed runs the whole set-up instead of finding an
    // open connection that has no role, national settings or company.
    DBXConnection->setBeforeConnect([this](data::Connection&) { m_rolePassword = RolePasswordSetting::read(); });
    DBXConnection->setAfterConnect([this](data::Connection& sender) { DBXConnectionAfterConnect(sender); });

    SQLconectionThreads->setObjectName(QStringLiteral("SQLconectionThreads"));
    SQLconectionThreads->setBeforeConnect(
        [this](data::Connection& sender) { SQLconectionThreadsBeforeConnect(sender); });

    FormCreate(this);
}

// The connections are children: destroying them closes them and ends their server sessions.
TGlobal_Library::~TGlobal_Library() = default;

void TGlobal_Library::FormCreate(QObject* /*sender*/)
{
    SQLconectionThreads->close();
}

void TGlobal_Library::DBXConnectionAfterConnect(data::Connection& sender)
{
    // The password read before this logon, taken so it does not outlive the set-up; called on its
    // own (no opening before it) it reads the setting now.
    QString rolePassword = std::exchange(m_rolePassword, QString());
    if (rolePassword.isEmpty())
        rolePassword = RolePasswordSetting::read();
    setUpSession(sender, rolePassword);
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect(data::Connection& sender)
{
    sender.setParams(DBXConnection->params());
    sender.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

void TGlobal_Library::SQLconectionThreadsAfterConnect(data::Connection& sender)
{
    setUpSession(sender, RolePasswordSetting::read());
}

void TGlobal_Library::setUpSession(data::Connection& connection, const QString& rolePassword)
{
    const auto query = std::make_unique<data::Query>(&connection);
    query->setSql({QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + rolePassword});
    query->execute();

    query->setSql({QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;")});
    query->execute();

    query->setSql({SetEmpresaStatement});
    query->setFloat(QStringLiteral("empresa"), companyCode(connection.param(DefaultCompany)));
    query->execute();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    const auto query = std::make_unique<data::Query>(DBXConnection);
    query->setSql({SetEmpresaStatement});
    query->setFloat(QStringLiteral("empresa"), codigo_empresa);
    query->execute();
}

void TGlobal_Library::SaveLog(const QString& msg, const QString& Nome)
{
    LogWriter::saveLog(msg, Nome);
}

} // namespace phmap
