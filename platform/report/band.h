#pragma once
// A band: a horizontal strip of elements printed once per occasion (per page, per group, per
// row). Its design height is in micrometres; it grows to hold stretching elements and
// sub-reports. Owned by its report, group or child report.
//
// beforePrint runs right before each instance of the band is laid out, with the pipelines already
// on the row being printed; it may change elements, hide the band, or close and re-open datasets
// that the band's sub-reports read.
#include "platform/report/element_container.h"

#include <functional>

namespace phmap::report {

class Band : public ElementContainer {
public:
    explicit Band(int heightUm = 0) : m_heightUm(heightUm) {}

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int heightUm() const { return m_heightUm; }
    void setHeightUm(int height) { m_heightUm = height; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    /// Moves the whole band to the next page when it would break but fits on a page whole.
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }

    void setBeforePrint(std::function<void()> handler) { m_beforePrint = std::move(handler); }
    void fireBeforePrint() const
    {
        if (m_beforePrint)
            m_beforePrint();
    }

private:
    QString m_name;
    int m_heightUm;
    bool m_visible = true;
    bool m_keepTogether = false;
    std::function<void()> m_beforePrint;
};

} // namespace phmap::report
