// The embedded server's tests and benchmarks keep their own copy of the statements this report
// sends, so that the server is proven on exactly what the module says. The two copies must not
// drift apart: a statement edited on one side only would leave the server tested on text the
// module no longer sends.
#include "reports/ph_map/report_statements.h"
#include "tests/platform/standin/report_statements.h"

#include <gtest/gtest.h>

using namespace phmap;

namespace {

// The production-line statement ends with stored lines that hold only blanks; they change nothing
// on the server, and the two copies need not agree on how many blanks each holds.
QString withoutTrailingBlankLines(const QStringList& lines)
{
    QStringList kept = lines;
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    return kept.join(u'\n');
}

void expectSame(const QString& sent, const QString& serverCopy)
{
    EXPECT_EQ(sent.toStdString(), serverCopy.toStdString());
}

TEST(StatementCopies, serverTestsRunExactlyWhatTheReportSends)
{
    namespace s = standin::statements;
    expectSame(withoutTrailingBlankLines(ReportStatements::linhaProducao()),
               withoutTrailingBlankLines(s::kProductionLines.split(u'\n')));
    expectSame(ReportStatements::destinoAbate().join(u'\n'), s::kDestinations);
    expectSame(ReportStatements::relatorio().join(u'\n'), s::kChamberOpenings);
    expectSame(ReportStatements::relatorioItem().join(u'\n'), s::kItems);
    expectSame(ReportStatements::total().join(u'\n'), s::kTotals);
    expectSame(ReportStatements::legenda().join(u'\n'), s::kLegend);
    expectSame(ReportStatements::lotes().join(u'\n'), s::kLots);
    expectSame(ReportStatements::emissionDateSetting().join(u'\n'), s::kEmissionDate);
}

} // namespace
