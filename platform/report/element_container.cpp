/*
 * Fills a container and searches it by name. Each shorthand passes its box and content to add,
 * which takes ownership, and then styles the new element through the returned pointer. findElement
 * walks the same list and descends into nested regions and sub-reports, which is why their full
 * types are needed here.
 */
#include "platform/report/element_container.h"

#include "platform/report/band.h"
#include "platform/report/child_report.h"
#include "platform/report/data_calc.h"
#include "platform/report/data_text.h"
#include "platform/report/image.h"
#include "platform/report/label.h"
#include "platform/report/memo.h"
#include "platform/report/region.h"
#include "platform/report/shape.h"
#include "platform/report/sub_report.h"

namespace phmap::report {

ElementContainer::ElementContainer() = default;
ElementContainer::~ElementContainer() = default;

Label* ElementContainer::addLabel(const QString& caption, const QRect& boxUm, const QFont& font,
                                  Qt::Alignment alignment)
{
    auto* e = add<Label>(caption, boxUm);
    e->setFont(font);
    e->setAlignment(alignment);
    return e;
}

DataText* ElementContainer::addDataText(const QString& field, const QRect& boxUm, const QFont& font,
                                        Qt::Alignment alignment)
{
    auto* e = add<DataText>(field, boxUm);
    e->setFont(font);
    e->setAlignment(alignment);
    return e;
}

Memo* ElementContainer::addMemo(const QString& field, const QRect& boxUm, const QFont& font)
{
    // No alignment is taken, so the memo keeps Element's default of left and top.
    auto* e = add<Memo>(field, boxUm);
    e->setFont(font);
    return e;
}

Shape* ElementContainer::addShape(const QRect& boxUm) { return add<Shape>(boxUm); }

Line* ElementContainer::addLine(const QRect& boxUm, Line::Position position, int penWidthUm)
{
    auto* e = add<Line>(boxUm, position);
    e->setPenWidthUm(penWidthUm);
    return e;
}

Image* ElementContainer::addImage(const QRect& boxUm) { return add<Image>(boxUm); }

SystemVariable* ElementContainer::addSystemVariable(SystemVariable::Kind kind, const QRect& boxUm,
                                                    const QFont& font, Qt::Alignment alignment)
{
    auto* e = add<SystemVariable>(kind, boxUm);
    e->setFont(font);
    e->setAlignment(alignment);
    return e;
}

DataCalc* ElementContainer::addDataCalc(const QString& field, const QRect& boxUm, const QFont& font,
                                        Qt::Alignment alignment)
{
    // LayoutEngine gathers calcs by walking elements() before it lays out the first row, so one
    // added while rows are printing is left out of that pass's sums.
    auto* e = add<DataCalc>(field, boxUm);
    e->setFont(font);
    e->setAlignment(alignment);
    return e;
}

Region* ElementContainer::addRegion(const QRect& boxUm) { return add<Region>(boxUm); }

// A sub-report held directly by a band makes LayoutEngine::printBand choose the flowing layout,
// which can span pages; one nested in a region does not count for that test.
SubReport* ElementContainer::addSubReport(const QRect& boxUm) { return add<SubReport>(boxUm); }

Element* ElementContainer::findElement(const QString& name) const
{
    // The search is depth-first in painting order and the first match wins: if a region holds
    // "total" and a later sibling is also "total", the one in the region is returned. An empty
    // name matches the first unnamed element.
    for (const auto& e : m_elements) {
        if (e->name() == name)
            return e.get();
        if (auto* region = dynamic_cast<Region*>(e.get())) {
            if (Element* found = region->findElement(name))
                return found;
        } else if (auto* sub = dynamic_cast<SubReport*>(e.get())) {
            if (Element* found = sub->report().findElement(name))
                return found;
        }
    }
    return nullptr;
}

} // namespace phmap::report
