/*
 * Sums one field row by row, skipping nulls, and prints the sum as text.
 */
#include "platform/report/data_calc.h"

#include "platform/report/display_format.h"
#include "platform/report/pipeline.h"

namespace phmap::report {

void DataCalc::accumulate(const Pipeline& pipeline)
{
    const QVariant v = pipeline.value(m_field);
    if (v.isValid() && !v.isNull())
        m_sum += v.toDouble();
}

int DataCalc::render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const
{
    // A whole sum goes on as an integer, so without a format 1e15 prints all its digits instead of
    // an exponent.
    const QVariant sum = m_sum == double(qint64(m_sum)) ? QVariant(qint64(m_sum)) : QVariant(m_sum);
    out.push_back(textItem(context, boxUm, DisplayFormat::format(sum, m_format)));
    return boxUm.height();
}

} // namespace phmap::report
