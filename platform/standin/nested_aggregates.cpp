/*
 * Rewrites a query block whose aggregates nest into a grouped inner block and an outer block that
 * reads it. The clauses that form the groups are cloned into the inner block first; the select
 * list and the ORDER BY are then rewritten node by node, and each replacement appends a column to
 * the inner block as a side effect, under names from one shared counter. OFFSET and FETCH go to
 * the outer block alone, since they limit its rows and not the groups. The query passed in is only
 * read, and the result is built from clones of its parts.
 */
#include "platform/standin/nested_aggregates.h"

namespace phmap::standin {

namespace {

NodePtr columnNamed(const QString& name)
{
    auto node = std::make_unique<Node>();
    node->kind = NodeKind::Column;
    node->names = QStringList{name};
    return node;
}

} // namespace

std::unique_ptr<Query> nestedAggregatesAsTwoBlocks(const Query& query)
{
    auto inner = std::make_unique<Query>();
    for (const FromItem& f : query.from)
        inner->from.push_back(FromItem{f.table, f.subquery ? clone(*f.subquery) : nullptr, f.alias, f.join,
                                       f.on ? clone(*f.on) : nullptr, f.withName, f.joinedLast});
    inner->where = query.where ? clone(*query.where) : nullptr;
    for (const NodePtr& g : query.groupBy)
        inner->groupBy.push_back(clone(*g));
    inner->having = query.having ? clone(*query.having) : nullptr;

    // Each outer aggregate's argument, and each column outside the aggregates, becomes a column
    // of the inner block that the outer block reads instead.
    int count = 0;
    // Adds a new inner column at each call, even for an expression that is already there:
    // MAX(COUNT(*)) + MIN(COUNT(*)) gives two COUNT(*) columns, numbered 1 and 2.
    const auto innerColumn = [&](const Node& e) {
        // The literal is in two pieces because a hex escape takes every hex digit after it, and A
        // is one.
        const QString name = QStringLiteral("\x1f" "A%1").arg(++count);
        inner->items.push_back(SelectItem{clone(e), false, {}, name});
        return columnNamed(name);
    };
    // Gives the node to put in place of `n`, or null when it has none. An aggregate's arguments go
    // to the inner block whole, so the aggregates nested in them are cloned there and not
    // rewritten here.
    const std::function<NodePtr(const Node&)> outer = [&](const Node& n) -> NodePtr {
        if (n.kind == NodeKind::Column) {
            NodePtr c = innerColumn(n);
            c->serverName = n.serverName;
            return c;
        }
        // An aggregate with an OVER clause is a window function and does not collapse the groups,
        // so it is not rebuilt as an outer aggregate.
        if (!isAggregateCall(n) || n.hasOver)
            return nullptr;
        auto aggregate = std::make_unique<Node>();
        aggregate->kind = n.kind;
        aggregate->names = n.names;
        aggregate->text = n.text;  // LISTAGG's directions
        aggregate->distinct = n.distinct;
        aggregate->starArgument = n.starArgument;
        aggregate->hasParentheses = n.hasParentheses;
        aggregate->serverName = n.serverName;
        aggregate->position = n.position;
        for (const NodePtr& a : n.args)
            aggregate->args.push_back(innerColumn(*a));
        aggregate->height = 2;
        return aggregate;
    };

    auto result = std::make_unique<Query>();
    result->distinct = query.distinct;
    for (const SelectItem& i : query.items) {
        if (i.star) {
            result->items.push_back(SelectItem{nullptr, true, i.starQualifier, i.alias});
            continue;
        }
        NodePtr e = cloneReplacingNodes(*i.expr, outer);
        e->serverName = i.expr->serverName;
        // A bare column keeps the name it had; the server names it after the column.
        QString alias = i.alias;
        if (alias.isEmpty() && i.expr->kind == NodeKind::Column)
            alias = i.expr->names.last();
        result->items.push_back(SelectItem{std::move(e), false, {}, alias});
    }
    for (const OrderItem& o : query.orderBy) {
        // A position or a result column's name refers to the outer block's select list.
        const bool outputName = o.expr->kind == NodeKind::Column && o.expr->names.size() == 1
                                && std::any_of(query.items.begin(), query.items.end(),
                                               [&](const SelectItem& i) { return i.alias == o.expr->names[0]; });
        // A rewritten sort key may add further inner columns, just as a select item does.
        NodePtr e = o.expr->kind == NodeKind::Number || outputName ? clone(*o.expr) : cloneReplacingNodes(*o.expr, outer);
        result->orderBy.push_back(OrderItem{std::move(e), o.descending, o.nulls});
    }
    result->offset = query.offset ? clone(*query.offset) : nullptr;
    result->fetch = query.fetch ? clone(*query.fetch) : nullptr;
    inner->height = query.height;
    // `inner` is moved away here, so whatever adds a column to it or sets its height has to come
    // before this line.
    result->from.push_back(FromItem{{}, std::move(inner), QStringLiteral("\x1f" "G"), JoinKind::Comma, nullptr, {}, false});
    result->height = query.height + 1;
    return result;
}

} // namespace phmap::standin
