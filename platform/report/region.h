#pragma once
// A group of elements that shows or hides together and moves as one: anchored to the foot of its
// band it stays there when the band grows. Its elements are placed relative to the region's
// top-left corner and do not stretch the region.
#include "platform/report/element.h"
#include "platform/report/element_container.h"

namespace phmap::report {

class Region : public Element, public ElementContainer {
public:
    explicit Region(const QRect& geometryUm = {}) : Element(geometryUm) {}

    int render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const override
    {
        for (const auto& child : elements()) {
            if (child->isVisible())
                child->render(context, child->geometryUm().translated(boxUm.topLeft()), out);
        }
        return boxUm.height();
    }
};

} // namespace phmap::report
