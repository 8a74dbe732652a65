#pragma once
// An ordered list of text keys, each carrying one TDeDadosParaJSON entry that the list owns.
// The list is not sorted: entries stay in the order they were appended and a key may occur more
// than once (several entries of a map name no result column and share the key " ").
// Destroying the list frees its entries, first to last. Reads never change the list.
#include "integration/de_dados_para_json.h"

#include <QString>
#include <memory>
#include <vector>

namespace phmap::integration {

class FieldMap {
public:
    FieldMap() = default;
    FieldMap(const FieldMap&) = delete;
    FieldMap& operator=(const FieldMap&) = delete;
    ~FieldMap();

    /// Adds `entry` at the end under `key` and takes it over. `entry` must not be null.
    void append(const QString& key, std::unique_ptr<TDeDadosParaJSON> entry);

    qsizetype count() const { return qsizetype(m_items.size()); }

    /// The key and the entry at `position` (0-based, in append order). A position outside
    /// 0..count()-1 throws std::out_of_range.
    const QString& keyAt(qsizetype position) const;
    const TDeDadosParaJSON& at(qsizetype position) const;

    /// Position of the first entry whose key equals `key` exactly (letter case counts), or -1.
    qsizetype indexOf(const QString& key) const;
    /// The first entry under `key`, or nullptr when no entry has it.
    const TDeDadosParaJSON* find(const QString& key) const;

    /// Frees every entry, first to last, and leaves the list empty.
    void clear();

private:
    struct Item {
        QString key;
        std::unique_ptr<TDeDadosParaJSON> entry;
    };
    std::vector<Item> m_items;
};

} // namespace phmap::integration
