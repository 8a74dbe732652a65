#pragma once
// The statements of the pH registration map, as the lines the form stores: the
// two list queries of the selection screen, the master query of the chamber openings, the four
// queries re-run for every chamber opening while the report is produced, and the company's
// emission-date setting. The lines are read from the statement files (statement_files.h), which the
// embedded server's tests and benchmarks read too. Every line goes to the data layer exactly as
// stored (leading and trailing blanks included); the embedded server translates the dialect on its
// side, never here.
//
// Each statement also comes with its parameters as the form declares them (name and type, in
// declaration order), so a query can be declared the same way wherever it is built.
#include "platform/data/dataset.h" // FieldDef, which connection.h uses
#include "platform/data/connection.h"

#include <QList>
#include <QStringList>

namespace phmap {

class ReportStatements {
public:
    struct Param {
        QString name;
        data::ParamType type;
    };

    /// `Q_LinhaProducao`: active production lines of process 'M' of the companies the user may
    /// use, the session's company first, each block by description. No parameters.
    static const QStringList& linhaProducao();
    /// `Q_DestinoAbate`: slaughter destinations of type 'D' by description. No parameters.
    static const QStringList& destinoAbate();
    /// `Q_Relatorio`: one row per chamber opening of a line and slaughter date with at least one
    /// item passing the situation filter, ordered by chamber description.
    static const QStringList& relatorio();
    /// `Q_RelatorioItem`: the half carcasses of one chamber opening that pass the situation filter.
    static const QStringList& relatorioItem();
    /// `Q_Total`: carcasses of one chamber opening by status, whatever the situation.
    static const QStringList& total();
    /// `Q_Legenda`: the traceability classifications of one chamber opening's items with their
    /// accepted pH ranges.
    static const QStringList& legenda();
    /// `Q_Lotes`: the distinct lots of one chamber opening's items that pass the situation filter.
    static const QStringList& lotes();
    /// The company's emission-date setting; built in code each time it is read.
    static const QStringList& emissionDateSetting();

    static const QList<Param>& relatorioParams();
    static const QList<Param>& relatorioItemParams();
    static const QList<Param>& totalParams();
    static const QList<Param>& legendaParams();
    static const QList<Param>& lotesParams();
    static const QList<Param>& emissionDateSettingParams();
};

} // namespace phmap
