/*
 * Answers each pipeline call from the dataset as it is at that moment; without one there are 0
 * rows and the current row is -1.
 */
#include "platform/report/dataset_pipeline.h"

#include "platform/data/dataset.h"

namespace phmap::report {

int DatasetPipeline::rowCount() const
{
    return m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
}

void DatasetPipeline::setCurrentRow(int row)
{
    if (m_dataset)
        m_dataset->moveTo(row);
}

int DatasetPipeline::currentRow() const { return m_dataset ? m_dataset->recNo() : -1; }

QVariant DatasetPipeline::value(const QString& field) const
{
    if (!m_dataset || m_dataset->recNo() < 0)
        return {};
    const data::Field* f = m_dataset->findField(field);
    // An unknown field reads like a null one, as an invalid QVariant.
    return f && !f->isNull() ? f->value() : QVariant();
}

} // namespace phmap::report
