#pragma once
// One entry of a column-to-JSON field map: which query result column feeds which field of the
// traceability service's JSON message, and as what JSON type. A plain value holder: the map that
// carries it owns it, and it owns nothing but its two texts.
#include "integration/json_tipo_campo.h"

#include <QString>

namespace phmap {

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon);

    /// Name of the query result column that supplies the value. A single blank names no column.
    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const QString& value);

    /// Name of the field in the service's JSON message.
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const QString& value);

    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo value);

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

} // namespace phmap
