#pragma once
// The report lookup's grid: eleven fixed columns over the in-memory dataset, each bound to a
// result field by name when the dialog opens a statement. Column 0 is the tick column (the
// statement's SEL field, 1 ticked, 0 not), columns 1 to 9 show data, column 10 holds the
// active flag that decides the row colour (red for a row whose flag, as displayed, is not "1",
// while the situation filter is in use; black otherwise).
//
// Ticking a row writes SEL into the dataset's memory only (edit, set, post); nothing goes to the
// database. Owned by the dialog; the dataset must outlive it.
#include <QAbstractTableModel>
#include <array>

namespace phmap::data {
class Dataset;
}

namespace phmap {

class LookupGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 11;
    static constexpr int grdColunSelecionado = 0;
    static constexpr int grdAtivo = 10;

    explicit LookupGridModel(data::Dataset* dataset, QObject* parent = nullptr);
    ~LookupGridModel() override;

    /// Binds grid column `column` to the result field `fieldName` (matched without regard to
    /// case); an empty name unbinds it. A name the result lacks shows nothing.
    void bind(int column, const QString& fieldName);
    QString binding(int column) const;
    void clearBindings();
    /// Whether the situation filter is in use: only then are rows coloured by their flag.
    void setSituationShown(bool shown);
    /// The grid's text of a bound cell, as the dataset would display it.
    QString displayText(int row, int column) const;
    /// Writes the tick of `row` into the dataset (edit, set SEL, post).
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int fieldIndex(int column) const;
    void resetFromDataset();

    data::Dataset* m_dataset;
    std::array<QString, kColumns> m_bindings;
    bool m_situationShown = false;
};

} // namespace phmap
