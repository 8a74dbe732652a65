/*
 * Builds seven query and client dataset pairs on one connection and reruns them with fresh
 * parameter values. The two list pairs take no parameters, the master takes its filter from the
 * caller, and the four dependent pairs take their keys from the row the master stands on. That
 * cursor is the state the requery methods share, so the master must be open and on the wanted row
 * before they run. Every reload closes the client dataset, binds where there are parameters, and
 * opens it again, because rows are copied only on open.
 */
#include "reports/ph_map/report_datasets.h"

#include "platform/data/dataset.h"
#include "platform/data/query.h"
#include "reports/ph_map/report_statements.h"

#include <QDate>

namespace phmap {

namespace {

// One query and the client dataset it feeds, named as the form names them.
struct Chain {
    // Declared before the dataset so that it is destroyed after it: members go in reverse order,
    // and the dataset keeps a plain pointer to this query as its provider.
    std::unique_ptr<data::Query> query;
    std::unique_ptr<data::ClientDataset> dataset;
};

// Declares the parameters with their types but gives them no values; the open and requery methods
// bind those by name. An empty list, as for the two list queries, skips the loop.
Chain makeChain(data::Connection* connection, const QString& queryName, const QString& datasetName,
                const QStringList& lines, const QList<ReportStatements::Param>& params)
{
    Chain chain{std::make_unique<data::Query>(connection), std::make_unique<data::ClientDataset>()};
    chain.query->setObjectName(queryName);
    chain.query->setSql(lines);
    for (const ReportStatements::Param& param : params)
        chain.query->declareParam(param.name, param.type);
    chain.dataset->setObjectName(datasetName);
    // The link survives the chain being returned and moved into its member, since moving a
    // unique_ptr leaves the query at the same heap address.
    chain.dataset->setProvider(chain.query.get());
    return chain;
}

} // namespace

// Holds the chains for the life of the owner; `relatorio` is the master whose current row supplies
// the keys for items, totals, legend and lots.
struct ReportDatasets::Private {
    Chain linhaProducao;
    Chain destino;
    Chain relatorio;
    Chain relatorioItem;
    Chain total;
    Chain legenda;
    Chain lotes;

    // The two keys of the master's current row that every dependent query takes.
    double currentOpening() const
    {
        // Read afresh on each call, so the result follows the master's cursor. As a double, a
        // whole-number key is exact up to 2^53.
        return relatorio.dataset->fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).asFloat();
    }
    double currentChamber() const
    {
        return relatorio.dataset->fieldByName(QStringLiteral("ID_CAMARA")).asFloat();
    }

    // Lots and items take the same four values, bound in the same order.
    void bindOpeningFilter(data::Query& query, int situation, double destination) const
    {
        // Only binds; the caller closes the dataset before this and opens it afterwards.
        query.setFloat(QStringLiteral("Id_Historico_Abertura_Camara"), currentOpening());
        query.setFloat(QStringLiteral("id_camara"), currentChamber());
        query.setInteger(QStringLiteral("SITUACAO"), situation);
        query.setFloat(QStringLiteral("ID_DESTINO_ABATE"), destination);
    }
};

// Only wires the chains and runs no query. Each name given here becomes an objectName.
ReportDatasets::ReportDatasets(data::Connection* connection, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->linhaProducao = makeChain(connection, QStringLiteral("Q_LinhaProducao"), QStringLiteral("cds_LinhaProducao"),
                                 ReportStatements::linhaProducao(), {});
    d->destino = makeChain(connection, QStringLiteral("Q_DestinoAbate"), QStringLiteral("cdsDestino"),
                           ReportStatements::destinoAbate(), {});
    d->relatorio = makeChain(connection, QStringLiteral("Q_Relatorio"), QStringLiteral("cds_Relatorio"),
                             ReportStatements::relatorio(), ReportStatements::relatorioParams());
    d->relatorioItem = makeChain(connection, QStringLiteral("Q_RelatorioItem"), QStringLiteral("cds_RelatorioItem"),
                                 ReportStatements::relatorioItem(), ReportStatements::relatorioItemParams());
    d->total = makeChain(connection, QStringLiteral("Q_Total"), QStringLiteral("CDS_Total"),
                         ReportStatements::total(), ReportStatements::totalParams());
    d->legenda = makeChain(connection, QStringLiteral("Q_Legenda"), QStringLiteral("CDS_Legenda"),
                           ReportStatements::legenda(), ReportStatements::legendaParams());
    d->lotes = makeChain(connection, QStringLiteral("Q_Lotes"), QStringLiteral("cds_lotes"),
                         ReportStatements::lotes(), ReportStatements::lotesParams());
}

// Defined here, where Private is complete, because unique_ptr needs the full type to delete it.
ReportDatasets::~ReportDatasets() = default;

// The accessors hand out references to objects owned here, valid only while this object lives.
data::Query& ReportDatasets::qLinhaProducao() const { return *d->linhaProducao.query; }
data::ClientDataset& ReportDatasets::cdsLinhaProducao() const { return *d->linhaProducao.dataset; }
data::Query& ReportDatasets::qDestinoAbate() const { return *d->destino.query; }
data::ClientDataset& ReportDatasets::cdsDestino() const { return *d->destino.dataset; }
data::Query& ReportDatasets::qRelatorio() const { return *d->relatorio.query; }
data::ClientDataset& ReportDatasets::cdsRelatorio() const { return *d->relatorio.dataset; }
data::Query& ReportDatasets::qRelatorioItem() const { return *d->relatorioItem.query; }
data::ClientDataset& ReportDatasets::cdsRelatorioItem() const { return *d->relatorioItem.dataset; }
data::Query& ReportDatasets::qTotal() const { return *d->total.query; }
data::ClientDataset& ReportDatasets::cdsTotal() const { return *d->total.dataset; }
data::Query& ReportDatasets::qLegenda() const { return *d->legenda.query; }
data::ClientDataset& ReportDatasets::cdsLegenda() const { return *d->legenda.dataset; }
data::Query& ReportDatasets::qLotes() const { return *d->lotes.query; }
data::ClientDataset& ReportDatasets::cdsLotes() const { return *d->lotes.dataset; }

void ReportDatasets::openLines()
{
    // Closing first makes a repeated call fetch the list anew.
    d->linhaProducao.dataset->close();
    d->linhaProducao.dataset->open();
}

void ReportDatasets::openDestinations()
{
    d->destino.dataset->close();
    d->destino.dataset->open();
}

void ReportDatasets::openMaster(double lineId, const QDate& slaughterDate, int situation, double destination)
{
    data::Query& query = *d->relatorio.query;
    // The dependent datasets are not touched here, so they keep the previous run's rows until
    // their own requery.
    d->relatorio.dataset->close();
    query.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), lineId);
    query.setDate(QStringLiteral("DATA_ABATE"), slaughterDate);
    query.setInteger(QStringLiteral("SITUACAO"), situation);
    query.setFloat(QStringLiteral("ID_DESTINO_ABATE"), destination);
    d->relatorio.dataset->open();
}

void ReportDatasets::requeryLots(int situation, double destination)
{
    d->lotes.dataset->close();
    d->bindOpeningFilter(*d->lotes.query, situation, destination);
    d->lotes.dataset->open();
}

void ReportDatasets::requeryItemsAndTotals(int situation, double destination)
{
    d->relatorioItem.dataset->close();
    d->bindOpeningFilter(*d->relatorioItem.query, situation, destination);
    d->relatorioItem.dataset->open();

    // Bound by hand because this query takes no situation: with situation 1 and destination 5, the
    // items get both values but the totals only the 5. The totals therefore do not vary with the
    // situation passed in.
    data::Query& total = *d->total.query;
    d->total.dataset->close();
    total.setFloat(QStringLiteral("Id_Historico_Abertura_Camara"), d->currentOpening());
    total.setFloat(QStringLiteral("id_camara"), d->currentChamber());
    total.setFloat(QStringLiteral("ID_DESTINO_ABATE"), destination);
    d->total.dataset->open();
}

void ReportDatasets::requeryLegend()
{
    // Depends on the two master keys alone, so changing the situation or destination does not
    // alter what is bound here.
    data::Query& legenda = *d->legenda.query;
    d->legenda.dataset->close();
    legenda.setFloat(QStringLiteral("Id_Historico_Abertura_Camara"), d->currentOpening());
    legenda.setFloat(QStringLiteral("id_camara"), d->currentChamber());
    d->legenda.dataset->open();
}

} // namespace phmap
