/*
 * Shows a dataset's rows in a combo box and translates between the chosen row and its key. Row
 * numbers are shared by the combo box, the model and the dataset, so an index change moves the
 * dataset's current row, and each model reset picks the shown column again and clears the choice.
 */
#include "reports/ph_map/screen/lookup_combo_box.h"

#include "platform/data/dataset.h"
#include "platform/data/dataset_model.h"

#include <QAbstractItemView>

namespace phmap {

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        // Row -1, no entry, leaves the dataset where it was.
        if (m_model && row >= 0 && m_model->currentRow() != row)
            m_model->setCurrentRow(row);
    });
}

LookupComboBox::~LookupComboBox() = default;

void LookupComboBox::setListSource(data::Dataset* dataset, const QString& keyField, const QString& listField)
{
    Q_ASSERT(!m_model); // set once
    m_keyField = keyField;
    m_listField = listField;
    m_model = new data::DatasetModel(dataset, this);
    setModel(m_model);
    // Connected after setModel(), so QComboBox handles the reset first and the cleared choice is
    // what remains.
    connect(m_model, &QAbstractItemModel::modelReset, this, &LookupComboBox::onListOpened);
    onListOpened();
}

data::Dataset* LookupComboBox::listSource() const
{
    return m_model ? m_model->dataset() : nullptr;
}

void LookupComboBox::onListOpened()
{
    data::Dataset* dataset = listSource();
    const data::Field* shown = dataset && dataset->isActive() ? dataset->findField(m_listField) : nullptr;
    setModelColumn(shown ? shown->index() : 0);
    // A list that is (re)filled shows no entry until a key is set, as a lookup list does.
    setCurrentIndex(-1);
}

double LookupComboBox::keyValue() const
{
    data::Dataset* dataset = listSource();
    const int row = currentIndex();
    if (!dataset || !dataset->isActive() || row < 0 || row >= dataset->recordCount())
        return 0;
    const data::Field* key = dataset->findField(m_keyField);
    // A result of 0 can also come from a row whose key is null or 0.
    return key ? dataset->valueAt(row, key->index()).toDouble() : 0;
}

void LookupComboBox::setKeyValue(double key)
{
    data::Dataset* dataset = listSource();
    const data::Field* keyField = dataset && dataset->isActive() ? dataset->findField(m_keyField) : nullptr;
    int found = -1;
    if (keyField) {
        for (int row = 0; row < dataset->recordCount(); ++row) {
            const QVariant value = dataset->valueAt(row, keyField->index());
            // A null converts to 0 and would otherwise match key 0. With duplicate keys the first
            // row wins.
            if (!value.isNull() && value.toDouble() == key) {
                found = row;
                break;
            }
        }
    }
    setCurrentIndex(found);
}

void LookupComboBox::hidePopup()
{
    // Qt also calls this when nothing is open (focus changes, model changes): only a list that
    // was open closes up.
    const bool wasOpen = view()->isVisible();
    // The visibility was read beforehand because this call hides the list.
    QComboBox::hidePopup();
    if (wasOpen)
        QMetaObject::invokeMethod(this, &LookupComboBox::closeUp, Qt::QueuedConnection);
}

} // namespace phmap
