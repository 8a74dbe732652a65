#pragma once
// A pipeline over rows held in memory: the fixture of the engine's tests and benchmarks, and a
// convenient source for small fixed tables. setRows() stands for closing and re-opening the
// dataset with new parameters: the cursor goes back to the first row.
#include "platform/report/pipeline.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace phmap::report {

class MemoryPipeline : public Pipeline {
public:
    MemoryPipeline() = default;
    MemoryPipeline(const QStringList& fields, QList<QVariantList> rows);

    /// Replaces the field names and rows; every row holds one value per field.
    void setRows(const QStringList& fields, QList<QVariantList> rows);
    void setRows(QList<QVariantList> rows);
    /// Empties the pipeline, as a closed dataset.
    void clear();

    int rowCount() const override;
    void setCurrentRow(int row) override;
    int currentRow() const override;
    QVariant value(const QString& field) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    QList<QVariantList> m_rows;
    int m_current = 0;
};

} // namespace phmap::report
