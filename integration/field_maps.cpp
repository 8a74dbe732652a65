#include "integration/field_maps.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace phmap {

// Plain pointers, constant-initialised and without destructors: the load hook below may run
// before this file's dynamic initialisers, and at exit no static destructor may free a list
// behind the unload hook's back.
constinit const integration::FieldMap* MapaEscalaAbate;
constinit const integration::FieldMap* MapaNotaFiscalProdutor;
constinit const integration::FieldMap* MapaClassificacaoCarcaca;
constinit const integration::FieldMap* MapaPesoCarcacaLote;
constinit const integration::FieldMap* MapaPesoCarcaca;
constinit const integration::FieldMap* MapaCarcacaLote;
constinit const integration::FieldMap* MapaFornecedorLote;
constinit const integration::FieldMap* MapaLadoCarcaca;

} // namespace phmap

namespace phmap::integration {
namespace {

using enum TJSONTipoCampo;

struct Row {
    const char* nomeColunaDataSet; // also the key; " " names no result column
    const char* nomeColunaAPI;
    TJSONTipoCampo tipo;
};

// Returns a new list; the caller's variable owns it until releaseFieldMaps.
const FieldMap* makeMap(std::initializer_list<Row> rows)
{
    auto map = std::make_unique<FieldMap>();
    for (const Row& row : rows) {
        const QString column = QString::fromLatin1(row.nomeColunaDataSet);
        map->append(column, std::make_unique<TDeDadosParaJSON>(
                                column, QString::fromLatin1(row.nomeColunaAPI), row.tipo));
    }
    return map.release();
}

// The maps in build order; release walks the same list.
const FieldMap** const allMaps[] = {
    &MapaEscalaAbate,     &MapaNotaFiscalProdutor, &MapaClassificacaoCarcaca,
    &MapaPesoCarcacaLote, &MapaPesoCarcaca,        &MapaCarcacaLote,
    &MapaFornecedorLote,  &MapaLadoCarcaca,
};

} // namespace

void buildFieldMaps()
{
    if (MapaEscalaAbate)
        return;

    MapaEscalaAbate = makeMap({
        {"NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
        {"DATA_ABATE", "dt_abate", tpDate},
        {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", tpString},
        {"PROPRIEDADE_RURAL", "faz_nome", tpString},
        {"NUMERO_CAR", "faz_num_car", tpString},
        {"INCRA", "faz_num_incra", tpString},
        {" ", "faz_num_lar_lau", tpString},
        {" ", "faz_num_licenca_ambiental", tpString},
        {" ", "faz_num_licenca_operacao", tpString},
        {"NIRF", "faz_num_nirf", tpString},
        {" ", "faz_num_sisbov", tpString},
        {"PROPRIEDADE_ENDERECO", "faz_endereco", tpString},
        {"PROPRIEDADE_CIDADE", "faz_cidade", tpString},
        {"PROPRIEDADE_ESTADO", "faz_estado", tpString},
        {"PROPRIEDADE_CEP", "faz_cep", tpString},
        {"ID_LOTE_ECOTRACE", "nr_lote_abate", tpString},
        {"SEQUENCIA", "nr_escala_abate", tpString},
        {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", tpString},
        {"CURRAIS", "nr_currais", tpString},
        {"SIGLA", "mercado", tpString},
        {"QUANTIDADE", "qtde", tpInteger},
        {"ESPECIE", "tipo_animal", tpString},
        {"GTAS", "gtas", tpString},
        {"NOME_PRODUTOR", "prod_nome_razaosocial", tpString},
        {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", tpString},
        {"INSCRICAO_PRODUTOR", "prod_num_ie", tpString},
        {"NUMERO_RG", "prod_rg", tpString},
        {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", tpString},
        {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
        {"ENDERECO", "prod_endereco", tpString},
        {"CIDADE", "prod_cidade", tpString},
        {"UF", "prod_estado", tpString},
        {"CEP", "prod_cep", tpString},
        {"E_MAIL", "prod_email", tpString},
        {" ", "dt_alteracao_escala", tpDate},
        {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
    });

    MapaNotaFiscalProdutor = makeMap({
        {"CHAVE_ACESSO", "chave", tpString},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", tpString},
        {"SERIE", "serie", tpString},
    });

    // This message's query returns its columns in lower case.
    MapaClassificacaoCarcaca = makeMap({
        {"id_acabamento", "in_id_acabamento", tpInteger},
        {"id_conformacao", "in_id_conformacao", tpInteger},
        {"id_contusao", "in_flag_contusao", tpInteger},
        {"data_abate", "in_dt_abate", tpDate},
        {"id_destino_abate", "in_id_destino_abate", tpInteger},
        {"id_destino_mercado", "in_id_destino_mercado", tpNumeric},
        {"st_genero_animal", "in_st_genero_animal", tpString},
        {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", tpString},
        {"id_escala_abate", "in_nr_escala_abate", tpInteger},
        {"id_empresa_abate", "in_id_empresa_abate", tpString},
        {"st_forn_ie", "in_st_forn_ie", tpString},
        {"id_status_integracao", "in_id_status_integracao", tpInteger},
        {"nr_banda", "in_nr_banda", tpInteger},
        {"id_maturidade", "in_id_maturidade", tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate", tpString},
        {"id_raca", "in_id_raca", tpInteger},
        {"nr_sequencial", "in_nr_sequencial", tpInteger},
        {"nr_sequencial_final", "in_nr_sequencial_final", tpInteger},
        {"st_sisbov", "in_st_sisbov", tpString},
        {"st_chip", "in_st_chip", tpString},
        {"peso", "in_peso", tpNumeric},
        {"in_dif", "in_dif", tpString},
        {"cod_barra_ind", "in_cod_barra_ind", tpString},
    });

    MapaPesoCarcacaLote = makeMap({
        {"DATA_ABATE", "in_dt_abate", tpDate},
        {"SEQUENCIA", "in_nr_sequencial", tpInteger},
        {"CARCACA", "in_nr_banda", tpInteger},
        {"PESO", "in_peso", tpNumeric},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
    });

    MapaPesoCarcaca = makeMap({
        {"DATA_ABATE", "in_dt_abate", tpDate},
        {"SEQUENCIA", "in_nr_sequencial", tpInteger},
        {"CARCACA", "in_nr_banda", tpInteger},
        {"PESO", "in_peso", tpNumeric},
    });

    MapaCarcacaLote = makeMap({
        {"DATA_ABATE", "in_dt_abate", tpDate},
        {"SEQUENCIA", "in_nr_sequencial", tpInteger},
        {"CARCACA", "in_nr_banda", tpInteger},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
    });

    MapaFornecedorLote = makeMap({
        {"data_abate", "v_dt_abate", tpDate},
        {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", tpString},
        {"st_forn_ie", "v_forn_ie", tpString},
        {"forn_nfs", "v_forn_nfes", tpString},
        {"nr_lote_abate", "v_nr_lote_abate", tpString},
        {"nr_sequencial", "v_nr_sequencial", tpInteger},
        {"nr_sequencial_final", "v_nr_sequencial_final", tpInteger},
        {"id_escala_abate", "v_nr_escala_abate", tpInteger},
    });

    MapaLadoCarcaca = makeMap({
        {"dt_abate", "in_dt_abate", tpDate},
        {"nr_sequencial", "in_nr_sequencial", tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate", tpString},
        {"nr_lado", "in_nr_lado", tpInteger},
    });
}

void releaseFieldMaps()
{
    for (const FieldMap** variable : allMaps) {
        // The variable is cleared before the list goes, so nothing can reach a half-freed map.
        std::unique_ptr<const FieldMap> list(std::exchange(*variable, nullptr));
        list.reset(); // frees the entries first to last, then the list
    }
}

namespace {

// Load and unload hooks of whatever binary links this file (libphmap.so, a test executable).
// Priority 101 runs the build before the default-priority start-up code of the module and the
// release after its default-priority tear-down, so the maps exist for the module's whole life.
// A failure to allocate at load cannot be reported to anyone: it ends the process, as a failed
// load would.
__attribute__((constructor(101))) void buildFieldMapsAtLoad()
{
    buildFieldMaps();
}

__attribute__((destructor(101))) void releaseFieldMapsAtUnload()
{
    releaseFieldMaps();
}

} // namespace
} // namespace phmap::integration
