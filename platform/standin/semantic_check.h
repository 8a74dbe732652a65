#pragma once
// The server's semantic rules that the parse alone does not enforce, checked on the syntax tree
// before any SQLite text is written, with the server's own codes. SQLite is laxer (it picks an
// arbitrary row for a column beside an aggregate) or fails with a message of its own; a statement
// that passes here and fails on the production server is the very thing the embedded server is
// there to catch.
//
// - Aggregates (COUNT, SUM, ... without OVER) only in a select list, HAVING or ORDER BY: 934
//   elsewhere (WHERE, ON, GROUP BY, the values and conditions of INSERT, UPDATE and DELETE);
//   nested only under GROUP BY (978), and at most two deep (935).
// - Analytic functions only in a select list or ORDER BY (30483), never inside another analytic
//   function's arguments or clauses; ranking, row numbering and offsets need an ORDER BY in their
//   window (30485), and analytic-only functions need OVER (30484).
// - A window frame (ROWS or RANGE) only after the window's ORDER BY (30485) and only for
//   aggregates, FIRST_VALUE and LAST_VALUE (907: the others' windows end at their ORDER BY); its
//   start no later than its end in the order UNBOUNDED PRECEDING, n PRECEDING, CURRENT ROW,
//   n FOLLOWING, UNBOUNDED FOLLOWING, never UNBOUNDED FOLLOWING first or UNBOUNDED PRECEDING
//   last, and a RANGE offset only over one ORDER BY key (30486); an offset not negative (1428).
// - In a grouped block (GROUP BY, or an aggregate in its select list, HAVING or ORDER BY), every
//   column of the block outside an aggregate's argument must be a GROUP BY expression or inside
//   one: 979 with GROUP BY, 937 without.
//
// The grouping rule needs to know which columns belong to the block (a column of an enclosing
// query is a constant here): the translator, which resolves names, hands that in as a function.
#include "platform/standin/syntax_tree.h"

#include <functional>

namespace phmap::standin::semantics {

/// 934 when `node` holds an aggregate outside a subquery of its own.
void requireNoAggregate(const Node* node);
/// 30483 when `node` holds an analytic function outside a subquery of its own.
void requireNoWindow(const Node* node);
/// The rules of one call's OVER clause (30483, 30484, 30485, and for its frame 907, 30486 and
/// 1428): a window function's own arguments and clauses hold no window function, the functions
/// that need an ordered window have one, and a frame is one the server takes.
void checkAnalyticCall(const Node& call);

/// Whether the block aggregates: a GROUP BY, or an aggregate in its select list, HAVING or ORDER BY.
bool isGroupedBlock(const Query& query);
/// Whether an item of the select list holds an aggregate of this block.
bool selectListAggregates(const Query& query);

/// How deep aggregates nest in the block's select list, HAVING and ORDER BY: 0 none, 1 plain,
/// 2 an aggregate of aggregates. Throws 935 past two and 978 for two without GROUP BY.
int aggregateNesting(const Query& query);

/// The grouping rule for one block whose aggregates are not nested. `ownColumn` gives a key
/// naming the column a Column node stands for when it is one of this block's (the same key for
/// every way of writing it), and an empty text otherwise (an enclosing query's column, a routine).
/// `outputNames` are the block's result column names, which its ORDER BY may use.
void checkGrouping(const Query& query, const std::function<QString(const Node&)>& ownColumn,
                   const QStringList& outputNames);

} // namespace phmap::standin::semantics
