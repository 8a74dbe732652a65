/*
 * Joins a cursor with a hash from lower-cased field names to columns to pick one cell, giving an
 * invalid QVariant when the row, field or cell is absent.
 */
#include "platform/report/memory_pipeline.h"

#include <cassert>

namespace phmap::report {

MemoryPipeline::MemoryPipeline(const QStringList& fields, QList<QVariantList> rows)
{
    setRows(fields, std::move(rows));
}

void MemoryPipeline::setRows(const QStringList& fields, QList<QVariantList> rows)
{
    m_fields = fields;
    m_index.clear();
    // Names that differ only in case share one entry and the later column wins: "Id", "ID" leaves
    // "id" at 1.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toLower(), i);
    setRows(std::move(rows));
}

void MemoryPipeline::setRows(QList<QVariantList> rows)
{
    m_rows = std::move(rows);
    m_current = 0;
}

// Field names and their index stay, so rows can be supplied again without them.
void MemoryPipeline::clear() { setRows({}); }

int MemoryPipeline::rowCount() const { return int(m_rows.size()); }

void MemoryPipeline::setCurrentRow(int row)
{
    assert(row >= 0 && row < rowCount());
    m_current = row;
}

int MemoryPipeline::currentRow() const { return m_current; }

QVariant MemoryPipeline::value(const QString& field) const
{
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    auto it = m_index.constFind(field);
    // Lower-casing waits until the exact spelling misses, sparing lower-case callers a string
    // conversion.
    if (it == m_index.constEnd())
        it = m_index.constFind(field.toLower());
    if (it == m_index.constEnd())
        return {};
    const QVariantList& row = m_rows.at(m_current);
    return *it < row.size() ? row.at(*it) : QVariant();
}

} // namespace phmap::report
