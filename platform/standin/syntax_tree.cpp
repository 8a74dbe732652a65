/*
 * Copies, compares and searches parsed expressions and query blocks by recursion, leaving the tree
 * they are given unchanged. Every expression copy ends in one routine, which rebuilds a node field
 * by field and works out its height from the children just made; expression and query copies call
 * each other where a subquery is nested. The searches and the comparison do not enter subqueries.
 * A field added to Node or Query must also be added to the copying code by hand, since the
 * compiler does not report one left out.
 */
#include "platform/standin/syntax_tree.h"

#include <QSet>
#include <algorithm>

namespace phmap::standin {

namespace {

NodePtr cloneOrNull(const Node* node) { return node ? clone(*node) : nullptr; }

// Null entries stay null, so the copy keeps the length and positions of the original.
std::vector<NodePtr> cloneAll(const std::vector<NodePtr>& nodes)
{
    std::vector<NodePtr> out;
    out.reserve(nodes.size());
    for (const NodePtr& n : nodes)
        out.push_back(cloneOrNull(n.get()));
    return out;
}

std::vector<OrderItem> cloneAll(const std::vector<OrderItem>& items)
{
    std::vector<OrderItem> out;
    out.reserve(items.size());
    for (const OrderItem& o : items)
        out.push_back(OrderItem{cloneOrNull(o.expr.get()), o.descending, o.nulls});
    return out;
}

} // namespace

NodePtr clone(const Node& node) { return clone(node, nullptr); }

namespace {

// An empty `replace` gives a plain copy. A replacement is taken as it stands: its own operands are
// not offered to `replace` again, so a replacement containing the column it replaces cannot
// recurse for ever.
NodePtr cloneWith(const Node& node, const std::function<NodePtr(const Node&)>& replace, bool columnsOnly)
{
    if (replace && (!columnsOnly || node.kind == NodeKind::Column))
        if (NodePtr replaced = replace(node))
            return replaced;
    auto copy = std::make_unique<Node>();
    copy->kind = node.kind;
    copy->text = node.text;
    copy->names = node.names;
    // The subquery is copied without `replace`, so a column inside it that refers to the outer
    // block keeps its old form.
    copy->query = node.query ? clone(*node.query) : nullptr;
    copy->negated = node.negated;
    copy->outerMarker = node.outerMarker;
    copy->distinct = node.distinct;
    copy->starArgument = node.starArgument;
    copy->hasParentheses = node.hasParentheses;
    copy->hasOver = node.hasOver;
    copy->frame = node.frame;
    copy->serverName = node.serverName;
    copy->position = node.position;
    // The subquery does not pass through `child`, so its height is counted here.
    int below = copy->query ? copy->query->height : 0;
    // Takes the height from the copy, not the original, because a replacement may be taller than
    // the node it stands for.
    auto child = [&](const Node& n) {
        NodePtr c = cloneWith(n, replace, columnsOnly);
        below = std::max(below, c->height);
        return c;
    };
    for (const NodePtr& a : node.args)
        copy->args.push_back(child(*a));
    if (node.operand)
        copy->operand = child(*node.operand);
    if (node.elseExpr)
        copy->elseExpr = child(*node.elseExpr);
    for (const NodePtr& p : node.partitionBy)
        copy->partitionBy.push_back(child(*p));
    for (const OrderItem& o : node.windowOrder)
        copy->windowOrder.push_back(OrderItem{child(*o.expr), o.descending, o.nulls});
    // A leaf gets 1; a node whose operands have heights 1 and 3 gets 4.
    copy->height = below + 1;
    return copy;
}

} // namespace

NodePtr clone(const Node& node, const std::function<NodePtr(const Node& column)>& replace)
{
    return cloneWith(node, replace, true);
}

NodePtr cloneReplacingNodes(const Node& node, const std::function<NodePtr(const Node&)>& replace)
{
    return cloneWith(node, replace, false);
}

// Appends to `out` without clearing it. The pointers still belong to the tree and last only as
// long as it does. (A AND B) AND (C OR D) gives A, B and C OR D.
void splitConjuncts(const Node* node, std::vector<const Node*>& out)
{
    if (!node)
        return;
    if (node->kind == NodeKind::And) {
        for (const NodePtr& term : node->args)
            splitConjuncts(term.get(), out);
    } else {
        out.push_back(node);
    }
}

bool hasRownum(const Node& node)
{
    if (node.kind == NodeKind::Rownum)
        return true;
    auto any = [](const Node* child) { return child && hasRownum(*child); };
    return std::any_of(node.args.begin(), node.args.end(), [&](const NodePtr& a) { return any(a.get()); })
           || std::any_of(node.partitionBy.begin(), node.partitionBy.end(), [&](const NodePtr& p) { return any(p.get()); })
           || std::any_of(node.windowOrder.begin(), node.windowOrder.end(), [&](const OrderItem& o) { return any(o.expr.get()); })
           || any(node.operand.get()) || any(node.elseExpr.get());
}

// Position, server name and height are left out, so the same expression written at two places in a
// statement matches.
bool sameExpression(const Node& a, const Node& b)
{
    // The equal sizes and matching null states checked here are what make the indexing and
    // dereferencing of `b` below valid.
    if (a.kind != b.kind || a.text != b.text || a.names != b.names || a.negated != b.negated || a.outerMarker != b.outerMarker
        || a.distinct != b.distinct || a.starArgument != b.starArgument || a.hasParentheses != b.hasParentheses
        || a.hasOver != b.hasOver || a.query || b.query || a.args.size() != b.args.size()
        || bool(a.operand) != bool(b.operand) || bool(a.elseExpr) != bool(b.elseExpr)
        || a.partitionBy.size() != b.partitionBy.size() || a.windowOrder.size() != b.windowOrder.size() || a.frame != b.frame)
        return false;
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!sameExpression(*a.args[i], *b.args[i]))
            return false;
    if (a.operand && !sameExpression(*a.operand, *b.operand))
        return false;
    if (a.elseExpr && !sameExpression(*a.elseExpr, *b.elseExpr))
        return false;
    for (size_t i = 0; i < a.partitionBy.size(); ++i)
        if (!sameExpression(*a.partitionBy[i], *b.partitionBy[i]))
            return false;
    for (size_t i = 0; i < a.windowOrder.size(); ++i)
        if (a.windowOrder[i].descending != b.windowOrder[i].descending || a.windowOrder[i].nulls != b.windowOrder[i].nulls
            || !sameExpression(*a.windowOrder[i].expr, *b.windowOrder[i].expr))
            return false;
    return true;
}

// T.LOT without an alias gives LOT. A star item has no expression, so it returns its alias even
// when that is empty.
QString resultColumnName(const SelectItem& item)
{
    if (!item.alias.isEmpty() || !item.expr)
        return item.alias;
    return item.expr->kind == NodeKind::Column ? item.expr->names.last() : item.expr->serverName;
}

bool isAggregateCall(const Node& node)
{
    static const QSet<QString> names = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MAX"),
                                        QStringLiteral("MIN"), QStringLiteral("AVG"), QStringLiteral("LISTAGG")};
    // A name with a qualifier, such as P.SUM, has two parts and does not count.
    return node.kind == NodeKind::Call && node.names.size() == 1 && names.contains(node.names[0]);
}

// A call with OVER is not a match itself, but its arguments are still searched: SUM(COUNT(*)) OVER
// () is true because of the inner COUNT.
bool hasPlainAggregate(const Node& node)
{
    if (isAggregateCall(node) && !node.hasOver)
        return true;
    auto any = [](const Node* child) { return child && hasPlainAggregate(*child); };
    return std::any_of(node.args.begin(), node.args.end(), [&](const NodePtr& a) { return any(a.get()); })
           || std::any_of(node.partitionBy.begin(), node.partitionBy.end(), [&](const NodePtr& p) { return any(p.get()); })
           || std::any_of(node.windowOrder.begin(), node.windowOrder.end(), [&](const OrderItem& o) { return any(o.expr.get()); })
           || any(node.operand.get()) || any(node.elseExpr.get());
}

std::unique_ptr<Query> clone(const Query& query)
{
    auto copy = std::make_unique<Query>();
    copy->distinct = query.distinct;
    for (const SelectItem& i : query.items)
        copy->items.push_back(SelectItem{cloneOrNull(i.expr.get()), i.star, i.starQualifier, i.alias});
    // The values are given by position, so they must follow the order of the fields in FromItem.
    for (const FromItem& f : query.from)
        copy->from.push_back(FromItem{f.table, f.subquery ? clone(*f.subquery) : nullptr, f.alias, f.join, cloneOrNull(f.on.get()),
                                      f.withName, f.joinedLast});
    copy->where = cloneOrNull(query.where.get());
    copy->groupBy = cloneAll(query.groupBy);
    copy->having = cloneOrNull(query.having.get());
    copy->orderBy = cloneAll(query.orderBy);
    copy->offset = cloneOrNull(query.offset.get());
    copy->fetch = cloneOrNull(query.fetch.get());
    copy->setOperator = query.setOperator;
    // Copies the rest of a UNION chain too, one recursion for each further block.
    copy->next = query.next ? clone(*query.next) : nullptr;
    // Can be taken over unchanged because nothing is replaced inside a query copy.
    copy->height = query.height;
    return copy;
}

} // namespace phmap::standin
