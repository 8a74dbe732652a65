#include "integration/de_dados_para_json.h"

namespace phmap {

TDeDadosParaJSON::TDeDadosParaJSON(const QString& ANomeColunaDataSet,
                                   const QString& ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI),
      FTipoDoCampoJSON(ATipoDoCampoJSon)
{
}

// The setters only store: an entry has no behaviour of its own.
void TDeDadosParaJSON::SetNomeColunaDataSet(const QString& value) { FNomeColunaDataSet = value; }
void TDeDadosParaJSON::SetNomeColunaAPI(const QString& value) { FNomeColunaAPI = value; }
void TDeDadosParaJSON::SetTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

} // namespace phmap
