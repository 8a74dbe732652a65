/*
 * Draws a page's items in their stored order, so later ones cover earlier ones. The constructor
 * prepares fonts and metrics once; paint() then scales the painter so that item coordinates serve
 * unchanged as micrometres, and carries the current font, pen and brush from item to item.
 */
#include "platform/report/page_painter.h"

#include "platform/report/document.h"
#include "platform/report/report_font.h"
#include "platform/report/text_placement.h"

#include <QPaintDevice>
#include <QPainter>

namespace phmap::report {

PagePainter::PagePainter(const Document& document) : m_document(document)
{
    for (int i = 0; i < document.fontCount(); ++i) {
        // Both vectors follow the document's font order, so an item's fontIndex addresses either
        // one.
        m_fonts.push_back(micrometreFont(document.font(i)));
        m_metrics.emplace_back(m_fonts.back());
    }
}

qreal PagePainter::scaleFor(const QPaintDevice& device, qreal zoom)
{
    // An inch is 25400 micrometres: at 96 dpi and zoom 1 the scale is about 0.00378, and a 210000
    // micrometre page comes out about 794 pixels wide.
    return device.logicalDpiX() / 25400.0 * zoom;
}

void PagePainter::paint(QPainter& painter, int pageIndex, qreal scale) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    // Every pen or brush change costs the PDF and print engines a new graphics state, and a
    // page repeats the same few; set them only when they differ from the last item's.
    int currentFont = -1;
    QPen currentPen(Qt::NoPen);
    QBrush currentBrush(Qt::NoBrush);
    // The painter may arrive with any pen and brush; setting both here makes the remembered values
    // true before the first comparison.
    painter.setPen(currentPen);
    painter.setBrush(currentBrush);
    auto usePen = [&](const QPen& pen) {
        if (pen != currentPen) {
            currentPen = pen;
            painter.setPen(pen);
        }
    };
    auto useBrush = [&](const QBrush& brush) {
        if (brush != currentBrush) {
            currentBrush = brush;
            painter.setBrush(brush);
        }
    };
    for (const PageItem& item : m_document.page(pageIndex).items) {
        const QRectF r(item.rectUm);
        switch (item.kind) {
        case ItemKind::Rect:
            useBrush(item.filled ? QBrush(QColor::fromRgba(item.fill)) : QBrush(Qt::NoBrush));
            usePen(item.outlined ? QPen(QColor::fromRgba(item.color), item.penWidthUm) : QPen(Qt::NoPen));
            painter.drawRect(r);
            break;
        case ItemKind::Line:
            usePen(QPen(QColor::fromRgba(item.color), item.penWidthUm, Qt::SolidLine, Qt::FlatCap));
            // Adds width and height rather than using QRect's right() and bottom(), which lie one
            // unit short; a height of 0 thus keeps the line level.
            painter.drawLine(r.topLeft(), QPointF(r.left() + item.rectUm.width(), r.top() + item.rectUm.height()));
            break;
        case ItemKind::Image:
            painter.drawImage(r, m_document.image(item.imageIndex));
            break;
        case ItemKind::Text: {
            if (item.text.isEmpty() || item.fontIndex < 0)
                break;
            if (item.fontIndex != currentFont) {
                currentFont = item.fontIndex;
                painter.setFont(m_fonts[std::size_t(currentFont)]);
            }
            // Positioning the baseline ourselves costs far less than laying the text out in a
            // rectangle for every item, which matters for reports of many thousands of cells.
            const QFontMetricsF& fm = m_metrics[std::size_t(currentFont)];
            const Qt::Alignment a(item.alignment);
            // Only right-aligned and centred texts need their width to find the origin; the others
            // skip the measuring.
            const qreal w = (a & (Qt::AlignRight | Qt::AlignHCenter)) ? fm.horizontalAdvance(item.text) : 0;
            const QPointF origin = textOrigin(item, fm, w);
            usePen(QPen(QColor::fromRgba(item.color)));
            // Font and pen are set before this save, so the restore after drawing brings back the
            // very state that currentFont and currentPen describe. Setting them inside would leave
            // the two out of step for the next item.
            if (!item.clipUm.isEmpty()) {
                painter.save();
                painter.setClipRect(QRectF(item.clipUm), Qt::IntersectClip);
            }
            painter.drawText(origin, item.text);
            if (!item.clipUm.isEmpty())
                painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

} // namespace phmap::report
