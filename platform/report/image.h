/*
 * Turns a picture into one image item whose pixels live in the document's image table and whose
 * rectangle is computed in micrometres.
 */
#pragma once
// A picture scaled to fit its box with its proportions kept, centred both ways. An empty picture
// prints nothing.
#include "platform/report/document.h"
#include "platform/report/element.h"

#include <QImage>

namespace phmap::report {

class Image : public Element {
public:
    explicit Image(const QRect& geometryUm = {}) : Element(geometryUm) {}

    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture) { m_picture = picture; }

    int render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const override
    {
        // The box height is still reported, so elements shifted relative to an empty picture do
        // not move.
        if (m_picture.isNull() || boxUm.isEmpty())
            return boxUm.height();
        // Only the proportions of the pixel size matter, and small pictures are enlarged: 200 by
        // 100 pixels in a 40000 by 40000 box gives 40000 by 20000, placed 10000 below the box top.
        const QSize fitted = m_picture.size().scaled(boxUm.size(), Qt::KeepAspectRatio);
        PageItem item;
        item.kind = ItemKind::Image;
        item.rectUm = QRect(boxUm.left() + (boxUm.width() - fitted.width()) / 2,
                            boxUm.top() + (boxUm.height() - fitted.height()) / 2, fitted.width(),
                            fitted.height());
        item.imageIndex = context.document->imageIndex(m_picture);
        out.push_back(item);
        return boxUm.height();
    }

private:
    QImage m_picture;
};

} // namespace phmap::report
