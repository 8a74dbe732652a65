/*
 * Holds the SQL text as a list of lines and edits it by position, taking the last line that
 * contains each marker as an anchor. A wrap function must run first to lay down the subquery and
 * both markers. After that applySearch rewrites the lines between the markers, applySort rewrites
 * from the second marker to the end, and appendSituationLine adds one closing line. The operator
 * table drives both the list of names and the SQL comparison, while the search value travels back
 * to the caller for binding.
 */
#include "lookup/lookup_statement.h"

#include <QtGlobal>

namespace phmap {

namespace {

enum class LikeShape { None, StartsWith, EndsWith, Contains };

struct OperatorRule {
    const char* name;
    const char* sqlOperator;
    LikeShape like;
};

// The search panel's operators, in list order; callers preselect one by its 1-based position.
constexpr OperatorRule kOperators[] = {
    {"Iniciado", "LIKE", LikeShape::StartsWith},
    {"Finalizado", "LIKE", LikeShape::EndsWith},
    {"Contendo", "LIKE", LikeShape::Contains},
    {"=", "=", LikeShape::None},
    {"<", "<", LikeShape::None},
    {"<=", "<=", LikeShape::None},
    {">", ">", LikeShape::None},
    {">=", ">=", LikeShape::None},
    {"<>", "<>", LikeShape::None},
};

} // namespace

QString LookupStatement::whereMarker() { return QStringLiteral("/* Clausula WHERE */"); }
QString LookupStatement::orderByMarker() { return QStringLiteral("/* Clausula ORDER BY */"); }
QString LookupStatement::searchParameter() { return QStringLiteral("VALOR_PESQUISA"); }

QStringList LookupStatement::operators()
{
    QStringList names;
    for (const OperatorRule& rule : kOperators)
        names.append(QString::fromUtf8(rule.name));
    return names;
}

QString LookupStatement::quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The two indexes close in from both ends, and the second loop stops at `begin`, so a text of
// blanks alone gives an empty string rather than a negative length.
QString LookupStatement::trimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// Works letter by letter on a copy, so "ação" becomes "AçãO".
QString LookupStatement::asciiUpper(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return result;
}

QString LookupStatement::asciiLower(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return result;
}

// The comparison is built from the table and the parameter name alone; wildcards go into the
// value. "Contendo" with "ana" gives "LIKE :VALOR_PESQUISA" and "%ana%". Operator names must match
// exactly, including case.
SearchPredicate LookupStatement::Predicado(const QString& operador, const QString& valor)
{
    const QString parameter = QLatin1Char(':') + searchParameter();
    for (const OperatorRule& rule : kOperators) {
        if (operador != QLatin1String(rule.name))
            continue;
        const QString comparison = QLatin1String(rule.sqlOperator) + QLatin1Char(' ') + parameter;
        switch (rule.like) {
        case LikeShape::StartsWith:
            return {comparison, valor + QLatin1Char('%')};
        case LikeShape::EndsWith:
            return {comparison, QLatin1Char('%') + valor};
        case LikeShape::Contains:
            return {comparison, QLatin1Char('%') + valor + QLatin1Char('%')};
        case LikeShape::None:
            return {comparison, valor};
        }
    }
    // Nothing chosen: the condition is left without an operator so that the database refuses it
    // and the user sees its error, as with any other search it cannot run.
    return {parameter, valor};
}

// The caller's SELECT is one list element even if it spans several lines, so the WHERE marker is
// at index 3, the ORDER BY marker at 4 and a sort clause at 5.
void LookupStatement::wrapForSingleChoice(const QString& sql, const QString& orderField)
{
    m_lines = {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), whereMarker(), orderByMarker()};
    const QString order = trimControl(orderField);
    if (!order.isEmpty())
        m_lines.append(QStringLiteral("ORDER BY ") + quoteIdentifier(order));
}

void LookupStatement::wrapForReport(const QString& sql)
{
    m_lines = {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), whereMarker(), orderByMarker()};
}

// Searches from the end because the caller's SELECT, which comes earlier in the list, may contain
// the same marker text. Returns -1 when no line matches.
int LookupStatement::lastLineContaining(const QString& marker) const
{
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i)
        if (m_lines.at(i).contains(marker))
            return int(i);
    return -1;
}

QString LookupStatement::applySearch(const QString& column, SearchCase mode, const QString& operatorName,
                                     const QString& text)
{
    const int w = lastLineContaining(whereMarker());
    const int o = lastLineContaining(orderByMarker());
    Q_ASSERT_X(w >= 0 && o >= 0, "LookupStatement::applySearch", "the statement was not wrapped");
    if (w < 0 || o < 0)
        return {};
    // Drop the WHERE marker and the previous condition; the ORDER BY marker and the sort stay.
    if (o > w)
        m_lines.remove(w, o - w);

    QString value;
    QString columnExpression;
    switch (mode) {
    case SearchCase::Upper:
        value = asciiUpper(text);
        columnExpression = QStringLiteral("Upper(") + quoteIdentifier(column) + QLatin1Char(')');
        break;
    case SearchCase::Lower:
        value = asciiLower(text);
        columnExpression = QStringLiteral("Lower(") + quoteIdentifier(column) + QLatin1Char(')');
        break;
    case SearchCase::Identical:
        value = text;
        columnExpression = quoteIdentifier(column);
        break;
    }
    m_lines.insert(w, whereMarker());
    // Trimming comes before the wildcards are added, since blanks inside the pattern would count
    // in the match: " ana " with "Iniciado" binds "ana%".
    const SearchPredicate predicate = Predicado(operatorName, trimControl(value));
    m_lines.insert(w + 1, QStringLiteral("WHERE ") + columnExpression + QLatin1Char(' ') + predicate.comparison);
    return predicate.value;
}

// Cuts everything from the marker on, so a line added by appendSituationLine would go too. Without
// a marker nothing is cut and the sort is simply appended.
void LookupStatement::applySort(const QString& column)
{
    const int o = lastLineContaining(orderByMarker());
    if (o >= 0)
        m_lines.remove(o, m_lines.size() - o);
    m_lines.append(orderByMarker());
    m_lines.append(QStringLiteral("ORDER BY ") + quoteIdentifier(column));
}

// Call it after applySearch, because the leading AND continues that WHERE condition; the ORDER BY
// marker between them is only an SQL comment. It must also precede any sort clause, since AND
// cannot follow one.
void LookupStatement::appendSituationLine(const QString& activeFlagColumn, bool activeTicked, bool inactiveTicked)
{
    Q_ASSERT(activeTicked || inactiveTicked);
    if (activeTicked && inactiveTicked)
        m_lines.append(QString());
    else
        m_lines.append(QStringLiteral(" AND ") + activeFlagColumn + (activeTicked ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 ")));
}

} // namespace phmap
