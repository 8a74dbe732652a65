#pragma once
// A DISTINCT query over a join of tables, some of which it reads only to decide whether a row is
// kept, asks of those tables only whether a matching row exists. SQLite does not see that: it
// walks every matching row of them, computes the whole select list for each and throws the
// duplicates away afterwards. The chamber openings of a day are such a query: each opening is
// joined to each of its half carcasses to keep the openings with at least one half carcass of the
// situation asked for, so a day of 100,000 half carcasses built and discarded 100,000 rows to
// keep 290. Oracle turns such joins into semi-joins itself; this rewrite does it in the parsed
// statement before it is translated:
//
//   SELECT DISTINCT v.cols FROM (SELECT a.*, f(b) x, w OVER (PARTITION BY a.k) n
//                                  FROM a, b WHERE a.id = b.id AND a.day = :d) v
//    WHERE v.x = 'EX' ORDER BY ...
//   becomes
//   SELECT DISTINCT v.cols FROM (SELECT a.*, (SELECT w FROM a a2, b b2 WHERE a2.id = b2.id AND
//                                                a2.day = :d AND a2.k = a.k) n
//                                  FROM a WHERE a.day = :d
//                                   AND EXISTS (SELECT 1 FROM b WHERE a.id = b.id AND f(b) = 'EX')) v
//    ORDER BY ...
//
// Views between the DISTINCT and the join that only pass columns on and filter are merged into
// the DISTINCT first. A window over whole partitions keeps counting the rows of the whole join:
// it becomes a subquery over a copy of it, correlated on the partition keys.
//
// Only the shape where this is plainly the same query is taken: the statement's own block is the
// DISTINCT, every table of the join is a named table with an alias, no (+) touches a table that
// moves into the EXISTS, nothing involved holds a subquery, and the windows are plain aggregates
// over whole partitions. Anything else is left as parsed. The translator translates the statement
// as parsed too and takes the rewrite only when that succeeds with the same result columns, so
// names, types and errors stay those of the statement the client sent.
#include "platform/standin/catalog.h"
#include "platform/standin/syntax_tree.h"

#include <memory>

namespace phmap::standin {

class SemiJoinRewrite {
public:
    SemiJoinRewrite(const Catalog& catalog, const QString& user);
    /// The statement with the tables it only tests for a match moved into an EXISTS, or null when
    /// it does not have that shape.
    std::unique_ptr<Query> rewrite(const Query& query) const;

private:
    const Catalog& m_catalog;
    QString m_user;
};

} // namespace phmap::standin
