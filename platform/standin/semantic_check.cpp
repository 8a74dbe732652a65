#include "platform/standin/semantic_check.h"

#include "platform/base/error.h"
#include "platform/standin/decimal.h"

#include <QHash>
#include <QSet>

namespace phmap::standin::semantics {

namespace {

template <typename F>
void forEachChild(const Node& node, F&& f)
{
    for (const NodePtr& a : node.args)
        f(*a);
    if (node.operand)
        f(*node.operand);
    if (node.elseExpr)
        f(*node.elseExpr);
    for (const NodePtr& p : node.partitionBy)
        f(*p);
    for (const OrderItem& o : node.windowOrder)
        f(*o.expr);
}

/// The first node below or at `node`, outside subqueries, that `test` accepts; null when none.
template <typename Test>
const Node* findNode(const Node& node, Test&& test)
{
    // An explicit stack: a condition may be an OR of thousands of terms, each a level deeper.
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        if (test(*n))
            return n;
        forEachChild(*n, [&](const Node& child) { pending.push_back(&child); });
    }
    return nullptr;
}

bool isPlainAggregate(const Node& n) { return isAggregateCall(n) && !n.hasOver; }

[[noreturn]] void groupFunctionNotAllowed()
{
    throw DatabaseError(934, QStringLiteral("group function is not allowed here"));
}

/// A frame's ends in the server's rules (see the header); `orderKeys` counts the window's ORDER BY.
void checkFrame(const WindowFrame& frame, size_t orderKeys)
{
    using Kind = FrameBound::Kind;
    const auto invalid = [] {
        throw DatabaseError(30486, QStringLiteral("invalid window aggregation group in the window specification"));
    };
    const Kind start = frame.start.kind, end = frame.end.kind;
    if (start == Kind::UnboundedFollowing || end == Kind::UnboundedPreceding)
        invalid();
    if (start == Kind::CurrentRow && end == Kind::Preceding)
        invalid();
    if (start == Kind::Following && end != Kind::Following && end != Kind::UnboundedFollowing)
        invalid();
    for (const FrameBound* bound : {&frame.start, &frame.end}) {
        if (bound->offset.isEmpty())
            continue;
        if (frame.range && orderKeys > 1)
            invalid();
        const std::optional<Decimal> value = Decimal::parse(bound->offset.toStdString());
        if (value && value->sign() < 0)
            throw DatabaseError(1428, QStringLiteral("argument '%1' is out of range").arg(QString::fromStdString(value->toString())));
    }
}

[[noreturn]] void windowNotAllowed()
{
    throw DatabaseError(30483, QStringLiteral("window  functions are not allowed here"));
}

/// The functions whose window must be ordered: they number or compare rows in that order.
bool needsOrderedWindow(const QString& name)
{
    static const QSet<QString> names = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"), QStringLiteral("DENSE_RANK"),
                                        QStringLiteral("LAG"), QStringLiteral("LEAD"), QStringLiteral("NTILE"),
                                        QStringLiteral("PERCENT_RANK"), QStringLiteral("CUME_DIST")};
    return names.contains(name);
}

/// Depth of aggregate calls nested in one another at `node` (subqueries are their own blocks).
int nesting(const Node& node)
{
    int below = 0;
    forEachChild(node, [&](const Node& child) { below = std::max(below, nesting(child)); });
    return below + (isPlainAggregate(node) ? 1 : 0);
}

class GroupingCheck {
public:
    GroupingCheck(const Query& query, const std::function<QString(const Node&)>& ownColumn, const QStringList& outputNames)
        : m_query(query), m_ownColumn(ownColumn), m_outputNames(outputNames)
    {
        for (const NodePtr& g : query.groupBy)
            m_groupKeys.insert(key(*g));
    }

    void run()
    {
        for (const SelectItem& item : m_query.items) {
            if (item.star) {
                // Every column a star brings is a bare column of the block.
                if (!m_query.groupBy.empty() || isGroupedBlock(m_query))
                    fail();
                continue;
            }
            require(*item.expr);
        }
        if (m_query.having)
            require(*m_query.having);
        for (const OrderItem& o : m_query.orderBy) {
            const Node& e = *o.expr;
            // A position or a result column's name refers to the select list, checked above.
            if (e.kind == NodeKind::Number || (e.kind == NodeKind::Column && e.names.size() == 1 && m_outputNames.contains(e.names[0])))
                continue;
            require(e);
        }
    }

private:
    [[noreturn]] void fail() const
    {
        if (m_query.groupBy.empty())
            throw DatabaseError(937, QStringLiteral("not a single-group group function"));
        throw DatabaseError(979, QStringLiteral("not a GROUP BY expression"));
    }

    /// A text that is the same for two expressions the server takes as the same: columns by what
    /// they name, everything else by its kind, text and operands.
    const QString& key(const Node& node)
    {
        auto known = m_keys.constFind(&node);
        if (known != m_keys.constEnd())
            return *known;
        QString k;
        if (node.kind == NodeKind::Column) {
            k = m_ownColumn(node);
            if (k.isEmpty())
                k = QStringLiteral("outer:") + node.names.join(u'.');
        } else if (node.query) {
            k = QStringLiteral("query:%1").arg(quintptr(&node));
        } else {
            k = QString::number(int(node.kind)) + u'\x1e' + node.text + u'\x1e' + node.names.join(u'.') + u'\x1e'
                + QChar(u'0' + node.negated) + QChar(u'0' + node.distinct) + QChar(u'0' + node.starArgument)
                + QChar(u'0' + node.hasOver) + u'(';
            forEachChild(node, [&](const Node& child) { k += key(child) + u'\x1f'; });
            for (const OrderItem& o : node.windowOrder)
                k += QChar(u'0' + o.descending) + QString::number(o.nulls);
            if (node.frame)
                k += QStringLiteral("%1 %2 %3 %4 %5").arg(int(node.frame->range)).arg(int(node.frame->start.kind))
                         .arg(node.frame->start.offset).arg(int(node.frame->end.kind)).arg(node.frame->end.offset);
            k += u')';
        }
        return *m_keys.insert(&node, k);
    }

    void require(const Node& node)
    {
        if (isPlainAggregate(node))
            return;  // its argument is read per row of the group
        if (!m_groupKeys.isEmpty() && m_groupKeys.contains(key(node)))
            return;
        if (node.kind == NodeKind::Column) {
            if (!m_ownColumn(node).isEmpty())
                fail();
            return;
        }
        if (node.query)
            return;  // a subquery is a block of its own
        forEachChild(node, [&](const Node& child) { require(child); });
    }

    const Query& m_query;
    const std::function<QString(const Node&)>& m_ownColumn;
    const QStringList& m_outputNames;
    QSet<QString> m_groupKeys;
    QHash<const Node*, QString> m_keys;
};

} // namespace

void requireNoAggregate(const Node* node)
{
    if (node && findNode(*node, isPlainAggregate))
        groupFunctionNotAllowed();
}

void requireNoWindow(const Node* node)
{
    if (node && findNode(*node, [](const Node& n) { return n.hasOver; }))
        windowNotAllowed();
}

void checkAnalyticCall(const Node& call)
{
    if (!call.hasOver)
        return;
    forEachChild(call, [](const Node& child) { requireNoWindow(&child); });
    // LISTAGG orders its rows in its WITHIN GROUP; its window is a partition.
    if (call.names.size() == 1 && call.names[0] == u"LISTAGG" && (!call.windowOrder.empty() || call.frame))
        throw DatabaseError(30487, QStringLiteral("ORDER BY not allowed here"));
    const bool ranking = call.names.size() == 1 && needsOrderedWindow(call.names[0]);
    if (call.frame && ranking)
        throw DatabaseError(907, QStringLiteral("missing right parenthesis"));
    if ((ranking || call.frame) && call.windowOrder.empty())
        throw DatabaseError(30485, QStringLiteral("missing ORDER BY expression in the window specification"));
    if (call.frame)
        checkFrame(*call.frame, call.windowOrder.size());
}

bool isGroupedBlock(const Query& query)
{
    if (!query.groupBy.empty())
        return true;
    const auto any = [](const Node* n) { return n && findNode(*n, isPlainAggregate); };
    return std::any_of(query.items.begin(), query.items.end(), [&](const SelectItem& i) { return any(i.expr.get()); })
           || any(query.having.get())
           || std::any_of(query.orderBy.begin(), query.orderBy.end(), [&](const OrderItem& o) { return any(o.expr.get()); });
}

bool selectListAggregates(const Query& query)
{
    return std::any_of(query.items.begin(), query.items.end(),
                       [](const SelectItem& i) { return i.expr && findNode(*i.expr, isPlainAggregate); });
}

int aggregateNesting(const Query& query)
{
    int depth = 0;
    const auto measure = [&](const Node* n) {
        if (n)
            depth = std::max(depth, nesting(*n));
    };
    // HAVING filters the groups before any outer aggregate runs over them, so an aggregate of
    // aggregates there has no level to be evaluated at.
    measure(query.having.get());
    if (depth > 1)
        throw DatabaseError(935, QStringLiteral("group function is nested too deeply"));
    for (const SelectItem& i : query.items)
        measure(i.expr.get());
    for (const OrderItem& o : query.orderBy)
        measure(o.expr.get());
    if (depth > 2)
        throw DatabaseError(935, QStringLiteral("group function is nested too deeply"));
    if (depth == 2 && query.groupBy.empty())
        throw DatabaseError(978, QStringLiteral("nested group function without GROUP BY"));
    return depth;
}

void checkGrouping(const Query& query, const std::function<QString(const Node&)>& ownColumn, const QStringList& outputNames)
{
    for (const NodePtr& g : query.groupBy) {
        requireNoAggregate(g.get());
        requireNoWindow(g.get());
    }
    requireNoWindow(query.having.get());
    if (!isGroupedBlock(query))
        return;
    GroupingCheck(query, ownColumn, outputNames).run();
}

} // namespace phmap::standin::semantics
