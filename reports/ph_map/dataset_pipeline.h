#pragma once
// A report pipeline over one of the form's client datasets: the engine's cursor is the dataset's
// current row, so a band event that reads "the current row of cds_Relatorio" sees the row the
// engine is printing. The dataset may be closed and re-opened by band events at any time; every
// answer is read from its state at the call (a closed dataset has no rows).
//
// Owned by the report definition; the dataset is owned by ReportDatasets and must outlive it.
#include "platform/report/pipeline.h"

namespace phmap {

namespace data {
class Dataset;
}

class DatasetPipeline : public report::Pipeline {
public:
    explicit DatasetPipeline(data::Dataset& dataset);

    int rowCount() const override;
    void setCurrentRow(int row) override;
    int currentRow() const override;
    QVariant value(const QString& field) const override;

private:
    data::Dataset& m_dataset;
};

} // namespace phmap
