#pragma once
// An aggregate of aggregates (MAX(COUNT(*)) ... GROUP BY k) aggregates once more over the groups:
// the server gives one row. SQLite has no such form, so the block becomes two: an inner block
// with the statement's FROM, WHERE, GROUP BY and HAVING selecting, per group, the argument of each
// outer aggregate, and an outer block that applies the outer aggregates to those columns.
//
//   SELECT MAX(COUNT(*)) + 1 m FROM t GROUP BY k
//   becomes
//   SELECT MAX(<a1>) + 1 m FROM (SELECT COUNT(*) <a1> FROM t GROUP BY k)
//
// A column outside every aggregate is taken to the inner block as well, so the grouping rules
// judge it where the server would (a GROUP BY key is still no single value over all groups).
// The new names cannot be written in a statement, so they hide nothing of it; result names stay
// those of the statement as written.
#include "platform/standin/syntax_tree.h"

#include <memory>

namespace phmap::standin {

/// The two-block form of a block whose aggregates nest two deep (semantics::aggregateNesting).
std::unique_ptr<Query> nestedAggregatesAsTwoBlocks(const Query& query);

} // namespace phmap::standin
