/*
 * Measures single-line text and caches the results per font of the document, so that repeated
 * cells cost only table lookups. The extent comes from textOrigin() and the advance; shownUm()
 * then cuts it by the item's clip.
 */
#include "platform/report/text_measure.h"

#include "platform/report/document.h"
#include "platform/report/report_font.h"
#include "platform/report/text_placement.h"

namespace phmap::report {

QRectF textExtentUm(const PageItem& item, const VerticalMetrics& fm, qreal advanceUm)
{
    // The origin lies on the baseline, so the top of the box is one ascent above it.
    const QPointF origin = textOrigin(item, fm, advanceUm);
    return QRectF(origin.x(), origin.y() - fm.ascent, advanceUm, fm.height);
}

TextMeasure::TextMeasure(const Document& document) : m_document(document) {}

TextMeasure::~TextMeasure() = default;

// Builds a font's entry on first use; fontIndex must not be negative. The entries are held by
// pointer, so references to them stay valid when the vector grows.
TextMeasure::Font& TextMeasure::font(int fontIndex)
{
    if (std::size_t(fontIndex) >= m_fonts.size())
        m_fonts.resize(std::size_t(fontIndex) + 1);
    auto& slot = m_fonts[std::size_t(fontIndex)];
    if (!slot) {
        slot = std::make_unique<Font>();
        slot->metrics = std::make_unique<QFontMetricsF>(micrometreFont(m_document.font(fontIndex)));
        slot->vertical = VerticalMetrics(*slot->metrics);
        // Zero is a possible advance, so a negative value marks a character not measured yet.
        slot->latin1.fill(-1);
    }
    return *slot;
}

const QFontMetricsF& TextMeasure::metrics(int fontIndex)
{
    return *font(fontIndex).metrics;
}

qreal TextMeasure::advanceUm(int fontIndex, const QString& text)
{
    Font& f = font(fontIndex);
    qreal sum = 0;
    for (const QChar c : text) {
        // One character outside Latin-1 drops the partial sum and has the whole text shaped.
        if (c.unicode() > 0xff)
            return f.metrics->horizontalAdvance(text);
        qreal& advance = f.latin1[c.unicode()];
        if (advance < 0)
            advance = f.metrics->horizontalAdvance(c);
        sum += advance;
    }
    return sum;
}

QRectF TextMeasure::extentUm(const PageItem& item)
{
    if (item.kind != ItemKind::Text || item.fontIndex < 0 || item.text.isEmpty())
        return {};
    const qreal advance = advanceUm(item.fontIndex, item.text);
    return textExtentUm(item, font(item.fontIndex).vertical, advance);
}

QRectF TextMeasure::shownUm(const PageItem& item)
{
    const QRectF extent = extentUm(item);
    return item.clipUm.isEmpty() ? extent : extent.intersected(QRectF(item.clipUm));
}

} // namespace phmap::report
