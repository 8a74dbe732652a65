#pragma once
// A child sub-report printed inside its band: its box gives the position and width; its height
// is whatever the child report's rows take, and the band grows to hold it. A sub-report whose
// pipeline has no rows prints nothing at all, title included.
//
// In a band of the main report the sub-report flows over pages (its columns fill down to the
// foot of the page and go on on the next); inside a band of another sub-report it is laid out
// whole. keepTogether moves a block that would break to the next page when it fits there whole.
#include "platform/report/element.h"

#include <memory>

namespace phmap::report {

class ChildReport;

class SubReport : public Element {
public:
    explicit SubReport(const QRect& geometryUm = {});
    ~SubReport() override;

    ChildReport& report() { return *m_report; }
    const ChildReport& report() const { return *m_report; }

    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }

    /// Laid out by the engine; an element on its own prints nothing.
    int render(Context&, const QRect& boxUm, std::vector<PageItem>&) const override { return boxUm.height(); }

private:
    std::unique_ptr<ChildReport> m_report;
    bool m_keepTogether = false;
};

} // namespace phmap::report
