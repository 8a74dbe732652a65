// Which colons of a statement are binds: the table covers the places where a colon is text
// (literals, quoted identifiers, comments, PL/SQL assignment, casts) and how names fold.
#include "platform/data/param_scanner.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using namespace phmap::data;

namespace {

// One row of the table: a statement and the bind names expected from it, in order of first
// occurrence.
struct ScanCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char* name;
    // Read as UTF-8, which the accented name depends on.
    const char* statement;
    QStringList expected;
};

class ParamScanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ParamScanner, findsTheBindsTheServerWouldSee)
{
    EXPECT_EQ(scanParamNames(QString::fromUtf8(GetParam().statement)), GetParam().expected);
}

// A name seen again in another case adds nothing, and the first spelling is kept: three spellings
// in the DECODE line give just ID_DESTINO_ABATE. Neither ":=" nor "::" starts a bind, nor does a
// colon with no name after it. A literal or comment that is never closed swallows the rest of the
// statement, so a ":x" in it is not found. Digits, "$" and "#" belong to a name.
const ScanCase scanCases[] = {
    {"plain", "select * from t where a = :a and b = :B_2", {"a", "B_2"}},
    {"repeatedNameDifferentCaseIsOneParameter",
     "DECODE(:ID_DESTINO_ABATE,0,x, f(y ,:id_destino_abate)) and z = :Id_Destino_Abate", {"ID_DESTINO_ABATE"}},
    {"orderOfFirstOccurrence", "where b = :second and a = :first and c = :second", {"second", "first"}},
    {"insideStringLiteral", "select to_char(d, 'HH24:MI:SS') from t where x = :x", {"x"}},
    {"literalWithDoubledQuote", "select 'it''s :not' from t where y = :y", {"y"}},
    {"quotedIdentifier", "select \"A:B\" from t where \"C\" = :c", {"c"}},
    {"lineComment", "select 1 -- :hidden\nfrom t where a = :shown", {"shown"}},
    {"blockCommentAcrossLines", "select /* :a\n :b */ 1 from t where c = :c", {"c"}},
    {"lookupMarkers", "SELECT * FROM (\nselect 1 from dual\n)\n/* Clausula WHERE */\nWHERE Upper(\"NOME\") LIKE :Pesquisa\n/* Clausula ORDER BY */", {"Pesquisa"}},
    {"plsqlAssignment", "BEGIN x := 1; ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;", {"empresa"}},
    {"doubleColon", "select a::int, b from t where c = :c", {"c"}},
    {"colonAtEnd", "select 1 from t where a = :", {}},
    {"unterminatedLiteralHidesTheRest", "select 'abc :x", {}},
    {"unterminatedCommentHidesTheRest", "select 1 /* :x", {}},
    {"numericAndDollarNames", "values (:1, :a$b, :c#d)", {"1", "a$b", "c#d"}},
    {"accentedName", "where a = :situação", {"situação"}},
    {"none", "select * from dual", {}},
};

// Names each test after its case, so that a failure shows the case and not just its index.
INSTANTIATE_TEST_SUITE_P(Statements, ParamScanner, ::testing::ValuesIn(scanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParamScannerOccurrences, keepEachSpellingAndPosition)
{
    // Unlike scanParamNames(), this keeps both spellings and does not merge them. Positions count
    // from 0 and point at the colon, not at the name: in "a=:X or b=:x" the colons are at 2 and
    // 10.
    const auto occurrences = scanParamOccurrences(QStringLiteral("a=:X or b=:x"));
    ASSERT_EQ(occurrences.size(), 2);
    EXPECT_EQ(occurrences[0].name, QStringLiteral("X"));
    EXPECT_EQ(occurrences[0].position, 2);
    EXPECT_EQ(occurrences[1].name, QStringLiteral("x"));
    EXPECT_EQ(occurrences[1].position, 10);
}

} // namespace
