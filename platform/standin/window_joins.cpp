/*
 * Rewrites a query block into a clone that reads its aggregate windows from grouped copies of the
 * block. Shapes it cannot handle are turned down first with null. Then the select list is walked:
 * each joinable window is swapped for a column reference and noted once in a list. Last, one
 * derived table per noted window is appended to the FROM, with its join conditions added to the
 * WHERE. A window's place in the list gives both the name in the reference and the alias of its
 * table, so the two steps must number alike.
 */
#include "platform/standin/window_joins.h"

#include <QSet>
#include <algorithm>

namespace phmap::standin {

namespace {

// Names no statement can write: unquoted names have no control characters, and the server
// refuses them quoted.
QString internalName(const char* kind, int number) { return QStringLiteral("\x1f%1%2").arg(QLatin1String(kind)).arg(number); }

// Judges by syntax alone and does not look at the window's ORDER BY; that is left to
// overWholePartitions, which is asked after this test has passed.
bool isJoinableAggregate(const Node& node)
{
    static const QSet<QString> names = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                        QStringLiteral("MIN"), QStringLiteral("MAX")};
    // One name means an unqualified call, so a routine such as PKG.SUM is not mistaken for the
    // aggregate.
    return node.kind == NodeKind::Call && node.hasOver && node.names.size() == 1 && names.contains(node.names[0])
           && !node.frame && !node.distinct && (node.starArgument || node.args.size() == 1);
}

/// Whether two windows compute the same values: one function of the same argument over the same
/// partitions (their ORDER BY, keys constant per partition, changes nothing).
bool sameWindow(const Node& a, const Node& b)
{
    if (a.names != b.names || a.starArgument != b.starArgument || a.args.size() != b.args.size()
        || a.partitionBy.size() != b.partitionBy.size())
        return false;
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!sameExpression(*a.args[i], *b.args[i]))
            return false;
    for (size_t i = 0; i < a.partitionBy.size(); ++i)
        if (!sameExpression(*a.partitionBy[i], *b.partitionBy[i]))
            return false;
    return true;
}

NodePtr columnNode(const QString& qualifier, const QString& name, int position)
{
    auto n = std::make_unique<Node>();
    n->kind = NodeKind::Column;
    n->names = QStringList{qualifier, name};
    n->serverName = name;
    n->position = position;
    return n;
}

NodePtr conjunction(NodePtr left, NodePtr right)
{
    // A block without a WHERE starts from null, and the first join condition then becomes the
    // whole WHERE.
    if (!left)
        return right;
    auto n = std::make_unique<Node>();
    n->kind = NodeKind::And;
    // Position and height are read before the moves below, which leave both pointers null.
    n->position = left->position;
    n->height = std::max(left->height, right->height) + 1;
    n->args.push_back(std::move(left));
    n->args.push_back(std::move(right));
    return n;
}

} // namespace

std::unique_ptr<Query> windowsAsJoins(const Query& block, bool compoundBranch,
                                      const std::function<bool(const Node& window)>& overWholePartitions)
{
    // The copies repeat FROM and WHERE but no GROUP BY or HAVING, so in a grouped block they would
    // aggregate other rows than the windows do. ROWNUM depends on the order in which rows arrive,
    // which a join may change.
    if (!block.groupBy.empty() || block.having || (block.where && hasRownum(*block.where)))
        return nullptr;
    const bool readsSubquery = std::any_of(block.from.begin(), block.from.end(), [](const FromItem& f) { return bool(f.subquery); });
    if (compoundBranch && readsSubquery)
        return nullptr;
    // Both marks are set further down, so a block that has already been rewritten is not taken
    // again.
    if (std::any_of(block.from.begin(), block.from.end(), [](const FromItem& f) { return f.joinedLast || !f.withName.isEmpty(); }))
        return nullptr;
    if (std::any_of(block.items.begin(), block.items.end(),
                    [](const SelectItem& i) { return i.expr && (hasPlainAggregate(*i.expr) || hasRownum(*i.expr)); })
        || std::any_of(block.orderBy.begin(), block.orderBy.end(), [](const OrderItem& o) { return hasPlainAggregate(*o.expr); }))
        return nullptr;

    std::unique_ptr<Query> out = clone(block);
    // The windows taken, in the order met; the copy for the i-th is joined as W<i+1>.
    std::vector<const Node*> windows;
    // The windows are read from the block as written, which outlives the rewrite.
    for (size_t i = 0; i < block.items.size(); ++i) {
        const SelectItem& written = block.items[i];
        SelectItem& item = out->items[i];
        if (!written.expr)
            continue;
        bool replaced = false;
        NodePtr rewritten = cloneReplacingNodes(*written.expr, [&](const Node& n) -> NodePtr {
            if (!isJoinableAggregate(n) || !overWholePartitions(n))
                return nullptr;
            auto same = std::find_if(windows.begin(), windows.end(), [&](const Node* w) { return sameWindow(*w, n); });
            if (same == windows.end()) {
                windows.push_back(&n);
                // push_back may move the vector's storage, so the iterator is taken afresh before
                // the index is computed from it.
                same = windows.end() - 1;
            }
            replaced = true;
            return columnNode(internalName("W", int(same - windows.begin()) + 1), internalName("V", 1), n.position);
        });
        if (!replaced)
            continue;
        // The column keeps the name the server gives the expression as written.
        item.alias = resultColumnName(item);
        // The expression may be replaced only after the alias is set, because the name is derived
        // from it.
        item.expr = std::move(rewritten);
    }
    if (windows.empty())
        return nullptr;

    // A subquery of the block is computed once for the block and its copies.
    for (size_t i = 0; i < out->from.size(); ++i)
        if (out->from[i].subquery)
            out->from[i].withName = internalName("S", int(i) + 1);
    // Fixed before the loop, since each pass appends a joined copy to out->from and the next copy
    // must hold the block's own sources, not the earlier copies.
    const size_t sources = out->from.size();
    for (size_t w = 0; w < windows.size(); ++w) {
        const Node& window = *windows[w];
        auto copy = std::make_unique<Query>();
        for (size_t i = 0; i < sources; ++i) {
            const FromItem& f = out->from[i];
            // The subquery pointer stays null: the copy refers to the subquery by withName, while
            // its text stays with the block's own entry.
            copy->from.push_back(FromItem{f.table, nullptr, f.alias, f.join, f.on ? clone(*f.on) : nullptr, f.withName, false});
        }
        copy->where = block.where ? clone(*block.where) : nullptr;
        for (size_t k = 0; k < window.partitionBy.size(); ++k) {
            copy->items.push_back(SelectItem{clone(*window.partitionBy[k]), false, {}, internalName("K", int(k) + 1)});
            copy->groupBy.push_back(clone(*window.partitionBy[k]));
        }
        auto aggregate = clone(window);
        // Without its window parts the call is a plain aggregate over the copy's groups.
        aggregate->hasOver = false;
        aggregate->partitionBy.clear();
        aggregate->windowOrder.clear();
        copy->items.push_back(SelectItem{std::move(aggregate), false, {}, internalName("V", 1)});
        copy->height = block.height;

        const QString alias = internalName("W", int(w) + 1);
        // An empty PARTITION BY adds no condition and no GROUP BY: the copy yields one row, which
        // the cross join gives to each row of the block.
        for (size_t k = 0; k < window.partitionBy.size(); ++k) {
            auto is = std::make_unique<Node>();
            is->kind = NodeKind::Compare;
            is->text = QStringLiteral("IS");
            is->position = window.position;
            is->args.push_back(columnNode(alias, internalName("K", int(k) + 1), window.position));
            is->args.push_back(clone(*window.partitionBy[k]));
            is->height = is->args[1]->height + 1;
            out->where = conjunction(std::move(out->where), std::move(is));
        }
        out->from.push_back(FromItem{{}, std::move(copy), alias, JoinKind::Comma, nullptr, {}, true});
    }
    return out;
}

} // namespace phmap::standin
