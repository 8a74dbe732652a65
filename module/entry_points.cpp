// The module's side of the four exports: what each call does once the export layer has taken
// the host's arguments off the registers and the stack. Failures are raised as they come; nothing
// here catches.
#include "module/module_api.h"

#include "module/module_application.h"
#include "module/parameter_block.h"
#include "module/show_screen.h"
#include "platform/base/error.h"
#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "session/global_library.h"

#include <memory>

namespace phmap::module {

void dbSyncXE(std::int32_t /*first*/, std::int32_t /*second*/, const char* block)
{
    ModuleApplication::ensureStarted();
    const ParameterBlock parameters = ParameterBlock::fromNulTerminated(block);
    parameters.refuseInvalidText();

    data::Connection& connection = *Global_Library->DBXConnection;
    connection.setDatabase(parameters.serverName());
    connection.setUserName(parameters.userName());
    connection.setPassword(parameters.password());
    // An empty company removes the entry; the session set-up then selects company 0.
    connection.setParam(QStringLiteral("DEFAULT COMPANY"), parameters.defaultCompany());
    // Runs the session set-up before it returns. On a connection that is already open it does
    // nothing: the new values wait for the next opening.
    connection.open();
}

void setEmpresa(double code)
{
    ModuleApplication::ensureStarted();
    const auto query = std::make_unique<data::Query>(Global_Library->DBXConnection);
    query->setSql({TGlobal_Library::SetEmpresaStatement});
    query->setFloat(QStringLiteral("empresa"), code);
    query->execute();
}

void exFRMapaRegistroPHV12(std::int32_t /*first*/, bool modal)
{
    ModuleApplication::ensureStarted();
    openReportScreen(modal);
}

void libExit()
{
    ModuleApplication::finish();
}

} // namespace phmap::module
