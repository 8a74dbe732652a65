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
    const QString t = text(context);
    if (!t.isEmpty())
        out.push_back(textItem(context, boxUm, t));
    return boxUm.height();
}

} // namespace phmap::report
