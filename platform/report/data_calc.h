#pragma once
// The sum of a numeric field over the detail rows of the report (or sub-report) that owns the
// band holding it. The engine starts the sum again at each run of that report and adds each
// detail row after the row's band is laid out, so a calc in a summary band shows the total and
// one in a detail band a running total.
#include "platform/report/element.h"

namespace phmap::report {

class DataCalc : public Element {
public:
    explicit DataCalc(const QString& field = {}, const QRect& geometryUm = {})
        : Element(geometryUm), m_field(field) {}

    QString field() const { return m_field; }
    void setField(const QString& field) { m_field = field; }
    /// Display format of the sum (see DisplayFormat); empty prints the plain number.
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format) { m_format = format; }

    double value() const { return m_sum; }
    void reset() { m_sum = 0; }
    void accumulate(const Pipeline& pipeline);

    int render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const override;

private:
    QString m_field;
    QString m_format;
    double m_sum = 0;
};

} // namespace phmap::report
