/*
 * Both lookups reach the database through mainConnection(), which turns an absent session module
 * into an Error before a statement is run. One reads a date, the other an image column, each from
 * the first row of its own query.
 */
#include "session/shared_lookups.h"

#include "platform/base/error.h"
#include "platform/data/query.h"
#include "session/bitmap_file.h"
#include "session/global_library.h"

#include <memory>

namespace phmap {
namespace {

data::Connection& mainConnection()
{
    if (!Global_Library)
        throw Error(QStringLiteral("The session module Global_Library does not exist"));
    return *Global_Library->DBXConnection;
}

} // namespace

DateTimeValue DataHoraServidor()
{
    const auto query = std::make_unique<data::Query>(&mainConnection());
    // Oracle folds an unquoted alias to upper case; the quotes keep it as Data, the name the field
    // is fetched by.
    query->setSql({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    query->open();
    const DateTimeValue now = query->fieldByName(QStringLiteral("Data")).asDateTime();
    query->close();
    return now;
}

std::optional<QImage> LogotipoEmpresa()
{
    const auto query = std::make_unique<data::Query>(&mainConnection());
    query->addLine(QStringLiteral("SELECT LOGOTIPO FROM ZUNTA_FIS.EMPRESA"));
    query->addLine(QStringLiteral(" WHERE CODIGO_EMPRESA = ZUNTA.PKG_ZUNTA.GET_EMPRESA"));
    query->open();
    // No matching row leaves no field value to read, so this test comes before the null test.
    if (query->isEmpty())
        return std::nullopt;
    const data::Field& logo = query->fieldByName(QStringLiteral("LOGOTIPO"));
    if (logo.isNull())
        return std::nullopt;
    // The bytes are the company's to fill; anything that is not a sound bitmap is no logo.
    return readBitmapFile(logo.asBytes());
}

} // namespace phmap
