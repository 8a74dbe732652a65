#pragma once
// Where a single-line text item's baseline starts, in micrometres, from its box, its alignment
// and the metrics of its micrometre font. The painter and the PDF writer both place text through
// this, so a PDF shows every text exactly where the screen and the printer do.
#include "platform/report/page_item.h"

#include <QFontMetricsF>
#include <QPointF>

namespace phmap::report {

/// The vertical metrics textOrigin needs, taken once per font: asking QFontMetricsF for them looks
/// the font engine up again on every call, once per text cell of a report.
struct VerticalMetrics {
    qreal ascent = 0;
    qreal descent = 0;
    qreal height = 0;

    VerticalMetrics() = default;
    VerticalMetrics(const QFontMetricsF& fm) : ascent(fm.ascent()), descent(fm.descent()), height(fm.height()) {}
};

/// `width` is the text's advance in the same font (the caller may have it cached).
inline QPointF textOrigin(const PageItem& item, const VerticalMetrics& fm, qreal width)
{
    const QRectF r(item.rectUm);
    const Qt::Alignment a(item.alignment);
    qreal x = r.left();
    if (a & Qt::AlignRight)
        x = r.right() - width;
    else if (a & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    qreal baseline = r.top() + fm.ascent;
    if (a & Qt::AlignBottom)
        baseline = r.bottom() - fm.descent;
    else if (a & Qt::AlignVCenter)
        baseline = r.top() + (r.height() - fm.height) / 2 + fm.ascent;
    return {x, baseline};
}

} // namespace phmap::report
