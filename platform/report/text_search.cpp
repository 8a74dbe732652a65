/*
 * Searches the text items page by page and turns each hit into a page rectangle, using the
 * advances of the text before it and of the match itself. Hits that the item's clip hides entirely
 * are dropped.
 */
#include "platform/report/text_search.h"

#include "platform/report/document.h"
#include "platform/report/text_measure.h"

#include <QtMath>

namespace phmap::report {

QList<TextMatch> findText(const Document& document, const QString& needle)
{
    QList<TextMatch> matches;
    const QString wanted = needle.trimmed();
    if (wanted.isEmpty())
        return matches;
    TextMeasure measure(document);
    for (int p = 0; p < document.pageCount(); ++p) {
        for (const PageItem& item : document.page(p).items) {
            if (item.kind != ItemKind::Text || item.fontIndex < 0)
                continue;
            qsizetype from = item.text.indexOf(wanted, 0, Qt::CaseInsensitive);
            if (from < 0)
                continue;
            const QRectF shown = measure.shownUm(item);
            const QRectF extent = measure.extentUm(item);
            // Moving on by one character also finds overlapping hits: "aa" occurs in "aaa" at 0
            // and at 1.
            for (; from >= 0; from = item.text.indexOf(wanted, from + 1, Qt::CaseInsensitive)) {
                const qreal left = extent.left() + measure.advanceUm(item.fontIndex, item.text.left(from));
                const qreal width = measure.advanceUm(item.fontIndex, item.text.mid(from, wanted.size()));
                const QRectF box = QRectF(left, extent.top(), width, extent.height()).intersected(shown);
                if (box.width() <= 0)
                    continue; // cut off: not on the page
                // Rounds outwards to whole micrometres; QRect's corners are inclusive, hence the
                // -1. A box from 10.2 to 20.4 becomes 10 to 20, which is 11 wide.
                matches.append({p, QRect(QPoint(qFloor(box.left()), qFloor(box.top())),
                                         QPoint(qCeil(box.right()) - 1, qCeil(box.bottom()) - 1))});
            }
        }
    }
    return matches;
}

} // namespace phmap::report
