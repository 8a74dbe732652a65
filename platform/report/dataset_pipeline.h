#pragma once
// A report pipeline over a data-layer dataset: its rows are the dataset's, moving the pipeline's
// cursor moves the dataset's current row (so band handlers that read the dataset see the row
// being printed), and field names are matched without regard to case. A closed dataset has no
// rows. The dataset is not owned; a handler may close and re-open it between bands, since the
// pipeline keeps nothing of it.
#include "platform/report/pipeline.h"

namespace phmap::data {
class Dataset;
}

namespace phmap::report {

class DatasetPipeline : public Pipeline {
public:
    explicit DatasetPipeline(data::Dataset* dataset = nullptr) : m_dataset(dataset) {}

    data::Dataset* dataset() const { return m_dataset; }
    void setDataset(data::Dataset* dataset) { m_dataset = dataset; }

    int rowCount() const override;
    void setCurrentRow(int row) override;
    int currentRow() const override;
    QVariant value(const QString& field) const override;

private:
    data::Dataset* m_dataset;
};

} // namespace phmap::report
