#pragma once
// A fixed caption on one line, cut at its box; with autoSize a right-aligned caption longer than
// its box grows leftwards, a centred one both ways, until it meets another text.
#include "platform/report/element.h"

namespace phmap::report {

class Label : public Element {
public:
    explicit Label(const QString& caption = {}, const QRect& geometryUm = {})
        : Element(geometryUm), m_caption(caption) {}

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    int render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const override
    {
        if (!m_caption.isEmpty())
            out.push_back(textItem(context, boxUm, m_caption));
        return boxUm.height();
    }

private:
    QString m_caption;
};

} // namespace phmap::report
