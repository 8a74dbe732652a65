/*
 * Turns the host's connection block into an ordered list of name and value pairs that are looked
 * up by name. The bytes are decoded and split as text first; only when that decoding was inexact
 * are they walked again to name the offending lines. Parsing itself raises nothing for them: the
 * names wait in the result until refuseInvalidText() is called, so call it before using any value.
 */
#include "module/parameter_block.h"

#include "platform/base/error.h"
#include "platform/base/locale_text.h"

#include <cstring>

namespace phmap {

ParameterBlock ParameterBlock::fromNulTerminated(const char* block)
{
    if (!block)
        return {};
    const QByteArrayView bytes(block, qsizetype(std::strlen(block)));
    ParameterBlock result = fromText(LocaleText::decode(bytes));
    if (LocaleText::decodeExactly(bytes))
        return result;
    // Which lines hold bytes the code set has no character for. CR and LF are the same byte in
    // every code set a locale uses, so the lines are cut on the bytes as fromText() cuts the text.
    qsizetype start = 0;
    // Runs one past the last byte so that a final line without a line end is checked too.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const QByteArrayView line = bytes.sliced(start, i - start);
        if (!LocaleText::decodeExactly(line)) {
            const qsizetype eq = line.indexOf('=');
            result.m_invalid.append(eq >= 0 ? LocaleText::decode(line.first(eq)) : QStringLiteral("(a line without =)"));
        }
        start = i + 1;
    }
    return result;
}

void ParameterBlock::refuseInvalidText() const
{
    // Names only the first bad entry and leaves out its value, which may be the password.
    if (!m_invalid.isEmpty())
        throw Error(QStringLiteral("the entry %1 of the connection parameter block is not valid text in the locale's code set (%2)")
                        .arg(m_invalid.first(), QString::fromLatin1(LocaleText::codeSet())));
}

ParameterBlock ParameterBlock::fromText(const QString& text)
{
    ParameterBlock result;
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto takeLine = [&](qsizetype end) {
        const QString line = text.mid(start, end - start);
        // Only the first '=' splits: "A=b=c" gives "A" and "b=c". Nothing is trimmed, and lines
        // without '=' are dropped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0)
            result.m_entries.append({line.left(eq), line.mid(eq + 1)});
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            takeLine(i);
            // CR LF counts as one line end: in "A=1\r\nB=2" the next line starts at 5.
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
    // With duplicate names the first entry wins.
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
