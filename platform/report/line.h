#pragma once
// A straight rule along one edge of its box: a horizontal rule at the top or bottom, a vertical
// one at the left or right. A vertical rule that stretches with its band runs the band's height.
#include "platform/report/element.h"

namespace phmap::report {

class Line : public Element {
public:
    enum class Position { Top, Bottom, Left, Right };

    explicit Line(const QRect& geometryUm = {}, Position position = Position::Top)
        : Element(geometryUm), m_position(position) {}

    Position position() const { return m_position; }
    void setPosition(Position position) { m_position = position; }
    /// Width in micrometres (0.75 pt is 265 um); 0 is the thinnest line the device can draw.
    int penWidthUm() const { return m_penWidthUm; }
    void setPenWidthUm(int width) { m_penWidthUm = width; }

    int render(Context&, const QRect& boxUm, std::vector<PageItem>& out) const override
    {
        PageItem item;
        item.kind = ItemKind::Line;
        item.color = textColor().rgba();
        item.penWidthUm = m_penWidthUm;
        const int l = boxUm.left(), t = boxUm.top(), w = boxUm.width(), h = boxUm.height();
        switch (m_position) {
        case Position::Top: item.rectUm = QRect(l, t, w, 0); break;
        case Position::Bottom: item.rectUm = QRect(l, t + h, w, 0); break;
        case Position::Left: item.rectUm = QRect(l, t, 0, h); break;
        case Position::Right: item.rectUm = QRect(l + w, t, 0, h); break;
        }
        out.push_back(item);
        return h;
    }

private:
    Position m_position;
    int m_penWidthUm = 0;
};

} // namespace phmap::report
