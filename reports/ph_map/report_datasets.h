#pragma once
// The datasets of the pH registration map form: each query (Q_...) on the main connection feeds a
// client dataset (cds_...) that copies its whole result on open; the provider of the form's chain
// (dsp_...) is the ClientDataset's provider link. The selection screen reads the two list
// datasets, the report's pipelines read the five report datasets.
//
// The dependent datasets are never linked to the master: the report's band events close them,
// bind their parameters from the master's current row and open them again (requery...()). Every
// dataset keeps the component name of the form as its objectName.
//
// Lifecycle: every dataset is closed at creation; openLines()/openDestinations() once when the
// screen shows; openMaster() before each run; the requery operations while the pages are produced.
// The connection must outlive this object. Owned by the selection screen or by phmap-render.
#include <QObject>
#include <memory>

class QDate;

namespace phmap {

namespace data {
class ClientDataset;
class Connection;
class Query;
}

class ReportDatasets : public QObject {
    Q_OBJECT
public:
    explicit ReportDatasets(data::Connection* connection, QObject* parent = nullptr);
    ~ReportDatasets() override;

    data::Query& qLinhaProducao() const;
    data::ClientDataset& cdsLinhaProducao() const;
    data::Query& qDestinoAbate() const;
    data::ClientDataset& cdsDestino() const;
    data::Query& qRelatorio() const;
    data::ClientDataset& cdsRelatorio() const;
    data::Query& qRelatorioItem() const;
    data::ClientDataset& cdsRelatorioItem() const;
    data::Query& qTotal() const;
    data::ClientDataset& cdsTotal() const;
    data::Query& qLegenda() const;
    data::ClientDataset& cdsLegenda() const;
    data::Query& qLotes() const;
    data::ClientDataset& cdsLotes() const;

    /// Opens cds_LinhaProducao (no parameters).
    void openLines();
    /// Opens cdsDestino (no parameters).
    void openDestinations();

    /// Closes cds_Relatorio, binds ID_LINHA_PRODUCAO (float), DATA_ABATE (date), SITUACAO
    /// (integer) and ID_DESTINO_ABATE (float) in that order, and opens it. A server error leaves
    /// it closed.
    void openMaster(double lineId, const QDate& slaughterDate, int situation, double destination);

    /// Lots of the master's current chamber opening: closes cds_lotes, binds
    /// Id_Historico_Abertura_Camara and id_camara from cds_Relatorio's current row, SITUACAO and
    /// ID_DESTINO_ABATE, and opens it. Run at every print of the group header.
    void requeryLots(int situation, double destination);
    /// Items (with the same four values as the lots), then totals (opening, chamber and
    /// destination; no situation) of the master's current chamber opening.
    void requeryItemsAndTotals(int situation, double destination);
    /// Legend of the master's current chamber opening and chamber.
    void requeryLegend();

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

} // namespace phmap
