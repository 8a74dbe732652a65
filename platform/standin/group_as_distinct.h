#pragma once
// A GROUP BY without aggregates that selects exactly its keys only removes duplicate rows. SQLite
// groups by sorting every row; DISTINCT looks each row up among the rows kept so far, which is
// much cheaper when the groups are few (the chamber legend: a few destinations among thousands of
// half carcasses). Groups come out in key order and DISTINCT rows in the order they are read, so
// the rewrite is taken only under an ORDER BY, which then takes the keys as its last terms (by
// their positions in the select list, ascending, NULLs first, the order SQLite groups in): rows
// that tie on the ORDER BY still come in key order.
//
//   SELECT a, b FROM t GROUP BY b, a ORDER BY a DESC
//   becomes
//   SELECT DISTINCT a, b FROM t ORDER BY a DESC, 2 ASC NULLS FIRST, 1 ASC NULLS FIRST
//
// The shape: one block (no set operator), GROUP BY, no HAVING, no star, an ORDER BY, no
// aggregate in the select list or ORDER BY, and every select item written as a GROUP BY key and
// every key as an item (sameExpression). The translator translates the block as written first
// (its checks and errors are the statement's) and takes the rewrite when it describes the same
// columns with the same binds.
#include "platform/standin/syntax_tree.h"

#include <memory>

namespace phmap::standin {

/// The block as a DISTINCT, or null when it does not have the shape above.
std::unique_ptr<Query> groupAsDistinct(const Query& block);

} // namespace phmap::standin
