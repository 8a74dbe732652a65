#pragma once
// What bands and regions share: an owned, ordered list of elements. The order is the painting
// order (later elements are drawn over earlier ones) and the order of layout, so an element placed
// relative to another must come after it. The add functions create the element, keep it, and
// hand back a pointer that stays valid as long as the container.
#include "platform/report/line.h"
#include "platform/report/report_font.h"
#include "platform/report/system_variable.h"

#include <memory>
#include <utility>
#include <vector>

namespace phmap::report {

class DataCalc;
class DataText;
class Image;
class Label;
class Memo;
class Region;
class Shape;
class SubReport;

class ElementContainer {
public:
    ElementContainer();
    virtual ~ElementContainer();
    ElementContainer(const ElementContainer&) = delete;
    ElementContainer& operator=(const ElementContainer&) = delete;

    template <class T, class... Args>
    T* add(Args&&... args)
    {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = element.get();
        m_elements.push_back(std::move(element));
        return raw;
    }

    // Shorthands for the usual elements; boxes in micrometres relative to this container.
    Label* addLabel(const QString& caption, const QRect& boxUm, const QFont& font = reportFont(8),
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    DataText* addDataText(const QString& field, const QRect& boxUm, const QFont& font = reportFont(8),
                          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    Memo* addMemo(const QString& field, const QRect& boxUm, const QFont& font = reportFont(8));
    /// White fill, thin black outline.
    Shape* addShape(const QRect& boxUm);
    Line* addLine(const QRect& boxUm, Line::Position position = Line::Position::Top, int penWidthUm = 0);
    Image* addImage(const QRect& boxUm);
    SystemVariable* addSystemVariable(SystemVariable::Kind kind, const QRect& boxUm,
                                      const QFont& font = reportFont(8),
                                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    DataCalc* addDataCalc(const QString& field, const QRect& boxUm, const QFont& font = reportFont(8),
                          Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop);
    Region* addRegion(const QRect& boxUm);
    SubReport* addSubReport(const QRect& boxUm);

    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }
    /// The element of that name here or inside a region or sub-report held here; nullptr if none.
    Element* findElement(const QString& name) const;

private:
    std::vector<std::unique_ptr<Element>> m_elements;
};

} // namespace phmap::report
