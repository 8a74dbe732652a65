#pragma once
// A drop-down list over a list dataset that picks a key: it shows one field of each row (the list
// field) and its value is the key field of the chosen row. Choosing an entry moves the dataset's
// current row to that entry, so code that reads "the current row" sees the user's choice.
//
// closeUp is emitted each time the drop-down list closes, whether an entry was chosen or the list
// was dismissed, once the choice (if any) is in place. Qt closes the popup first and commits the
// chosen entry right after, in the same event; the signal is therefore delivered through the
// event queue, after both.
//
// Set the list source once; the dataset is not owned and must outlive the control. The list
// follows the dataset's opening and closing.
#include <QComboBox>

namespace phmap {

namespace data {
class Dataset;
class DatasetModel;
}

class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);
    ~LookupComboBox() override;

    /// The dataset listed, the key field and the field shown (names without regard to case).
    void setListSource(data::Dataset* dataset, const QString& keyField, const QString& listField);
    data::Dataset* listSource() const;

    /// The key of the entry shown; 0 when none is (an empty list, or a key that is not listed).
    double keyValue() const;
    /// Shows the entry whose key equals `key` and moves the dataset there; a key that is not
    /// listed shows no entry.
    void setKeyValue(double key);

    void hidePopup() override;

signals:
    void closeUp();

private:
    void onListOpened();

    data::DatasetModel* m_model = nullptr;
    QString m_keyField;
    QString m_listField;
};

} // namespace phmap
