#pragma once
// A QAbstractTableModel over a Dataset for grids and lookup lists: one row per record, one
// column per field (headers are the field names unless set), display text as the field reads.
// It follows the dataset: opening, closing and posts reset or update the model; the current
// row can be followed with currentRowChanged/setCurrentRow.
#include <QAbstractTableModel>

namespace phmap::data {

class Dataset;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);
    ~DatasetModel() override;

    Dataset* dataset() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace phmap::data
