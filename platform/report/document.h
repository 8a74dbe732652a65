#pragma once
// The produced pages of one run of a report: the page model. Produced once by the layout engine
// and then only read: the viewer, the PDF and PNG writers and the printer all paint from it, so
// paging back and forth or printing never lays the report out again. Fonts and images are held
// once here and referred to by index from the items. Two runs over the same data compare equal.
#include "platform/report/page_item.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <vector>

namespace phmap::report {

class Document {
public:
    struct Page {
        std::vector<PageItem> items; // in painting order
        bool operator==(const Page&) const = default;
    };

    /// What a file written from these pages says about itself.
    struct Info {
        QString title;
        QString author;
        bool operator==(const Info&) const = default;
    };

    Document() = default;
    explicit Document(QSize pageSizeUm) : m_pageSizeUm(pageSizeUm) {}

    QSize pageSizeUm() const { return m_pageSizeUm; }
    int pageCount() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    const Page& page(int index) const { return m_pages.at(std::size_t(index)); }
    Page& page(int index) { return m_pages.at(std::size_t(index)); }
    Page& addPage() { return m_pages.emplace_back(); }

    /// Index of a font in the table, added on first use. Fonts are kept as the report asked for
    /// them (face, point size, style); painters scale them to the device.
    int fontIndex(const QFont& font);
    const QFont& font(int index) const { return m_fonts.at(std::size_t(index)); }
    int fontCount() const { return int(m_fonts.size()); }
    int imageIndex(const QImage& image);
    const QImage& image(int index) const { return m_images.at(std::size_t(index)); }

    const Info& info() const { return m_info; }
    void setInfo(Info info) { m_info = std::move(info); }

    /// All texts of a page in painting order, one per line; for tests and text search.
    QStringList texts(int pageIndex) const;

    bool operator==(const Document& other) const;

private:
    QSize m_pageSizeUm;
    std::vector<Page> m_pages;
    std::vector<QFont> m_fonts;
    std::vector<QImage> m_images;
    Info m_info;
};

} // namespace phmap::report
