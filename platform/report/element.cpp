/*
 * Builds the text item that elements such as Label push from render, with the font resolved to a
 * document index and the cut rectangle settled.
 */
#include "platform/report/element.h"

#include "platform/report/document.h"
#include "platform/report/report_font.h"
#include "platform/report/text_measure.h"

namespace phmap::report {

Element::Element(const QRect& geometryUm) : m_geometry(geometryUm), m_font(reportFont(8)) {}

Element::~Element() = default;

PageItem Element::textItem(Context& context, const QRect& boxUm, const QString& text) const
{
    // Font indices belong to one run's document, so a new runId or a changed font forces a fresh
    // lookup.
    if (m_fontRun != context.runId || m_cachedFontIndex < 0 || !(m_cachedFont == m_font)) {
        m_fontRun = context.runId;
        m_cachedFont = m_font;
        m_cachedFontIndex = context.document->fontIndex(m_font);
    }
    PageItem item;
    item.kind = ItemKind::Text;
    item.rectUm = boxUm;
    item.text = text;
    item.fontIndex = m_cachedFontIndex;
    item.color = m_color;
    item.alignment = int(m_alignment);
    item.grows = m_autoSize;
    // A growing text gets no clip here, because its limits depend on its neighbours on the page.
    if (!m_autoSize && context.measure && !text.isEmpty()) {
        const QRectF extent = context.measure->extentUm(item);
        if (!QRectF(boxUm).contains(extent))
            item.clipUm = boxUm;
    }
    return item;
}

} // namespace phmap::report
