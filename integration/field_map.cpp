#include "integration/field_map.h"

#include <stdexcept>

namespace phmap::integration {

FieldMap::~FieldMap()
{
    clear();
}

void FieldMap::append(const QString& key, std::unique_ptr<TDeDadosParaJSON> entry)
{
    if (!entry)
        throw std::invalid_argument("FieldMap::append: null entry");
    m_items.push_back(Item{key, std::move(entry)});
}

const QString& FieldMap::keyAt(qsizetype position) const
{
    return m_items.at(std::size_t(position)).key;
}

const TDeDadosParaJSON& FieldMap::at(qsizetype position) const
{
    return *m_items.at(std::size_t(position)).entry;
}

qsizetype FieldMap::indexOf(const QString& key) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].key == key)
            return qsizetype(i);
    }
    return -1;
}

const TDeDadosParaJSON* FieldMap::find(const QString& key) const
{
    const qsizetype position = indexOf(key);
    return position < 0 ? nullptr : m_items[std::size_t(position)].entry.get();
}

void FieldMap::clear()
{
    // Entries go first to last, each on its own. Freeing one cannot fail (it holds two texts
    // and a byte), so no entry can keep the ones after it alive.
    for (Item& item : m_items)
        item.entry.reset();
    m_items.clear();
}

} // namespace phmap::integration
