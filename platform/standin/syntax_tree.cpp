#include "platform/standin/syntax_tree.h"

namespace phmap::standin {

namespace {

NodePtr cloneOrNull(const Node* node) { return node ? clone(*node) : nullptr; }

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

NodePtr clone(const Node& node)
{
    auto copy = std::make_unique<Node>();
    copy->kind = node.kind;
    copy->text = node.text;
    copy->names = node.names;
    copy->args = cloneAll(node.args);
    copy->query = node.query ? clone(*node.query) : nullptr;
    copy->operand = cloneOrNull(node.operand.get());
    copy->elseExpr = cloneOrNull(node.elseExpr.get());
    copy->negated = node.negated;
    copy->outerMarker = node.outerMarker;
    copy->distinct = node.distinct;
    copy->starArgument = node.starArgument;
    copy->hasParentheses = node.hasParentheses;
    copy->hasOver = node.hasOver;
    copy->partitionBy = cloneAll(node.partitionBy);
    copy->windowOrder = cloneAll(node.windowOrder);
    copy->serverName = node.serverName;
    copy->position = node.position;
    copy->height = node.height;
    return copy;
}

void splitConjuncts(const Node* node, std::vector<const Node*>& out)
{
    if (!node)
        return;
    if (node->kind == NodeKind::And) {
        splitConjuncts(node->args[0].get(), out);
        splitConjuncts(node->args[1].get(), out);
    } else {
        out.push_back(node);
    }
}

std::unique_ptr<Query> clone(const Query& query)
{
    auto copy = std::make_unique<Query>();
    copy->distinct = query.distinct;
    for (const SelectItem& i : query.items)
        copy->items.push_back(SelectItem{cloneOrNull(i.expr.get()), i.star, i.starQualifier, i.alias});
    for (const FromItem& f : query.from)
        copy->from.push_back(FromItem{f.table, f.subquery ? clone(*f.subquery) : nullptr, f.alias, f.join, cloneOrNull(f.on.get())});
    copy->where = cloneOrNull(query.where.get());
    copy->groupBy = cloneAll(query.groupBy);
    copy->having = cloneOrNull(query.having.get());
    copy->orderBy = cloneAll(query.orderBy);
    copy->setOperator = query.setOperator;
    copy->next = query.next ? clone(*query.next) : nullptr;
    copy->height = query.height;
    return copy;
}

} // namespace phmap::standin
