/*
 * Shows a dataset as a table with a fixed set of columns, each bound to a field by name. No rows
 * are copied: cell text, tick state and colour are read from the dataset when a view asks, and
 * field names are resolved again each time. Opening or closing the dataset resets the model, and a
 * posted row refreshes that row. Ticking goes the other way, as an edit and post on the dataset,
 * whose rowPosted signal then repaints the row.
 */
#include "lookup/lookup_grid_model.h"

#include "platform/base/format_settings.h"
#include "platform/data/dataset.h"

#include <QBrush>
#include <QDateTime>
#include <QLocale>

namespace phmap {

namespace {

// The text a dataset field shows for a value, read without moving the dataset's current row.
QString textOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 shows as 0.3 with
        // the locale's decimal sign. Group separators are taken out: 1234567.5 shows no thousands
        // marks.
        return QLocale().toString(value.toDouble(), 'g', 15).remove(QLocale().groupSeparator());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly 00:00 is treated as a plain date; one second past midnight already
        // shows date and time.
        return dt.time() == QTime(0, 0) ? FormatSettings::formatDate(dt.date()) : FormatSettings::formatDateTime(dt);
    }
    default:
        return value.toString();
    }
}

} // namespace

// The dataset is used without null checks and is not owned, so it must be valid and outlive the
// model's use.
LookupGridModel::LookupGridModel(data::Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset)
{
    connect(m_dataset, &data::Dataset::afterOpen, this, &LookupGridModel::resetFromDataset);
    connect(m_dataset, &data::Dataset::afterClose, this, &LookupGridModel::resetFromDataset);
    connect(m_dataset, &data::Dataset::rowPosted, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, kColumns - 1)); });
}

LookupGridModel::~LookupGridModel() = default;

// A reset is needed because rows and titles can both change. It also makes views drop their
// current row and selection.
void LookupGridModel::resetFromDataset()
{
    beginResetModel();
    endResetModel();
}

// The field need not exist yet: until it does, the cells are blank and the title is the bound name
// itself. Header and cells are announced separately because both depend on the binding.
void LookupGridModel::bind(int column, const QString& fieldName)
{
    Q_ASSERT(column >= 0 && column < kColumns);
    m_bindings[size_t(column)] = fieldName;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

QString LookupGridModel::binding(int column) const { return m_bindings.at(size_t(column)); }

void LookupGridModel::clearBindings()
{
    beginResetModel();
    m_bindings.fill(QString());
    endResetModel();
}

// Announces the text colour role alone, since no cell text changes.
void LookupGridModel::setSituationShown(bool shown)
{
    m_situationShown = shown;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1), {Qt::ForegroundRole});
}

// Gives -1 for a column out of range, an unbound column, a closed dataset or an unknown field.
// Looking up by name on each call keeps bindings valid when a reopened statement returns its
// fields in another order.
int LookupGridModel::fieldIndex(int column) const
{
    if (column < 0 || column >= kColumns || m_bindings[size_t(column)].isEmpty() || !m_dataset->isActive())
        return -1;
    const data::Field* field = m_dataset->findField(m_bindings[size_t(column)]);
    return field ? field->index() : -1;
}

QString LookupGridModel::displayText(int row, int column) const
{
    const int field = fieldIndex(column);
    return field < 0 ? QString() : textOf(m_dataset->valueAt(row, field));
}

// Compares as a number, so 1, 1.0 and the text "1" all count as ticked, while null, 0 and 2 do
// not.
bool LookupGridModel::isTicked(int row) const
{
    const int field = fieldIndex(grdColunSelecionado);
    return field >= 0 && m_dataset->valueAt(row, field).toDouble() == 1.0;
}

void LookupGridModel::setTicked(int row, bool ticked)
{
    const int field = fieldIndex(grdColunSelecionado);
    if (field < 0 || row < 0 || row >= rowCount())
        return;
    // The edit applies to the dataset's current row, so the move must come first. That row stays
    // current afterwards.
    m_dataset->moveTo(row);
    m_dataset->edit();
    data::Field& sel = m_dataset->field(field);
    // Keep the field's own representation: whole numbers stay whole.
    if (sel.dataType() == data::FieldType::Float || sel.dataType() == data::FieldType::String)
        sel.setValue(ticked ? 1.0 : 0.0);
    else
        sel.setValue(qint64(ticked ? 1 : 0));
    m_dataset->post();
}

int LookupGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() || !m_dataset->isActive() ? 0 : m_dataset->recordCount();
}

int LookupGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant LookupGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == grdColunSelecionado ? QVariant() : QVariant(displayText(index.row(), column));
    case Qt::CheckStateRole:
        if (column == grdColunSelecionado)
            return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        // Compares the displayed text, so a numeric 1.0 counts as "1". Anything else is red,
        // including null and a column with no field behind it.
        if (m_situationShown && displayText(index.row(), grdAtivo) != QLatin1String("1"))
            return QBrush(Qt::red);
        return QBrush(Qt::black);
    default:
        return {};
    }
}

bool LookupGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != grdColunSelecionado || role != Qt::CheckStateRole)
        return false;
    // Partially checked counts as unticked. The change signal a view expects comes from the
    // dataset's post, not from here.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags LookupGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == grdColunSelecionado)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant LookupGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are left to Qt, which numbers them from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // The tick column has no caption; the others are titled by the field they show.
    if (section == grdColunSelecionado)
        return QString();
    // With the dataset closed there is no field to ask, so the bound name serves as the title.
    const int field = fieldIndex(section);
    return field < 0 ? m_bindings[size_t(section)] : m_dataset->field(field).fieldName();
}

} // namespace phmap
