#include "module/parameter_block.h"

#include "platform/base/locale_text.h"

#include <cstring>

namespace phmap {

ParameterBlock ParameterBlock::fromNulTerminated(const char* block)
{
    if (!block)
        return {};
    return fromText(LocaleText::decode(QByteArrayView(block, qsizetype(std::strlen(block)))));
}

ParameterBlock ParameterBlock::fromText(const QString& text)
{
    ParameterBlock result;
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto takeLine = [&](qsizetype end) {
        const QString line = text.mid(start, end - start);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0)
            result.m_entries.append({line.left(eq), line.mid(eq + 1)});
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            takeLine(i);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        takeLine(n);
    return result;
}

QString ParameterBlock::value(const QString& name) const
{
    for (const auto& [entryName, entryValue] : m_entries)
        if (entryName.compare(name, Qt::CaseInsensitive) == 0)
            return entryValue;
    return {};
}

bool ParameterBlock::contains(const QString& name) const
{
    for (const auto& entry : m_entries)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace phmap
