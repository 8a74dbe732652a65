#pragma once
// A QAbstractTableModel over a Dataset for grids and lookup lists: one row per record, one
// column per field (headers are the field names unless set), display text as the field reads
// (Field::asString), raw values under Qt::EditRole, numbers right-aligned. It follows the
// dataset: opening and closing reset the model, posts update or insert rows; the current row can
// be followed with currentRowChanged/setCurrentRow. The dataset is not owned; when it is destroyed
// the model becomes empty.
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
    /// A caption set here replaces the field name of that column until changed again.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    /// Columns are read-only unless made editable here. Editing a cell moves the dataset to its row,
    /// edits the field and posts; a post that fails (Required) cancels the edit and throws.
    void setColumnEditable(int column, bool editable);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /// The dataset's current row (-1 when closed or empty), and moving it from a view.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    void onRowPosted(int row);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace phmap::data
