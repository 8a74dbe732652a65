#include "platform/base/secret_mask.h"

#include <QRegularExpression>

namespace phmap {
namespace {

// The secret is a quoted identifier ("...", "" inside) or a run of characters up to a blank or
// the statement's end; a trailing semicolon is not part of it.
const QRegularExpression& identifiedBy()
{
    static const QRegularExpression re(QStringLiteral(R"((\bIDENTIFIED\s+BY\s+)("(?:[^"]|"")*"?|[^\s;]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

QString maskSecrets(const QString& text)
{
    QString result = text;
    result.replace(identifiedBy(), QStringLiteral("\\1***"));
    return result;
}

QStringList secretsIn(const QString& text)
{
    QStringList secrets;
    auto it = identifiedBy().globalMatch(text);
    while (it.hasNext()) {
        QString word = it.next().captured(2);
        if (word.size() > 1 && word.startsWith(u'"') && word.endsWith(u'"'))
            secrets.append(word.mid(1, word.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")));
        secrets.append(word);
    }
    return secrets;
}

} // namespace phmap
