#include "platform/base/log_categories.h"

namespace phmap {

// Warnings and above are on by default; the messages of these categories are info, so they stay
// silent until a logging rule turns them on.
Q_LOGGING_CATEGORY(lcStandinSql, "phmap.standin.sql", QtWarningMsg)
Q_LOGGING_CATEGORY(lcReportProduction, "phmap.report.production", QtWarningMsg)
Q_LOGGING_CATEGORY(lcOutput, "phmap.output", QtWarningMsg)

} // namespace phmap
