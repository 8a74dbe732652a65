#pragma once
// The parsed form of one statement of the server's dialect, as the Parser builds it and the
// Translator reads it. Plain data: expressions (Node), query blocks (Query) and the statement
// around them (Statement). Identifier parts are already folded (unquoted upper-cased).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace phmap::standin {

struct Node;
struct Query;
using NodePtr = std::unique_ptr<Node>;

struct OrderItem {
    NodePtr expr;
    bool descending = false;
    int nulls = 0;  ///< 0 the server's default (last when ascending), 1 first, 2 last
};

/// One end of a window frame. Offsets are number literals, kept as written (sign included): the
/// frame is checked and written from them without evaluating an expression.
struct FrameBound {
    enum class Kind { UnboundedPreceding, Preceding, CurrentRow, Following, UnboundedFollowing };
    Kind kind = Kind::CurrentRow;
    QString offset;  ///< the number before PRECEDING or FOLLOWING
    bool operator==(const FrameBound&) const = default;
};

/// ROWS or RANGE BETWEEN start AND end; the short form `ROWS start` ends at the current row.
struct WindowFrame {
    bool range = false;
    FrameBound start;
    FrameBound end;
    bool operator==(const WindowFrame&) const = default;
};

enum class NodeKind {
    Number, String, Null, Bind, Column, Call, Case, Decode, Unary, Binary, Concat, Compare,
    And, Or, Not, IsNull, Like, InList, InQuery, Between, Exists, ScalarQuery, Sysdate, User, Rownum
};

struct Node {
    NodeKind kind = NodeKind::Null;
    QString text;                   ///< literal value, operator, bind name
    QStringList names;              ///< identifier parts of a column or a routine
    std::vector<NodePtr> args;      ///< operands and arguments, in order
    std::unique_ptr<Query> query;   ///< subquery of IN, EXISTS or a scalar subquery
    NodePtr operand;                ///< CASE operand (simple CASE)
    NodePtr elseExpr;               ///< CASE ... ELSE
    bool negated = false;           ///< NOT LIKE, NOT IN, NOT BETWEEN, IS NOT NULL
    bool outerMarker = false;       ///< column written with (+)
    bool distinct = false;          ///< aggregate over DISTINCT values
    bool starArgument = false;      ///< COUNT(*)
    bool hasParentheses = false;    ///< routine called with an argument list
    bool hasOver = false;           ///< analytic call
    std::vector<NodePtr> partitionBy;
    std::vector<OrderItem> windowOrder;
    std::optional<WindowFrame> frame; ///< written after the window's ORDER BY; none for the default
    QString serverName;             ///< the column name the server gives this expression unaliased
    int position = 0;               ///< offset in the statement, for messages
    int height = 1;                 ///< levels of the tree below and including this node
};

struct SelectItem {
    NodePtr expr;          ///< null for a star item
    bool star = false;
    QString starQualifier; ///< "T" for T.*, empty for *
    QString alias;         ///< the result column name when written (folded)
};

enum class JoinKind { Comma, Inner, Left, Cross };

struct FromItem {
    QStringList table;              ///< schema and name of a table (empty for a subquery)
    std::unique_ptr<Query> subquery;
    QString alias;                  ///< folded; empty when none
    JoinKind join = JoinKind::Comma;
    NodePtr on;
    /// With a subquery: the name it is computed once under, in a WITH at the head of the block,
    /// for another item to read too. Without table or subquery: the WITH this item reads.
    QString withName;
    /// Joined after every other item of the block with CROSS JOIN, its conditions in WHERE (a
    /// rewrite's grouped copy, looked up once per row of the rest; always the last items).
    bool joinedLast = false;
};

struct Query {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    NodePtr where;
    std::vector<NodePtr> groupBy;
    NodePtr having;
    std::vector<OrderItem> orderBy;
    NodePtr offset;                 ///< OFFSET n ROWS; null when not written
    NodePtr fetch;                  ///< FETCH FIRST n ROWS ONLY; null when not written
    QString setOperator;            ///< UNION, UNION ALL, INTERSECT, MINUS joining `next`
    std::unique_ptr<Query> next;
    int height = 1;                 ///< levels of the tree below and including this block
};

struct Assignment {
    QString column;
    NodePtr value;
};

struct Statement {
    enum class Kind { Select, Block, SetRole, Insert, Update, Delete, Commit, Rollback };
    Kind kind = Kind::Select;
    std::unique_ptr<Query> query;        ///< SELECT, or the source of INSERT ... SELECT
    std::vector<NodePtr> calls;          ///< procedure calls of an anonymous block
    QString role;                        ///< SET ROLE
    QString rolePassword;                ///< SET ROLE ... IDENTIFIED BY; never cached or shown
    bool roleHasPassword = false;
    QStringList table;                   ///< INSERT/UPDATE/DELETE target
    QString tableAlias;
    QStringList columns;                 ///< INSERT column list
    std::vector<NodePtr> values;         ///< INSERT ... VALUES
    std::vector<Assignment> assignments; ///< UPDATE ... SET
    NodePtr where;                       ///< UPDATE/DELETE
};

/// Deep copies, for rewrites that build a new tree from parts of a parsed one.
NodePtr clone(const Node& node);
std::unique_ptr<Query> clone(const Query& query);
/// A deep copy in which each column that `replace` gives a node for is replaced by it (subqueries
/// are copied as they are).
NodePtr clone(const Node& node, const std::function<NodePtr(const Node& column)>& replace);
/// A deep copy in which each node of any kind that `replace` gives a node for is replaced by it;
/// `replace` sees a node before its operands.
NodePtr cloneReplacingNodes(const Node& node, const std::function<NodePtr(const Node&)>& replace);

/// Whether two expressions are written alike: the same kinds, texts, names and operands (columns
/// as written, so A.X and X differ); a subquery is never the same as anything.
bool sameExpression(const Node& a, const Node& b);

/// The name the server gives a select item's result column: its alias, a column's own name, or
/// the expression as written.
QString resultColumnName(const SelectItem& item);

/// The terms of a chain of ANDs, left to right (`node` itself when it is no AND; none for null).
void splitConjuncts(const Node* node, std::vector<const Node*>& out);

/// Whether ROWNUM appears in the expression outside its subqueries.
bool hasRownum(const Node& node);

/// A call of COUNT, SUM, MAX, MIN, AVG or LISTAGG, with or without OVER. LISTAGG's arguments are
/// its measure, its delimiter (a NULL node when not written) and its WITHIN GROUP keys, their
/// directions in `text` (two letters a key: A or D, then 0, F or L for the NULLs).
bool isAggregateCall(const Node& node);
/// An aggregate call without OVER anywhere in the expression, a window's PARTITION BY and ORDER BY
/// included: any of them makes the block an aggregate query (subqueries are their own blocks).
bool hasPlainAggregate(const Node& node);

} // namespace phmap::standin
