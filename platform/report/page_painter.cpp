#include "platform/report/page_painter.h"

#include "platform/report/document.h"
#include "platform/report/report_font.h"

#include <QPaintDevice>
#include <QPainter>

namespace phmap::report {

PagePainter::PagePainter(const Document& document) : m_document(document)
{
    for (int i = 0; i < document.fontCount(); ++i) {
        m_fonts.push_back(micrometreFont(document.font(i)));
        m_metrics.emplace_back(m_fonts.back());
    }
}

qreal PagePainter::scaleFor(const QPaintDevice& device, qreal zoom)
{
    return device.logicalDpiX() / 25400.0 * zoom;
}

void PagePainter::paint(QPainter& painter, int pageIndex, qreal scale) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    int currentFont = -1;
    for (const PageItem& item : m_document.page(pageIndex).items) {
        const QRectF r(item.rectUm);
        switch (item.kind) {
        case ItemKind::Rect:
            painter.setBrush(item.filled ? QBrush(QColor::fromRgba(item.fill)) : QBrush(Qt::NoBrush));
            painter.setPen(item.outlined ? QPen(QColor::fromRgba(item.color), item.penWidthUm) : QPen(Qt::NoPen));
            painter.drawRect(r);
            break;
        case ItemKind::Line:
            painter.setPen(QPen(QColor::fromRgba(item.color), item.penWidthUm, Qt::SolidLine, Qt::FlatCap));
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
            qreal x = r.left();
            if (a & (Qt::AlignRight | Qt::AlignHCenter)) {
                const qreal w = fm.horizontalAdvance(item.text);
                x = (a & Qt::AlignRight) ? r.right() - w : r.left() + (r.width() - w) / 2;
            }
            qreal baseline = r.top() + fm.ascent();
            if (a & Qt::AlignBottom)
                baseline = r.bottom() - fm.descent();
            else if (a & Qt::AlignVCenter)
                baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
            painter.setPen(QColor::fromRgba(item.color));
            painter.drawText(QPointF(x, baseline), item.text);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace phmap::report
