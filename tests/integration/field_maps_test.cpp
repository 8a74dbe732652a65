// The field maps must carry exactly the catalogue the traceability service expects: every entry's
// key, dataset column, API field and type, in order, with repeated keys kept. The expected
// catalogue below is a flat table written out on its own, not copied from the code that builds
// the maps, so a slip in either shows up as a mismatch.
#include "integration/field_maps.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// Compares the global field maps with a flat table of expected rows, one parameterized run per
// map, and then exercises the container and the build and release of the globals. expectedRowsOf()
// picks a map's rows from the table, while mapCases pairs each name with the address of its global
// pointer and a separate count. The maps are expected to exist before the first test runs, and
// several tests dereference them unchecked, so the test that releases them must build them again
// before it ends.
#define PHMAP_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through the macro tested above. The check
// is nested because a compiler without __has_feature could not parse the call, even behind a
// defined() on the same line.
#define PHMAP_HAS_LSAN 1
#endif
#endif
#ifdef PHMAP_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using phmap::TDeDadosParaJSON;
using phmap::TJSONTipoCampo;
using phmap::integration::FieldMap;
using enum TJSONTipoCampo;

static_assert(sizeof(TJSONTipoCampo) == 1, "the JSON type is stored in one byte");
static_assert(std::is_same_v<std::underlying_type_t<TJSONTipoCampo>, std::uint8_t>);
// Pins each enumerator to its number, so reordering or inserting types stops the build instead of
// silently shifting the stored values.
static_assert(std::uint8_t(tpString) == 0 && std::uint8_t(tpNumeric) == 1
              && std::uint8_t(tpInteger) == 2 && std::uint8_t(tpBoolean) == 3
              && std::uint8_t(tpDate) == 4 && std::uint8_t(tpDateTime) == 5
              && std::uint8_t(tpMoney) == 6);

struct ExpectedEntry {
    const char* map;
    // Checked against the row's position, which exposes a row of this table that was dropped,
    // repeated or moved.
    int number; // 1-based row number within its map
    // One field serves for both because they are equal in every row here. A single blank is a real
    // value: five rows of MapaEscalaAbate share it.
    const char* column; // key and dataset column
    const char* api;
    TJSONTipoCampo type;
};

// clang-format off
const ExpectedEntry expectedCatalogue[] = {
    {"MapaEscalaAbate", 1, "NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
    {"MapaEscalaAbate", 2, "DATA_ABATE", "dt_abate", tpDate},
    {"MapaEscalaAbate", 3, "CNPJ_FRIGORIFICO", "cnpj_emp_destino", tpString},
    {"MapaEscalaAbate", 4, "PROPRIEDADE_RURAL", "faz_nome", tpString},
    {"MapaEscalaAbate", 5, "NUMERO_CAR", "faz_num_car", tpString},
    {"MapaEscalaAbate", 6, "INCRA", "faz_num_incra", tpString},
    {"MapaEscalaAbate", 7, " ", "faz_num_lar_lau", tpString},
    {"MapaEscalaAbate", 8, " ", "faz_num_licenca_ambiental", tpString},
    {"MapaEscalaAbate", 9, " ", "faz_num_licenca_operacao", tpString},
    {"MapaEscalaAbate", 10, "NIRF", "faz_num_nirf", tpString},
    {"MapaEscalaAbate", 11, " ", "faz_num_sisbov", tpString},
    {"MapaEscalaAbate", 12, "PROPRIEDADE_ENDERECO", "faz_endereco", tpString},
    {"MapaEscalaAbate", 13, "PROPRIEDADE_CIDADE", "faz_cidade", tpString},
    {"MapaEscalaAbate", 14, "PROPRIEDADE_ESTADO", "faz_estado", tpString},
    {"MapaEscalaAbate", 15, "PROPRIEDADE_CEP", "faz_cep", tpString},
    {"MapaEscalaAbate", 16, "ID_LOTE_ECOTRACE", "nr_lote_abate", tpString},
    {"MapaEscalaAbate", 17, "SEQUENCIA", "nr_escala_abate", tpString},
    {"MapaEscalaAbate", 18, "SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", tpString},
    {"MapaEscalaAbate", 19, "CURRAIS", "nr_currais", tpString},
    {"MapaEscalaAbate", 20, "SIGLA", "mercado", tpString},
    {"MapaEscalaAbate", 21, "QUANTIDADE", "qtde", tpInteger},
    {"MapaEscalaAbate", 22, "ESPECIE", "tipo_animal", tpString},
    {"MapaEscalaAbate", 23, "GTAS", "gtas", tpString},
    {"MapaEscalaAbate", 24, "NOME_PRODUTOR", "prod_nome_razaosocial", tpString},
    {"MapaEscalaAbate", 25, "CNPJ_PROPRIEDADE", "prod_cpf_cnpj", tpString},
    {"MapaEscalaAbate", 26, "INSCRICAO_PRODUTOR", "prod_num_ie", tpString},
    {"MapaEscalaAbate", 27, "NUMERO_RG", "prod_rg", tpString},
    {"MapaEscalaAbate", 28, "RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", tpString},
    {"MapaEscalaAbate", 29, "DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
    {"MapaEscalaAbate", 30, "ENDERECO", "prod_endereco", tpString},
    {"MapaEscalaAbate", 31, "CIDADE", "prod_cidade", tpString},
    {"MapaEscalaAbate", 32, "UF", "prod_estado", tpString},
    {"MapaEscalaAbate", 33, "CEP", "prod_cep", tpString},
    {"MapaEscalaAbate", 34, "E_MAIL", "prod_email", tpString},
    {"MapaEscalaAbate", 35, " ", "dt_alteracao_escala", tpDate},
    {"MapaEscalaAbate", 36, "NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
    {"MapaNotaFiscalProdutor", 1, "CHAVE_ACESSO", "chave", tpString},
    {"MapaNotaFiscalProdutor", 2, "NUMERO_NOTA_FISCAL_PRODUTOR", "numero", tpString},
    {"MapaNotaFiscalProdutor", 3, "SERIE", "serie", tpString},
    {"MapaClassificacaoCarcaca", 1, "id_acabamento", "in_id_acabamento", tpInteger},
    {"MapaClassificacaoCarcaca", 2, "id_conformacao", "in_id_conformacao", tpInteger},
    {"MapaClassificacaoCarcaca", 3, "id_contusao", "in_flag_contusao", tpInteger},
    {"MapaClassificacaoCarcaca", 4, "data_abate", "in_dt_abate", tpDate},
    {"MapaClassificacaoCarcaca", 5, "id_destino_abate", "in_id_destino_abate", tpInteger},
    {"MapaClassificacaoCarcaca", 6, "id_destino_mercado", "in_id_destino_mercado", tpNumeric},
    {"MapaClassificacaoCarcaca", 7, "st_genero_animal", "in_st_genero_animal", tpString},
    {"MapaClassificacaoCarcaca", 8, "st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", tpString},
    {"MapaClassificacaoCarcaca", 9, "id_escala_abate", "in_nr_escala_abate", tpInteger},
    {"MapaClassificacaoCarcaca", 10, "id_empresa_abate", "in_id_empresa_abate", tpString},
    {"MapaClassificacaoCarcaca", 11, "st_forn_ie", "in_st_forn_ie", tpString},
    {"MapaClassificacaoCarcaca", 12, "id_status_integracao", "in_id_status_integracao", tpInteger},
    {"MapaClassificacaoCarcaca", 13, "nr_banda", "in_nr_banda", tpInteger},
    {"MapaClassificacaoCarcaca", 14, "id_maturidade", "in_id_maturidade", tpInteger},
    {"MapaClassificacaoCarcaca", 15, "nr_lote_abate", "in_nr_lote_abate", tpString},
    {"MapaClassificacaoCarcaca", 16, "id_raca", "in_id_raca", tpInteger},
    {"MapaClassificacaoCarcaca", 17, "nr_sequencial", "in_nr_sequencial", tpInteger},
    {"MapaClassificacaoCarcaca", 18, "nr_sequencial_final", "in_nr_sequencial_final", tpInteger},
    {"MapaClassificacaoCarcaca", 19, "st_sisbov", "in_st_sisbov", tpString},
    {"MapaClassificacaoCarcaca", 20, "st_chip", "in_st_chip", tpString},
    {"MapaClassificacaoCarcaca", 21, "peso", "in_peso", tpNumeric},
    {"MapaClassificacaoCarcaca", 22, "in_dif", "in_dif", tpString},
    {"MapaClassificacaoCarcaca", 23, "cod_barra_ind", "in_cod_barra_ind", tpString},
    {"MapaPesoCarcacaLote", 1, "DATA_ABATE", "in_dt_abate", tpDate},
    {"MapaPesoCarcacaLote", 2, "SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"MapaPesoCarcacaLote", 3, "CARCACA", "in_nr_banda", tpInteger},
    {"MapaPesoCarcacaLote", 4, "PESO", "in_peso", tpNumeric},
    {"MapaPesoCarcacaLote", 5, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
    {"MapaPesoCarcaca", 1, "DATA_ABATE", "in_dt_abate", tpDate},
    {"MapaPesoCarcaca", 2, "SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"MapaPesoCarcaca", 3, "CARCACA", "in_nr_banda", tpInteger},
    {"MapaPesoCarcaca", 4, "PESO", "in_peso", tpNumeric},
    {"MapaCarcacaLote", 1, "DATA_ABATE", "in_dt_abate", tpDate},
    {"MapaCarcacaLote", 2, "SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"MapaCarcacaLote", 3, "CARCACA", "in_nr_banda", tpInteger},
    {"MapaCarcacaLote", 4, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
    {"MapaFornecedorLote", 1, "data_abate", "v_dt_abate", tpDate},
    {"MapaFornecedorLote", 2, "st_forn_cpf_cnpj", "v_forn_cpf_cnpj", tpString},
    {"MapaFornecedorLote", 3, "st_forn_ie", "v_forn_ie", tpString},
    {"MapaFornecedorLote", 4, "forn_nfs", "v_forn_nfes", tpString},
    {"MapaFornecedorLote", 5, "nr_lote_abate", "v_nr_lote_abate", tpString},
    {"MapaFornecedorLote", 6, "nr_sequencial", "v_nr_sequencial", tpInteger},
    {"MapaFornecedorLote", 7, "nr_sequencial_final", "v_nr_sequencial_final", tpInteger},
    {"MapaFornecedorLote", 8, "id_escala_abate", "v_nr_escala_abate", tpInteger},
    {"MapaLadoCarcaca", 1, "dt_abate", "in_dt_abate", tpDate},
    {"MapaLadoCarcaca", 2, "nr_sequencial", "in_nr_sequencial", tpInteger},
    {"MapaLadoCarcaca", 3, "nr_lote_abate", "in_nr_lote_abate", tpString},
    {"MapaLadoCarcaca", 4, "nr_lado", "in_nr_lado", tpInteger},
};
// clang-format on

std::vector<ExpectedEntry> expectedRowsOf(const char* map)
{
    std::vector<ExpectedEntry> rows;
    for (const ExpectedEntry& row : expectedCatalogue) {
        // QLatin1String compares the characters; a plain == on the two const char pointers would
        // compare addresses. Matching is on the whole name, so MapaPesoCarcaca does not pick up
        // the rows of MapaPesoCarcacaLote.
        if (QLatin1String(row.map) == QLatin1String(map))
            rows.push_back(row);
    }
    // Rows keep their table order. An unknown name gives an empty list, which the count check in
    // the first parameterized test reports.
    return rows;
}

struct MapCase {
    const char* name;
    // The address of the global pointer, not its value: the pointer is read when a test runs, so
    // this table need not be initialized after the maps and still follows them through a release
    // and a rebuild.
    const FieldMap* const* map;
    int expectedCount;
};

// The counts are written by hand as a third source, so a row missing from both the map and the
// expected table still fails. A new map needs an entry here as well as its rows above.
const MapCase mapCases[] = {
    {"MapaEscalaAbate", &phmap::MapaEscalaAbate, 36},
    {"MapaNotaFiscalProdutor", &phmap::MapaNotaFiscalProdutor, 3},
    {"MapaClassificacaoCarcaca", &phmap::MapaClassificacaoCarcaca, 23},
    {"MapaPesoCarcacaLote", &phmap::MapaPesoCarcacaLote, 5},
    {"MapaPesoCarcaca", &phmap::MapaPesoCarcaca, 4},
    {"MapaCarcacaLote", &phmap::MapaCarcacaLote, 4},
    {"MapaFornecedorLote", &phmap::MapaFornecedorLote, 8},
    {"MapaLadoCarcaca", &phmap::MapaLadoCarcaca, 4},
};

// gtest finds this by argument-dependent lookup and prints the map's name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.name;
}

class FieldMapCatalogue : public testing::TestWithParam<MapCase> {};

TEST_P(FieldMapCatalogue, holdsEveryEntryInTableOrder)
{
    const MapCase& c = GetParam();
    // Must be an ASSERT, because the next line dereferences the pointer.
    ASSERT_TRUE(*c.map) << c.name << " was not built at load";
    const FieldMap& map = **c.map;
    const std::vector<ExpectedEntry> rows = expectedRowsOf(c.name);
    // Checks the expected table before the map, so a slip in the table is reported as such. With
    // both counts equal, the loop below stays within rows and map alike.
    ASSERT_EQ(int(rows.size()), c.expectedCount) << "expected table of " << c.name;
    ASSERT_EQ(map.count(), c.expectedCount);

    for (int i = 0; i < map.count(); ++i) {
        const ExpectedEntry& row = rows[std::size_t(i)];
        SCOPED_TRACE(testing::Message() << c.name << " row " << row.number);
        // Row numbers start at 1 and indexes at 0, so row 36 of MapaEscalaAbate is index 35.
        ASSERT_EQ(row.number, i + 1);
        EXPECT_EQ(map.keyAt(i), QString::fromLatin1(row.column));
        // The key and the entry's own column name are read from different places, so a typo in one
        // of them would not show in the other.
        EXPECT_EQ(map.at(i).NomeColunaDataSet(), QString::fromLatin1(row.column));
        EXPECT_EQ(map.at(i).NomeColunaAPI(), QString::fromLatin1(row.api));
        EXPECT_EQ(map.at(i).TipoDoCampoJSON(), row.type);
    }
}

TEST_P(FieldMapCatalogue, keyLookupFindsTheFirstEntryUnderThatKey)
{
    const MapCase& c = GetParam();
    ASSERT_TRUE(*c.map);
    const FieldMap& map = **c.map;
    const std::vector<ExpectedEntry> rows = expectedRowsOf(c.name);
    for (const ExpectedEntry& row : rows) {
        SCOPED_TRACE(testing::Message() << c.name << " key '" << row.column << "'");
        int firstNumber = 0;
        // Finds the first row that has the same column. For the blank key, rows 7, 8, 9, 11 and 35
        // all give 7, so indexOf() must return 6 for each. The loop always finds one, since the
        // row itself is in the list.
        for (const ExpectedEntry& other : rows) {
            if (QLatin1String(other.column) == QLatin1String(row.column)) {
                firstNumber = other.number;
                break;
            }
        }
        const QString key = QString::fromLatin1(row.column);
        EXPECT_EQ(map.indexOf(key), firstNumber - 1);
        const TDeDadosParaJSON* found = map.find(key);
        ASSERT_NE(found, nullptr);
        // Compares addresses, not contents: find() must return the very entry held at that index,
        // not a copy or a later entry under the same key.
        EXPECT_EQ(found, &map.at(firstNumber - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(AllMaps, FieldMapCatalogue, testing::ValuesIn(mapCases),
                         [](const testing::TestParamInfo<MapCase>& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them unique; the map names meet both conditions.
                             return std::string(info.param.name);
                         });

TEST(FieldMapCatalogueTotals, blankKeyYieldsAllFiveEntriesInTableOrder)
{
    const FieldMap& map = *phmap::MapaEscalaAbate;
    QStringList apis;
    // Walks by index because find() and indexOf() stop at the first match and would never reach
    // the other four blank entries.
    for (qsizetype i = 0; i < map.count(); ++i) {
        if (map.keyAt(i) == QLatin1String(" ")) {
            EXPECT_EQ(map.at(i).NomeColunaDataSet(), QLatin1String(" "));
            apis << map.at(i).NomeColunaAPI();
        }
    }
    EXPECT_EQ(apis, QStringList({"faz_num_lar_lau", "faz_num_licenca_ambiental",
                                 "faz_num_licenca_operacao", "faz_num_sisbov",
                                 "dt_alteracao_escala"}));
    // The blank is the key itself, not an empty key trimmed from it.
    EXPECT_EQ(map.indexOf(QString()), -1);
    // Two blanks must not match one, so keys are compared whole, with no trimming or collapsing of
    // spaces.
    EXPECT_EQ(map.indexOf(QStringLiteral("  ")), -1);
}

TEST(FieldMapCatalogueTotals, sameColumnMeansDifferentFieldsInDifferentMaps)
{
    EXPECT_EQ(phmap::MapaEscalaAbate->find("DATA_ABATE")->NomeColunaAPI(), "dt_abate");
    EXPECT_EQ(phmap::MapaPesoCarcaca->find("DATA_ABATE")->NomeColunaAPI(), "in_dt_abate");
    // The same column is text in one map and an integer in another, so a field's type cannot be
    // told from its column name without knowing the map.
    EXPECT_EQ(phmap::MapaEscalaAbate->find("SEQUENCIA")->TipoDoCampoJSON(), tpString);
    EXPECT_EQ(phmap::MapaCarcacaLote->find("SEQUENCIA")->TipoDoCampoJSON(), tpInteger);
    // Keys are matched with their letter case: the lower-case maps do not answer upper case.
    EXPECT_EQ(phmap::MapaClassificacaoCarcaca->find("DATA_ABATE"), nullptr);
    EXPECT_EQ(phmap::MapaClassificacaoCarcaca->find("in_dif")->NomeColunaAPI(), "in_dif");
}

TEST(FieldMap, keepsAppendOrderAndRepeatedKeys)
{
    FieldMap map;
    // The order B, A, B tells append order apart from sorting, which would give A, B, B, and the
    // repeated B shows that a second append does not replace the first.
    map.append("B", std::make_unique<TDeDadosParaJSON>("B", "first_b", tpString));
    map.append("A", std::make_unique<TDeDadosParaJSON>("A", "a", tpMoney));
    map.append("B", std::make_unique<TDeDadosParaJSON>("B", "second_b", tpBoolean));

    ASSERT_EQ(map.count(), 3);
    EXPECT_EQ(map.keyAt(0), "B");
    EXPECT_EQ(map.keyAt(1), "A");
    EXPECT_EQ(map.keyAt(2), "B");
    EXPECT_EQ(map.at(2).NomeColunaAPI(), "second_b");
    // The second B can be reached by its index only; lookup by key stays with the first.
    EXPECT_EQ(map.find("B")->NomeColunaAPI(), "first_b");
    EXPECT_EQ(map.indexOf("b"), -1);
    EXPECT_EQ(map.find("C"), nullptr);
    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end. Access
    // by index throws where find() returns null and indexOf() returns -1.
    EXPECT_THROW(map.at(3), std::out_of_range);
    EXPECT_THROW(map.keyAt(-1), std::out_of_range);
    EXPECT_THROW(map.append("C", nullptr), std::invalid_argument);
    // Still three: the refused null entry left no key behind.
    EXPECT_EQ(map.count(), 3);

    map.clear();
    EXPECT_EQ(map.count(), 0);
    EXPECT_EQ(map.find("A"), nullptr);
}

// Release and rebuild in one test so the other tests always see built maps, whatever their order.
TEST(FieldMapLifecycle, releaseFreesEveryMapAndABuildRestoresThem)
{
    // Kept to compare addresses after the second build. It dangles once the maps are released, so
    // it must not be dereferenced from there on.
    const FieldMap* builtAtLoad = phmap::MapaEscalaAbate;
    ASSERT_NE(builtAtLoad, nullptr);
    phmap::integration::buildFieldMaps();
    // The same address shows that the existing map was kept; a rebuild would normally give another
    // one and leak or invalidate the first. The count of 36 below shows that the entries were not
    // appended twice, which would give 72.
    EXPECT_EQ(phmap::MapaEscalaAbate, builtAtLoad) << "a second build must change nothing";
    EXPECT_EQ(phmap::MapaEscalaAbate->count(), 36);

    phmap::integration::releaseFieldMaps();
    // Reads the globals through their addresses, so this sees the pointers as they are after the
    // release.
    for (const MapCase& c : mapCases)
        EXPECT_FALSE(*c.map) << c.name << " still set after release";
#ifdef PHMAP_HAS_LSAN
    // Every entry and list is unreachable now; any of them not freed is reported as a leak here.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    // The pointers are already null here, so this call covers releasing when nothing is built.
    phmap::integration::releaseFieldMaps(); // a second release changes nothing

    // Also restores the state for the rest of the process: the globals are shared, and tests that
    // run later dereference them.
    phmap::integration::buildFieldMaps();
    for (const MapCase& c : mapCases) {
        ASSERT_TRUE(*c.map) << c.name;
        EXPECT_EQ((*c.map)->count(), c.expectedCount) << c.name;
    }
}

} // namespace
