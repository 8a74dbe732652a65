#pragma once
// What the module sends to the server, for the server's tests and benchmarks: the report's
// statements read from the module's own statement files, and the session's few fixed statements.
#include "reports/ph_map/statement_files.h"

#include <QString>

namespace phmap::standin::statements {

inline const QString kProductionLines = StatementFiles::text(u"linha_producao");
inline const QString kDestinations = StatementFiles::text(u"destino_abate");
inline const QString kChamberOpenings = StatementFiles::text(u"relatorio");
inline const QString kItems = StatementFiles::text(u"relatorio_item");
inline const QString kTotals = StatementFiles::text(u"total");
inline const QString kLegend = StatementFiles::text(u"legenda");
inline const QString kLots = StatementFiles::text(u"lotes");
inline const QString kEmissionDate = StatementFiles::text(u"emission_date_setting");

// The session module builds these in code, one line each.
inline const QString kServerClock = QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL");
inline const QString kCompanyLogo =
    QStringLiteral("SELECT LOGOTIPO FROM ZUNTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZUNTA.PKG_ZUNTA.GET_EMPRESA");
inline const QString kSetRolePrefix = QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ");
inline const QString kSetNls = QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;");
inline const QString kSetCompany = QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;");

} // namespace phmap::standin::statements
