// The stored lines are read from the statement files (see statement_files.h); the parameters
// stay here, as the form declares them.
#include "reports/ph_map/report_statements.h"

#include "reports/ph_map/statement_files.h"

namespace phmap {

using namespace Qt::StringLiterals;
using data::ParamType;

const QStringList& ReportStatements::emissionDateSetting()
{
    // A function-local static is filled on the first call, once even if several threads arrive
    // together, and later calls return that same list. A statement file edited after that shows
    // only when the program restarts. Should the read throw, nothing is kept and the next call
    // tries again.
    static const QStringList lines = StatementFiles::lines(u"emission_date_setting");
    return lines;
}

const QStringList& ReportStatements::linhaProducao()
{
    static const QStringList lines = StatementFiles::lines(u"linha_producao");
    return lines;
}

const QStringList& ReportStatements::destinoAbate()
{
    static const QStringList lines = StatementFiles::lines(u"destino_abate");
    return lines;
}

const QStringList& ReportStatements::relatorio()
{
    static const QStringList lines = StatementFiles::lines(u"relatorio");
    // The reference stays valid until static objects are destroyed at exit, so a caller may hold
    // it without copying the lines.
    return lines;
}

const QStringList& ReportStatements::relatorioItem()
{
    static const QStringList lines = StatementFiles::lines(u"relatorio_item");
    return lines;
}

const QStringList& ReportStatements::total()
{
    static const QStringList lines = StatementFiles::lines(u"total");
    return lines;
}

const QStringList& ReportStatements::legenda()
{
    static const QStringList lines = StatementFiles::lines(u"legenda");
    return lines;
}

const QStringList& ReportStatements::lotes()
{
    static const QStringList lines = StatementFiles::lines(u"lotes");
    return lines;
}

const QList<ReportStatements::Param>& ReportStatements::relatorioParams()
{
    // Names, types and order are kept by hand: a parameter changed in the statement file must be
    // changed here too. Ids are Float, matching the double of ReportOwner::destinationSwitch();
    // SITUACAO is Integer, matching situationIndex().
    static const QList<Param> params{
        {u"ID_DESTINO_ABATE"_s, ParamType::Float},
        {u"SITUACAO"_s, ParamType::Integer},
        {u"id_linha_producao"_s, ParamType::Float},
        {u"data_abate"_s, ParamType::Date},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::relatorioItemParams()
{
    // The opening and chamber ids take the place of the line and date that relatorioParams()
    // filters by.
    static const QList<Param> params{
        {u"ID_DESTINO_ABATE"_s, ParamType::Float},
        {u"Id_Historico_Abertura_Camara"_s, ParamType::Float},
        {u"id_camara"_s, ParamType::Float},
        {u"SITUACAO"_s, ParamType::Integer},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::totalParams()
{
    // No SITUACAO here, because the totals count carcasses of every status.
    static const QList<Param> params{
        {u"ID_DESTINO_ABATE"_s, ParamType::Float},
        {u"Id_Historico_Abertura_Camara"_s, ParamType::Float},
        {u"id_camara"_s, ParamType::Float},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::legendaParams()
{
    // Neither destination nor situation narrows the legend; the chamber comes first in this
    // declaration.
    static const QList<Param> params{
        {u"ID_CAMARA"_s, ParamType::Float},
        {u"ID_HISTORICO_ABERTURA_CAMARA"_s, ParamType::Float},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::lotesParams()
{
    // Same names, types and order as relatorioItemParams(), since both queries apply the situation
    // filter to one opening's items.
    static const QList<Param> params{
        {u"ID_DESTINO_ABATE"_s, ParamType::Float},
        {u"Id_Historico_Abertura_Camara"_s, ParamType::Float},
        {u"id_camara"_s, ParamType::Float},
        {u"SITUACAO"_s, ParamType::Integer},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::emissionDateSettingParams()
{
    static const QList<Param> params{
        {u"codigo_empresa"_s, ParamType::Float},
    };
    return params;
}

} // namespace phmap
