#include "platform/standin/translator.h"

#include "platform/base/error.h"
#include "platform/standin/decimal.h"
#include "platform/standin/group_as_distinct.h"
#include "platform/standin/nested_aggregates.h"
#include "platform/standin/parser.h"
#include "platform/standin/semantic_check.h"
#include "platform/standin/semi_join.h"
#include "platform/standin/window_joins.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace phmap::standin {

namespace {

using Kind = SqlType::Kind;

// The type of a value chosen among several (COALESCE, CASE, DECODE): their common kind, as wide as
// the widest text among them; a number loses any precision one branch had.
SqlType resultType(const SqlType& common, int textSize)
{
    if (common.kind == Kind::Text)
        return SqlType::text(textSize);
    if (common.kind == Kind::Number)
        return SqlType::number();
    return common;
}

struct RoutineInfo {
    const char* sqlName;
    int arguments;
    bool procedure;
    SqlType result;
};

const QHash<QString, RoutineInfo>& routines()
{
    static const QHash<QString, RoutineInfo> table = {
        {QStringLiteral("ZUNTA.SET_NLS_PARAMETERS"), {"zunta_set_nls_parameters", 0, true, {}}},
        {QStringLiteral("ZUNTA.PKG_ZUNTA.SET_EMPRESA"), {"zunta_set_empresa", 1, true, {}}},
        {QStringLiteral("ZUNTA.PKG_ZUNTA.GET_EMPRESA"), {"zunta_get_empresa", 0, false, SqlType::number()}},
        {QStringLiteral("ZUNTA.PERMISSAO_EMPRESA"), {"zunta_permissao_empresa", 1, false, SqlType::number()}},
        {QStringLiteral("ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH"),
         {"zunta_resultado_classificacao_ph", 2, false, SqlType::text(4000)}},
        {QStringLiteral("ZUNTA.DIFERENCA_DATA_HORA"), {"zunta_diferenca_data_hora", 2, false, SqlType::number()}},
        {QStringLiteral("ZUNTA.HORAS"), {"zunta_horas", 1, false, SqlType::number()}},
    };
    return table;
}

// Past this many levels of recursion the statement fails as too deep. The parser already refuses
// deeper trees; this keeps the translator's stack bounded on its own account.
constexpr int kMaxDepth = 2000;
// Subqueries nested deeper than this in one SQLite text move to the statement's WITH.
constexpr int kMaxTextDepth = 3;
// Rewrites of blocks nested in blocks being rewritten (see translateBlock()).
constexpr int kMaxPassDepth = 2;
// SQLite takes at most 127 arguments in a function call; longer lists are folded.
constexpr int kMaxArguments = 100;
// A CASE or DECODE deep in a later condition is written first under the conditions before it,
// which are repeated twice at every level below; past this many of them, or this much of their
// text, it stays where it is (and a statement that deep fails with 3095), so no statement makes
// the text large (at most about a hundred levels of 8 KiB).
constexpr qsizetype kMaxGuards = 100;
constexpr qsizetype kMaxGuardChars = qsizetype(1) << 12;

class Level {
public:
    explicit Level(int& depth) : m_depth(depth)
    {
        if (++m_depth > kMaxDepth)
            throw DatabaseError(3095, QStringLiteral("expression level is too deep, maximum %1").arg(kMaxDepth));
    }
    ~Level() { --m_depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

private:
    int& m_depth;
};

/// `function(a, b, ...)` for any number of arguments: a list longer than SQLite takes is cut into
/// calls of at most kMaxArguments, nested from the left (`fromLeft`) or from the right; either
/// way the nesting stays shallow.
QString foldedCall(const QString& function, QStringList args, bool fromLeft)
{
    while (args.size() > kMaxArguments) {
        if (fromLeft) {
            const QString head = function + u'(' + args.mid(0, kMaxArguments).join(QStringLiteral(", ")) + u')';
            args = QStringList{head} + args.mid(kMaxArguments);
        } else {
            const QString tail = function + u'(' + args.mid(args.size() - kMaxArguments).join(QStringLiteral(", ")) + u')';
            args = args.mid(0, args.size() - kMaxArguments) + QStringList{tail};
        }
    }
    return function + u'(' + args.join(QStringLiteral(", ")) + u')';
}

/// Terms joined by one operator (AND, OR), flat: SQLite builds a flat chain into a tree as deep as
/// the chain is long and refuses trees deeper than 1000, so a long chain is written as
/// parenthesised groups of at most kMaxArguments terms.
QString chain(QStringList terms, const QString& op)
{
    while (terms.size() > kMaxArguments) {
        QStringList groups;
        for (qsizetype at = 0; at < terms.size(); at += kMaxArguments)
            groups << u'(' + terms.mid(at, kMaxArguments).join(op) + u')';
        terms = groups;
    }
    return terms.join(op);
}

/// The SQLite aggregate that computes one of the server's: SUM and AVG add in decimal.
QString aggregateFunction(const QString& name)
{
    if (name == u"SUM")
        return QStringLiteral("ora_sum");
    if (name == u"AVG")
        return QStringLiteral("ora_avg");
    return name.toLower();
}

/// Marks a block's aggregate argument as being translated, for as long as it lives (none for null).
template <typename Stack>
class AggregatingOf {
public:
    AggregatingOf(Stack& stack, typename Stack::value_type scope) : m_stack(stack), m_pushed(scope != nullptr)
    {
        if (m_pushed)
            m_stack.push_back(scope);
    }
    ~AggregatingOf()
    {
        if (m_pushed)
            m_stack.pop_back();
    }
    AggregatingOf(const AggregatingOf&) = delete;
    AggregatingOf& operator=(const AggregatingOf&) = delete;

private:
    Stack& m_stack;
    bool m_pushed;
};

/// The length of a list of SQL texts, all together.
qsizetype textSize(const QStringList& texts)
{
    qsizetype size = 0;
    for (const QString& t : texts)
        size += t.size();
    return size;
}

/// Conditions that must all hold, each in parentheses (one may be an OR) when there are several.
QString conjunction(const QStringList& conditions)
{
    if (conditions.size() == 1)
        return conditions[0];
    QStringList terms;
    for (const QString& c : conditions)
        terms << u'(' + c + u')';
    return chain(terms, QStringLiteral(" AND "));
}

// SQLite takes a whole number standing alone in GROUP BY or ORDER BY (signed or in parentheses
// too) for a position in the select list; the server takes it for a constant, except a bare
// unsigned number in ORDER BY, which the caller has already written as a position. A constant
// key is written so that SQLite sees an expression.
QString constantKey(const QString& sql)
{
    static const QRegularExpression wholeNumber(QStringLiteral(R"(^[\s(+-]*[0-9]+[\s)]*$)"));
    return wholeNumber.match(sql).hasMatch() ? QStringLiteral("CAST(") + sql + QStringLiteral(" AS INTEGER)") : sql;
}

/// Whether an analytic call stands in the expression outside its subqueries.
bool hasWindowOutsideSubqueries(const Node& node)
{
    if (node.hasOver)
        return true;
    const auto any = [](const NodePtr& n) { return n && hasWindowOutsideSubqueries(*n); };
    return std::any_of(node.args.begin(), node.args.end(), any) || any(node.operand) || any(node.elseExpr);
}

/// Whether any of the conditions holds, each in parentheses.
QString anyOf(const QStringList& conditions)
{
    QStringList terms;
    for (const QString& c : conditions)
        terms << u'(' + c + u')';
    return chain(terms, QStringLiteral(" OR "));
}

/// `sql`, or NULL where one of the conditions holds (without computing `sql` there).
QString nullWhereAny(const QStringList& conditions, const QString& sql)
{
    return QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(anyOf(conditions), sql);
}

/// Whether an expression nests deep enough to be written flat (see Translator::searchedCaseExpr):
/// shallower ones keep the form they were written in.
bool isDeep(const Node& node) { return node.height >= 10; }

/// Whether a node is a condition, which SQLite gives as 1, 0 or NULL.
bool isCondition(const Node& node)
{
    switch (node.kind) {
    case NodeKind::Compare:
    case NodeKind::And:
    case NodeKind::Or:
    case NodeKind::Not:
    case NodeKind::IsNull:
    case NodeKind::Like:
    case NodeKind::InList:
    case NodeKind::InQuery:
    case NodeKind::Between:
    case NodeKind::Exists:
        return true;
    default:
        return false;
    }
}

bool isFirstNonNullCall(const Node& node)
{
    return node.kind == NodeKind::Call && node.names.size() == 1 && !node.hasOver && !node.distinct && !node.starArgument
           && (node.names[0] == u"NVL" || node.names[0] == u"COALESCE");
}

[[noreturn]] void unsupported(const QString& construct)
{
    throw DatabaseError(900, QStringLiteral("invalid SQL statement: %1 is not supported by the embedded server")
                                 .arg(construct));
}

QString quotedName(const QStringList& parts)
{
    QStringList q;
    for (const QString& p : parts)
        q << u'"' + p + u'"';
    return q.join(u'.');
}

int textSizeOf(const SqlType& t)
{
    switch (t.kind) {
    case Kind::Text:
        return t.size;
    case Kind::Number:
        return 40;  // the longest text the server writes for a number
    case Kind::Date:
        return 8;   // DD/MM/RR
    default:
        return 4000;
    }
}

void collectMarked(const Node& node, std::vector<const Node*>& marked, std::vector<const Node*>& plain, bool& inOr)
{
    if (node.kind == NodeKind::Column) {
        (node.outerMarker ? marked : plain).push_back(&node);
        return;
    }
    const bool orLike = node.kind == NodeKind::Or || node.kind == NodeKind::InList;
    std::vector<const Node*> innerMarked;
    auto visit = [&](const Node* child) {
        if (child)
            collectMarked(*child, orLike ? innerMarked : marked, plain, inOr);
    };
    for (const auto& a : node.args)
        visit(a.get());
    visit(node.operand.get());
    visit(node.elseExpr.get());
    for (const auto& p : node.partitionBy)
        visit(p.get());
    for (const auto& o : node.windowOrder)
        visit(o.expr.get());
    if (orLike && !innerMarked.empty()) {
        inOr = true;
        marked.insert(marked.end(), innerMarked.begin(), innerMarked.end());
    }
}

bool hasMarker(const Node& node)
{
    std::vector<const Node*> marked, plain;
    bool inOr = false;
    collectMarked(node, marked, plain, inOr);
    return !marked.empty();
}

QString typeName(Kind kind)
{
    switch (kind) {
    case Kind::Number:
        return QStringLiteral("NUMBER");
    case Kind::Text:
        return QStringLiteral("CHAR");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::Blob:
        return QStringLiteral("BLOB");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("UNKNOWN");
}

bool sameColumns(const QList<ResultColumn>& a, const QList<ResultColumn>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ResultColumn& x, const ResultColumn& y) {
        return x.name == y.name && x.type.kind == y.type.kind && x.type.size == y.type.size
               && x.type.precision == y.type.precision && x.type.scale == y.type.scale;
    });
}

} // namespace

/// ORA-00932 when `e` has a known type other than `expected` (also known).
void Translator::requireSameType(const SqlType& expected, const Expr& e)
{
    if (expected.kind != Kind::Unknown && e.type.kind != Kind::Unknown && e.sql != u"NULL" && e.type.kind != expected.kind)
        throw DatabaseError(932, QStringLiteral("inconsistent datatypes: expected %1 got %2").arg(typeName(expected.kind), typeName(e.type.kind)));
}

Translator::Translator(const Catalog& catalog, const QString& user) : m_catalog(catalog), m_user(user) {}

QString Translator::quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    // SQLite ends a statement's text at a NUL; a result name made from a literal may hold one.
    s.replace(QChar(0), QChar(0xFFFD));
    return u'"' + s + u'"';
}

QString Translator::bind(const QString& name)
{
    int index = m_binds.indexOf(name);
    if (index < 0) {
        m_binds << name;
        index = m_binds.size() - 1;
    }
    return QStringLiteral("?%1").arg(index + 1);
}

void Translator::gate(Translation::GateKind kind, const QString& object)
{
    if (m_gateKind == Translation::GateKind::None) {
        m_gateKind = kind;
        m_gatedObject = object;
    }
}

// Everything a translation builds up for one statement, cleared before it and before its rewrite
// is translated.
void Translator::resetStatementState()
{
    m_binds.clear();
    m_aliasCounter = 0;
    m_withColumns.clear();
    m_depth = 0;
    m_passDepth = 0;
    m_textDepth = 0;
    m_lowestLevel = 0;
    m_hoisted.clear();
    m_gateKind = Translation::GateKind::None;
    m_gatedObject.clear();
    m_guardedCase = nullptr;
    m_caseGuards.clear();
}

Translation Translator::translate(const QString& statement, const QHash<QString, SqlType::Kind>& bindKinds)
{
    m_bindKinds = bindKinds;
    Parser parser(statement);
    const Statement st = parser.parseStatement();
    Translation out;
    resetStatementState();
    switch (st.kind) {
    case Statement::Kind::Select: {
        out.kind = Translation::Kind::Query;
        QueryText q = translateQuery(*st.query, nullptr);
        out.sql << withHoisted(q.sql);
        out.columns = q.columns;
        // The statement as sent has been checked through (names, types, errors); a rewrite of it
        // is taken only when it reads the same binds and describes the same columns.
        if (auto rewritten = SemiJoinRewrite(m_catalog, m_user).rewrite(*st.query)) {
            const QStringList binds = m_binds;
            const Translation::GateKind gateKind = m_gateKind;
            const QString gatedObject = m_gatedObject;
            resetStatementState();
            m_gateKind = gateKind;
            m_gatedObject = gatedObject;
            try {
                QueryText r = translateQuery(*rewritten, nullptr);
                const QString sql = withHoisted(r.sql);
                const bool sameBinds = QSet<QString>(m_binds.begin(), m_binds.end()) == QSet<QString>(binds.begin(), binds.end());
                if (sameBinds && sameColumns(r.columns, q.columns)) {
                    out.sql = QStringList{sql};
                    out.binds = m_binds;
                    out.semiJoinRewrite = true;
                    break;
                }
            } catch (const DatabaseError&) {
                // Left as parsed: the statement as sent is what the server answers for.
            }
            m_hoisted.clear();
            m_binds = binds;
        }
        out.binds = m_binds;
        break;
    }
    case Statement::Kind::Block:
        out.kind = Translation::Kind::Block;
        translateCallBlock(st, out);
        break;
    case Statement::Kind::SetRole:
        out.kind = Translation::Kind::SetRole;
        out.role = st.role;
        out.rolePassword = st.rolePassword;
        out.roleHasPassword = st.roleHasPassword;
        break;
    case Statement::Kind::Insert:
    case Statement::Kind::Update:
    case Statement::Kind::Delete:
        out.kind = Translation::Kind::Dml;
        translateDml(st, out);
        break;
    case Statement::Kind::Commit:
        out.kind = Translation::Kind::Commit;
        break;
    case Statement::Kind::Rollback:
        out.kind = Translation::Kind::Rollback;
        break;
    }
    if (st.kind != Statement::Kind::Select)
        out.binds = m_binds;
    out.gateKind = m_gateKind;
    out.gatedObject = m_gatedObject;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Queries

QString Translator::withHoisted(const QString& sql)
{
    if (m_hoisted.isEmpty())
        return sql;
    const QString with = QStringLiteral("WITH ") + m_hoisted.join(QStringLiteral(", "));
    m_hoisted.clear();
    if (sql.startsWith(QStringLiteral("WITH ")))
        return with + QStringLiteral(", ") + sql.mid(5);
    return with + u' ' + sql;
}

// A subquery of an expression or a FROM clause. Translated in place while the SQLite text is
// shallow; deeper, one that reads no column of the queries around it becomes a WITH of the
// statement and is read from there, so the text SQLite parses starts again at the top.
Translator::QueryText Translator::subquery(const Query& query, const Scope* parent)
{
    const int level = parent ? parent->level + 1 : 0;
    const int outerLowest = m_lowestLevel;
    const int outerTextDepth = m_textDepth;
    const bool deep = m_textDepth >= kMaxTextDepth;
    m_lowestLevel = std::numeric_limits<int>::max();
    m_textDepth = deep ? 0 : m_textDepth + 1;
    QueryText q = translateQuery(query, parent);
    m_textDepth = outerTextDepth;
    const bool correlated = m_lowestLevel < level;
    m_lowestLevel = std::min(outerLowest, m_lowestLevel);
    if (deep && !correlated) {
        const QString name = QStringLiteral("w%1").arg(++m_aliasCounter);
        m_hoisted << quoted(name) + QStringLiteral(" AS (") + q.sql + u')';
        q.sql = QStringLiteral("SELECT * FROM ") + quoted(name);
    }
    return q;
}

// OFFSET and FETCH FIRST as SQLite's LIMIT: a count with a fraction is truncated, and a negative
// or NULL one is no rows (FETCH) or none skipped (OFFSET).
QString Translator::rowLimit(const Query& query, const Scope* parent)
{
    if (!query.offset && !query.fetch)
        return {};
    Scope outer;
    outer.parent = parent;
    outer.level = parent ? parent->level + 1 : 0;
    const auto count = [&](const Node* n, const char* none) {
        return n ? QStringLiteral("ora_row_count(%1)").arg(toNumber(expr(*n, outer)).sql) : QString::fromLatin1(none);
    };
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(count(query.fetch.get(), "-1"), count(query.offset.get(), "0"));
}

// ROWNUM numbers the rows that pass the rest of the block's WHERE, before its ORDER BY, so a
// condition of the form ROWNUM <op> value (ANDed with the others) keeps a count of the first rows:
// it becomes a LIMIT. Under an ORDER BY of the same block SQLite sorts before it limits, so the
// rows kept are the first in that order, which is one of the sets the server may keep.
Translator::QueryText Translator::rownumLimited(const Query& query, const Scope* parent, bool compound)
{
    std::vector<const Node*> conjuncts;
    splitConjuncts(query.where.get(), conjuncts);
    Scope outer;
    outer.parent = parent;
    outer.level = parent ? parent->level + 1 : 0;
    auto copy = clone(query);
    auto kept = std::make_unique<Node>();
    kept->kind = NodeKind::And;
    QStringList limits;
    for (const Node* c : conjuncts) {
        if (!hasRownum(*c)) {
            kept->args.push_back(clone(*c));
            continue;
        }
        const bool left = c->kind == NodeKind::Compare && c->args[0]->kind == NodeKind::Rownum && !hasRownum(*c->args[1]);
        const bool right = c->kind == NodeKind::Compare && c->args[1]->kind == NodeKind::Rownum && !hasRownum(*c->args[0]);
        if ((!left && !right) || c->text == u"<>")
            unsupported(QStringLiteral("ROWNUM in this condition"));
        QString op = c->text;
        if (right)  // value < ROWNUM is ROWNUM > value
            op = op == u"<" ? QStringLiteral(">") : op == u">" ? QStringLiteral("<") : op == u"<=" ? QStringLiteral(">=")
               : op == u">=" ? QStringLiteral("<=") : op;
        limits << u'\'' + op + u'\'' << toNumber(expr(*c->args[left ? 1 : 0], outer)).sql;
    }
    if (kept->args.empty())
        copy->where.reset();
    else if (kept->args.size() == 1)
        copy->where = std::move(kept->args[0]);
    else
        copy->where = std::move(kept);
    QueryText t = translateBlock(*copy, parent, compound);
    const QString limit = QStringLiteral(" LIMIT ora_rownum_limit(%1)").arg(limits.join(QStringLiteral(", ")));
    // A branch of a compound query takes no LIMIT of its own in SQLite.
    t.sql = compound ? QStringLiteral("SELECT * FROM (") + t.sql + limit + u')' : t.sql + limit;
    return t;
}

Translator::QueryText Translator::translateQuery(const Query& query, const Scope* parent)
{
    const Level depth(m_depth);
    if (!query.next) {
        QueryText t = translateBlock(query, parent, false);
        if (const QString limit = rowLimit(query, parent); !limit.isEmpty()) {
            // A block limited by ROWNUM already ends in a LIMIT.
            if (query.where && hasRownum(*query.where))
                t.sql = QStringLiteral("SELECT * FROM (") + t.sql + u')';
            t.sql += limit;
        }
        return t;
    }
    // A compound query: the branches are plain blocks; ORDER BY applies to the whole.
    QueryText first = translateBlock(query, parent, true);
    QString sql = first.sql;
    const Query* q = &query;
    while (q->next) {
        QString op = q->setOperator;
        if (op == u"MINUS")
            op = QStringLiteral("EXCEPT");
        QueryText branch = translateBlock(*q->next, parent, true);
        if (branch.columns.size() != first.columns.size())
            throw DatabaseError(1789, QStringLiteral("query block has incorrect number of result columns"));
        // Corresponding columns are of one type; the server converts none (a NULL goes with any).
        for (qsizetype c = 0; c < first.columns.size(); ++c) {
            SqlType& kept = first.columns[c].type;
            const SqlType& other = branch.columns[c].type;
            if (kept.kind == Kind::Unknown)
                kept = other;
            else if (other.kind != Kind::Unknown && other.kind != kept.kind)
                throw DatabaseError(1790, QStringLiteral("expression must have same datatype as corresponding expression"));
            else if (kept.kind == Kind::Text)
                kept = SqlType::text(std::max(kept.size, other.size));
        }
        sql += u' ' + op + u' ' + branch.sql;
        q = q->next.get();
    }
    if (!query.orderBy.empty()) {
        Scope scope;
        scope.parent = parent;
        scope.level = parent ? parent->level + 1 : 0;
        scope.outputs = &first.columns;
        sql += QStringLiteral(" ORDER BY ") + orderList(query.orderBy, scope, true, true);
    }
    sql += rowLimit(query, parent);
    return {sql, first.columns};
}

Translator::Source Translator::makeSource(const FromItem& item, const Scope* parent)
{
    Source s;
    s.sqlAlias = QStringLiteral("s%1").arg(++m_aliasCounter);
    if (item.subquery) {
        QueryText q = subquery(*item.subquery, parent);
        s.sqlFrom = u'(' + q.sql + u')';
        s.columns = q.columns;
        s.name = item.alias;
        s.aliased = !item.alias.isEmpty();
        if (!item.withName.isEmpty())
            m_withColumns.insert(item.withName, s.columns);
        return s;
    }
    if (item.table.isEmpty()) {
        // A subquery the block around computes once, in its WITH (see window_joins.h).
        const auto columns = m_withColumns.constFind(item.withName);
        Q_ASSERT(columns != m_withColumns.constEnd());
        if (columns == m_withColumns.constEnd())
            throw DatabaseError(600, QStringLiteral("internal error: %1 read before it is computed").arg(quoted(item.withName)));
        s.sqlFrom = quoted(item.withName);
        s.columns = *columns;
        s.name = item.alias;
        s.aliased = !item.alias.isEmpty();
        return s;
    }
    const QStringList& t = item.table;
    if ((t.size() == 1 && t[0] == u"DUAL") || (t.size() == 2 && t[0] == u"SYS" && t[1] == u"DUAL")) {
        s.sqlFrom = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
        s.columns << ResultColumn{QStringLiteral("DUMMY"), SqlType::text(1)};
        s.tableName = QStringLiteral("SYS.DUAL");
        s.name = item.alias.isEmpty() ? QStringLiteral("DUAL") : item.alias;
        s.aliased = !item.alias.isEmpty();
        return s;
    }
    const QString qualified = t.size() == 2 ? t[0] + u'.' + t[1] : m_user + u'.' + t[0];
    const CatalogTable* table = m_catalog.find(qualified);
    if (!table)
        throw DatabaseError(942, QStringLiteral("table or view does not exist"));
    gate(Translation::GateKind::Table, qualified);
    s.tableName = qualified;
    s.sqlFrom = quoted(table->name);
    for (const CatalogColumn& c : table->columns)
        s.columns << ResultColumn{c.name, c.type};
    s.name = item.alias.isEmpty() ? t.last() : item.alias;
    s.aliased = !item.alias.isEmpty();
    return s;
}

// The block is translated as written first, so that its checks and errors are the statement's;
// a pass's rewrite is taken when it describes the same columns with the same binds. Whatever the
// discarded translation added to the statement's binds and WITH is taken back.
Translator::QueryText Translator::rewrittenIfSame(const Query& query, const Query& rewrite, const Scope* parent, bool compound)
{
    const Level passes(m_passDepth);
    const qsizetype binds = m_binds.size(), hoisted = m_hoisted.size();
    const Query* const keptBefore = m_keepAsWritten;
    m_keepAsWritten = &query;
    QueryText written;
    try {
        written = translateBlock(query, parent, compound);
    } catch (...) {
        m_keepAsWritten = keptBefore;
        throw;
    }
    m_keepAsWritten = keptBefore;
    const QStringList writtenBinds = m_binds.mid(binds), writtenHoisted = m_hoisted.mid(hoisted);
    m_binds.resize(binds);
    m_hoisted.resize(hoisted);
    try {
        QueryText rewritten = translateBlock(rewrite, parent, compound);
        const QStringList rewrittenBinds = m_binds.mid(binds);
        if (QSet<QString>(rewrittenBinds.begin(), rewrittenBinds.end()) == QSet<QString>(writtenBinds.begin(), writtenBinds.end())
            && sameColumns(rewritten.columns, written.columns))
            return rewritten;
    } catch (const DatabaseError&) {
        // Left as written: the statement as sent is what the server answers for.
    }
    m_binds.resize(binds);
    m_binds << writtenBinds;
    m_hoisted.resize(hoisted);
    m_hoisted << writtenHoisted;
    return written;
}

Translator::QueryText Translator::translateBlock(const Query& query, const Scope* parent, bool compound)
{
    if (semantics::aggregateNesting(query) == 2) {
        const std::unique_ptr<Query> twoBlocks = nestedAggregatesAsTwoBlocks(query);
        return translateBlock(*twoBlocks, parent, compound);
    }
    semantics::requireNoAggregate(query.where.get());
    semantics::requireNoWindow(query.where.get());
    for (const FromItem& item : query.from) {
        semantics::requireNoAggregate(item.on.get());
        semantics::requireNoWindow(item.on.get());
        if (item.on && hasRownum(*item.on))
            unsupported(QStringLiteral("ROWNUM in a join condition"));
    }
    const auto rownumIn = [](const Node* n) { return n && hasRownum(*n); };
    if (rownumIn(query.having.get()) || std::any_of(query.groupBy.begin(), query.groupBy.end(), [&](const NodePtr& g) { return rownumIn(g.get()); }))
        unsupported(QStringLiteral("ROWNUM in GROUP BY or HAVING"));
    if (rownumIn(query.where.get()))
        return rownumLimited(query, parent, compound);
    // The tree passes, in order; each is taken only when it gives the same columns and binds.
    // A block a pass takes is translated twice and its FROM subqueries with it, so a pass is
    // tried in at most two such translations around each other: subqueries nested in FROM, each
    // of a shape a pass takes, cost no more than a few times their text.
    const bool passes = &query != m_keepAsWritten && m_passDepth < kMaxPassDepth;
    if (!compound && passes)
        if (const std::unique_ptr<Query> distinct = groupAsDistinct(query))
            return rewrittenIfSame(query, *distinct, parent, false);
    const qsizetype bindsBefore = m_binds.size(), hoistedBefore = m_hoisted.size();
    Scope scope;
    scope.parent = parent;
    scope.level = parent ? parent->level + 1 : 0;
    for (const FromItem& item : query.from)
        scope.sources.push_back(makeSource(item, parent));
    if (query.items.size() > 1000)
        throw DatabaseError(1792, QStringLiteral("maximum number of columns in a table or view is 1000"));
    // A window is asked about with the block's sources: whether its ORDER BY keys have one value
    // per partition depends on the tables' keys. A block that reads an enclosing query keeps its
    // windows (the copy would be correlated, computed again for every row outside).
    if (!parent && passes && std::any_of(query.items.begin(), query.items.end(), [](const SelectItem& i) {
            return i.expr && hasWindowOutsideSubqueries(*i.expr);
        })) {
        const std::unique_ptr<Query> joined = windowsAsJoins(query, compound, [&](const Node& window) {
            try {
                const QStringList partition = partitionList(window, scope);
                if ((window.names[0] == u"MAX" || window.names[0] == u"MIN") && partition.contains(expr(*window.args[0], scope).sql))
                    return false;  // the key itself (see aggregateCall())
                return orderedByPartitionOnly(window, scope, partition);
            } catch (const DatabaseError&) {
                return false;  // the block as written fails with the error it meets first
            }
        });
        if (joined) {
            m_binds.resize(bindsBefore);
            m_hoisted.resize(hoistedBefore);
            return rewrittenIfSame(query, *joined, parent, compound);
        }
    }

    QSet<QString> groupColumns;
    const bool grouped = semantics::isGroupedBlock(query);
    if (grouped)
        for (const NodePtr& g : query.groupBy)
            if (g->kind == NodeKind::Column)
                groupColumns.insert(column(*g, scope).sql);
    scope.groupedByKeys = !query.groupBy.empty();
    scope.groupColumns = grouped ? &groupColumns : nullptr;

    // Select list, with stars expanded so every column carries the server's name.
    QList<ResultColumn> outputs;
    QStringList selectSql;
    for (const SelectItem& item : query.items) {
        if (item.star) {
            bool found = item.starQualifier.isEmpty();
            for (size_t si = 0; si < scope.sources.size(); ++si) {
                const Source& s = scope.sources[si];
                if ((!item.starQualifier.isEmpty() && s.name != item.starQualifier) || query.from[si].joinedLast)
                    continue;
                found = true;
                QSet<QString> seen;
                for (const ResultColumn& c : s.columns) {
                    if (seen.contains(c.name))
                        throw DatabaseError(918, QStringLiteral("column ambiguously defined"));
                    seen.insert(c.name);
                    selectSql << quoted(s.sqlAlias) + u'.' + quoted(c.name) + QStringLiteral(" AS ") + quoted(c.name);
                    outputs << c;
                }
            }
            if (!found)
                throw DatabaseError(904, QStringLiteral("\"%1\": invalid identifier").arg(item.starQualifier));
            continue;
        }
        Expr e = expr(*item.expr, scope);
        const QString name = resultColumnName(item);
        selectSql << e.sql + QStringLiteral(" AS ") + quoted(name);
        outputs << ResultColumn{name, e.type};
    }
    scope.groupColumns = nullptr;

    // The grouping rules, with columns named by the SQL they translate to (one text however the
    // statement qualifies them); an enclosing query's column is a constant in this block.
    QStringList outputNames;
    for (const ResultColumn& c : outputs)
        outputNames << c.name;
    semantics::checkGrouping(query, [&](const Node& c) -> QString {
        const Expr e = column(c, scope);
        for (const Source& s : scope.sources)
            if (e.sql.startsWith(quoted(s.sqlAlias) + u'.'))
                return e.sql;
        return {};
    }, outputNames);

    // A subquery another item reads too is computed once, materialized, in a WITH.
    QStringList with;
    for (size_t i = 0; i < query.from.size(); ++i) {
        if (!query.from[i].subquery || query.from[i].withName.isEmpty())
            continue;
        Source& s = scope.sources[i];
        with << quoted(query.from[i].withName) + QStringLiteral(" AS MATERIALIZED ") + s.sqlFrom;
        s.sqlFrom = quoted(query.from[i].withName);
    }
    FromWhere fw = fromAndWhere(query, scope);
    for (size_t i = 0; i < query.from.size(); ++i)
        if (query.from[i].joinedLast)
            fw.from += QStringLiteral(" CROSS JOIN ") + scope.sources[i].sqlFrom + QStringLiteral(" AS ") + quoted(scope.sources[i].sqlAlias);

    QStringList groupSql;
    for (const auto& e : query.groupBy)
        groupSql << constantKey(expr(*e, scope).sql);
    scope.groupColumns = grouped ? &groupColumns : nullptr;

    QString sql = with.isEmpty() ? QString() : QStringLiteral("WITH ") + with.join(QStringLiteral(", ")) + u' ';
    sql += QStringLiteral("SELECT ");
    if (query.distinct)
        sql += QStringLiteral("DISTINCT ");
    sql += selectSql.join(QStringLiteral(", "));
    if (query.having && hasMarker(*query.having))
        throw DatabaseError(1719, QStringLiteral("outer join operator (+) not allowed here"));
    if (query.having && groupSql.empty() && !semantics::selectListAggregates(query)) {
        // A HAVING without GROUP BY makes the block one group, and the grouping check has left
        // only constants in its select list; SQLite refuses HAVING when the select list holds no
        // aggregate, so the group is counted in a subquery the list is then selected from (one
        // row when the HAVING holds, also over no rows, as the server gives).
        QString group = QStringLiteral("SELECT COUNT(*) FROM ") + fw.from;
        if (!fw.where.empty())
            group += QStringLiteral(" WHERE ") + chain(fw.where, QStringLiteral(" AND "));
        group += QStringLiteral(" HAVING ") + expr(*query.having, scope).sql;
        sql += QStringLiteral(" FROM (") + group + u')';
    } else {
        sql += QStringLiteral(" FROM ") + fw.from;
        if (!fw.where.empty())
            sql += QStringLiteral(" WHERE ") + chain(fw.where, QStringLiteral(" AND "));
        if (!groupSql.empty())
            sql += QStringLiteral(" GROUP BY ") + groupSql.join(QStringLiteral(", "));
        if (query.having)
            sql += QStringLiteral(" HAVING ") + expr(*query.having, scope).sql;
    }
    if (!query.orderBy.empty() && !compound) {
        scope.outputs = &outputs;
        sql += QStringLiteral(" ORDER BY ") + orderList(query.orderBy, scope, true, false);
    }
    return {sql, outputs};
}

Translator::FromWhere Translator::fromAndWhere(const Query& query, const Scope& scope)
{
    const Scope* const parent = scope.parent;
    // Items joined last are the caller's to place (see FromItem::joinedLast).
    const int n = int(std::count_if(query.from.begin(), query.from.end(), [](const FromItem& i) { return !i.joinedLast; }));
    const bool ansi = std::any_of(query.from.begin(), query.from.begin() + n, [](const FromItem& i) { return i.join != JoinKind::Comma; });
    // Old-style outer joins become LEFT JOINs.
    std::vector<const Node*> conjuncts;
    splitConjuncts(query.where.get(), conjuncts);
    std::vector<std::vector<const Node*>> onTerms(n);
    std::vector<int> outerOf(n, -2);  // -2 not an inner table, -1 inner with no outer table, else index
    std::vector<const Node*> whereTerms;
    auto sourceIndexOf = [&](const Node* col) -> int {
        // Resolves the column against this block's sources only.
        const QStringList& names = col->names;
        for (int i = 0; i < n; ++i) {
            const Source& s = scope.sources[i];
            bool match = false;
            if (names.size() == 1) {
                match = std::any_of(s.columns.begin(), s.columns.end(), [&](const ResultColumn& c) { return c.name == names[0]; });
            } else if (names.size() == 2) {
                match = s.name == names[0];
            } else if (names.size() == 3) {
                match = !s.aliased && s.tableName == names[0] + u'.' + names[1];
            }
            if (match)
                return i;
        }
        return -1;
    };
    for (const Node* term : conjuncts) {
        std::vector<const Node*> marked, plain;
        bool inOr = false;
        collectMarked(*term, marked, plain, inOr);
        if (marked.empty()) {
            whereTerms.push_back(term);
            continue;
        }
        if (ansi)
            throw DatabaseError(25156, QStringLiteral("old style outer join (+) cannot be used with ANSI joins"));
        if (inOr)
            throw DatabaseError(1719, QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"));
        int inner = -1;
        for (const Node* m : marked) {
            const int index = sourceIndexOf(m);
            if (index < 0)
                throw DatabaseError(1705, QStringLiteral("an outer join cannot be specified on a correlation column"));
            if (inner >= 0 && inner != index)
                throw DatabaseError(1468, QStringLiteral("a predicate may reference only one outer-joined table"));
            inner = index;
        }
        for (const Node* p : plain) {
            const int index = sourceIndexOf(p);
            if (index < 0)
                continue;
            if (index == inner)
                throw DatabaseError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
            if (outerOf[inner] >= 0 && outerOf[inner] != index)
                throw DatabaseError(1417, QStringLiteral("a table may be outer joined to at most one other table"));
            outerOf[inner] = index;
        }
        if (outerOf[inner] == -2)
            outerOf[inner] = -1;
        onTerms[inner].push_back(term);
    }

    QString fromSql;
    auto sourceSql = [&](const Source& s) { return s.sqlFrom + QStringLiteral(" AS ") + quoted(s.sqlAlias); };
    if (ansi) {
        for (int i = 0; i < n; ++i) {
            const FromItem& item = query.from[i];
            if (i == 0) {
                fromSql = sourceSql(scope.sources[i]);
                continue;
            }
            // ON may refer only to the tables joined so far.
            Scope partial;
            partial.parent = parent;
            partial.level = scope.level;
            for (int j = 0; j <= i; ++j)
                partial.sources.push_back(scope.sources[j]);
            switch (item.join) {
            case JoinKind::Comma:
                fromSql += QStringLiteral(", ") + sourceSql(scope.sources[i]);
                break;
            case JoinKind::Cross:
                fromSql += QStringLiteral(" CROSS JOIN ") + sourceSql(scope.sources[i]);
                break;
            case JoinKind::Inner:
                fromSql += QStringLiteral(" JOIN ") + sourceSql(scope.sources[i]) + QStringLiteral(" ON ") + expr(*item.on, partial).sql;
                break;
            case JoinKind::Left:
                fromSql += QStringLiteral(" LEFT JOIN ") + sourceSql(scope.sources[i]) + QStringLiteral(" ON ") + expr(*item.on, partial).sql;
                break;
            }
        }
    } else {
        // Each inner table is LEFT JOINed right after the table it is joined to, and such tables
        // lead the FROM list. SQLite keeps a LEFT JOIN after every table written before it (the
        // plain tables after it it may still move ahead), so this lets it look the inner table up
        // once per row of its own outer table, not once per row of the whole join. An inner table
        // joined to no other table is joined to all of them, at the end.
        std::vector<std::vector<int>> dependents(n);
        for (int i = 0; i < n; ++i)
            if (outerOf[i] >= 0)
                dependents[size_t(outerOf[i])].push_back(i);
        int placedCount = 0;
        // Appends " LEFT JOIN inner ON ..." and, after it, the tables outer-joined to `inner`.
        std::function<void(int, QString&)> leftJoin = [&](int inner, QString& out) {
            QStringList on;
            for (const Node* term : onTerms[size_t(inner)])
                on << expr(*term, scope).sql;
            out += QStringLiteral(" LEFT JOIN ") + sourceSql(scope.sources[size_t(inner)]) + QStringLiteral(" ON ")
                   + on.join(QStringLiteral(" AND "));
            ++placedCount;
            for (int i : dependents[size_t(inner)])
                leftJoin(i, out);
        };
        QStringList leading, plain;
        for (int i = 0; i < n; ++i) {
            if (outerOf[i] != -2)
                continue;
            QString item = sourceSql(scope.sources[size_t(i)]);
            ++placedCount;
            for (int d : dependents[size_t(i)])
                leftJoin(d, item);
            (dependents[size_t(i)].empty() ? plain : leading) << item;
        }
        if (leading.isEmpty() && plain.isEmpty())
            throw DatabaseError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
        fromSql = (leading + plain).join(QStringLiteral(", "));
        for (int i = 0; i < n; ++i)
            if (outerOf[i] == -1)
                leftJoin(i, fromSql);
        // Tables outer-joined to each other in a ring are reached from no plain table.
        if (placedCount < n)
            throw DatabaseError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
    }

    FromWhere out;
    out.from = fromSql;
    for (const Node* term : whereTerms)
        out.where << expr(*term, scope).sql;
    return out;
}

QString Translator::orderList(const std::vector<OrderItem>& items, const Scope& scope, bool useOutputs, bool compound)
{
    QStringList parts;
    for (const OrderItem& item : items) {
        QString term;
        const Node& e = *item.expr;
        if (useOutputs && e.kind == NodeKind::Number) {
            const int position = e.text.toInt();
            if (!scope.outputs || position < 1 || position > scope.outputs->size())
                throw DatabaseError(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            term = QString::number(position);
        } else if (useOutputs && scope.outputs && e.kind == NodeKind::Column && e.names.size() == 1
                   && std::any_of(scope.outputs->begin(), scope.outputs->end(),
                                  [&](const ResultColumn& c) { return c.name == e.names[0]; })) {
            term = quoted(e.names[0]);
        } else if (compound) {
            throw DatabaseError(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
        } else {
            term = constantKey(expr(e, scope).sql);
        }
        term += item.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        // The server sorts NULL as the largest value: last going up, first going down.
        const bool nullsFirst = item.nulls == 0 ? item.descending : item.nulls == 1;
        term += nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        parts << term;
    }
    return parts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------------
// Expressions

Translator::Expr Translator::toNumber(const Expr& e)
{
    if (e.type.kind == Kind::Number || e.type.kind == Kind::Date)
        return e;
    return {QStringLiteral("ora_num(%1)").arg(e.sql), SqlType::number()};
}

Translator::Expr Translator::toText(const Expr& e)
{
    if (e.type.kind == Kind::Text)
        return e;
    if (e.type.kind == Kind::Date)
        return {QStringLiteral("ora_date_text(%1)").arg(e.sql), SqlType::text(8)};
    return {QStringLiteral("ora_text(%1)").arg(e.sql), SqlType::text(textSizeOf(e.type))};
}

Translator::Expr Translator::toDate(const Expr& e)
{
    if (e.type.kind == Kind::Date)
        return e;
    return {QStringLiteral("ora_date(%1)").arg(e.sql), SqlType::date()};
}

Translator::Expr Translator::convertTo(const Expr& e, Kind kind)
{
    if (e.sql == u"NULL")
        return e;
    switch (kind) {
    case Kind::Number:
        return toNumber(e);
    case Kind::Text:
        return e.type.kind == Kind::Unknown ? e : toText(e);
    case Kind::Date:
        return toDate(e);
    default:
        return e;
    }
}

Translator::Expr Translator::compare(const Expr& a, const QString& op, const Expr& b)
{
    if (a.literal && b.literal) {
        // Two text literals compare with blank padding: the shorter is taken as filled with
        // blanks to the other's length ('a ' = 'a'). Both are known here, so is the answer.
        QString x = a.literal->text, y = b.literal->text;
        const qsizetype n = std::max(x.size(), y.size());
        x = x.leftJustified(n, u' ');
        y = y.leftJustified(n, u' ');
        const int c = x.compare(y);
        const bool holds = op == u"=" ? c == 0 : op == u"<>" ? c != 0 : op == u"<" ? c < 0 : op == u">" ? c > 0 : op == u"<=" ? c <= 0 : c >= 0;
        return {holds ? QStringLiteral("1") : QStringLiteral("0"), SqlType::number()};
    }
    Expr l = a, r = b;
    // A date and a number are never compared: the server converts neither.
    if ((l.type.kind == Kind::Date && r.type.kind == Kind::Number) || (l.type.kind == Kind::Number && r.type.kind == Kind::Date))
        throw DatabaseError(932, QStringLiteral("inconsistent datatypes: expected %1 got %2")
                                     .arg(typeName(l.type.kind), typeName(r.type.kind)));
    // The server converts text to the other side's number or date before comparing.
    if (l.type.kind == Kind::Number && (r.type.kind == Kind::Text || r.type.kind == Kind::Unknown))
        r = toNumber(r);
    else if (r.type.kind == Kind::Number && (l.type.kind == Kind::Text || l.type.kind == Kind::Unknown))
        l = toNumber(l);
    else if (l.type.kind == Kind::Date && r.type.kind != Kind::Date)
        r = toDate(r);
    else if (r.type.kind == Kind::Date && l.type.kind != Kind::Date)
        l = toDate(l);
    // SQLite orders every blob after every number: a number that may be kept as one is ordered by
    // its decimal value. Equality needs no help, each number having one form.
    const bool ordering = op == u"<" || op == u">" || op == u"<=" || op == u">=";
    if (ordering && l.type.kind == Kind::Number && r.type.kind == Kind::Number && !(l.narrow && r.narrow))
        return {QStringLiteral("(ora_cmp(%1, %2) %3 0)").arg(l.sql, r.sql, op), SqlType::number()};
    return {QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql), SqlType::number()};
}

Translator::Expr Translator::arithmetic(const Node& node, const Scope& scope)
{
    return closed(arithmeticPiece(node, scope));
}

// Numbers are added, subtracted, multiplied and divided in decimal by ora_arith (see
// decimal_arithmetic.h): a whole tree of + - * / over numbers is one call, its operands the
// call's arguments and its shape a postfix program, so deep parentheses cost SQLite no nesting
// and every step keeps the library's precision. A tree with more operands than a call takes is
// cut into calls by chains: each part of a long chain starts from the chain's identity (0 or 1)
// and a further call joins the parts.
Translator::ArithmeticPiece Translator::arithmeticPiece(const Node& node, const Scope& scope)
{
    const Level depth(m_depth);
    // The operands of one precedence (+ and -, or * and /), however they are parenthesised, make
    // one flat chain read left to right. A group on the right is opened with its operators turned
    // (a - (b - c) is a - b + c), which exact decimal arithmetic makes the same.
    const bool additive = node.text == u"+" || node.text == u"-";
    const auto sameGroup = [&](const Node& n) {
        return n.kind == NodeKind::Binary && (n.text == u"+" || n.text == u"-") == additive;
    };
    std::vector<Term> terms;
    std::vector<Term> pending{{&node, false}};
    while (!pending.empty()) {
        const Term t = pending.back();
        pending.pop_back();
        if (!sameGroup(*t.node)) {
            terms.push_back(t);
            continue;
        }
        const bool inverts = t.node->text == u"-" || t.node->text == u"/";
        pending.push_back({t.node->args[1].get(), t.inverse != inverts});
        pending.push_back({t.node->args[0].get(), t.inverse});
    }
    std::vector<ArithmeticPiece> pieces;
    pieces.reserve(terms.size());
    bool withDates = false;
    for (const Term& t : terms) {
        if (t.node->kind == NodeKind::Binary) {
            pieces.push_back(arithmeticPiece(*t.node, scope));
        } else {
            const Expr e = toNumber(expr(*t.node, scope));
            pieces.push_back({QStringLiteral("x"), {e.sql}, e.type});
        }
        withDates = withDates || pieces.back().type.kind == Kind::Date;
    }
    const auto opOf = [&](const Term& t) {
        return additive ? (t.inverse ? u'-' : u'+') : (t.inverse ? u'/' : u'*');
    };

    if (withDates) {
        // Date arithmetic stays SQLite's own: dates are day numbers with the time as a fraction.
        // The leftmost operand is never subtracted or divided by: it leads the chain.
        Expr a = closed(pieces[0]);
        for (size_t i = 1; i < terms.size(); ++i) {
            const QChar op = opOf(terms[i]);
            const Expr b = closed(pieces[i]);
            const bool aDate = a.type.kind == Kind::Date, bDate = b.type.kind == Kind::Date;
            SqlType type = SqlType::number();
            if (op == u'-' && aDate && !bDate)
                type = SqlType::date();
            else if (op == u'+' && (aDate != bDate))
                type = SqlType::date();
            else if (op == u'+' && aDate && bDate)
                throw DatabaseError(975, QStringLiteral("date + date not allowed"));
            else if ((aDate || bDate) && !(op == u'-' && aDate && bDate))
                throw DatabaseError(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            a = {a.sql + u' ' + op + u' ' + b.sql, type};
        }
        return {QStringLiteral("x"), {u'(' + a.sql + u')'}, a.type};
    }

    // One call takes at most kMaxArguments - 1 operands besides its program.
    constexpr qsizetype maxOperands = kMaxArguments - 1;
    qsizetype total = 0;
    for (ArithmeticPiece& p : pieces) {
        if (p.operands.size() > maxOperands)
            p = {QStringLiteral("x"), {closed(p).sql}, SqlType::number()};
        total += p.operands.size();
    }
    const QChar identity = additive ? u'0' : u'1';
    std::vector<ArithmeticPiece> parts(1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (parts.back().operands.size() + pieces[i].operands.size() > maxOperands)
            parts.push_back({QString(identity), {}, SqlType::number()});
        ArithmeticPiece& part = parts.back();
        part.program += pieces[i].program;
        if (part.program.size() > pieces[i].program.size())
            part.program += opOf(terms[i]);
        part.operands += pieces[i].operands;
    }
    // Parts are joined by further calls, a hundred at a time: the nesting grows by one for each
    // hundredfold.
    while (parts.size() > 1) {
        std::vector<ArithmeticPiece> joined;
        for (size_t at = 0; at < parts.size(); at += size_t(maxOperands)) {
            ArithmeticPiece group{QString(), {}, SqlType::number()};
            for (size_t i = at; i < std::min(parts.size(), at + size_t(maxOperands)); ++i) {
                group.program += group.program.isEmpty() ? QStringLiteral("x") : QStringLiteral("x") + (additive ? u'+' : u'*');
                group.operands << closed(parts[i]).sql;
            }
            joined.push_back(group);
        }
        parts = std::move(joined);
    }
    parts[0].type = SqlType::number();
    return parts[0];
}

Translator::Expr Translator::closed(const ArithmeticPiece& piece)
{
    if (piece.program == u"x")
        return {piece.operands[0], piece.type};
    return {QStringLiteral("ora_arith('%1', %2)").arg(piece.program, piece.operands.join(QStringLiteral(", "))),
            SqlType::number()};
}

// A chain of AND or OR, nested chains of the same operator included, is written flat (chain()).
Translator::Expr Translator::logical(const Node& node, const Scope& scope)
{
    QStringList sqls;
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        if (n->kind != node.kind) {
            sqls << expr(*n, scope).sql;
            continue;
        }
        for (auto it = n->args.rbegin(); it != n->args.rend(); ++it)
            pending.push_back(it->get());
    }
    return {u'(' + chain(sqls, node.kind == NodeKind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')',
            SqlType::number()};
}

// NVL and COALESCE, nested ones taken as one COALESCE of all their operands (the same first
// value that is not NULL, in the type of the first one that is no NULL literal).
Translator::Expr Translator::firstNonNull(const Node& node, const Scope& scope)
{
    std::vector<const Node*> operands;
    std::vector<const Node*> pending{&node};
    bool nested = false;
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        if (!isFirstNonNullCall(*n)) {
            operands.push_back(n);
            continue;
        }
        const int argc = int(n->args.size());
        const bool nvl = n->names[0] == u"NVL";
        if (argc < (nvl ? 2 : 1))
            throw DatabaseError(938, QStringLiteral("not enough arguments for function"));
        if (argc > (nvl ? 2 : 255))
            throw DatabaseError(939, QStringLiteral("too many arguments for function"));
        nested = nested || n != &node;
        for (auto it = n->args.rbegin(); it != n->args.rend(); ++it)
            pending.push_back(it->get());
    }
    if (node.names[0] == u"NVL" && !nested) {
        Expr a = expr(*operands[0], scope), b = expr(*operands[1], scope);
        SqlType type = a.sql == u"NULL" ? b.type : a.type;
        if (type.kind != Kind::Unknown)
            b = convertTo(b, type.kind);
        if (type.kind == Kind::Text)
            type = SqlType::text(std::max(textSizeOf(a.type), textSizeOf(b.type)));
        else if (type.kind == Kind::Number)
            type = SqlType::number();
        return {QStringLiteral("coalesce(%1, %2)").arg(a.sql, b.sql), type};
    }
    QStringList args;
    SqlType type;
    int size = 0;
    for (const Node* operand : operands) {
        Expr e = expr(*operand, scope);
        if (type.kind == Kind::Unknown && e.sql != u"NULL")
            type = e.type;
        else if (type.kind != Kind::Unknown)
            e = convertTo(e, type.kind);
        size = std::max(size, textSizeOf(e.type));
        args << e.sql;
    }
    if (args.size() == 1)
        args << QStringLiteral("NULL");
    type = resultType(type, size);
    return {foldedCall(QStringLiteral("coalesce"), args, false), type};
}

Translator::Expr Translator::expr(const Node& node, const Scope& scope)
{
    const Level depth(m_depth);
    switch (node.kind) {
    case NodeKind::Number:
        return numberLiteral(node.text);
    case NodeKind::String:
        return literalExpr(node, scope);
    case NodeKind::Null:
        return {QStringLiteral("NULL"), SqlType::unknown()};
    case NodeKind::Bind:
        return bindExpr(node, scope);
    case NodeKind::Column:
        return column(node, scope);
    case NodeKind::Call:
        return call(node, scope);
    case NodeKind::Sysdate:
        return {QStringLiteral("ora_sysdate()"), SqlType::date()};
    case NodeKind::User:
        return {QStringLiteral("ora_user()"), SqlType::text(30)};
    case NodeKind::Rownum:
        // Outside the WHERE (see rownumLimited()): the row's number among those the WHERE kept.
        return {QStringLiteral("row_number() OVER ()"), SqlType::number()};
    case NodeKind::Case:
        return caseExpr(node, scope);
    case NodeKind::Unary:
        return unaryExpr(node, scope);
    case NodeKind::Binary:
        return arithmetic(node, scope);
    case NodeKind::Concat:
        return concatExpr(node, scope);
    case NodeKind::Compare: {
        // Left before right, as written: the order of a call's arguments is the compiler's choice,
        // and the first failing operand's error is the statement's.
        const Expr left = expr(*node.args[0], scope);
        return compare(left, node.text, expr(*node.args[1], scope));
    }
    case NodeKind::And:
    case NodeKind::Or:
        return logical(node, scope);
    case NodeKind::Not:
        return notExpr(node, scope);
    case NodeKind::IsNull:
        return isNullExpr(node, scope);
    case NodeKind::Like:
        return likeExpr(node, scope);
    case NodeKind::InList:
        return inListExpr(node, scope);
    case NodeKind::InQuery:
        return inQueryExpr(node, scope);
    case NodeKind::Between:
        return betweenExpr(node, scope);
    case NodeKind::Exists:
        return existsExpr(node, scope);
    case NodeKind::ScalarQuery:
        return scalarQueryExpr(node, scope);
    case NodeKind::Decode:
        break;
    }
    unsupported(QStringLiteral("this expression"));
}

// Each kind of expression is translated in a function of its own: expr() recurses once per
// level of the statement, so its frame stays small.

/// A number as written: SQLite reads it as the same value when it is whole within 64 bits or a
/// double holds it; any other is written as the blob the server's functions keep such numbers in
/// (decimal_arithmetic.h), so that none of its digits is lost.
Translator::Expr Translator::numberLiteral(const QString& text)
{
    const std::optional<Decimal> value = Decimal::parse(text.toStdString());
    if (!value)
        return {text, SqlType::number()};
    if (value->overflows())
        throw DatabaseError(1426, QStringLiteral("numeric overflow"));
    if (value->toInt64() || value->fitsDouble())
        return {text.startsWith(u'-') ? u'(' + text + u')' : text, SqlType::number(), nullptr, true};
    return {QStringLiteral("X'%1'").arg(QString::fromLatin1(QByteArray::fromStdString(value->toBlob()).toHex())), SqlType::number()};
}

Translator::Expr Translator::literalExpr(const Node& node, const Scope& /*scope*/)
{
    if (node.text.isEmpty())
        return {QStringLiteral("NULL"), SqlType::text(0)};  // the empty string is NULL
    if (node.text.contains(QChar(0))) {
        // SQLite would end the statement at the NUL: the literal goes in as its bytes.
        return {QStringLiteral("CAST(X'%1' AS TEXT)").arg(QString::fromLatin1(node.text.toUtf8().toHex())),
                SqlType::text(int(node.text.size()))};
    }
    return {u'\'' + QString(node.text).replace(u'\'', QStringLiteral("''")) + u'\'', SqlType::text(int(node.text.size())), &node};
}

Translator::Expr Translator::bindExpr(const Node& node, const Scope& /*scope*/)
{
    switch (m_bindKinds.value(node.text, Kind::Unknown)) {
    case Kind::Number:
        return {bind(node.text), SqlType::number(), nullptr, true};
    case Kind::Text:
        return {bind(node.text), SqlType::text(4000)};
    case Kind::Date:
        return {bind(node.text), SqlType::date()};
    case Kind::Blob:
        return {bind(node.text), SqlType::blob()};
    case Kind::Unknown:
        break;
    }
    return {bind(node.text), SqlType::unknown()};
}

Translator::Expr Translator::caseExpr(const Node& node, const Scope& scope)
{
    // Guards the CASE around this one set for it (see pulledCondition): taken before anything of
    // this CASE is translated, so no CASE inside it sees them.
    const QStringList guards = takeGuards(node);
    // Every result must be of one type, and a simple CASE compares values of one type: the
    // server converts neither (ORA-00932). NULL and binds of no known type go with the rest.
    QString sql = QStringLiteral("CASE");
    Expr operand;
    if (node.operand) {
        operand = expr(*node.operand, scope);
        sql += u' ' + operand.sql;
    }
    // The first later WHEN condition deep enough to be written first (see pulledCondition), within
    // the bounds of kMaxGuards and kMaxGuardChars.
    qsizetype guardChars = textSize(guards);
    std::optional<size_t> pulled;
    std::vector<QString> whens;
    std::vector<Expr> results;
    for (size_t i = 0; i + 1 < node.args.size(); i += 2) {
        const bool pull = !node.operand && !pulled && (i > 0 || !guards.empty()) && guardChars <= kMaxGuardChars
                          && guards.size() + qsizetype(i / 2) <= kMaxGuards && isPullable(*node.args[i], !guards.empty());
        if (pull)
            pulled = i / 2;
        Expr when = pull ? pulledCondition(*node.args[i], scope, guards + QStringList(whens.begin(), whens.end()))
                         : expr(*node.args[i], scope);
        guardChars += when.sql.size();
        if (node.operand) {
            requireSameType(operand.type, when);
            if (operand.type.kind != Kind::Unknown)
                when = convertTo(when, operand.type.kind);
        }
        whens.push_back(when.sql);
        results.push_back(expr(*node.args[i + 1], scope));
    }
    if (node.elseExpr)
        results.push_back(expr(*node.elseExpr, scope));
    SqlType type;
    int size = 0;
    for (const Expr& r : results) {
        if (type.kind == Kind::Unknown && r.sql != u"NULL")
            type = r.type;
        else if (r.sql != u"NULL")
            requireSameType(type, r);
        size = std::max(size, textSizeOf(r.type));
    }
    const auto converted = [&](size_t i) { return type.kind == Kind::Unknown ? results[i] : convertTo(results[i], type.kind); };
    // A simple CASE with a deep result is written as a searched one (CASE x WHEN w is x = w to
    // SQLite too), so that the result can be written into it; its operand is then repeated, so
    // only a shallow one.
    const bool deepResult = std::any_of(node.args.begin(), node.args.end(), [](const NodePtr& a) { return isDeep(*a); })
                            || (node.elseExpr && isDeep(*node.elseExpr));
    if (node.operand && deepResult && isDeep(*node.operand) && whens.size() == 1 && isDeep(*node.args[1])) {
        // A deep operand is written once: CASE x WHEN w THEN r ELSE e END is CASE WHEN (x = w) IS
        // NOT 1 THEN e ELSE r END (x = w is 1, 0 or NULL), and r, now an ELSE, is written into it
        // with no condition repeated.
        CaseForm form;
        const Expr otherwise = results.size() > 1 ? converted(1) : Expr{QStringLiteral("NULL"), type};
        addArm(form, QStringLiteral("((%1) = (%2)) IS NOT 1").arg(operand.sql, whens[0]), otherwise, false);
        addElse(form, converted(0));
        return searchedCaseExpr(std::move(form), resultType(type, size));
    }
    if (node.operand && deepResult && !isDeep(*node.operand)) {
        for (QString& when : whens)
            when = u'(' + operand.sql + QStringLiteral(") = (") + when + u')';
    } else if (node.operand) {
        for (size_t i = 0; i < results.size(); ++i) {
            const Expr r = converted(i);
            sql += i < whens.size() ? QStringLiteral(" WHEN ") + whens[i] + QStringLiteral(" THEN ") + r.sql : QStringLiteral(" ELSE ") + r.sql;
        }
        return {sql + QStringLiteral(" END"), resultType(type, size)};
    }
    CaseForm form;
    if (pulled) {
        // The pulled condition first, as the operand, NULL wherever a guard or an earlier WHEN
        // holds; then the guards and the WHENs in their order, as written. Its result stays
        // nested: written into this CASE it would repeat the deep condition in later WHENs.
        form.operandFirst = true;
        QString& first = whens[*pulled];
        if (first.startsWith(u'(') && first.endsWith(u')'))
            first = first.mid(1, first.size() - 2);
        addArm(form, first, converted(*pulled), false);
    } else {
        form.operandFirst = !node.operand && guards.empty() && isDeep(*node.args[0]) && isCondition(*node.args[0]);
        // compare() writes a comparison in parentheses, each a level more for SQLite; as an
        // operand or a WHEN condition it needs none.
        if (form.operandFirst && node.args[0]->kind == NodeKind::Compare && whens[0].startsWith(u'(') && whens[0].endsWith(u')'))
            whens[0] = whens[0].mid(1, whens[0].size() - 2);
    }
    // Where a guard holds the CASE around this one takes another WHEN: this one's value is not
    // used, and nothing of it may be computed (it could fail where the server never looks).
    for (const QString& guard : guards)
        addArm(form, guard, Expr{QStringLiteral("NULL"), type}, false);
    for (size_t i = 0; i < results.size(); ++i) {
        if (pulled == i)
            continue;
        if (i < whens.size())
            addArm(form, whens[i], converted(i), isDeep(*node.args[2 * i + 1]));
        else
            addElse(form, converted(i));
    }
    return searchedCaseExpr(std::move(form), resultType(type, size));
}

QStringList Translator::takeGuards(const Node& node)
{
    if (&node != m_guardedCase)
        return {};
    m_guardedCase = nullptr;
    return std::exchange(m_caseGuards, {});
}

/// `node`, a CASE or DECODE (see isGuardable), translated with `guards` as its first arms.
Translator::Expr Translator::guardedExpr(const Node& node, const Scope& scope, const QStringList& guards)
{
    m_guardedCase = &node;
    m_caseGuards = guards;
    Expr e = expr(node, scope);
    Q_ASSERT(!m_guardedCase);  // caseExpr() and decode() take them first
    m_guardedCase = nullptr;
    return e;
}

// A searched CASE deep in a later WHEN condition of another (WHEN a THEN x WHEN (CASE ...) = 1
// THEN y) would cost SQLite's parser three entries a level, and it may be computed only where
// the WHENs before it fail. It is written first, as the operand (one entry a level), with the
// conditions before it as guards of the CASE inside: WHEN g THEN NULL as its first arms, so it
// gives NULL and computes nothing where one holds, and the comparison is then NULL, not 1; the
// CASE around then tests the guards and the earlier WHENs again, in their order, and takes the
// one that holds. Conditions are pure, so testing one twice gives the same answer; the guards
// gather one level's WHENs at each level, so the text grows with the square of the depth.
bool Translator::isPullable(const Node& condition, bool guarded)
{
    // Under guards every level is pulled: the few shallow ones at the bottom would each cost
    // SQLite's parser three entries or more.
    // The comparison gives NULL for a NULL left side; one with a subquery (ANY, ALL) may not.
    return (isDeep(condition) || (guarded && condition.height > 2)) && condition.kind == NodeKind::Compare && condition.args.size() == 2 && !condition.query
           && isGuardable(*condition.args[0]);
}

/// A CASE or DECODE that can take guards as its first arms: a searched CASE, or a DECODE whose
/// subject is shallow (a deep one stands first, see decode()).
bool Translator::isGuardable(const Node& node)
{
    if (node.kind == NodeKind::Case)
        return !node.operand;
    return node.kind == NodeKind::Call && node.names.size() == 1 && node.names[0] == u"DECODE" && !node.hasOver
           && !node.distinct && !node.starArgument && node.args.size() >= 3 && !isDeep(*node.args[0]);
}

/// `e`, or NULL where one of `guards` holds when computing `e` could fail.
QString Translator::guardedValue(const Node& node, const Expr& e, const QStringList& guards)
{
    if (guards.empty() || node.kind == NodeKind::Number || node.kind == NodeKind::Null || node.kind == NodeKind::String
        || node.kind == NodeKind::Column)
        return e.sql;
    return nullWhereAny(guards, e.sql);
}

Translator::Expr Translator::pulledCondition(const Node& condition, const Scope& scope, const QStringList& guards)
{
    Q_ASSERT(isPullable(condition, !guards.empty()));
    const Expr left = guardedExpr(*condition.args[0], scope, guards);
    Expr right = expr(*condition.args[1], scope);
    // The right side is computed even where a guard holds: anything that could fail there is
    // computed only where none does.
    const Kind r = right.type.kind;
    const bool mayFail = !(condition.args[1]->kind == NodeKind::Number || condition.args[1]->kind == NodeKind::Null
                           || ((condition.args[1]->kind == NodeKind::String || condition.args[1]->kind == NodeKind::Column)
                               && (r == left.type.kind || left.type.kind == Kind::Text || left.type.kind == Kind::Unknown)));
    if (mayFail)
        right.sql = nullWhereAny(guards, right.sql);
    return compare(left, condition.text, right);
}

// SQLite's parser keeps a fixed stack of 100 entries, and each construct open around the one being
// read holds a few: a CASE nested in the THEN of another five, in its WHEN condition three, in
// its ELSE four. A searched CASE in the ELSE of another is therefore always written into it (its
// arms after the outer's), and one deep in a THEN is written into it too: WHEN c THEN (CASE WHEN
// d THEN x ELSE y END) is WHEN c AND d THEN x WHEN c THEN y, c tested again for each arm of the
// inner CASE (SQLite tests the terms of an AND left first and stops at the first that fails, as
// the inner CASE was reached only when c held). A deep first condition is written as the
// operand of a simple CASE, which costs one entry. Shallow CASEs keep the form they were written
// in.
Translator::Expr Translator::searchedCaseExpr(CaseForm form, SqlType type)
{
    form.sql = caseSql(form, 0);
    Expr out{form.sql, type};
    out.searchedCase = std::make_shared<const CaseForm>(std::move(form));
    return out;
}

QString Translator::caseSql(const CaseForm& form, size_t firstArm)
{
    QString sql = QStringLiteral("CASE");
    size_t i = firstArm;
    if (form.operandFirst && firstArm == 0 && !form.arms.empty()) {
        // A condition gives 1, 0 or NULL: CASE cond WHEN 1 takes the arm where WHEN cond would.
        sql += u' ' + conjunction(form.arms[0].conditions) + QStringLiteral(" WHEN 1 THEN ") + form.arms[0].result;
        if (form.arms.size() > 1)
            return sql + QStringLiteral(" ELSE ") + caseSql(form, 1) + QStringLiteral(" END");
        i = 1;
    }
    for (; i < form.arms.size(); ++i)
        sql += QStringLiteral(" WHEN ") + conjunction(form.arms[i].conditions) + QStringLiteral(" THEN ")
               + form.arms[i].result;
    if (!form.elseSql.isEmpty())
        sql += QStringLiteral(" ELSE ") + form.elseSql;
    return sql + QStringLiteral(" END");
}

void Translator::addArm(CaseForm& form, const QString& condition, const Expr& result, bool mergeResult)
{
    // The condition is repeated for each arm of the inner CASE, so merging costs text that grows
    // with the square of the depth: past a bound the inner CASE stays nested (and a statement
    // that deep fails with 3095), so no statement makes the translation slow or large.
    constexpr qsizetype kMaxConditionChars = qsizetype(1) << 14;
    const CaseForm* inner = result.searchedCase && result.sql == result.searchedCase->sql ? result.searchedCase.get() : nullptr;
    const qsizetype merged = inner ? inner->conditionChars + qsizetype(inner->arms.size() + 1) * condition.size() : 0;
    if (!mergeResult || !inner || form.conditionChars + merged > kMaxConditionChars) {
        form.arms.push_back(CaseArm{{condition}, result.sql});
        form.conditionChars += condition.size();
        return;
    }
    for (const CaseArm& arm : inner->arms)
        form.arms.push_back(CaseArm{QStringList{condition} + arm.conditions, arm.result});
    form.arms.push_back(CaseArm{{condition}, inner->elseSql.isEmpty() ? QStringLiteral("NULL") : inner->elseSql});
    form.conditionChars += merged;
}

void Translator::addElse(CaseForm& form, const Expr& result)
{
    // CASE WHEN a THEN x ELSE CASE WHEN b THEN y END END is CASE WHEN a THEN x WHEN b THEN y END.
    if (result.searchedCase && result.sql == result.searchedCase->sql) {
        form.arms.insert(form.arms.end(), result.searchedCase->arms.begin(), result.searchedCase->arms.end());
        form.elseSql = result.searchedCase->elseSql;
        form.conditionChars += result.searchedCase->conditionChars;
        return;
    }
    form.elseSql = result.sql;
}

Translator::Expr Translator::unaryExpr(const Node& node, const Scope& scope)
{
    // A run of signs is one sign: nested it would soon exhaust SQLite's parser stack.
    bool negative = false;
    const Node* n = &node;
    for (; n->kind == NodeKind::Unary; n = n->args[0].get())
        negative = negative != (n->text == u"-");
    if (negative && n->kind == NodeKind::Number) {
        return numberLiteral(u'-' + n->text);
    }
    Expr e = toNumber(expr(*n, scope));
    if (!negative)
        return e;
    // SQLite's own minus would read a number kept as a blob as the nearest double.
    if (e.type.kind == Kind::Number && !e.narrow)
        return {QStringLiteral("ora_arith('0x-', %1)").arg(e.sql), SqlType::number()};
    return {QStringLiteral("(-%1)").arg(e.sql), e.type.kind == Kind::Date ? e.type : SqlType::number(), nullptr, e.narrow};
}

Translator::Expr Translator::concatExpr(const Node& node, const Scope& scope)
{
    // Flatten a || b || c into one call: NULL operands vanish, numbers take the session's
    // decimal character, an empty result is NULL.
    std::vector<const Node*> parts;
    std::function<void(const Node&)> flatten = [&](const Node& n) {
        if (n.kind == NodeKind::Concat) {
            flatten(*n.args[0]);
            flatten(*n.args[1]);
        } else {
            parts.push_back(&n);
        }
    };
    flatten(node);
    QStringList sqls;
    int size = 0;
    for (const Node* p : parts) {
        Expr e = expr(*p, scope);
        if (e.type.kind == Kind::Date)
            e = toText(e);
        size += e.sql == u"NULL" ? 0 : textSizeOf(e.type);
        sqls << e.sql;
    }
    return {foldedCall(QStringLiteral("ora_concat"), sqls, true), SqlType::text(size)};
}

Translator::Expr Translator::notExpr(const Node& node, const Scope& scope)
{
    // A condition is true, false or unknown, and NOT NOT leaves each as it was.
    int count = 0;
    const Node* n = &node;
    for (; n->kind == NodeKind::Not; n = n->args[0].get())
        ++count;
    const QString sql = expr(*n, scope).sql;
    return {count % 2 ? QStringLiteral("(NOT %1)").arg(sql) : sql, SqlType::number()};
}

Translator::Expr Translator::isNullExpr(const Node& node, const Scope& scope)
{
    return {QStringLiteral("(%1 IS %2NULL)").arg(expr(*node.args[0], scope).sql, node.negated ? QStringLiteral("NOT ") : QString()),
            SqlType::number()};
}

Translator::Expr Translator::likeExpr(const Node& node, const Scope& scope)
{
    const QStringList args = argumentsAsText(node, scope);
    const QString like = QStringLiteral("ora_like(%1)").arg(args.join(QStringLiteral(", ")));
    return {node.negated ? QStringLiteral("(NOT %1)").arg(like) : like, SqlType::number()};
}

Translator::Expr Translator::inListExpr(const Node& node, const Scope& scope)
{
    Expr left = expr(*node.args[0], scope);
    QStringList items;
    for (size_t i = 1; i < node.args.size(); ++i) {
        Expr e = expr(*node.args[i], scope);
        if (left.type.kind == Kind::Number && e.type.kind != Kind::Number)
            e = toNumber(e);
        else if (left.type.kind == Kind::Date)
            e = toDate(e);
        else if (e.type.kind == Kind::Number && left.type.kind == Kind::Text)
            left = toNumber(left);
        items << e.sql;
    }
    return {QStringLiteral("(%1 %2IN (%3))").arg(left.sql, node.negated ? QStringLiteral("NOT ") : QString(),
                                                items.join(QStringLiteral(", "))),
            SqlType::number()};
}

Translator::Expr Translator::inQueryExpr(const Node& node, const Scope& scope)
{
    Expr left = expr(*node.args[0], scope);
    QueryText q = subquery(*node.query, &scope);
    if (q.columns.size() != 1)
        throw DatabaseError(913, QStringLiteral("too many values"));
    // The same implicit conversion as a comparison: text meets a number or a date as one.
    const Kind column = q.columns[0].type.kind;
    if (column == Kind::Number && left.type.kind != Kind::Number && left.type.kind != Kind::Date)
        left = toNumber(left);
    else if (column == Kind::Date && left.type.kind != Kind::Date)
        left = toDate(left);
    else if ((left.type.kind == Kind::Number || left.type.kind == Kind::Date) && column != left.type.kind) {
        const Expr value{quoted(q.columns[0].name), q.columns[0].type};
        const Expr converted = left.type.kind == Kind::Number ? toNumber(value) : toDate(value);
        q.sql = QStringLiteral("SELECT %1 FROM (%2)").arg(converted.sql, q.sql);
    }
    return {QStringLiteral("(%1 %2IN (%3))").arg(left.sql, node.negated ? QStringLiteral("NOT ") : QString(), q.sql),
            SqlType::number()};
}

Translator::Expr Translator::betweenExpr(const Node& node, const Scope& scope)
{
    Expr a = expr(*node.args[0], scope);
    Expr lo = compare(a, QStringLiteral(">="), expr(*node.args[1], scope));
    Expr hi = compare(a, QStringLiteral("<="), expr(*node.args[2], scope));
    const QString both = QStringLiteral("(%1 AND %2)").arg(lo.sql, hi.sql);
    return {node.negated ? QStringLiteral("(NOT %1)").arg(both) : both, SqlType::number()};
}

Translator::Expr Translator::existsExpr(const Node& node, const Scope& scope)
{
    QueryText q = subquery(*node.query, &scope);
    return {QStringLiteral("EXISTS (%1)").arg(q.sql), SqlType::number()};
}

Translator::Expr Translator::scalarQueryExpr(const Node& node, const Scope& scope)
{
    QueryText q = subquery(*node.query, &scope);
    if (q.columns.size() != 1)
        throw DatabaseError(913, QStringLiteral("too many values"));
    // SQLite takes the first row; the server fails when there is a second (ORA-01427).
    return {QStringLiteral("(SELECT ora_single_row(count(*), max(%1)) FROM (%2 LIMIT 2))")
                .arg(quoted(q.columns[0].name), q.sql),
            q.columns[0].type};
}

Translator::Expr Translator::column(const Node& node, const Scope& scope)
{
    const QStringList& names = node.names;
    for (const Scope* s = &scope; s; s = s->parent) {
        const Source* found = nullptr;
        int foundColumn = -1;
        for (const Source& source : s->sources) {
            bool qualifierMatches = false;
            QString columnName;
            if (names.size() == 1) {
                qualifierMatches = true;
                columnName = names[0];
            } else if (names.size() == 2) {
                qualifierMatches = source.name == names[0];
                columnName = names[1];
            } else if (names.size() == 3) {
                qualifierMatches = !source.aliased && source.tableName == names[0] + u'.' + names[1];
                columnName = names[2];
            }
            if (!qualifierMatches)
                continue;
            for (int i = 0; i < source.columns.size(); ++i) {
                if (source.columns[i].name != columnName)
                    continue;
                // Two columns of that name in one view, or in two tables for a bare name.
                if (found && (found == &source || names.size() == 1))
                    throw DatabaseError(918, QStringLiteral("column ambiguously defined"));
                found = &source;
                foundColumn = i;
            }
        }
        if (found) {
            m_lowestLevel = std::min(m_lowestLevel, s->level);
            const ResultColumn& c = found->columns[foundColumn];
            // A subquery of a grouped block runs once per group: of the block's columns it may
            // read only those the block groups by, except inside the block's own aggregates.
            const QString sql = quoted(found->sqlAlias) + u'.' + quoted(c.name);
            if (s != &scope && s->groupColumns && !s->groupColumns->contains(sql)
                && std::find(m_aggregating.begin(), m_aggregating.end(), s) == m_aggregating.end()) {
                if (!s->groupedByKeys)
                    throw DatabaseError(937, QStringLiteral("not a single-group group function"));
                throw DatabaseError(979, QStringLiteral("not a GROUP BY expression"));
            }
            // A column of at most fifteen digits holds only numbers a double holds.
            const bool narrow = c.type.kind == Kind::Number && c.type.precision > 0 && c.type.precision <= 15;
            return {quoted(found->sqlAlias) + u'.' + quoted(c.name), c.type, nullptr, narrow};
        }
    }
    // Not a column: a package function called without parentheses.
    const QString qualified = names.join(u'.');
    if (routines().contains(qualified))
        return routine(node, scope, qualified);
    throw DatabaseError(904, QStringLiteral("%1: invalid identifier").arg(quotedName(names)));
}

Translator::Expr Translator::routine(const Node& node, const Scope& scope, const QString& qualified)
{
    const RoutineInfo& info = routines()[qualified];
    if (info.procedure)
        throw DatabaseError(6553, QStringLiteral("PLS-221: '%1' is not a procedure or is undefined").arg(node.names.last()));
    gate(Translation::GateKind::Function, qualified);
    if (int(node.args.size()) != info.arguments)
        throw DatabaseError(6553, QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'").arg(node.names.last()));
    QStringList args;
    for (const auto& a : node.args)
        args << expr(*a, scope).sql;
    return {QStringLiteral("%1(%2)").arg(QLatin1String(info.sqlName), args.join(QStringLiteral(", "))), info.result};
}

Translator::Expr Translator::decode(const Node& node, const Scope& scope)
{
    const QStringList guards = takeGuards(node);  // see caseExpr()
    if (node.args.size() < 3)
        throw DatabaseError(938, QStringLiteral("not enough arguments for function"));
    Expr subject = expr(*node.args[0], scope);
    // A deep search after the first, or the first under guards, is written first as a CASE's
    // deep WHEN condition is (see pulledCondition): its CASE or DECODE gives NULL where a guard or
    // an earlier search holds, and the condition is then not 1 by its last term. A deep subject
    // stands first itself, so then none is.
    qsizetype guardChars = textSize(guards);
    std::optional<size_t> pulled;
    QStringList earlier;  // the conditions of the searches before the one being translated
    const auto search = [&](size_t i) {
        const bool pull = !pulled && !isDeep(*node.args[0]) && (i > 1 || !guards.empty()) && (isDeep(*node.args[i]) || !guards.empty())
                          && isGuardable(*node.args[i]) && guardChars <= kMaxGuardChars
                          && guards.size() + earlier.size() <= kMaxGuards;
        if (!pull)
            return expr(*node.args[i], scope);
        pulled = i / 2;
        return guardedExpr(*node.args[i], scope, guards + earlier);
    };
    const Expr firstSearch = search(1);
    // The server compares in the type of the first search value, and NULL matches NULL.
    if (firstSearch.type.kind == Kind::Number && subject.type.kind != Kind::Number)
        subject = toNumber(subject);
    else if (firstSearch.type.kind == Kind::Text && subject.type.kind == Kind::Number)
        subject = toText(subject);
    std::vector<QString> searches;
    std::vector<Expr> results;
    size_t i = 1;
    for (; i + 1 < node.args.size(); i += 2) {
        Expr s = i == 1 ? firstSearch : search(i);
        if (subject.type.kind == Kind::Number && s.type.kind != Kind::Number && s.sql != u"NULL")
            s = toNumber(s);
        else if (subject.type.kind == Kind::Date && s.sql != u"NULL")
            s = toDate(s);
        else if (subject.type.kind == Kind::Text && s.type.kind == Kind::Number)
            s = toText(s);
        if (pulled == i / 2) {
            const QStringList all = guards + earlier;
            searches.push_back(s.sql + QStringLiteral(" IS ") + guardedValue(*node.args[0], subject, all) + QStringLiteral(" AND (")
                               + anyOf(all) + QStringLiteral(") IS NOT 1"));
        } else {
            searches.push_back(subject.sql + QStringLiteral(" IS ") + s.sql);
        }
        earlier << searches.back();
        guardChars += searches.back().size();
        results.push_back(expr(*node.args[i + 1], scope));
    }
    if (i < node.args.size())
        results.push_back(expr(*node.args[i], scope));
    // The result takes the type of the first result (text when that is NULL).
    SqlType type = results[0].sql == u"NULL" ? SqlType::text(0) : results[0].type;
    if (type.kind == Kind::Unknown)
        type = SqlType::text(0);
    int size = 0;
    CaseForm form;
    // IS gives 1 or 0: a deep subject may stand first (see searchedCaseExpr).
    form.operandFirst = pulled || isDeep(*node.args[0]);
    if (pulled) {
        const Expr& r = results[*pulled];
        size = std::max(size, r.sql == u"NULL" ? 0 : textSizeOf(r.type));
        addArm(form, searches[*pulled], convertTo(r, type.kind), false);
    }
    // Where a guard holds the CASE around takes another WHEN (see caseExpr()).
    for (const QString& guard : guards)
        addArm(form, guard, Expr{QStringLiteral("NULL"), type}, false);
    for (size_t r = 0; r < results.size(); ++r) {
        if (pulled == r)
            continue;
        const Expr converted = convertTo(results[r], type.kind);
        size = std::max(size, results[r].sql == u"NULL" ? 0 : textSizeOf(results[r].type));
        if (r < searches.size())
            addArm(form, searches[r], converted, isDeep(*node.args[2 * r + 2]));
        else
            addElse(form, converted);
    }
    return searchedCaseExpr(std::move(form), resultType(type, size));
}

QString Translator::windowClause(const Node& node, const Scope& scope, const QStringList& partition, bool aggregate)
{
    QStringList parts;
    if (!partition.empty())
        parts << QStringLiteral("PARTITION BY ") + partition.join(QStringLiteral(", "));
    // Without a frame clause both servers use the same default: with ORDER BY, from the start of
    // the partition to the last peer of the current row; without it, the whole partition. When
    // every ORDER BY key of an aggregate has one value per partition, all rows of a partition are
    // peers, so the frame is the whole partition either way; leaving the ORDER BY out spares
    // SQLite a sort of every row on its way through the window.
    if (!node.windowOrder.empty() && !(aggregate && !node.frame && orderedByPartitionOnly(node, scope, partition)))
        parts << QStringLiteral("ORDER BY ") + orderList(node.windowOrder, scope, false, false);
    if (node.frame) {
        // A logical offset is added to and subtracted from the key: a number or a date (a day
        // number here), never a text.
        const bool offsets = !node.frame->start.offset.isEmpty() || !node.frame->end.offset.isEmpty();
        if (node.frame->range && offsets) {
            const Kind key = expr(*node.windowOrder[0].expr, scope).type.kind;
            if (key == Kind::Text || key == Kind::Blob)
                throw DatabaseError(902, QStringLiteral("invalid datatype"));
        }
        parts << QStringLiteral("%1 BETWEEN %2 AND %3")
                     .arg(node.frame->range ? QStringLiteral("RANGE") : QStringLiteral("ROWS"),
                          frameBound(node.frame->start, node.frame->range), frameBound(node.frame->end, node.frame->range));
    }
    return QStringLiteral(" OVER (%1)").arg(parts.join(u' '));
}

// SQLite takes a frame offset as a constant of its own: a whole number for ROWS (the server
// drops a fraction of a row count), any number for RANGE, always one an integer or a double
// holds, as a blob would be refused. The semantic check has refused negative offsets.
QString Translator::frameBound(const FrameBound& bound, bool range)
{
    using BoundKind = FrameBound::Kind;
    switch (bound.kind) {
    case BoundKind::UnboundedPreceding:
        return QStringLiteral("UNBOUNDED PRECEDING");
    case BoundKind::UnboundedFollowing:
        return QStringLiteral("UNBOUNDED FOLLOWING");
    case BoundKind::CurrentRow:
        return QStringLiteral("CURRENT ROW");
    case BoundKind::Preceding:
    case BoundKind::Following:
        break;
    }
    const std::optional<Decimal> value = Decimal::parse(bound.offset.toStdString());
    if (!value)
        throw DatabaseError(1722, QStringLiteral("invalid number"));
    if (value->overflows())
        throw DatabaseError(1426, QStringLiteral("numeric overflow"));
    QString offset;
    if (!range) {
        // Past 2^62 rows every frame reaches the partition's end.
        const Decimal whole = value->truncated(0);
        const std::optional<std::int64_t> rows = whole.toInt64();
        offset = QString::number(rows && *rows < (std::int64_t(1) << 62) ? *rows : std::int64_t(1) << 62);
    } else if (value->toInt64() || value->fitsDouble()) {
        offset = QString::fromStdString(value->toString());
    } else {
        offset = QString::number(value->toDouble(), 'g', 17);
    }
    return offset + (bound.kind == BoundKind::Preceding ? QStringLiteral(" PRECEDING") : QStringLiteral(" FOLLOWING"));
}

// Every ORDER BY key has one value within a partition: it is a partition key, or a column of a
// table of the block whose whole primary key is among the partition keys (one key value names one
// row, and a row an outer join left out has NULL in every column).
bool Translator::orderedByPartitionOnly(const Node& node, const Scope& scope, const QStringList& partition)
{
    return std::all_of(node.windowOrder.begin(), node.windowOrder.end(), [&](const OrderItem& o) {
        const QString key = expr(*o.expr, scope).sql;
        if (partition.contains(key))
            return true;
        if (o.expr->kind != NodeKind::Column)
            return false;
        for (const Source& source : scope.sources) {
            const QString prefix = quoted(source.sqlAlias) + u'.';
            if (!key.startsWith(prefix))
                continue;
            const CatalogTable* table = source.tableName.isEmpty() ? nullptr : m_catalog.find(source.tableName);
            return table && !table->primaryKey.isEmpty()
                   && std::all_of(table->primaryKey.begin(), table->primaryKey.end(),
                                  [&](const QString& column) { return partition.contains(prefix + quoted(column)); });
        }
        return false;
    });
}

QStringList Translator::partitionList(const Node& node, const Scope& scope)
{
    QStringList partition;
    for (const auto& e : node.partitionBy)
        partition << expr(*e, scope).sql;
    return partition;
}

// The built-in functions, by name: how many arguments each takes and what translates a call.
// Each translation is its own small function, so a deeply nested call costs little stack. A row
// without one is a plain call of the server's ora_ function of the same name (registered in
// oracle_functions.cpp), its arguments converted as `arguments` says and its result of `result`'s
// type: adding such a function is this row and the SQL function.
struct Translator::FunctionInfo {
    Expr (Translator::*translate)(const Node& node, const Scope& scope);
    int minArguments;
    int maxArguments;
    /// Plain calls: per argument, T text, N number, D date, * as written (a date as its text); the
    /// last letter stands for the arguments after it.
    const char* arguments = "*";
    SqlType result = SqlType::unknown();
};

namespace {

Translator::FunctionInfo plain(int minArguments, int maxArguments, const char* arguments, SqlType result)
{
    return {nullptr, minArguments, maxArguments, arguments, result};
}

} // namespace

const QHash<QString, Translator::FunctionInfo>& Translator::functions()
{
    const SqlType number = SqlType::number(), text = SqlType::text(4000), date = SqlType::date();
    static const QHash<QString, FunctionInfo> table = {
        {QStringLiteral("COUNT"), {&Translator::aggregateCall, 0, 1}},
        {QStringLiteral("SUM"), {&Translator::aggregateCall, 0, 1}},
        {QStringLiteral("MAX"), {&Translator::aggregateCall, 0, 1}},
        {QStringLiteral("MIN"), {&Translator::aggregateCall, 0, 1}},
        {QStringLiteral("AVG"), {&Translator::aggregateCall, 0, 1}},
        {QStringLiteral("LISTAGG"), {&Translator::listaggCall, 2, 255}},
        {QStringLiteral("ROW_NUMBER"), {&Translator::rankingCall, 0, 0}},
        {QStringLiteral("RANK"), {&Translator::rankingCall, 0, 0}},
        {QStringLiteral("DENSE_RANK"), {&Translator::rankingCall, 0, 0}},
        {QStringLiteral("LAG"), {&Translator::analyticCall, 1, 3}},
        {QStringLiteral("LEAD"), {&Translator::analyticCall, 1, 3}},
        {QStringLiteral("FIRST_VALUE"), {&Translator::analyticCall, 1, 1}},
        {QStringLiteral("LAST_VALUE"), {&Translator::analyticCall, 1, 1}},
        {QStringLiteral("NTILE"), {&Translator::analyticCall, 1, 1}},
        {QStringLiteral("DECODE"), {&Translator::decode, 0, 255}},
        {QStringLiteral("NVL"), {&Translator::firstNonNull, 0, 255}},
        {QStringLiteral("COALESCE"), {&Translator::firstNonNull, 0, 255}},
        {QStringLiteral("NVL2"), {&Translator::nvl2Call, 3, 3}},
        {QStringLiteral("TRIM"), {&Translator::trimCall, 1, 2}},
        {QStringLiteral("CAST"), {&Translator::castCall, 1, 1}},
        {QStringLiteral("EXTRACT"), {&Translator::extractCall, 1, 1}},
        {QStringLiteral("LTRIM"), {&Translator::trimCall, 1, 2}},
        {QStringLiteral("RTRIM"), {&Translator::trimCall, 1, 2}},
        {QStringLiteral("REPLACE"), {&Translator::replaceCall, 2, 3}},
        {QStringLiteral("UPPER"), {&Translator::letterCaseCall, 1, 1}},
        {QStringLiteral("LOWER"), {&Translator::letterCaseCall, 1, 1}},
        {QStringLiteral("TO_CHAR"), {&Translator::toCharCall, 1, 3}},
        {QStringLiteral("TO_NUMBER"), {&Translator::toNumberCall, 1, 1}},
        {QStringLiteral("TO_DATE"), {&Translator::toDateCall, 1, 2}},
        {QStringLiteral("SUBSTR"), {&Translator::substrCall, 2, 3}},
        {QStringLiteral("TRUNC"), {&Translator::roundCall, 1, 2}},
        {QStringLiteral("ROUND"), {&Translator::roundCall, 1, 2}},
        {QStringLiteral("LENGTH"), plain(1, 1, "*", number)},
        {QStringLiteral("INSTR"), plain(2, 4, "*", number)},
        {QStringLiteral("LPAD"), plain(2, 3, "*", text)},
        {QStringLiteral("RPAD"), plain(2, 3, "*", text)},
        {QStringLiteral("CONCAT"), plain(2, 2, "*", text)},
        {QStringLiteral("INITCAP"), plain(1, 1, "T", text)},
        {QStringLiteral("TRANSLATE"), plain(3, 3, "T", text)},
        {QStringLiteral("ASCII"), plain(1, 1, "T", number)},
        {QStringLiteral("CHR"), plain(1, 1, "N", SqlType::text(1))},
        {QStringLiteral("REGEXP_LIKE"), plain(2, 3, "T", number)},
        {QStringLiteral("REGEXP_SUBSTR"), plain(2, 6, "TTNNTN", text)},
        {QStringLiteral("REGEXP_REPLACE"), plain(2, 6, "TTTNNT", text)},
        {QStringLiteral("REGEXP_INSTR"), plain(2, 7, "TTNNNTN", number)},
        {QStringLiteral("REGEXP_COUNT"), plain(2, 4, "TTNT", number)},
        {QStringLiteral("ABS"), plain(1, 1, "N", number)},
        {QStringLiteral("FLOOR"), plain(1, 1, "N", number)},
        {QStringLiteral("CEIL"), plain(1, 1, "N", number)},
        {QStringLiteral("SIGN"), plain(1, 1, "N", number)},
        {QStringLiteral("MOD"), plain(2, 2, "N", number)},
        {QStringLiteral("POWER"), plain(2, 2, "N", number)},
        {QStringLiteral("SQRT"), plain(1, 1, "N", number)},
        {QStringLiteral("EXP"), plain(1, 1, "N", number)},
        {QStringLiteral("LN"), plain(1, 1, "N", number)},
        {QStringLiteral("LOG"), plain(2, 2, "N", number)},
        {QStringLiteral("ADD_MONTHS"), plain(2, 2, "DN", date)},
        {QStringLiteral("LAST_DAY"), plain(1, 1, "D", date)},
        {QStringLiteral("MONTHS_BETWEEN"), plain(2, 2, "D", number)},
        {QStringLiteral("NEXT_DAY"), plain(2, 2, "DT", date)},
    };
    return table;
}

Translator::Expr Translator::call(const Node& node, const Scope& scope)
{
    if (node.names.size() > 1) {
        const QString qualified = node.names.join(u'.');
        if (routines().contains(qualified))
            return routine(node, scope, qualified);
        throw DatabaseError(904, QStringLiteral("%1: invalid identifier").arg(quotedName(node.names)));
    }
    const QString& name = node.names[0];
    const auto found = functions().constFind(name);
    if (found == functions().constEnd())
        throw DatabaseError(904, QStringLiteral("%1: invalid identifier").arg(quotedName(node.names)));
    semantics::checkAnalyticCall(node);
    if (node.hasOver && (hasRownum(node) || std::any_of(node.windowOrder.begin(), node.windowOrder.end(), [](const OrderItem& o) { return hasRownum(*o.expr); })))
        unsupported(QStringLiteral("ROWNUM in an analytic function"));
    if (node.hasOver && found->translate != &Translator::aggregateCall && found->translate != &Translator::rankingCall
        && found->translate != &Translator::analyticCall && found->translate != &Translator::listaggCall)
        unsupported(QStringLiteral("%1 as an analytic function").arg(name));
    const int argc = int(node.args.size());
    if (argc < found->minArguments)
        throw DatabaseError(938, QStringLiteral("not enough arguments for function"));
    if (argc > found->maxArguments)
        throw DatabaseError(939, QStringLiteral("too many arguments for function"));
    if (!found->translate)
        return plainCall(node, scope, *found);
    return (this->*found->translate)(node, scope);
}

/// The SQL of a call's arguments, dates passed as their text.
QStringList Translator::argumentsAsText(const Node& node, const Scope& scope)
{
    QStringList args;
    for (const auto& a : node.args) {
        Expr e = expr(*a, scope);
        if (e.type.kind == Kind::Date)
            e = toText(e);
        args << e.sql;
    }
    return args;
}

/// name(arguments) for the ora_ function of the same name, each argument converted as the table
/// row says (see FunctionInfo::arguments).
Translator::Expr Translator::plainCall(const Node& node, const Scope& scope, const FunctionInfo& info)
{
    const qsizetype kinds = qstrlen(info.arguments);
    QStringList args;
    for (size_t i = 0; i < node.args.size(); ++i) {
        const Expr e = expr(*node.args[i], scope);
        switch (info.arguments[std::min<qsizetype>(qsizetype(i), kinds - 1)]) {
        case 'T':
            args << toText(e).sql;
            break;
        case 'N':
            args << toNumber(e).sql;
            break;
        case 'D':
            args << toDate(e).sql;
            break;
        default:
            args << (e.type.kind == Kind::Date ? toText(e).sql : e.sql);
            break;
        }
    }
    return {QStringLiteral("ora_%1(%2)").arg(node.names[0].toLower(), args.join(QStringLiteral(", "))), info.result};
}

/// The analytic functions SQLite has under the same names: a value of another row of the window
/// (LAG, LEAD, FIRST_VALUE, LAST_VALUE) in the type of that value, or the row's bucket (NTILE).
Translator::Expr Translator::analyticCall(const Node& node, const Scope& scope)
{
    if (!node.hasOver)
        throw DatabaseError(30484, QStringLiteral("missing window specification for this function"));
    const QString name = node.names[0];
    QStringList args;
    SqlType type = SqlType::number();
    for (size_t i = 0; i < node.args.size(); ++i) {
        Expr e = expr(*node.args[i], scope);
        if (i == 0 && name != u"NTILE")
            type = e.type.kind == Kind::Number ? SqlType::number() : e.type;
        else if (i == 1 || name == u"NTILE")
            e = toNumber(e);
        else if (type.kind != Kind::Unknown)  // LAG and LEAD's default, in the value's type
            e = convertTo(e, type.kind);
        args << e.sql;
    }
    const QString window = windowClause(node, scope, partitionList(node, scope), false);
    if (name == u"NTILE" && args.size() == 1) {
        // The server takes the whole part of the bucket count and refuses one below 1; a null
        // count gives null buckets. SQLite refuses both with a message of its own, so the count
        // reaches it checked, and a null never reaches it.
        const QString buckets = QStringLiteral("ora_ntile_buckets(") + args[0] + u')';
        return {QStringLiteral("CASE WHEN ") + buckets + QStringLiteral(" IS NULL THEN NULL ELSE ntile(coalesce(") + buckets
                    + QStringLiteral(", 1))") + window + QStringLiteral(" END"),
                type};
    }
    return {name.toLower() + u'(' + args.join(QStringLiteral(", ")) + u')' + window, type};
}

Translator::Expr Translator::aggregateCall(const Node& node, const Scope& scope)
{
    const QString& name = node.names[0];
    QString inner;
    SqlType type = SqlType::number();
    if (node.starArgument) {
        if (name != u"COUNT")
            throw DatabaseError(936, QStringLiteral("missing expression"));
        inner = QStringLiteral("*");
    } else {
        if (node.args.empty())
            throw DatabaseError(938, QStringLiteral("not enough arguments for function"));
        if (!node.hasOver)
            semantics::requireNoWindow(node.args[0].get());
        if (hasRownum(*node.args[0]))
            unsupported(QStringLiteral("ROWNUM in an aggregate"));
        const AggregatingOf<decltype(m_aggregating)> aggregating(m_aggregating, node.hasOver ? nullptr : &scope);
        Expr e = expr(*node.args[0], scope);
        if (name == u"SUM" || name == u"AVG")
            e = toNumber(e);
        if (name == u"MAX" || name == u"MIN")
            type = e.type.kind == Kind::Number ? SqlType::number() : e.type;
        inner = (node.distinct ? QStringLiteral("DISTINCT ") : QString()) + e.sql;
    }
    QString sql = QStringLiteral("%1(%2)").arg(aggregateFunction(name), inner);
    if (node.hasOver && node.distinct)
        unsupported(QStringLiteral("DISTINCT in an analytic function"));
    if (node.hasOver) {
        const QStringList partition = partitionList(node, scope);
        // The frame always holds the current row, and a partition key has one value in its
        // partition: its MAX and MIN are the key itself, with no window to compute.
        // A frame need not hold the current row, nor the whole partition.
        if (!node.frame && (name == u"MAX" || name == u"MIN") && partition.contains(inner))
            return {inner, type};
        sql += windowClause(node, scope, partition, true);
    }
    return {sql, type};
}

// LISTAGG, grouped or over a partition: the measure and the delimiter as text, the WITHIN GROUP
// keys as they are (see list_aggregate.h). Its window is a partition alone (the semantic check
// refuses an ORDER BY or a frame there).
Translator::Expr Translator::listaggCall(const Node& node, const Scope& scope)
{
    if (!node.hasOver)
        for (const NodePtr& a : node.args)
            semantics::requireNoWindow(a.get());
    if (hasRownum(node))
        unsupported(QStringLiteral("ROWNUM in an aggregate"));
    const AggregatingOf<decltype(m_aggregating)> aggregating(m_aggregating, node.hasOver ? nullptr : &scope);
    QStringList args{toText(expr(*node.args[0], scope)).sql, toText(expr(*node.args[1], scope)).sql, u'\'' + node.text + u'\''};
    for (size_t i = 2; i < node.args.size(); ++i)
        args << expr(*node.args[i], scope).sql;
    QString sql = QStringLiteral("ora_listagg(%1)").arg(args.join(QStringLiteral(", ")));
    if (node.hasOver)
        sql += windowClause(node, scope, partitionList(node, scope), false);
    return {sql, SqlType::text(4000)};
}

Translator::Expr Translator::rankingCall(const Node& node, const Scope& scope)
{
    if (!node.hasOver)
        throw DatabaseError(30484, QStringLiteral("missing window specification for this function"));
    return {node.names[0].toLower() + QStringLiteral("()") + windowClause(node, scope, partitionList(node, scope), false),
            SqlType::number()};
}

Translator::Expr Translator::nvl2Call(const Node& node, const Scope& scope)
{
    const Expr a = expr(*node.args[0], scope), b = expr(*node.args[1], scope);
    Expr c = expr(*node.args[2], scope);
    const SqlType type = b.type.kind == Kind::Number ? SqlType::number() : b.type;
    if (b.type.kind != Kind::Unknown)
        c = convertTo(c, b.type.kind);
    return {QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a.sql, b.sql, c.sql), type};
}

Translator::Expr Translator::trimCall(const Node& node, const Scope& scope)
{
    const Expr e = toText(expr(*node.args[0], scope));
    if (node.names[0] == u"TRIM") {
        // TRIM(text), or TRIM(LEADING|TRAILING|BOTH [character] FROM text), the side in `text`.
        if (node.text.isEmpty()) {
            if (node.args.size() != 1)
                throw DatabaseError(907, QStringLiteral("missing right parenthesis"));
            return {QStringLiteral("ora_trim(%1)").arg(e.sql), SqlType::text(e.type.size)};
        }
        const QString character = node.args.size() == 2 ? toText(expr(*node.args[1], scope)).sql : QStringLiteral("' '");
        const int side = node.text == u"LEADING" ? 1 : node.text == u"TRAILING" ? 2 : 3;
        return {QStringLiteral("ora_trim(%1, %2, %3)").arg(e.sql, character, QString::number(side)), SqlType::text(e.type.size)};
    }
    QString sql = QStringLiteral("ora_%1(%2").arg(node.names[0].toLower(), e.sql);
    if (node.args.size() == 2)
        sql += QStringLiteral(", ") + toText(expr(*node.args[1], scope)).sql;
    return {sql + u')', SqlType::text(e.type.size)};
}

Translator::Expr Translator::castCall(const Node& node, const Scope& scope)
{
    // The type is read as a column declares it; CHAR's blank padding and the types the server has
    // beyond NUMBER, VARCHAR2 and DATE are not offered.
    static const QRegularExpression declaration(QStringLiteral(R"(^(NUMBER|INTEGER|INT|VARCHAR2|VARCHAR|DATE)(\(.*\))?$)"));
    const QRegularExpressionMatch m = declaration.match(node.text);
    if (!m.hasMatch()) {
        if (node.text.startsWith(QStringLiteral("CHAR")) || node.text.startsWith(QStringLiteral("NCHAR"))
            || node.text.startsWith(QStringLiteral("TIMESTAMP")) || node.text.startsWith(QStringLiteral("CLOB"))
            || node.text.startsWith(QStringLiteral("FLOAT")) || node.text.startsWith(QStringLiteral("BINARY_")))
            unsupported(QStringLiteral("CAST AS %1").arg(node.text));
        throw DatabaseError(902, QStringLiteral("invalid datatype"));
    }
    const SqlType type = SqlType::fromDeclaration(m.captured(1) == u"INT" ? QStringLiteral("INTEGER") : node.text);
    if (type.kind == Kind::Unknown || (type.kind == Kind::Number && type.precision > 38))
        throw DatabaseError(1727, QStringLiteral("numeric precision specifier is out of range (1 to 38)"));
    const Expr e = expr(*node.args[0], scope);
    if (e.sql == u"NULL")
        return {e.sql, type};
    switch (type.kind) {
    case Kind::Number: {
        if (e.type.kind == Kind::Date)
            throw DatabaseError(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        const Expr n = toNumber(e);
        if (type.precision == 0)
            return {n.sql, type};
        return {QStringLiteral("ora_num_column(%1, %2, %3)").arg(n.sql, QString::number(type.precision), QString::number(type.scale)), type};
    }
    case Kind::Text:
        if (type.size <= 0)
            throw DatabaseError(906, QStringLiteral("missing left parenthesis"));
        return {QStringLiteral("ora_cast_text(%1, %2)").arg(toText(e).sql, QString::number(type.size)), type};
    default:
        if (e.type.kind == Kind::Number)
            throw DatabaseError(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
        return toDate(e);
    }
}

Translator::Expr Translator::extractCall(const Node& node, const Scope& scope)
{
    // A DATE holds a year, a month and a day to extract; its time is extracted only from a
    // TIMESTAMP, which the embedded server does not have.
    static const QHash<QString, QString> elements{
        {QStringLiteral("YEAR"), QStringLiteral("YYYY")}, {QStringLiteral("MONTH"), QStringLiteral("MM")}, {QStringLiteral("DAY"), QStringLiteral("DD")}};
    const Expr e = expr(*node.args[0], scope);
    const auto element = elements.constFind(node.text);
    if (element == elements.constEnd() || e.type.kind == Kind::Number)
        throw DatabaseError(30076, QStringLiteral("invalid extract field for extract source"));
    return {QStringLiteral("CAST(ora_date_to_char(%1, '%2') AS INTEGER)").arg(toDate(e).sql, *element), SqlType::number()};
}

Translator::Expr Translator::replaceCall(const Node& node, const Scope& scope)
{
    const Expr s = toText(expr(*node.args[0], scope));
    const Expr from = toText(expr(*node.args[1], scope));
    QString sql = QStringLiteral("ora_replace(%1, %2").arg(s.sql, from.sql);
    int size = s.type.size;
    if (node.args.size() == 3) {
        const Expr to = toText(expr(*node.args[2], scope));
        sql += QStringLiteral(", ") + to.sql;
        if (to.type.size > from.type.size)
            size = 4000;
    }
    return {sql + u')', SqlType::text(size)};
}

Translator::Expr Translator::letterCaseCall(const Node& node, const Scope& scope)
{
    const Expr e = toText(expr(*node.args[0], scope));
    return {QStringLiteral("ora_%1(%2)").arg(node.names[0].toLower(), e.sql), SqlType::text(e.type.size)};
}

Translator::Expr Translator::toCharCall(const Node& node, const Scope& scope)
{
    const bool withFormat = node.args.size() >= 2;
    const Expr e = expr(*node.args[0], scope);
    QString format = withFormat ? QStringLiteral(", ") + expr(*node.args[1], scope).sql : QString();
    if (node.args.size() == 3) {
        if (e.type.kind != Kind::Date)
            unsupported(QStringLiteral("TO_CHAR of a number with NLS parameters"));
        format += QStringLiteral(", ") + toText(expr(*node.args[2], scope)).sql;
    }
    if (e.type.kind == Kind::Date)
        return {QStringLiteral("ora_date_to_char(%1%2)").arg(e.sql, format), SqlType::text(withFormat ? 75 : 8)};
    if (e.type.kind == Kind::Text && !withFormat)
        return e;
    int size = 40;
    if (withFormat && node.args[1]->kind == NodeKind::String) {
        QString f = node.args[1]->text;
        if (f.startsWith(QStringLiteral("FM"), Qt::CaseInsensitive))
            f = f.mid(2);
        size = int(f.size()) + 1;
    }
    return {QStringLiteral("ora_to_char(%1%2)").arg(e.sql, format), SqlType::text(size)};
}

Translator::Expr Translator::toNumberCall(const Node& node, const Scope& scope)
{
    const Expr e = expr(*node.args[0], scope);
    return e.type.kind == Kind::Number ? e : Expr{QStringLiteral("ora_num(%1)").arg(e.sql), SqlType::number()};
}

Translator::Expr Translator::toDateCall(const Node& node, const Scope& scope)
{
    const QString text = toText(expr(*node.args[0], scope)).sql;
    const QString format = node.args.size() == 2 ? QStringLiteral(", ") + expr(*node.args[1], scope).sql : QString();
    return {QStringLiteral("ora_to_date(%1%2)").arg(text, format), SqlType::date()};
}

Translator::Expr Translator::substrCall(const Node& node, const Scope& scope)
{
    const Expr s = toText(expr(*node.args[0], scope));
    QString sql = QStringLiteral("ora_substr(%1, %2").arg(s.sql, toNumber(expr(*node.args[1], scope)).sql);
    if (node.args.size() == 3)
        sql += QStringLiteral(", ") + toNumber(expr(*node.args[2], scope)).sql;
    return {sql + u')', SqlType::text(s.type.size)};
}


Translator::Expr Translator::roundCall(const Node& node, const Scope& scope)
{
    const QString name = node.names[0].toLower();
    const Expr e = expr(*node.args[0], scope);
    if (e.type.kind == Kind::Date) {
        const QString format = node.args.size() == 2 ? QStringLiteral(", ") + toText(expr(*node.args[1], scope)).sql : QString();
        return {QStringLiteral("ora_%1_date(%2%3)").arg(name, e.sql, format), SqlType::date()};
    }
    const QString digits = node.args.size() == 2 ? QStringLiteral(", ") + toNumber(expr(*node.args[1], scope)).sql : QString();
    return {QStringLiteral("ora_%1(%2%3)").arg(name, toNumber(e).sql, digits), SqlType::number()};
}


// ---------------------------------------------------------------------------------------------
// Blocks and DML

void Translator::translateCallBlock(const Statement& st, Translation& out)
{
    Scope empty;
    for (const auto& c : st.calls) {
        const QString qualified = c->names.join(u'.');
        auto it = routines().constFind(qualified);
        if (it == routines().constEnd())
            throw DatabaseError(6550, QStringLiteral("line 1, column 7:\nPLS-00201: identifier '%1' must be declared").arg(qualified));
        if (!it->procedure)
            throw DatabaseError(6550, QStringLiteral("line 1, column 7:\nPLS-00221: '%1' is not a procedure or is undefined")
                                          .arg(c->names.last()));
        gate(Translation::GateKind::Procedure, qualified);
        if (int(c->args.size()) != it->arguments)
            throw DatabaseError(6550, QStringLiteral("line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to '%1'")
                                          .arg(c->names.last()));
        QStringList args;
        for (const auto& a : c->args)
            args << expr(*a, empty).sql;
        out.sql << withHoisted(QStringLiteral("SELECT %1(%2)").arg(QLatin1String(it->sqlName), args.join(QStringLiteral(", "))));
    }
}

void Translator::translateDml(const Statement& st, Translation& out)
{
    FromItem target;
    target.table = st.table;
    target.alias = st.tableAlias;
    // Neither aggregates nor analytic functions have rows to work on in a change of rows.
    const auto plainValue = [](const Node* n) {
        semantics::requireNoAggregate(n);
        semantics::requireNoWindow(n);
    };
    plainValue(st.where.get());
    if (st.where && hasRownum(*st.where))
        unsupported(QStringLiteral("ROWNUM in a change of rows"));
    for (const Assignment& a : st.assignments)
        plainValue(a.value.get());
    for (const NodePtr& v : st.values)
        plainValue(v.get());
    Source source = makeSource(target, nullptr);
    if (source.tableName == u"SYS.DUAL")
        throw DatabaseError(1031, QStringLiteral("insufficient privileges"));
    const CatalogTable* table = m_catalog.find(source.tableName);
    Scope scope;
    scope.sources.push_back(source);
    auto columnValue = [&](const QString& column, Expr value) -> QString {
        const int index = table->columnIndex(column);
        if (index < 0)
            throw DatabaseError(904, QStringLiteral("\"%1\": invalid identifier").arg(column));
        const SqlType& t = table->columns[index].type;
        if (value.sql == u"NULL")
            return value.sql;
        switch (t.kind) {
        case Kind::Number:
            return QStringLiteral("ora_num_column(") + value.sql + QStringLiteral(", ") + QString::number(t.precision)
                   + QStringLiteral(", ") + QString::number(t.scale) + u')';
        case Kind::Text:
            if (value.type.kind == Kind::Date)
                value = toText(value);
            return QStringLiteral("ora_text_column(") + value.sql + QStringLiteral(", ") + QString::number(t.size) + u')';
        case Kind::Date:
            return toDate(value).sql;
        default:
            return value.sql;
        }
    };
    // A column named twice in an INSERT's list or an UPDATE's SET is refused; SQLite would take
    // one of the two values.
    const auto requireDistinct = [&](const QStringList& named) {
        std::vector<bool> seen(size_t(table->columns.size()), false);
        for (const QString& column : named) {
            const int index = table->columnIndex(column);
            if (index < 0)
                continue;
            if (seen[size_t(index)])
                throw DatabaseError(957, QStringLiteral("duplicate column name"));
            seen[size_t(index)] = true;
        }
    };
    if (st.kind == Statement::Kind::Insert) {
        requireDistinct(st.columns);
        QStringList columns = st.columns;
        if (columns.isEmpty())
            for (const CatalogColumn& c : table->columns)
                columns << c.name;
        QStringList names;
        for (const QString& c : columns)
            names << quoted(c);
        QString sql = QStringLiteral("INSERT INTO %1 (%2) ").arg(quoted(table->name), names.join(QStringLiteral(", ")));
        if (st.query) {
            QueryText q = translateQuery(*st.query, nullptr);
            if (q.columns.size() != columns.size())
                throw DatabaseError(q.columns.size() > columns.size() ? 913 : 947,
                                    q.columns.size() > columns.size() ? QStringLiteral("too many values") : QStringLiteral("not enough values"));
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << columnValue(columns[i], Expr{QStringLiteral("\"q\".") + quoted(q.columns[i].name), q.columns[i].type});
            sql += QStringLiteral("SELECT %1 FROM (%2) AS \"q\"").arg(values.join(QStringLiteral(", ")), q.sql);
        } else {
            if (st.values.size() != size_t(columns.size()))
                throw DatabaseError(st.values.size() > size_t(columns.size()) ? 913 : 947,
                                    st.values.size() > size_t(columns.size()) ? QStringLiteral("too many values") : QStringLiteral("not enough values"));
            QStringList values;
            Scope none;
            for (int i = 0; i < columns.size(); ++i)
                values << columnValue(columns[i], expr(*st.values[i], none));
            sql += QStringLiteral("VALUES (%1)").arg(values.join(QStringLiteral(", ")));
        }
        out.sql << withHoisted(sql);
        return;
    }
    const QString target2 = quoted(table->name) + QStringLiteral(" AS ") + quoted(source.sqlAlias);
    QString sql;
    if (st.kind == Statement::Kind::Update) {
        QStringList sets, assigned;
        for (const Assignment& a : st.assignments)
            assigned << a.column;
        requireDistinct(assigned);
        for (const Assignment& a : st.assignments)
            sets << quoted(a.column) + QStringLiteral(" = ") + columnValue(a.column, expr(*a.value, scope));
        sql = QStringLiteral("UPDATE %1 SET %2").arg(target2, sets.join(QStringLiteral(", ")));
    } else {
        sql = QStringLiteral("DELETE FROM %1").arg(target2);
    }
    if (st.where) {
        if (hasMarker(*st.where))
            throw DatabaseError(1719, QStringLiteral("outer join operator (+) not allowed here"));
        sql += QStringLiteral(" WHERE ") + expr(*st.where, scope).sql;
    }
    out.sql << withHoisted(sql);
}

} // namespace phmap::standin
