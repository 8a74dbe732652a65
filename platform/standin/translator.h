#pragma once
// Rewrites one statement of the Oracle dialect the module speaks into SQLite, keeping Oracle's
// meaning: names are resolved here against the catalog (so an unknown object fails as the server
// fails, 942/904), old-style (+) outer joins become LEFT JOINs ordered so every ON refers only to
// tables on its left, DECODE compares NULL equal to NULL, '' is NULL, || and the other text
// functions go to the server's own SQL functions (registered by OracleFunctions) that follow
// Oracle's NULL and conversion rules, and every result column gets the name and type the server
// would report. Anything outside the supported dialect fails with DatabaseError 900 naming it.
// Aggregate windows are given the cheapest form SQLite has for the same values: an ORDER BY on
// keys that have one value per partition (partition keys, or columns of a table whose primary key
// is among them) is dropped (every row is a peer), and a window over whole partitions becomes a
// join with a grouped copy of its block (window_joins.h). A GROUP BY without aggregates that selects exactly its
// keys, under an ORDER BY, becomes a DISTINCT ordered by the keys after the ORDER BY's own terms
// (group_as_distinct.h).
//
// A DISTINCT over a join that reads some of its tables only to keep rows that match them is
// translated with those tables in an EXISTS (semi_join.h), when the rewrite describes the same
// result columns as the statement as written.
//
// Arithmetic over numbers is decimal: a tree of + - * / becomes one call of the server's
// ora_arith (see decimal_arithmetic.h), SUM and AVG its ora_sum and ora_avg.
//
// SQLite parses with a small fixed stack, so the text it gets stays shallow however deeply the
// statement nests: arithmetic is one call, chains of AND OR and || are written flat, NOT NOT is
// dropped, nested NVL and COALESCE become one COALESCE, and a subquery nested deeper than three
// levels that reads nothing of the queries around it moves to a WITH at the head of the
// statement. What SQLite still cannot take fails with the server's error for an expression too
// deep (3095).
//
// A Translator holds the catalog and the session user (for unqualified names); it keeps no state
// between statements and is cheap to use; the session caches its results per statement text.
#include "platform/standin/catalog.h"
#include "platform/standin/syntax_tree.h"
#include "platform/standin/translation.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

namespace phmap::standin {

class Translator {
public:
    struct FunctionInfo;
    Translator(const Catalog& catalog, const QString& user);
    /// `bindKinds` are the types of the values bound by name (upper case), as the data layer
    /// binds them; a bind not listed is typed by what it holds when it is fetched.
    Translation translate(const QString& statement, const QHash<QString, SqlType::Kind>& bindKinds = {});

private:
    struct Source {
        QString name;       ///< the name statements use: the alias, or the table's own name
        QString tableName;  ///< "SCHEMA.NAME" for a table
        bool aliased = false;
        QString sqlAlias;
        QString sqlFrom;    ///< table or subquery text
        QList<ResultColumn> columns;
    };
    struct Scope {
        std::vector<Source> sources;
        const Scope* parent = nullptr;
        int level = 0;  ///< query blocks around this one
        const QList<ResultColumn>* outputs = nullptr;  ///< select list, for ORDER BY names
        /// While a grouped block's select list, HAVING or ORDER BY is translated: the SQL of its
        /// GROUP BY columns, which are all its subqueries may read of it (see column()).
        const QSet<QString>* groupColumns = nullptr;
        bool groupedByKeys = false;  ///< the block has a GROUP BY (979), else it is one group (937)
    };
    /// One WHEN of a searched CASE: the conditions that must all hold (ANDed, left first) and the
    /// result's SQL.
    struct CaseArm {
        QStringList conditions;
        QString result;
    };
    /// A searched CASE as arms and an ELSE (empty: none). With `operandFirst` the first arm's
    /// condition is written as the operand of a simple CASE (`CASE cond WHEN 1 THEN ...`): the
    /// first term of a construct costs SQLite's parser one level, a WHEN condition three.
    struct CaseForm {
        std::vector<CaseArm> arms;
        QString elseSql;
        bool operandFirst = false;
        qsizetype conditionChars = 0;  ///< the length of every arm's conditions, repeats included
        QString sql;  ///< as written; an Expr whose SQL is still this is the CASE itself
    };
    struct Expr {
        QString sql;
        SqlType type;
        const Node* literal = nullptr;  ///< the text literal this is, for blank-padded comparison
        /// A number never kept as a blob (a bind, a literal a double holds): SQLite's own
        /// ordering is right for two of these.
        bool narrow = false;
        /// For a searched CASE (or a DECODE): its arms, so that a CASE in the ELSE or a THEN of
        /// another is written into it rather than nested (SQLite's parser stack takes about 18).
        std::shared_ptr<const CaseForm> searchedCase = {};
    };
    struct QueryText {
        QString sql;
        QList<ResultColumn> columns;
    };
    struct FromWhere {
        QString from;
        QStringList where;  ///< conjuncts
    };
    void resetStatementState();
    QueryText translateQuery(const Query& query, const Scope* parent);
    QueryText subquery(const Query& query, const Scope* parent);
    QString withHoisted(const QString& sql);
    QueryText translateBlock(const Query& query, const Scope* parent, bool compound);
    QueryText rewrittenIfSame(const Query& query, const Query& rewrite, const Scope* parent, bool compound);
    QueryText rownumLimited(const Query& query, const Scope* parent, bool compound);
    QString rowLimit(const Query& query, const Scope* parent);
    FromWhere fromAndWhere(const Query& query, const Scope& scope);
    Source makeSource(const FromItem& item, const Scope* parent);
    void translateDml(const Statement& st, Translation& out);
    void translateCallBlock(const Statement& st, Translation& out);

    Expr expr(const Node& node, const Scope& scope);
    Expr column(const Node& node, const Scope& scope);
    static const QHash<QString, FunctionInfo>& functions();
    Expr call(const Node& node, const Scope& scope);
    QStringList argumentsAsText(const Node& node, const Scope& scope);
    Expr plainCall(const Node& node, const Scope& scope, const FunctionInfo& info);
    Expr analyticCall(const Node& node, const Scope& scope);
    Expr aggregateCall(const Node& node, const Scope& scope);
    Expr rankingCall(const Node& node, const Scope& scope);
    Expr listaggCall(const Node& node, const Scope& scope);
    Expr nvl2Call(const Node& node, const Scope& scope);
    Expr trimCall(const Node& node, const Scope& scope);
    Expr castCall(const Node& node, const Scope& scope);
    Expr extractCall(const Node& node, const Scope& scope);
    Expr replaceCall(const Node& node, const Scope& scope);
    Expr letterCaseCall(const Node& node, const Scope& scope);
    Expr toCharCall(const Node& node, const Scope& scope);
    Expr toNumberCall(const Node& node, const Scope& scope);
    Expr toDateCall(const Node& node, const Scope& scope);
    Expr substrCall(const Node& node, const Scope& scope);
    Expr roundCall(const Node& node, const Scope& scope);
    Expr routine(const Node& node, const Scope& scope, const QString& qualifiedName);
    Expr compare(const Expr& a, const QString& op, const Expr& b);
    Expr literalExpr(const Node& node, const Scope& scope);
    Expr bindExpr(const Node& node, const Scope& scope);
    Expr caseExpr(const Node& node, const Scope& scope);
    static bool isPullable(const Node& condition, bool guarded);
    static bool isGuardable(const Node& node);
    static QString guardedValue(const Node& node, const Expr& e, const QStringList& guards);
    Expr pulledCondition(const Node& condition, const Scope& scope, const QStringList& guards);
    /// The guards set for `node` by the CASE around it, if any, cleared (see pulledCondition).
    QStringList takeGuards(const Node& node);
    Expr guardedExpr(const Node& node, const Scope& scope, const QStringList& guards);
    Expr unaryExpr(const Node& node, const Scope& scope);
    Expr concatExpr(const Node& node, const Scope& scope);
    Expr notExpr(const Node& node, const Scope& scope);
    Expr isNullExpr(const Node& node, const Scope& scope);
    Expr likeExpr(const Node& node, const Scope& scope);
    Expr inListExpr(const Node& node, const Scope& scope);
    Expr inQueryExpr(const Node& node, const Scope& scope);
    Expr betweenExpr(const Node& node, const Scope& scope);
    Expr existsExpr(const Node& node, const Scope& scope);
    Expr scalarQueryExpr(const Node& node, const Scope& scope);
    /// One operand of a chain of + and - (or of * and /).
    struct Term {
        const Node* node;
        bool inverse;  ///< subtracted or divided by
    };
    /// Arithmetic over numbers on its way to one ora_arith call: a postfix program ('x' an
    /// operand, '0' and '1' the identities, + - * / the operators) and the operands' SQL.
    struct ArithmeticPiece {
        QString program;
        QStringList operands;
        SqlType type;
    };
    Expr arithmetic(const Node& node, const Scope& scope);
    ArithmeticPiece arithmeticPiece(const Node& node, const Scope& scope);
    static Expr closed(const ArithmeticPiece& piece);
    Expr logical(const Node& node, const Scope& scope);
    Expr firstNonNull(const Node& node, const Scope& scope);
    Expr decode(const Node& node, const Scope& scope);
    static Expr searchedCaseExpr(CaseForm form, SqlType type);
    static QString caseSql(const CaseForm& form, size_t firstArm);
    static void addArm(CaseForm& form, const QString& condition, const Expr& result, bool mergeResult);
    static void addElse(CaseForm& form, const Expr& result);
    static QString frameBound(const FrameBound& bound, bool range);
    QString windowClause(const Node& node, const Scope& scope, const QStringList& partition, bool aggregate);
    QStringList partitionList(const Node& node, const Scope& scope);
    bool orderedByPartitionOnly(const Node& node, const Scope& scope, const QStringList& partition);
    QString orderList(const std::vector<OrderItem>& items, const Scope& scope, bool useOutputs, bool compound);
    QString bind(const QString& name);
    void gate(Translation::GateKind kind, const QString& object);

    static void requireSameType(const SqlType& expected, const Expr& e);
    static Expr toNumber(const Expr& e);
    static Expr numberLiteral(const QString& text);
    static Expr toText(const Expr& e);
    static Expr toDate(const Expr& e);
    static Expr convertTo(const Expr& e, SqlType::Kind kind);
    static QString quoted(const QString& identifier);

    const Catalog& m_catalog;
    QString m_user;
    QStringList m_binds;
    QHash<QString, SqlType::Kind> m_bindKinds;
    int m_aliasCounter = 0;
    /// The columns of each subquery the statement computes once in a WITH, by its name.
    QHash<QString, QList<ResultColumn>> m_withColumns;
    /// Blocks whose aggregate's argument is being translated: a subquery there reads a row.
    std::vector<const Scope*> m_aggregating;
    const Query* m_keepAsWritten = nullptr;  ///< the block rewrittenIfSame() translates as written
    int m_depth = 0;                ///< levels of expr() and translateQuery() now open
    int m_passDepth = 0;            ///< rewrittenIfSame() calls now open
    int m_textDepth = 0;            ///< subqueries nested in the SQLite text being written
    int m_lowestLevel = 0;          ///< the outermost query level a column was found in
    QStringList m_hoisted;          ///< subqueries moved to the statement's WITH, in order
    Translation::GateKind m_gateKind = Translation::GateKind::None;
    QString m_gatedObject;
    /// A searched CASE about to be translated as the left side of a pulled condition, and the
    /// conditions under which it must give NULL without computing anything (see pulledCondition).
    const Node* m_guardedCase = nullptr;
    QStringList m_caseGuards;
};

} // namespace phmap::standin
