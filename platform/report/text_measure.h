#pragma once
// Where the glyphs of a single-line text item go, and how wide a text is, in micrometres. The
// layout uses it to decide which texts must be cut (PageItem::clipUm) and the painter to place
// them, so both agree on every device.
//
// Widths come from a table of advances per Latin-1 character and font, filled on first use: the
// report fonts are unkerned (micrometreFont), so a Latin text is as wide as the sum of its
// characters, and a report of tens of thousands of cells would otherwise shape every one of
// them. Texts with other characters are shaped by QFontMetricsF. One per layout run; it refers to
// the document's font table by index, so it must not outlive the document.
#include "platform/report/page_item.h"
#include "platform/report/text_placement.h"

#include <QFontMetricsF>
#include <QRectF>
#include <array>
#include <memory>
#include <vector>

namespace phmap::report {

class Document;

/// The rectangle a single-line text of `advanceUm` width takes when painted as `item` says:
/// placed in the item's box by its alignment, as high as the font. `fm` is the metrics of the
/// item's font at one pixel per micrometre.
QRectF textExtentUm(const PageItem& item, const VerticalMetrics& fm, qreal advanceUm);

class TextMeasure {
public:
    explicit TextMeasure(const Document& document);
    ~TextMeasure();

    /// Metrics of the document's font `fontIndex` at one pixel per micrometre.
    const QFontMetricsF& metrics(int fontIndex);
    qreal advanceUm(int fontIndex, const QString& text);
    /// Where the glyphs of a text item go, before any clip.
    QRectF extentUm(const PageItem& item);
    /// Where the glyphs of a text item show: its extent cut by its clip; empty for no text.
    QRectF shownUm(const PageItem& item);

private:
    struct Font {
        std::unique_ptr<QFontMetricsF> metrics;
        VerticalMetrics vertical;
        std::array<qreal, 256> latin1{}; // advances, < 0 until measured
    };
    Font& font(int fontIndex);

    const Document& m_document;
    std::vector<std::unique_ptr<Font>> m_fonts;
};

} // namespace phmap::report
