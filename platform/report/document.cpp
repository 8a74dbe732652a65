/*
 * Keeps tables of the fonts and images a report uses and compares whole documents. Both lookups
 * return the index of a matching entry or append a new one, so the indices already handed out stay
 * valid.
 */
#include "platform/report/document.h"

#include <QStringList>

namespace phmap::report {

int Document::fontIndex(const QFont& font)
{
    // Reports use a handful of fonts, so a linear search beats hashing the font's key per item.
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return int(i);
    m_fonts.push_back(font);
    return int(m_fonts.size() - 1);
}

int Document::imageIndex(const QImage& image)
{
    // Copies of one QImage share a cache key, but the same picture loaded twice has two keys and
    // takes two entries.
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i].cacheKey() == image.cacheKey())
            return int(i);
    m_images.push_back(image);
    return int(m_images.size() - 1);
}

QStringList Document::texts(int pageIndex) const
{
    QStringList out;
    for (const PageItem& item : page(pageIndex).items)
        if (item.kind == ItemKind::Text)
            out << item.text;
    return out;
}

bool Document::operator==(const Document& other) const
{
    if (m_pageSizeUm != other.m_pageSizeUm || m_pages != other.m_pages || m_fonts != other.m_fonts
        || m_info != other.m_info
        || m_images.size() != other.m_images.size())
        return false;
    // Compares pixels, not cache keys, so documents whose images were loaded separately can still
    // be equal.
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i] != other.m_images[i])
            return false;
    return true;
}

} // namespace phmap::report
