// The company's emission-date setting: only a stored 1 prints the emission date.
#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "platform/data/statement_trace.h"
#include "reports/ph_map/emission_date_setting.h"
#include "reports/ph_map/report_datasets.h"
#include "reports/ph_map/report_statements.h"
#include "tests/reports/ph_map/map_fixture.h"

#include <gtest/gtest.h>

namespace phmap {
namespace {

struct SettingCase {
    const char* name;
    QVariant stored;     // DATA_EMISSAO_RELATORIO of company 1
    double company;      // the company asked about
    bool expected;
};

// Each case builds a database of its own through MapFixture, so a stored setting cannot carry over
// to the next case.
class EmissionDateSettingRead : public testing::TestWithParam<SettingCase> {};

TEST_P(EmissionDateSettingRead, shouldBeTrueExactlyForAStoredOne)
{
    MapFixture f;
    // Has to come before connect(), which commits the fixture's open transaction and only then
    // opens the session that reads the setting.
    f.setEmissionSetting(GetParam().stored);
    f.connect();
    data::Connection* connection = f.datasets().qRelatorio().connection();
    ASSERT_NE(connection, nullptr);

    QList<data::TraceEntry> trace;
    // Set after connect(), so the statements of logging on are not counted and the trace holds
    // just what read() sends.
    const auto previous = data::StatementTrace::setSink([&](const data::TraceEntry& e) { trace.append(e); });
    const bool value = EmissionDateSetting::read(*connection, GetParam().company);
    // Restored before the first assertion that follows: the sink refers to the local trace, and a
    // failing ASSERT leaves the function at once.
    data::StatementTrace::setSink(previous);

    EXPECT_EQ(value, GetParam().expected);
    // Exactly one statement is expected, even where the answer is false; the ASSERT also guards
    // the indexing below.
    ASSERT_EQ(trace.size(), 1);
    EXPECT_EQ(trace[0].statement, ReportStatements::emissionDateSetting().join(u'\n'));
    ASSERT_EQ(trace[0].binds.size(), 1);
    EXPECT_EQ(trace[0].binds[0].type, data::ParamType::Float);
    EXPECT_EQ(trace[0].binds[0].value.toDouble(), GetParam().company);
}

// The stored value belongs to company 1 in every case. The last two store a 1 but ask about
// company 2 and company 0, which have no parameter row, so the result must be false although a 1
// is in the table.
INSTANTIATE_TEST_SUITE_P(
    , EmissionDateSettingRead,
    testing::Values(SettingCase{"one", 1, MapFixture::Company, true},
                    SettingCase{"zero", 0, MapFixture::Company, false},
                    SettingCase{"otherNumber", 2, MapFixture::Company, false},
                    SettingCase{"empty", QVariant(), MapFixture::Company, false},
                    SettingCase{"companyWithoutParameterRow", 1, 2, false},
                    SettingCase{"noLineChosen", 1, 0, false}),
    [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace phmap
