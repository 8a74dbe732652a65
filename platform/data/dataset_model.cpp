/*
 * Presents a dataset to item views and passes their edits and row changes back to it. The model
 * keeps its own row and column counts, which say what the views have been told, and brings them up
 * to date inside the begin/end calls that Qt requires. Opening and closing reset everything, while
 * a posted row becomes an insertion or a change. setData() reports nothing itself: its post()
 * comes back as rowPosted and updates the views from there.
 */
#include "platform/data/dataset_model.h"

#include "platform/data/dataset.h"

#include <QHash>
#include <QSet>

namespace phmap::data {

struct DatasetModel::Private {
    Dataset* dataset = nullptr;
    // May lag behind the dataset between a change and its signal; rowCount() must give the old
    // number until the begin call has been made.
    int rows = 0;      // what the views were last told
    int columns = 0;
    // Captions and editable columns are kept by column number and survive resets, so they stay in
    // place when the dataset opens again with other fields.
    QHash<int, QString> headers;
    QSet<int> editable;
};

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), d(std::make_unique<Private>())
{
    Q_ASSERT(dataset);
    d->dataset = dataset;
    // The dataset changes first and tells us afterwards; with one thread nobody reads the model
    // in between, so a reset right after the change is safe.
    const auto reset = [this] {
        beginResetModel();
        d->rows = d->dataset->isActive() ? d->dataset->recordCount() : 0;
        d->columns = d->dataset->isActive() ? d->dataset->fieldCount() : 0;
        endResetModel();
    };
    connect(dataset, &Dataset::afterOpen, this, reset);
    connect(dataset, &Dataset::afterClose, this, reset);
    connect(dataset, &Dataset::rowPosted, this, &DatasetModel::onRowPosted);
    // Sent for each scroll, even one that ends on the same row.
    connect(dataset, &Dataset::afterScroll, this, [this] {
        if (d->dataset->isActive())
            emit currentRowChanged(d->dataset->recNo());
    });
    // By the time this signal comes the Dataset part is already destroyed, so the counts are set
    // to 0 without asking it.
    connect(dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        d->dataset = nullptr;
        d->rows = d->columns = 0;
        endResetModel();
    });
    // Picks up a dataset that was opened before the model was made.
    reset();
}

DatasetModel::~DatasetModel() = default;

Dataset* DatasetModel::dataset() const { return d->dataset; }

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : d->rows; }

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : d->columns; }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!d->dataset || !index.isValid() || index.row() >= d->rows || index.column() >= d->columns)
        return {};
    // Reads by position, so painting a grid does not move the current row.
    const QVariant value = d->dataset->valueAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return Field::toText(value);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole: {
        const FieldType type = d->dataset->field(index.column()).dataType();
        const bool numeric = type == FieldType::Float || type == FieldType::Int8 || type == FieldType::Int16
            || type == FieldType::Int32 || type == FieldType::Int64;
        return QVariant::fromValue(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (const auto it = d->headers.constFind(section); it != d->headers.constEnd())
        return *it;
    // The range check must come first, because Dataset::field() asserts on a bad index.
    if (d->dataset && section >= 0 && section < d->columns)
        return d->dataset->field(section).fieldName();
    return {};
}

bool DatasetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // The section is not compared with the column count, so captions can be given while the
    // dataset is closed. An empty caption shows as an empty header and does not bring the field
    // name back.
    d->headers.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

void DatasetModel::setColumnEditable(int column, bool editable)
{
    if (editable)
        d->editable.insert(column);
    else
        d->editable.remove(column);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && d->editable.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A row below d->rows also means the dataset has rows, so edit() below changes that row and
    // does not turn into an append.
    if (!d->dataset || role != Qt::EditRole || !index.isValid() || !d->editable.contains(index.column())
        || index.row() >= d->rows)
        return false;
    Dataset& ds = *d->dataset;
    // Must come before edit(), which copies the current row into the buffer.
    ds.moveTo(index.row());
    ds.edit();
    try {
        ds.field(index.column()).setValue(value);
        ds.post();  // emits rowPosted, which tells the views
    } catch (...) {
        // Returns the dataset to browsing with the stored row unchanged; otherwise it would stay
        // in edit mode after a refused value.
        ds.cancel();
        throw;
    }
    return true;
}

int DatasetModel::currentRow() const { return d->dataset ? d->dataset->recNo() : -1; }

void DatasetModel::setCurrentRow(int row)
{
    // Rows outside the range, such as a view's -1 for no selection, are ignored here, whereas
    // moveTo() would clamp them to a real row.
    if (d->dataset && row >= 0 && row < d->rows)
        d->dataset->moveTo(row);
}

void DatasetModel::onRowPosted(int row)
{
    const int count = d->dataset->recordCount();
    // More records than the views know of means an insert: with 3 rows known and 4 present, row 3
    // is announced as new. The count is raised between the begin and end calls, as Qt expects.
    if (count > d->rows) {
        beginInsertRows({}, d->rows, count - 1);
        d->rows = count;
        endInsertRows();
    }
    // The whole row is reported, since a post may have changed several fields. The column check
    // avoids an index of -1 when there are no columns.
    if (row >= 0 && row < d->rows && d->columns > 0)
        emit dataChanged(index(row, 0), index(row, d->columns - 1));
}

} // namespace phmap::data
