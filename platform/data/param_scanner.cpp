#include "platform/data/param_scanner.h"

namespace phmap::data {

namespace {

// Oracle bind names are identifiers or numbers; '$' and '#' are identifier characters there.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

} // namespace

QList<ParamOccurrence> scanParamOccurrences(const QString& s)
{
    QList<ParamOccurrence> result;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside is an escaped quote, so simply scanning to the next quote
            // and re-entering on the following one keeps us inside the literal.
            const qsizetype end = s.indexOf(c, i + 1);
            i = end < 0 ? n : end + 1;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            const qsizetype end = s.indexOf(u'\n', i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':') {
            if (i + 1 < n && s[i + 1] == u':') {
                i += 2;  // "::" is never a bind, and its second colon must not start one
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && isNameChar(s[j]))
                ++j;
            if (j > i + 1)
                result.append({s.mid(i + 1, j - i - 1), int(i)});
            i = j;
        } else {
            ++i;
        }
    }
    return result;
}

QStringList scanParamNames(const QString& statement)
{
    QStringList names;
    for (const ParamOccurrence& p : scanParamOccurrences(statement)) {
        if (!names.contains(p.name, Qt::CaseInsensitive))
            names.append(p.name);
    }
    return names;
}

} // namespace phmap::data
