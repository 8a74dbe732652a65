/*
 * Creates and destroys the owned ChildReport here, where its type is complete, as unique_ptr
 * needs.
 */
#include "platform/report/sub_report.h"

#include "platform/report/child_report.h"

namespace phmap::report {

SubReport::SubReport(const QRect& geometryUm)
    : Element(geometryUm), m_report(std::make_unique<ChildReport>())
{
}

SubReport::~SubReport() = default;

} // namespace phmap::report
