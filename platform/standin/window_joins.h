#pragma once
// An aggregate window over whole partitions (COUNT, SUM, AVG, MIN or MAX with no frame, and no
// ORDER BY or one whose keys have one value per partition) is the same aggregate over a grouped
// copy of its block, joined back on the partition keys. SQLite computes a window by sorting every
// row, all its columns with it, into a buffer; the copy carries only the keys and the argument,
// which for wide rows is much cheaper (the report's head counts).
//
//   SELECT a, COUNT(*) OVER (PARTITION BY b) n FROM t WHERE w
//   becomes
//   SELECT a, W1.V n FROM t CROSS JOIN (SELECT b K1, COUNT(*) V FROM t WHERE w GROUP BY b) W1
//   WHERE w AND W1.K1 IS b
//
// (IS, so that NULL keys meet as PARTITION BY groups them; internal names are not writable in a
// statement). The same window twice reads one copy. A subquery of the block's FROM is computed
// once, in a WITH that the block and the copies read (FromItem::withName), so a branch of a
// compound query, which cannot carry a WITH, keeps windows over a subquery as they are.
//
// The shape: a block that neither groups nor has HAVING, aggregates or ROWNUM, with windows in
// its select list (outside subqueries); the caller says which windows have the shape above
// (keys with one value per partition need the catalog) and translates the block as written
// first, taking the rewrite when it describes the same columns with the same binds. The caller
// also keeps it off a block that reads an enclosing query.
#include "platform/standin/syntax_tree.h"

#include <functional>
#include <memory>

namespace phmap::standin {

/// The block with its joinable windows read from grouped copies, or null when it has none or
/// not the shape above. `overWholePartitions` is asked about each aggregate window of the
/// select list that has no frame and no DISTINCT.
std::unique_ptr<Query> windowsAsJoins(const Query& block, bool compoundBranch,
                                      const std::function<bool(const Node& window)>& overWholePartitions);

} // namespace phmap::standin
