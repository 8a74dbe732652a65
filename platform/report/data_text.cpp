#include "platform/report/data_text.h"

#include "platform/report/display_format.h"
#include "platform/report/pipeline.h"

namespace phmap::report {

QString DataText::text(const Context& context) const
{
    const Pipeline* source = m_pipeline ? m_pipeline : context.pipeline;
    if (!source)
        return {};
    const QVariant value = source->value(m_field);
    if (m_blankWhenZero && value.isValid() && !value.isNull() && value.canConvert<double>()
        && value.typeId() != QMetaType::QString && value.toDouble() == 0.0)
        return {};
    return DisplayFormat::format(value, m_format);
}

int DataText::render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const
{
    QString t = text(context);
    // A column repeats its value row after row (a lot, a classification, a status): the pages
    // then share one copy of the text instead of holding one per cell, which on a day of a
    // million cells is tens of megabytes.
    if (t == m_lastText)
        t = m_lastText;
    else
        m_lastText = t;
    if (!t.isEmpty())
        out.push_back(textItem(context, boxUm, t));
    return boxUm.height();
}

} // namespace phmap::report
