/*
 * Sets the column layout and finds elements by name, searching the bands in print order so that
 * the first match wins.
 */
#include "platform/report/child_report.h"

#include <cassert>

namespace phmap::report {

void ChildReport::setColumns(int count, int widthUm, int firstColumnLeftUm, int gapUm)
{
    assert(count >= 1);
    // Where NDEBUG removes the assert, a count of 0 still becomes 1.
    m_columns = qMax(1, count);
    m_columnWidthUm = widthUm;
    m_firstColumnLeftUm = firstColumnLeftUm;
    m_columnGapUm = gapUm;
}

Element* ChildReport::findElement(const QString& name) const
{
    for (const Band* band : {&m_title, &m_columnHeader, &m_detail, &m_columnFooter, &m_summary})
        if (Element* e = band->findElement(name))
            return e;
    return nullptr;
}

} // namespace phmap::report
