/*
 * Breaks a text into lines of the box's width and emits them as separate items stacked down from
 * the box's top. render() picks the text, gets its lines from wrap() or from the result kept in
 * m_wrapped, and returns the height taken up. Wrapping and line height both use micrometreFont(),
 * so they share the box's unit.
 */
#include "platform/report/memo.h"

#include "platform/report/pipeline.h"
#include "platform/report/report_font.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>
#include <cmath>

namespace phmap::report {

QStringList Memo::wrap(const QString& text, const QFont& font, int widthUm)
{
    const QFont f = micrometreFont(font);
    QStringList lines;
    QString normalised = text;
    // The pair goes first: replacing lone returns before it would turn one break into two and add
    // an empty line.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    for (const QString& paragraph : normalised.split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines << QString(); // an empty line keeps its height
            continue;
        }
        QTextLayout layout(paragraph, f);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before textStart()
            // and textLength() are read.
            line.setLineWidth(widthUm);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

int Memo::render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const
{
    QString content = m_text;
    if (!m_field.isEmpty()) {
        // The memo's own pipeline wins over the context's; with neither, a set field prints
        // nothing and m_text is not used instead.
        const Pipeline* source = m_pipeline ? m_pipeline : context.pipeline;
        content = source ? source->value(m_field).toString() : QString();
    }
    if (content.isEmpty())
        return boxUm.height();
    // A memo usually prints the same text on every group (a remark under each chamber): its lines
    // are kept until the text, the font or the width changes.
    if (content != m_wrapped.text || boxUm.width() != m_wrapped.widthUm || font() != m_wrapped.font) {
        m_wrapped.text = content;
        m_wrapped.font = font();
        m_wrapped.widthUm = boxUm.width();
        m_wrapped.lines = wrap(content, font(), boxUm.width());
        m_wrapped.lineHeightUm = int(std::ceil(QFontMetricsF(micrometreFont(font())).lineSpacing()));
    }
    const QStringList& lines = m_wrapped.lines;
    const int lineHeight = m_wrapped.lineHeightUm;
    int y = boxUm.top();
    for (const QString& line : lines) {
        // With lines of 4000 in a box of 10000, two fit; the third would end at 12000.
        if (!m_canGrow && y + lineHeight > boxUm.top() + boxUm.height())
            break; // a memo that may not grow shows the lines that fit
        if (!line.isEmpty())
            out.push_back(textItem(context, QRect(boxUm.left(), y, boxUm.width(), lineHeight), line));
        y += lineHeight;
    }
    const int used = y - boxUm.top();
    return m_canGrow ? qMax(boxUm.height(), used) : boxUm.height();
}

} // namespace phmap::report
