#pragma once
// The parameter record of the report lookup: the caller fills it before every Open, and the dialog
// resets it (LimparParametros) when created, when it closes without OK, after collecting an OK's
// result and when Open fails. The reset values are the member initialisers below.
#include "lookup/pg_style.h"

#include <QString>

namespace phmap {

struct TParametrosPesquisa {
    QString Sql;                           ///< the caller's SELECT (no trailing semicolon, no parameters)
    int ResultField = 1;                   ///< kept for callers; the dialog returns its own ResultField column
    int DefaultField = 2;                  ///< 1-based position of the preselected search column
    int DefaultOperator = 3;               ///< 1-based position of the preselected operator ("Contendo")
    QString nomeCampoAtivo;                ///< active-flag column; empty: looked for in Sql
    pgStyle Style = pgStyle::pgWordSearch; ///< kept for callers; the search panel is always shown
    bool utilizaMultiplasSelecao = false;  ///< multiple selection with the tick column
};

} // namespace phmap
