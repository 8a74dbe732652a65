#pragma once
// A rectangle with a fill and an outline. By default white fill and a thin black outline; both
// colours may be changed by before-print events per band instance.
#include "platform/report/element.h"

namespace phmap::report {

class Shape : public Element {
public:
    explicit Shape(const QRect& geometryUm = {}) : Element(geometryUm) {}

    QColor fillColor() const { return QColor::fromRgba(m_fill); }
    void setFillColor(const QColor& color) { m_fill = color.rgba(); }
    QColor penColor() const { return textColor(); }
    void setPenColor(const QColor& color) { setTextColor(color); }
    bool isFilled() const { return m_filled; }
    void setFilled(bool filled) { m_filled = filled; }
    bool isOutlined() const { return m_outlined; }
    void setOutlined(bool outlined) { m_outlined = outlined; }
    /// Outline width in micrometres; 0 is the thinnest line the device can draw.
    int penWidthUm() const { return m_penWidthUm; }
    void setPenWidthUm(int width) { m_penWidthUm = width; }

    int render(Context&, const QRect& boxUm, std::vector<PageItem>& out) const override
    {
        if (m_filled || m_outlined) {
            PageItem item;
            item.kind = ItemKind::Rect;
            item.rectUm = boxUm;
            item.filled = m_filled;
            item.outlined = m_outlined;
            item.fill = m_fill;
            item.color = textColor().rgba();
            item.penWidthUm = m_penWidthUm;
            out.push_back(item);
        }
        return boxUm.height();
    }

private:
    QRgb m_fill = 0xffffffffu;
    bool m_filled = true;
    bool m_outlined = true;
    int m_penWidthUm = 0;
};

} // namespace phmap::report
