#include "platform/standin/semi_join.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace phmap::standin {

namespace {

using ColumnMap = std::function<NodePtr(const Node&)>;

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

bool anyNode(const Node& node, const std::function<bool(const Node&)>& test)
{
    if (test(node))
        return true;
    bool found = false;
    forEachChild(node, [&](const Node& child) { found = found || anyNode(child, test); });
    return found;
}

bool hasSubquery(const Node& node)
{
    return anyNode(node, [](const Node& n) { return bool(n.query); });
}

bool hasWindow(const Node& node)
{
    return anyNode(node, [](const Node& n) { return n.hasOver; });
}

bool hasMarker(const Node& node)
{
    return anyNode(node, [](const Node& n) { return n.kind == NodeKind::Column && n.outerMarker; });
}

// No subquery, and no aggregate without OVER (which would make its block a grouped one).
bool plainExpression(const Node& node)
{
    return !hasSubquery(node) && !hasPlainAggregate(node) && !hasRownum(node);
}

void forEachColumn(const Node& node, const std::function<void(const Node&)>& f)
{
    anyNode(node, [&](const Node& n) {
        if (n.kind == NodeKind::Column)
            f(n);
        return false;
    });
}

NodePtr finished(NodePtr node)
{
    int below = 0;
    forEachChild(*node, [&](const Node& child) { below = std::max(below, child.height); });
    if (node->query)
        below = std::max(below, node->query->height);
    node->height = below + 1;
    return node;
}

void finish(Query& q)
{
    int below = q.where ? q.where->height : 0;
    for (const SelectItem& i : q.items)
        below = std::max(below, i.expr ? i.expr->height : 0);
    for (const FromItem& f : q.from)
        below = std::max(below, f.subquery ? f.subquery->height : 0);
    for (const OrderItem& o : q.orderBy)
        below = std::max(below, o.expr->height);
    q.height = below + 1;
}

NodePtr makeNode(NodeKind kind, std::vector<NodePtr> args, const QString& text = QString())
{
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->text = text;
    node->args = std::move(args);
    return finished(std::move(node));
}

NodePtr conjunction(std::vector<NodePtr> terms)
{
    NodePtr result;
    for (NodePtr& t : terms) {
        if (!result) {
            result = std::move(t);
            continue;
        }
        std::vector<NodePtr> pair;
        pair.push_back(std::move(result));
        pair.push_back(std::move(t));
        result = makeNode(NodeKind::And, std::move(pair));
    }
    return result;
}

NodePtr columnNode(const QStringList& names)
{
    auto node = std::make_unique<Node>();
    node->kind = NodeKind::Column;
    node->names = names;
    return node;
}

bool substitutable(const Node& e)
{
    switch (e.kind) {
    case NodeKind::Column:
    case NodeKind::Case:
    case NodeKind::Decode:
    case NodeKind::Concat:
        return true;
    case NodeKind::Call:
        return !e.hasOver && !(e.names.size() == 1 && (e.names[0] == u"NVL" || e.names[0] == u"COALESCE"));
    default:
        return false;
    }
}

/// A view that only passes columns of the one view under it on, and may filter them.
bool isFilterView(const Query& q)
{
    if (q.distinct || q.next || !q.groupBy.empty() || q.having || !q.orderBy.empty() || q.offset || q.fetch
        || q.from.size() != 1)
        return false;
    const FromItem& inner = q.from[0];
    if (!inner.subquery || inner.join != JoinKind::Comma || inner.on)
        return false;
    if (q.where && (!plainExpression(*q.where) || hasWindow(*q.where)))
        return false;
    return std::all_of(q.items.begin(), q.items.end(), [&](const SelectItem& i) {
        if (i.star || i.expr->kind != NodeKind::Column || i.expr->outerMarker)
            return false;
        const QStringList& names = i.expr->names;
        const bool ownColumn = names.size() == 1 || (names.size() == 2 && !inner.alias.isEmpty() && names[0] == inner.alias);
        return ownColumn && (i.alias.isEmpty() || i.alias == names.last());
    });
}

/// The join block the DISTINCT reads, with what it must keep and what it may drop.
class JoinBlock {
public:
    struct Output {
        QString name;
        const Node* expr = nullptr;  ///< null for a column a star brings
        QString starAlias;
    };

    JoinBlock(const Query& query, const Catalog& catalog, const QString& user) : m_query(query)
    {
        if (query.distinct || query.next || !query.groupBy.empty() || query.having || !query.orderBy.empty()
            || query.offset || query.fetch || query.from.size() < 2)
            return;
        for (const FromItem& f : query.from) {
            if (f.subquery || f.table.isEmpty() || f.alias.isEmpty() || f.join != JoinKind::Comma || f.on
                || m_tables.contains(f.alias))
                return;
            const QString qualified = f.table.size() == 2 ? f.table[0] + u'.' + f.table[1] : user + u'.' + f.table[0];
            const CatalogTable* table = catalog.find(qualified);
            if (!table)
                return;
            m_tables.insert(f.alias, table);
        }
        if (query.where && !plainExpression(*query.where))
            return;
        for (const SelectItem& item : query.items) {
            if (item.star) {
                const CatalogTable* table = m_tables.value(item.starQualifier);
                if (!table)
                    return;
                for (const CatalogColumn& c : table->columns)
                    m_outputs.push_back(Output{c.name, nullptr, item.starQualifier});
                continue;
            }
            const Node& e = *item.expr;
            // (+) belongs in the WHERE; in a select item it would become a real outer join once
            // the item's expression moves into the EXISTS.
            if (!plainExpression(e) || hasMarker(e))
                return;
            // A window only as the whole item, an aggregate over whole partitions.
            if (e.hasOver) {
                if (!isAggregateCall(e) || e.names[0] == u"LISTAGG" || e.distinct || e.frame || std::any_of(e.args.begin(), e.args.end(), [](const NodePtr& a) { return hasWindow(*a); }))
                    return;
            } else if (hasWindow(e)) {
                return;
            }
            const QString name = resultColumnName(item);
            m_outputs.push_back(Output{name, &e, {}});
        }
        std::vector<const Node*> marked;
        if (query.where)
            forEachColumn(*query.where, [&](const Node& c) {
                if (c.outerMarker)
                    marked.push_back(&c);
            });
        for (const Node* c : marked)
            for (const QString& alias : tablesOf(*c))
                m_optional.insert(alias);
        m_built = true;
    }

    /// Built for the shape this rewrite takes, and no bare column name was found in two tables.
    bool valid() const { return m_built && !m_ambiguous; }
    const Query& query() const { return m_query; }
    bool hasTable(const QString& alias) const { return m_tables.contains(alias); }
    const CatalogTable* table(const QString& alias) const { return m_tables.value(alias); }
    bool optional(const QString& alias) const { return m_optional.contains(alias); }

    /// The output of that name; null when there is none, or more than one.
    const Output* output(const QString& name) const
    {
        const Output* found = nullptr;
        for (const Output& o : m_outputs) {
            if (o.name != name)
                continue;
            if (found)
                return nullptr;
            found = &o;
        }
        return found;
    }

    /// The alias of the table a column of this block belongs to; empty when it names none (a
    /// routine called without parentheses). A bare name two tables have fails the rewrite.
    QString tableOf(const Node& column) const
    {
        const QStringList& names = column.names;
        if (names.size() == 2)
            return m_tables.contains(names[0]) ? names[0] : QString();
        if (names.size() != 1)
            return {};
        QString found;
        for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
            if (it.value()->columnIndex(names[0]) < 0)
                continue;
            if (!found.isEmpty()) {
                m_ambiguous = true;
                return {};
            }
            found = it.key();
        }
        return found;
    }

    QSet<QString> tablesOf(const Node& node) const
    {
        QSet<QString> out;
        forEachColumn(node, [&](const Node& c) {
            const QString alias = tableOf(c);
            if (!alias.isEmpty())
                out.insert(alias);
        });
        return out;
    }

    /// The column qualified with its table's alias, so that it still names this block's table
    /// from inside a subquery that has tables of the same names.
    NodePtr qualified(const Node& node) const
    {
        return clone(node, [&](const Node& c) -> NodePtr {
            if (c.names.size() != 1)
                return nullptr;
            const QString alias = tableOf(c);
            if (alias.isEmpty())
                return nullptr;
            NodePtr q = clone(c);
            q->names = QStringList{alias, c.names[0]};
            return q;
        });
    }

private:
    const Query& m_query;
    QHash<QString, const CatalogTable*> m_tables;
    std::vector<Output> m_outputs;
    QSet<QString> m_optional;
    bool m_built = false;
    mutable bool m_ambiguous = false;
};

class Rewrite {
public:
    Rewrite(const JoinBlock& block, const QString& viewAlias) : m_block(block), m_alias(viewAlias) {}

    /// The output of the join block a column of the DISTINCT's level names; null when it names
    /// none of them.
    const JoinBlock::Output* outputOf(const Node& column) const
    {
        const QStringList& names = column.names;
        if (names.size() == 1 || (names.size() == 2 && !m_alias.isEmpty() && names[0] == m_alias))
            return m_block.output(names.last());
        return nullptr;
    }

    /// `filter` (written against the view) as a condition on the join block's own tables. Only
    /// outputs that read the same written in place of the column are taken: a literal would be
    /// compared as a literal (blank-padded, or typed by its neighbours when NULL), arithmetic would
    /// join the filter's arithmetic and be computed exactly where the view's column was rounded,
    /// and NVL would merge into an NVL around it.
    NodePtr substituted(const Node& filter, bool& ok) const
    {
        return clone(filter, [&](const Node& c) -> NodePtr {
            const JoinBlock::Output* out = outputOf(c);
            if (!out || (out->expr && !substitutable(*out->expr))) {
                ok = false;
                return nullptr;
            }
            if (!out->expr)
                return columnNode({out->starAlias, out->name});
            return clone(*out->expr);
        });
    }

    /// The window `w` as a subquery over a copy of the whole join, correlated on its partition.
    NodePtr windowSubquery(const Node& w) const
    {
        const Query& join = m_block.query();
        // The copy's tables get names no statement can write, so they hide none of the block's.
        QHash<QString, QString> renamed;
        for (const FromItem& f : join.from)
            renamed.insert(f.alias, QStringLiteral("\x1f") + f.alias);
        for (const QString& fresh : renamed)
            if (m_block.hasTable(fresh))
                return nullptr;
        const ColumnMap rename = [&](const Node& c) -> NodePtr {
            if (c.names.size() != 2 || !renamed.contains(c.names[0]))
                return nullptr;
            NodePtr r = clone(c);
            r->names[0] = renamed.value(c.names[0]);
            return r;
        };
        // Every ORDER BY key of the window has one value per partition: every row is a peer.
        for (const OrderItem& o : w.windowOrder) {
            const bool isKey = std::any_of(w.partitionBy.begin(), w.partitionBy.end(),
                                           [&](const NodePtr& p) { return sameExpression(*p, *o.expr); });
            if (isKey)
                continue;
            if (o.expr->kind != NodeKind::Column)
                return nullptr;
            const QString alias = m_block.tableOf(*o.expr);
            const CatalogTable* table = m_block.table(alias);
            if (!table || table->primaryKey.isEmpty())
                return nullptr;
            for (const QString& key : table->primaryKey) {
                const bool partitioned = std::any_of(w.partitionBy.begin(), w.partitionBy.end(), [&](const NodePtr& p) {
                    return p->kind == NodeKind::Column && p->names.last() == key && m_block.tableOf(*p) == alias;
                });
                if (!partitioned)
                    return nullptr;
            }
        }

        auto sub = std::make_unique<Query>();
        auto aggregate = std::make_unique<Node>();
        aggregate->kind = NodeKind::Call;
        aggregate->names = w.names;
        aggregate->starArgument = w.starArgument;
        aggregate->hasParentheses = w.hasParentheses;
        for (const NodePtr& a : w.args)
            aggregate->args.push_back(clone(*a, rename));
        sub->items.push_back(SelectItem{finished(std::move(aggregate)), false, {}, QStringLiteral("V")});
        for (const FromItem& f : join.from)
            sub->from.push_back(FromItem{f.table, nullptr, renamed.value(f.alias), JoinKind::Comma, nullptr, {}, false});
        std::vector<NodePtr> where;
        if (join.where)
            where.push_back(clone(*join.where, rename));
        for (const NodePtr& p : w.partitionBy) {
            const QSet<QString> tables = m_block.tablesOf(*p);
            if (tables.isEmpty())
                return nullptr;  // a constant partition; nothing to correlate on
            bool notNull = false;
            if (p->kind == NodeKind::Column) {
                const QString alias = m_block.tableOf(*p);
                const CatalogTable* table = m_block.table(alias);
                notNull = table && !m_block.optional(alias) && table->primaryKey.contains(p->names.last());
            }
            auto equal = [&] {
                std::vector<NodePtr> sides;
                sides.push_back(clone(*m_block.qualified(*p), rename));
                sides.push_back(m_block.qualified(*p));
                return makeNode(NodeKind::Compare, std::move(sides), QStringLiteral("="));
            };
            if (notNull) {
                where.push_back(equal());
                continue;
            }
            // A partition of NULL keys holds the rows whose key is NULL.
            auto isNull = [&](NodePtr e) {
                std::vector<NodePtr> one;
                one.push_back(std::move(e));
                return makeNode(NodeKind::IsNull, std::move(one));
            };
            std::vector<NodePtr> bothNull;
            bothNull.push_back(isNull(clone(*m_block.qualified(*p), rename)));
            bothNull.push_back(isNull(m_block.qualified(*p)));
            std::vector<NodePtr> either;
            either.push_back(equal());
            either.push_back(conjunction(std::move(bothNull)));
            where.push_back(makeNode(NodeKind::Or, std::move(either)));
        }
        sub->where = conjunction(std::move(where));
        finish(*sub);
        auto node = std::make_unique<Node>();
        node->kind = NodeKind::ScalarQuery;
        node->query = std::move(sub);
        return finished(std::move(node));
    }

private:
    const JoinBlock& m_block;
    QString m_alias;
};

} // namespace

SemiJoinRewrite::SemiJoinRewrite(const Catalog& catalog, const QString& user) : m_catalog(catalog), m_user(user) {}

std::unique_ptr<Query> SemiJoinRewrite::rewrite(const Query& top) const
{
    if (!top.distinct || top.next || !top.groupBy.empty() || top.having || top.offset || top.fetch || top.from.size() != 1)
        return nullptr;
    const FromItem& view = top.from[0];
    if (!view.subquery || view.join != JoinKind::Comma || view.on)
        return nullptr;
    auto plainTopLevel = [](const Node* n) { return !n || (plainExpression(*n) && !hasWindow(*n)); };
    if (!plainTopLevel(top.where.get()))
        return nullptr;
    for (const SelectItem& i : top.items)
        if (!plainTopLevel(i.expr.get()))
            return nullptr;
    for (const OrderItem& o : top.orderBy)
        if (!plainTopLevel(o.expr.get()))
            return nullptr;

    const QString alias = view.alias;
    auto aliased = [&](const QString& name) { return alias.isEmpty() ? QStringList{name} : QStringList{alias, name}; };
    auto result = std::make_unique<Query>();
    result->distinct = true;
    for (const SelectItem& i : top.items)
        result->items.push_back(SelectItem{i.expr ? clone(*i.expr) : nullptr, i.star, i.starQualifier, i.alias});
    std::vector<NodePtr> filters;
    if (top.where)
        filters.push_back(clone(*top.where));

    // Views that only pass columns on and filter merge into the DISTINCT: their filters join ours
    // (their own alias for the view under them becomes ours), and a star of ours becomes the
    // columns they pass on.
    const Query* block = view.subquery.get();
    while (isFilterView(*block)) {
        const FromItem& inner = block->from[0];
        std::vector<SelectItem> items;
        for (SelectItem& i : result->items) {
            if (!i.star) {
                items.push_back(std::move(i));
                continue;
            }
            if (!i.starQualifier.isEmpty() && i.starQualifier != alias)
                return nullptr;
            for (const SelectItem& passed : block->items)
                items.push_back(SelectItem{columnNode(aliased(passed.expr->names.last())), false, {}, {}});
        }
        result->items = std::move(items);
        if (block->where)
            filters.push_back(clone(*block->where, [&](const Node& c) -> NodePtr {
                if (c.names.size() == 2 && c.names[0] == inner.alias)
                    return columnNode(aliased(c.names[1]));
                return nullptr;
            }));
        block = inner.subquery.get();
    }

    const JoinBlock join(*block, m_catalog, m_user);
    if (!join.valid())
        return nullptr;
    const Rewrite rewrite(join, alias);

    // The outputs the DISTINCT keeps, and the tables they are made of.
    QSet<QString> needed;
    QSet<QString> kept;
    bool ok = true;
    auto need = [&](const Node& expr, bool orderBy) {
        forEachColumn(expr, [&](const Node& c) {
            const JoinBlock::Output* out = rewrite.outputOf(c);
            if (!out) {
                // ORDER BY may name a result column by its alias.
                ok = ok && orderBy && c.names.size() == 1;
                return;
            }
            needed.insert(out->name);
            if (!out->expr)
                kept.insert(out->starAlias);
            else if (out->expr->hasOver)
                // A window's ORDER BY keys have one value per partition (checked when it is
                // rewritten): the tables they read are the partition's.
                for (const NodePtr& p : out->expr->partitionBy)
                    kept.unite(join.tablesOf(*p));
            else
                kept.unite(join.tablesOf(*out->expr));
        });
    };
    for (const SelectItem& i : result->items) {
        if (i.star)
            return nullptr;
        need(*i.expr, false);
    }
    for (const OrderItem& o : top.orderBy)
        need(*o.expr, true);
    if (!ok)
        return nullptr;

    // Conditions on the kept tables alone stay; the others, and the filters, test for a match.
    std::vector<const Node*> conjuncts;
    splitConjuncts(block->where.get(), conjuncts);
    std::vector<NodePtr> outer, semi;
    for (const Node* c : conjuncts) {
        const QSet<QString> tables = join.tablesOf(*c);
        if (kept.contains(tables)) {
            outer.push_back(clone(*c));
            continue;
        }
        if (hasMarker(*c))
            return nullptr;
        semi.push_back(clone(*c));
    }
    for (const NodePtr& f : filters) {
        if (hasMarker(*f))
            return nullptr;
        semi.push_back(rewrite.substituted(*f, ok));
        if (!ok)
            return nullptr;
    }
    if (!join.valid())
        return nullptr;

    auto exists = std::make_unique<Query>();
    {
        auto one = std::make_unique<Node>();
        one->kind = NodeKind::Number;
        one->text = QStringLiteral("1");
        exists->items.push_back(SelectItem{std::move(one), false, {}, {}});
    }
    for (const FromItem& f : block->from)
        if (!kept.contains(f.alias))
            exists->from.push_back(FromItem{f.table, nullptr, f.alias, JoinKind::Comma, nullptr, {}, false});
    if (exists->from.empty())
        return nullptr;
    exists->where = conjunction(std::move(semi));
    finish(*exists);
    {
        auto test = std::make_unique<Node>();
        test->kind = NodeKind::Exists;
        test->query = std::move(exists);
        outer.push_back(finished(std::move(test)));
    }

    // The join block keeps the kept tables and the items made of them; windows the DISTINCT
    // keeps become subqueries over the whole join; the rest is dropped.
    auto reduced = std::make_unique<Query>();
    for (const FromItem& f : block->from)
        if (kept.contains(f.alias))
            reduced->from.push_back(FromItem{f.table, nullptr, f.alias, JoinKind::Comma, nullptr, {}, false});
    for (const SelectItem& item : block->items) {
        if (item.star) {
            if (kept.contains(item.starQualifier))
                reduced->items.push_back(SelectItem{nullptr, true, item.starQualifier, {}});
            continue;
        }
        const QString name = resultColumnName(item);
        if (item.expr->hasOver) {
            if (!needed.contains(name))
                continue;
            NodePtr sub = rewrite.windowSubquery(*item.expr);
            if (!sub)
                return nullptr;
            reduced->items.push_back(SelectItem{std::move(sub), false, {}, name});
            continue;
        }
        if (!kept.contains(join.tablesOf(*item.expr)))
            continue;
        NodePtr e = clone(*item.expr);
        reduced->items.push_back(SelectItem{std::move(e), false, {}, item.alias.isEmpty() ? name : item.alias});
    }
    reduced->where = conjunction(std::move(outer));
    finish(*reduced);
    if (reduced->from.empty() || !join.valid())
        return nullptr;

    result->from.push_back(FromItem{{}, std::move(reduced), alias, JoinKind::Comma, nullptr, {}, false});
    for (const OrderItem& o : top.orderBy)
        result->orderBy.push_back(OrderItem{clone(*o.expr), o.descending, o.nulls});
    finish(*result);
    return result;
}

} // namespace phmap::standin
