#pragma once
// The company's emission-date setting (`DATA_EMISSAO_RELATORIO` of its parameter row): whether the
// report's page footer prints "Emissão:" and the print date. Read by the selection screen when it
// opens and each time the production-line list closes, and by phmap-render before a run.
//
// Each read builds its query on the connection, runs it and releases it on every path.
namespace phmap {

namespace data {
class Connection;
}

class EmissionDateSetting {
public:
    /// True exactly when the first row's DATA_EMISSAO_RELATORIO equals 1; no row, a null value or
    /// any other number gives false. `codigoEmpresa` is bound as a float. A server error
    /// propagates (phmap::DatabaseError).
    static bool read(data::Connection& connection, double codigoEmpresa);
};

} // namespace phmap
