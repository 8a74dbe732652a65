/*
 * Answers the report engine directly from the dataset, whose own cursor is the one position kept,
 * with rows numbered from 0.
 */
#include "reports/ph_map/dataset_pipeline.h"

#include "platform/data/dataset.h"

namespace phmap {

DatasetPipeline::DatasetPipeline(data::Dataset& dataset) : m_dataset(dataset) {}

int DatasetPipeline::rowCount() const
{
    return m_dataset.isActive() ? m_dataset.recordCount() : 0;
}

void DatasetPipeline::setCurrentRow(int row)
{
    Q_ASSERT(row >= 0 && row < rowCount());
    if (m_dataset.recNo() != row)
        m_dataset.moveTo(row);
}

int DatasetPipeline::currentRow() const
{
    return m_dataset.recNo();
}

QVariant DatasetPipeline::value(const QString& field) const
{
    const data::Field* f = m_dataset.findField(field);
    // An unknown field name or a cursor on no row gives an invalid QVariant.
    if (f == nullptr || m_dataset.recNo() < 0)
        return {};
    return f->value();
}

} // namespace phmap
