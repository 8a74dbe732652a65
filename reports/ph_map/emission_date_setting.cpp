#include "reports/ph_map/emission_date_setting.h"

#include "platform/data/dataset.h"
#include "platform/data/query.h"
#include "reports/ph_map/report_statements.h"

#include <memory>

namespace phmap {

bool EmissionDateSetting::read(data::Connection& connection, double codigoEmpresa)
{
    auto query = std::make_unique<data::Query>(&connection);
    for (const QString& line : ReportStatements::emissionDateSetting())
        query->addLine(line);
    // The handler binds the parameter under its upper-case name; names match without regard to case.
    query->setFloat(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    query->open();
    if (query->isEmpty())
        return false;
    const data::Field& value = query->fieldByName(QStringLiteral("DATA_EMISSAO_RELATORIO"));
    return !value.isNull() && value.asFloat() == 1.0;
}

} // namespace phmap
