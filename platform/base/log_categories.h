#pragma once
// The module's logging categories, switched on with Qt's logging rules and silent by default
// (their messages are info and debug, which the categories leave off until a rule enables them):
//
//   QT_LOGGING_RULES="phmap.*=true"                 everything below
//   QT_LOGGING_RULES="phmap.standin.sql=true"       one of them
//
//   phmap.standin.sql        the embedded server: each statement as sent, its SQLite text, and
//                            whether the semi-join rewrite was taken
//   phmap.report.production  report runs: pages laid out and the time it took
//   phmap.output             files written: the file and its size in bytes
//
// No secret ever reaches them: statements go through maskSecrets() (secret_mask.h), and no bound
// value or connection parameter is logged.
#include <QLoggingCategory>

namespace phmap {

Q_DECLARE_LOGGING_CATEGORY(lcStandinSql)
Q_DECLARE_LOGGING_CATEGORY(lcReportProduction)
Q_DECLARE_LOGGING_CATEGORY(lcOutput)

} // namespace phmap
