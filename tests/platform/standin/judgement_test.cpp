// The classification routine at the edges of a destination's accepted range: a reading exactly at
// the minimum or at the limit is inside it ("EX"), one hundredth beyond either is outside ("OM"),
// and a matured chamber opening is judged by the matured pair. This is the rule the whole report
// is about, so each boundary is its own case.
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

class JudgementBoundaryTest : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        const char* const rows[] = {
            // Fresh 5.62 to 5.90, matured 5.50 to 6.05.
            "INSERT INTO ZUNTA_PEC.DESTINO_ABATE VALUES (4, 'EXPORTAÇÃO', 'D', 'E', 5.62, 5.9, 5.5, 6.05)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA VALUES (600, 10, 200, NULL, TO_DATE('03/03/2025', 'DD/MM/YYYY'),"
            " NULL, NULL, 1, 1, 0, NULL, NULL)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA VALUES (601, 10, 201, NULL, TO_DATE('03/03/2025', 'DD/MM/YYYY'),"
            " NULL, NULL, 2, 2, 1, NULL, NULL)",
        };
        for (const char* sql : rows)
            run(QString::fromUtf8(sql));
    }

    /// The verdict for one reading in an opening that matured or not, judged for destination 4.
    QString judge(double ph, bool matured)
    {
        run(QStringLiteral("DELETE FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"));
        run(QStringLiteral("INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (1, :h, 1, 1, :ph, NULL, 4)"),
            {{QStringLiteral("h"), matured ? 601.0 : 600.0}, {QStringLiteral("ph"), ph}});
        return scalar(QStringLiteral("ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(1, 4)"));
    }
};

struct BoundaryCase {
    const char* name;
    double ph;
    bool matured;
    const char* expected;
};

const BoundaryCase kBoundaries[] = {
    {"atTheMinimum", 5.62, false, "EX"},
    {"justBelowTheMinimum", 5.61, false, "OM"},
    {"atTheLimit", 5.9, false, "EX"},
    {"justAboveTheLimit", 5.91, false, "OM"},
    {"maturedAtItsMinimum", 5.5, true, "EX"},
    {"maturedJustBelowItsMinimum", 5.49, true, "OM"},
    {"maturedAtItsLimit", 6.05, true, "EX"},
    {"maturedJustAboveItsLimit", 6.06, true, "OM"},
    {"freshMinimumDoesNotApplyWhenMatured", 5.55, true, "EX"},
    {"maturedLimitDoesNotApplyWhenFresh", 6.0, false, "OM"},
};

TEST_F(JudgementBoundaryTest, aReadingOnEitherEndOfTheRangeIsInsideIt)
{
    for (const BoundaryCase& c : kBoundaries)
        EXPECT_EQ(judge(c.ph, c.matured), QString::fromUtf8(c.expected)) << c.name;
}

} // namespace
} // namespace phmap::standin::testing
