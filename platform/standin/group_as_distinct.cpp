/*
 * Checks that a GROUP BY block does nothing but remove duplicates and, if so, returns a changed
 * clone that uses DISTINCT. The tests run from the cheap ones on the block's shape to matching
 * items with keys in both directions; the first that fails returns null, and the block itself is
 * never changed.
 */
#include "platform/standin/group_as_distinct.h"

#include <algorithm>

namespace phmap::standin {

namespace {

/// A window function outside subqueries: computed before DISTINCT, over every row, where under
/// GROUP BY it is computed over the groups.
bool hasWindow(const Node& node)
{
    if (node.hasOver)
        return true;
    // Child pointers may be null, which counts as no window.
    const auto any = [](const NodePtr& n) { return n && hasWindow(*n); };
    return std::any_of(node.args.begin(), node.args.end(), any) || any(node.operand) || any(node.elseExpr);
}

} // namespace

std::unique_ptr<Query> groupAsDistinct(const Query& block)
{
    if (block.groupBy.empty() || block.having || block.orderBy.empty() || block.next || !block.setOperator.isEmpty())
        return nullptr;
    const auto aggregates = [](const Node* n) { return n && hasPlainAggregate(*n); };
    // A star is refused here, before the loops below compare the expression of each item.
    if (std::any_of(block.items.begin(), block.items.end(), [&](const SelectItem& i) { return i.star || aggregates(i.expr.get()); })
        || std::any_of(block.orderBy.begin(), block.orderBy.end(),
                       [&](const OrderItem& o) { return aggregates(o.expr.get()) || hasWindow(*o.expr) || hasRownum(*o.expr); }))
        return nullptr;
    // Each key's position in the select list; every item must be a key.
    std::vector<int> positions;
    for (const NodePtr& key : block.groupBy) {
        const auto item = std::find_if(block.items.begin(), block.items.end(),
                                       [&](const SelectItem& i) { return sameExpression(*i.expr, *key); });
        if (item == block.items.end())
            return nullptr;
        // Counted from 1, as ORDER BY positions are, and collected in GROUP BY order, which is the
        // order of the appended terms.
        positions.push_back(int(item - block.items.begin()) + 1);
    }
    // The other direction: in SELECT a, b GROUP BY a, DISTINCT would keep several rows for one a.
    for (const SelectItem& i : block.items)
        if (std::none_of(block.groupBy.begin(), block.groupBy.end(), [&](const NodePtr& key) { return sameExpression(*i.expr, *key); }))
            return nullptr;

    std::unique_ptr<Query> distinct = clone(block);
    distinct->groupBy.clear();
    distinct->distinct = true;
    for (int position : positions) {
        auto number = std::make_unique<Node>();
        number->kind = NodeKind::Number;
        number->text = QString::number(position);
        // The generated number has no source text of its own, so it borrows the place of the first
        // key.
        number->position = block.groupBy.front()->position;
        distinct->orderBy.push_back(OrderItem{std::move(number), false, 1});
    }
    return distinct;
}

} // namespace phmap::standin
