/*
 * Turns the text of one statement into a Statement tree by recursive descent over a token list
 * built in the constructor. parseStatement chooses a form by the first word and hands queries to
 * parseQuery and parseQueryBlock, while values and conditions share one ladder that runs from
 * parseExpr, the loosest binding, down to parsePrimary. The methods share a cursor that only moves
 * forward, so a choice between two forms is made by looking ahead before a token is taken. Two
 * counters bound the recursion, and finish bounds the height of the tree once a node or query has
 * its children. Bad syntax, and constructs the embedded server does not carry out, leave as a
 * DatabaseError with a server code.
 */
#include "platform/standin/parser.h"

#include "platform/base/error.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace phmap::standin {

namespace {

// Words that cannot stand as a bare name. The set is what ends an alias written without AS: in
// FROM T OFFSET 5 ROWS, T would take OFFSET as its alias if the word were missing here. Words such
// as PIVOT and CONNECT are listed so that they reach the checks that refuse them by name. Adding a
// word here also stops it from being a table, column or alias unless it is quoted.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("ORDER"), QStringLiteral("UNION"), QStringLiteral("MINUS"),
        QStringLiteral("INTERSECT"), QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("IS"), QStringLiteral("NULL"),
        QStringLiteral("LIKE"), QStringLiteral("IN"), QStringLiteral("BETWEEN"), QStringLiteral("AS"),
        QStringLiteral("ON"), QStringLiteral("JOIN"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
        QStringLiteral("FULL"), QStringLiteral("INNER"), QStringLiteral("CROSS"), QStringLiteral("OUTER"),
        QStringLiteral("NATURAL"), QStringLiteral("DISTINCT"), QStringLiteral("CASE"), QStringLiteral("WHEN"),
        QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("BY"),
        QStringLiteral("FOR"), QStringLiteral("WITH"), QStringLiteral("EXISTS"), QStringLiteral("PRIOR"),
        QStringLiteral("SET"), QStringLiteral("VALUES"), QStringLiteral("INTO"), QStringLiteral("UNIQUE"),
        QStringLiteral("ALL"), QStringLiteral("ANY"), QStringLiteral("SOME"), QStringLiteral("USING"),
        QStringLiteral("MODEL"), QStringLiteral("PIVOT"), QStringLiteral("UNPIVOT"), QStringLiteral("FETCH"),
        QStringLiteral("OFFSET"), QStringLiteral("ESCAPE")};
    return words;
}

// How deep a statement may nest: expressions, conditions and query blocks together (the
// translator and the tree's own destruction recurse once per level, so this bounds the stack), and
// subqueries, which the server allows up to 255 levels deep.
constexpr int kMaxDepth = 1000;
constexpr int kMaxSubqueryDepth = 255;

// Shared by the recursion counter, the height checks in both finish functions and the branch count
// in parseQuery, so passing kMaxDepth gives the same error whichever of them notices first.
[[noreturn]] void tooDeep()
{
    throw DatabaseError(3095, QStringLiteral("expression level is too deep, maximum %1").arg(kMaxDepth));
}

// A missing child counts as height 0, which lets finish pass optional children without testing
// them.
int heightOf(const Node* node) { return node ? node->height : 0; }
int heightOf(const Query* query) { return query ? query->height : 0; }

// Leaves the height alone. A node that is given children has to go through Parser::finish after
// the last one is attached, or its parents compute their height from a wrong number.
NodePtr makeNode(NodeKind kind, int position)
{
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->position = position;
    return node;
}

} // namespace

/// Counts one level of the parser's recursion for as long as it lives.
class Parser::Level {
public:
    // The count goes up before the test, so 1000 open levels are accepted and the next one throws.
    explicit Level(int& depth) : m_depth(depth)
    {
        if (++m_depth > kMaxDepth)
            tooDeep();
    }
    // Runs on a throw as well as on a normal return, so an error raised deeper down still gives
    // this level back.
    ~Level() { --m_depth; }
    // A copy would lower the counter a second time for a single increase, so copying is ruled out.
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

private:
    // Refers to the parser's own counter, so all the Level objects of one parser add up; each is a
    // local of a parsing method and ends with that call.
    int& m_depth;
};

// Sets the node's height to one more than its tallest child and refuses a tree that is too tall.
// Level alone cannot do this: 1+2+3 is read by a loop without deeper recursion, yet each operator
// puts the earlier ones one level lower, giving heights 1, 2 and 3. Children must already be
// finished, and nothing may be attached afterwards.
NodePtr Parser::finish(NodePtr node)
{
    int below = std::max(heightOf(node->operand.get()), heightOf(node->elseExpr.get()));
    below = std::max(below, heightOf(node->query.get()));
    for (const auto& a : node->args)
        below = std::max(below, heightOf(a.get()));
    for (const auto& p : node->partitionBy)
        below = std::max(below, heightOf(p.get()));
    for (const auto& o : node->windowOrder)
        below = std::max(below, heightOf(o.expr.get()));
    node->height = below + 1;
    if (node->height > kMaxDepth)
        tooDeep();
    return node;
}

// Recomputes the heights of a query and of the branches chained after it. It starts from scratch
// each time, so calling it again after adding clauses is correct, and parseQuery depends on that.
void Parser::finish(Query& query)
{
    // A chain of set operators hangs each branch on the one before it.
    std::vector<Query*> chain;
    for (Query* q = &query; q; q = q->next.get())
        chain.push_back(q);
    int after = 0;
    // Goes from the last branch to the first because a branch's height includes the one after it.
    // With three branches that each select one constant, the items have height 1, so the last
    // branch gets 2, the middle one 3 and the first 4.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Query& q = **it;
        int below = std::max({after, heightOf(q.where.get()), heightOf(q.having.get())});
        for (const SelectItem& i : q.items)
            below = std::max(below, heightOf(i.expr.get()));
        for (const FromItem& f : q.from)
            below = std::max({below, heightOf(f.subquery.get()), heightOf(f.on.get())});
        for (const auto& g : q.groupBy)
            below = std::max(below, heightOf(g.get()));
        for (const OrderItem& o : q.orderBy)
            below = std::max(below, heightOf(o.expr.get()));
        below = std::max({below, heightOf(q.offset.get()), heightOf(q.fetch.get())});
        q.height = below + 1;
        if (q.height > kMaxDepth)
            tooDeep();
        after = q.height;
    }
}

// The whole text is tokenized up front. That gives peek its lookahead, lets serverNameOf go back
// over tokens already consumed, and keeps references to tokens valid while the cursor moves, since
// the list is not changed afterwards.
Parser::Parser(const QString& statement) : m_text(statement), m_tokens(Tokenizer::tokenize(statement)) {}

// Looking past the end yields the last token instead of reading out of range: with 5 tokens and
// the cursor on index 3, peek(4) gives index 4. This needs a list that is not empty and that
// closes with the End token.
const Token& Parser::peek(int ahead) const
{
    const int index = std::min<int>(m_pos + ahead, m_tokens.size() - 1);
    return m_tokens[index];
}

// Returns the token the cursor was on and then advances, but stays on the last token. A loop that
// takes tokens until it meets some symbol must therefore also stop at End, or it would never
// finish.
const Token& Parser::take()
{
    const Token& token = m_tokens[m_pos];
    if (m_pos < m_tokens.size() - 1)
        ++m_pos;
    return token;
}

// Consumes nothing when the word differs, so callers can try one alternative after another from
// the same position.
bool Parser::acceptWord(const char* word)
{
    if (peek().isWord(word)) {
        take();
        return true;
    }
    return false;
}

bool Parser::acceptSymbol(const char* symbol)
{
    if (peek().isSymbol(symbol)) {
        take();
        return true;
    }
    return false;
}

// The caller supplies the code because the server reports a missing word by its context: 924 for
// BY, 925 for INTO, 905 for most others.
void Parser::expectWord(const char* word, int code, const QString& message)
{
    if (!acceptWord(word))
        throw DatabaseError(code, message);
}

// The two parentheses have codes of their own; any other symbol, such as the = of an assignment,
// is reported as a statement that does not end properly.
void Parser::expectSymbol(const char* symbol)
{
    if (acceptSymbol(symbol))
        return;
    if (QLatin1String(symbol) == QLatin1String(")"))
        throw DatabaseError(907, QStringLiteral("missing right parenthesis"));
    if (QLatin1String(symbol) == QLatin1String("("))
        throw DatabaseError(906, QStringLiteral("missing left parenthesis"));
    throw DatabaseError(933, QStringLiteral("SQL command not properly ended"));
}

// Throws and does not come back, so callers use it as a plain guard and carry on below it as if
// the construct were absent.
void Parser::unsupported(const QString& construct) const
{
    throw DatabaseError(900, QStringLiteral("invalid SQL statement: %1 is not supported by the embedded server")
                                 .arg(construct));
}

// Tests only bare words: a quoted "ORDER" has another token kind and stays usable as a name.
bool Parser::isReserved(const Token& token) const
{
    return token.kind == Token::Kind::Word && reservedWords().contains(token.text);
}

// Takes a quoted name or a bare word that is not reserved. The parameter only completes the error
// message and has no effect on what is accepted.
QString Parser::parseIdentifier(const char* what)
{
    const Token& token = peek();
    if (token.kind == Token::Kind::QuotedIdent || (token.kind == Token::Kind::Word && !isReserved(token)))
        return take().text;
    throw DatabaseError(904, QStringLiteral("invalid identifier: %1 expected").arg(QLatin1String(what)));
}

QString Parser::serverNameOf(int firstToken, int endToken) const
{
    // The server names an unaliased expression after its text with the blanks taken out and the
    // words upper-cased; literals keep their case.
    QString name;
    // The range is half open, so a caller passes the cursor before and after parsing. The tokens
    // of nvl( a , 0 ) give NVL(A,0), and parseKeywordArguments uses the same joining for the type
    // in a CAST.
    for (int i = firstToken; i < endToken && i < m_tokens.size(); ++i) {
        const Token& t = m_tokens[i];
        // Bare words come from the normalised text; quoted names, literals and symbols come from
        // the raw text, which keeps their quotes and case.
        if (t.kind == Token::Kind::Word)
            name += t.text;
        else if (t.kind == Token::Kind::Bind)
            name += u':' + t.raw.mid(1);
        else
            name += t.raw;
    }
    return name;
}

// Reads one complete statement and insists that nothing follows it. Each form fills its own fields
// of the result, and kind tells which ones to read.
Statement Parser::parseStatement()
{
    Statement st;
    // Stays bound to the first token while the cursor moves on, so the later tests in this chain
    // still look at the statement's first word.
    const Token& first = peek();
    if (first.isWord("SELECT") || first.isSymbol("(")) {
        st.kind = Statement::Kind::Select;
        st.query = parseQuery();
    } else if (first.isWord("WITH")) {
        unsupported(QStringLiteral("the WITH clause"));
    } else if (first.isWord("BEGIN")) {
        take();
        st.kind = Statement::Kind::Block;
        // A block is read as a list of routine calls separated by semicolons; NULL statements are
        // dropped, so a block holding nothing else yields an empty list.
        while (!peek().isWord("END")) {
            // Tested first so that a block without END is reported as end-of-file; the token kind
            // test below would otherwise call it an unsupported statement.
            if (peek().kind == Token::Kind::End)
                throw DatabaseError(6550, QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\""));
            // Has to come before the reserved word test, because NULL is itself reserved.
            if (acceptWord("NULL")) {
                expectSymbol(";");
                continue;
            }
            const Token& t = peek();
            if (t.kind != Token::Kind::Word && t.kind != Token::Kind::QuotedIdent)
                unsupported(QStringLiteral("this PL/SQL statement"));
            // A reserved word cannot begin a call, and a := in second place marks an assignment,
            // so both are refused by name before the identifier is consumed.
            if (isReserved(t) || peek(1).isSymbol(":="))
                unsupported(QStringLiteral("PL/SQL statement %1").arg(t.raw));
            NodePtr call = parseIdentifierChain();
            // A routine called without parentheses, as in PKG.PROC; is read as a column, since
            // only an opening parenthesis tells the two apart. In a block the name can only be a
            // call, so the kind is changed here.
            if (call->kind == NodeKind::Column) {
                call->kind = NodeKind::Call;
            } else if (call->kind != NodeKind::Call) {
                unsupported(QStringLiteral("this PL/SQL statement"));
            }
            st.calls.push_back(std::move(call));
            if (!acceptSymbol(";"))
                throw DatabaseError(6550, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting \";\"")
                                              .arg(peek().raw));
        }
        take(); // END
        if (peek().kind == Token::Kind::Word)
            take(); // END label
        // The semicolon after END belongs to the block and is taken here; the check at the end of
        // this method refuses one after any other statement.
        if (!acceptSymbol(";"))
            throw DatabaseError(6550, QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\" when expecting \";\""));
    } else if (first.isWord("DECLARE")) {
        unsupported(QStringLiteral("DECLARE blocks"));
    } else if (first.isWord("SET") && peek(1).isWord("ROLE")) {
        take();
        take();
        st.kind = Statement::Kind::SetRole;
        // Checked before the role name is read, because NONE is not reserved and would pass as the
        // name of a role.
        if (peek().isWord("NONE") || peek().isWord("ALL"))
            unsupported(QStringLiteral("SET ROLE %1").arg(peek().text));
        st.role = parseIdentifier("role");
        if (acceptWord("IDENTIFIED")) {
            expectWord("BY", 924, QStringLiteral("missing BY keyword"));
            const Token& pw = peek();
            // Only a token the tokenizer marked as a password is accepted, so an ordinary name or
            // string in this place is refused, as is an empty password. With roleHasPassword set,
            // rolePassword is therefore not empty.
            if (pw.kind != Token::Kind::Password || pw.text.isEmpty())
                throw DatabaseError(988, QStringLiteral("missing or invalid password(s)"));
            st.rolePassword = take().text;
            st.roleHasPassword = true;
        }
    } else if (first.isWord("INSERT")) {
        take();
        expectWord("INTO", 925, QStringLiteral("missing INTO keyword"));
        st.kind = Statement::Kind::Insert;
        st.table << parseIdentifier("table");
        if (acceptSymbol("."))
            st.table << parseIdentifier("table");
        // VALUES and SELECT are reserved, so neither is mistaken for an alias when the column list
        // is left out.
        if (peek().kind == Token::Kind::Word && !isReserved(peek()))
            st.tableAlias = take().text;
        if (acceptSymbol("(")) {
            do {
                st.columns << parseIdentifier("column");
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        // Either values or query is filled, not both. The number of values is not compared with
        // the column list at this point.
        if (acceptWord("VALUES")) {
            expectSymbol("(");
            do {
                st.values.push_back(parseExpr());
            } while (acceptSymbol(","));
            expectSymbol(")");
        } else if (peek().isWord("SELECT")) {
            st.query = parseQuery();
        } else {
            throw DatabaseError(926, QStringLiteral("missing VALUES keyword"));
        }
    } else if (first.isWord("UPDATE")) {
        take();
        st.kind = Statement::Kind::Update;
        st.table << parseIdentifier("table");
        if (acceptSymbol("."))
            st.table << parseIdentifier("table");
        // SET is reserved, which keeps UPDATE T SET from reading SET as the alias of T.
        if (peek().kind == Token::Kind::Word && !isReserved(peek()))
            st.tableAlias = take().text;
        expectWord("SET", 971, QStringLiteral("missing SET keyword"));
        do {
            Assignment a;
            a.column = parseIdentifier("column");
            // Only the column name is kept: A.X = 1 stores X, and the qualifier is dropped without
            // being compared with the table or its alias.
            if (acceptSymbol(".")) // alias.column
                a.column = parseIdentifier("column");
            expectSymbol("=");
            a.value = parseExpr();
            st.assignments.push_back(std::move(a));
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            st.where = parseExpr();
    } else if (first.isWord("DELETE")) {
        take();
        // FROM is optional here, so DELETE T and DELETE FROM T give the same result.
        acceptWord("FROM");
        st.kind = Statement::Kind::Delete;
        st.table << parseIdentifier("table");
        if (acceptSymbol("."))
            st.table << parseIdentifier("table");
        if (peek().kind == Token::Kind::Word && !isReserved(peek()))
            st.tableAlias = take().text;
        if (acceptWord("WHERE"))
            st.where = parseExpr();
    } else if (first.isWord("COMMIT")) {
        take();
        acceptWord("WORK");
        st.kind = Statement::Kind::Commit;
    } else if (first.isWord("ROLLBACK")) {
        take();
        st.kind = Statement::Kind::Rollback;
    } else if (first.kind == Token::Kind::Word) {
        unsupported(QStringLiteral("the %1 statement").arg(first.text));
    } else {
        throw DatabaseError(900, QStringLiteral("invalid SQL statement"));
    }
    // Reports a trailing semicolon with its own code, ahead of the general test for leftovers.
    if (peek().isSymbol(";"))
        throw DatabaseError(911, QStringLiteral("invalid character"));
    // Optional clauses stop quietly at a word they do not know, and this is where that word comes
    // to light: in SELECT A FROM T X Y, X becomes the alias and Y is left over, which raises 933.
    if (peek().kind != Token::Kind::End)
        throw DatabaseError(933, QStringLiteral("SQL command not properly ended"));
    return st;
}

// Reads a full query: blocks joined by set operators, then the ordering and row limits of the
// whole. Also used for subqueries, where the caller has taken the opening parenthesis and expects
// the closing one.
std::unique_ptr<Query> Parser::parseQuery()
{
    const Level level(m_depth);
    // The outermost query is counted too, hence the + 1: it and 255 levels inside it pass, and one
    // more raises the error. A query wrapped in an extra pair of parentheses uses up a level as
    // well, since it is read by a nested call.
    if (++m_queryDepth > kMaxSubqueryDepth + 1)
        throw DatabaseError(1778, QStringLiteral("maximum subquery nesting level exceeded"));
    // Lowers the count on every way out, including a throw, so that subqueries side by side do not
    // add up as if they were nested.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_queryDepth};
    std::unique_ptr<Query> query;
    if (acceptSymbol("(")) {
        query = parseQuery();
        expectSymbol(")");
    } else {
        query = parseQueryBlock();
    }
    Query* last = query.get();
    for (int branches = 1;; ++branches) {
        // Each branch hangs on the one before it: the chain is as deep as it is long.
        if (branches > kMaxDepth)
            tooDeep();
        QString op;
        if (acceptWord("UNION"))
            op = acceptWord("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        else if (acceptWord("MINUS"))
            op = QStringLiteral("MINUS");
        else if (acceptWord("INTERSECT"))
            op = QStringLiteral("INTERSECT");
        else
            break;
        last->setOperator = op;
        if (acceptSymbol("(")) {
            last->next = parseQuery();
            expectSymbol(")");
        } else {
            last->next = parseQueryBlock();
        }
        last = last->next.get();
    }
    // A block does not read ORDER BY itself, so the clause can only follow the last branch. It is
    // stored on the first one, the query that is returned, and the same goes for OFFSET and FETCH.
    if (peek().isWord("ORDER")) {
        take();
        if (peek().isWord("SIBLINGS"))
            unsupported(QStringLiteral("ORDER SIBLINGS BY"));
        expectWord("BY", 924, QStringLiteral("missing BY keyword"));
        query->orderBy = parseOrderList();
    }
    if (acceptWord("OFFSET")) {
        query->offset = parseExpr();
        if (!acceptWord("ROW") && !acceptWord("ROWS"))
            throw DatabaseError(905, QStringLiteral("missing keyword"));
    }
    if (acceptWord("FETCH")) {
        if (!acceptWord("FIRST") && !acceptWord("NEXT"))
            throw DatabaseError(905, QStringLiteral("missing keyword"));
        // ROW is only looked at here and not consumed, because the check after the count expects
        // to take it.
        if (peek().isWord("ROW") || peek().isWord("ROWS")) {
            // FETCH FIRST ROW ONLY: one row.
            query->fetch = makeNode(NodeKind::Number, peek().position);
            query->fetch->text = QStringLiteral("1");
        } else {
            query->fetch = parseAdditive();
        }
        if (peek().isWord("PERCENT"))
            unsupported(QStringLiteral("FETCH ... PERCENT"));
        if (!acceptWord("ROW") && !acceptWord("ROWS"))
            throw DatabaseError(905, QStringLiteral("missing keyword"));
        // The WITH that would begin WITH TIES is caught here, as the next line would report it as
        // a missing ONLY.
        if (peek().isWord("WITH"))
            unsupported(QStringLiteral("FETCH ... WITH TIES"));
        expectWord("ONLY", 905, QStringLiteral("missing keyword"));
    }
    // FOR is reserved, so it was not swallowed as a table alias and can be refused by name.
    if (peek().isWord("FOR"))
        unsupported(QStringLiteral("FOR UPDATE"));
    // The block was finished before the further branches, ordering and limits were attached, so
    // its height has to be computed again.
    finish(*query);
    return query;
}

// Reads a single SELECT up to HAVING. Clauses are accepted in this order only; one out of place is
// left unread and fails in the caller.
std::unique_ptr<Query> Parser::parseQueryBlock()
{
    if (!peek().isWord("SELECT"))
        throw DatabaseError(928, QStringLiteral("missing SELECT keyword"));
    take();
    auto query = std::make_unique<Query>();
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        query->distinct = true;
    else
        acceptWord("ALL");
    do {
        query->items.push_back(parseSelectItem());
    } while (acceptSymbol(","));
    if (peek().isWord("INTO"))
        unsupported(QStringLiteral("SELECT INTO"));
    if (!acceptWord("FROM"))
        throw DatabaseError(923, QStringLiteral("FROM keyword not found where expected"));
    parseFrom(*query);
    if (acceptWord("WHERE"))
        query->where = parseExpr();
    if (peek().isWord("CONNECT") || peek().isWord("START"))
        unsupported(QStringLiteral("hierarchical queries (CONNECT BY)"));
    if (acceptWord("GROUP")) {
        expectWord("BY", 924, QStringLiteral("missing BY keyword"));
        // These words are not reserved, so without this test ROLLUP(A, B) would be parsed as an
        // ordinary routine call.
        if (peek().isWord("ROLLUP") || peek().isWord("CUBE") || peek().isWord("GROUPING"))
            unsupported(QStringLiteral("GROUP BY %1").arg(peek().text));
        do {
            query->groupBy.push_back(parseExpr());
        } while (acceptSymbol(","));
    }
    // Not tied to GROUP BY: a HAVING on its own is accepted as well.
    if (acceptWord("HAVING"))
        query->having = parseExpr();
    // Being reserved, these words cannot have been read as the alias of the last table, so they
    // are still there to be refused.
    if (peek().isWord("MODEL") || peek().isWord("PIVOT") || peek().isWord("UNPIVOT"))
        unsupported(peek().text);
    finish(*query);
    return query;
}

// Serves the ORDER BY of a query, of a window and of LISTAGG. For each key, nulls is 1 for NULLS
// FIRST and 2 for NULLS LAST, and is left as it was when neither is written.
std::vector<OrderItem> Parser::parseOrderList()
{
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = parseExpr();
        if (acceptWord("DESC"))
            item.descending = true;
        else
            acceptWord("ASC");
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                item.nulls = 1;
            else if (acceptWord("LAST"))
                item.nulls = 2;
            else
                throw DatabaseError(933, QStringLiteral("SQL command not properly ended"));
        }
        items.push_back(std::move(item));
    } while (acceptSymbol(","));
    return items;
}

// Reads one entry of the select list: a star, a qualified star, or an expression with an optional
// alias.
SelectItem Parser::parseSelectItem()
{
    SelectItem item;
    if (acceptSymbol("*")) {
        item.star = true;
        return item;
    }
    // T.* and SCHEMA.T.*
    const Token& a = peek();
    // T.* and T.COL begin alike, so up to five tokens are inspected before any is taken. Once the
    // expression parser had consumed T and the dot there would be no way back.
    if ((a.kind == Token::Kind::Word || a.kind == Token::Kind::QuotedIdent) && peek(1).isSymbol(".")) {
        if (peek(2).isSymbol("*")) {
            item.star = true;
            item.starQualifier = take().text;
            take();
            take();
            return item;
        }
        if ((peek(2).kind == Token::Kind::Word || peek(2).kind == Token::Kind::QuotedIdent) && peek(3).isSymbol(".")
            && peek(4).isSymbol("*")) {
            // Drops the schema and its dot: for SCHEMA.T.* only T is kept as the qualifier.
            take();
            take();
            item.star = true;
            item.starQualifier = take().text;
            take();
            take();
            return item;
        }
    }
    // Remembers where the expression starts, so that its text can be put together again after
    // parsing.
    const int first = m_pos;
    item.expr = parseExpr();
    // A plain column already has a name of its own. Any other expression gets the name derived
    // from its text, even if an alias follows.
    if (item.expr->kind != NodeKind::Column)
        item.expr->serverName = serverNameOf(first, m_pos);
    if (acceptWord("AS")) {
        // After AS a name is compulsory and a reserved word raises an error; without AS a reserved
        // word just means that there is no alias.
        item.alias = parseIdentifier("alias");
    } else if (peek().kind == Token::Kind::QuotedIdent || (peek().kind == Token::Kind::Word && !isReserved(peek()))) {
        item.alias = take().text;
    }
    return item;
}

// Flattens the FROM clause into one list in written order. The join kind and the condition sit on
// the right-hand item: A, B LEFT JOIN C ON ... gives three entries, with Left and the condition on
// C.
void Parser::parseFrom(Query& query)
{
    query.from.push_back(parseFromItem());
    for (;;) {
        if (acceptSymbol(",")) {
            query.from.push_back(parseFromItem());
            continue;
        }
        const Token& t = peek();
        // All three words are reserved, so the item before them did not take them as its alias.
        if (t.isWord("RIGHT") || t.isWord("FULL") || t.isWord("NATURAL"))
            unsupported(QStringLiteral("%1 JOIN").arg(t.text));
        JoinKind kind;
        if (acceptWord("JOIN")) {
            kind = JoinKind::Inner;
        } else if (t.isWord("INNER") && peek(1).isWord("JOIN")) {
            take();
            take();
            kind = JoinKind::Inner;
        } else if (t.isWord("LEFT")) {
            take();
            acceptWord("OUTER");
            expectWord("JOIN", 905, QStringLiteral("missing keyword"));
            kind = JoinKind::Left;
        } else if (t.isWord("CROSS")) {
            take();
            expectWord("JOIN", 905, QStringLiteral("missing keyword"));
            kind = JoinKind::Cross;
        } else {
            break;
        }
        FromItem item = parseFromItem();
        item.join = kind;
        // A cross join has no condition; each other kind read here requires ON.
        if (kind != JoinKind::Cross) {
            if (peek().isWord("USING"))
                unsupported(QStringLiteral("JOIN ... USING"));
            expectWord("ON", 905, QStringLiteral("missing keyword"));
            item.on = parseExpr();
        }
        query.from.push_back(std::move(item));
    }
}

// Reads a subquery in parentheses or a table name with an optional schema, then an optional alias.
// After an opening parenthesis only a query is accepted.
FromItem Parser::parseFromItem()
{
    FromItem item;
    if (acceptSymbol("(")) {
        item.subquery = parseQuery();
        expectSymbol(")");
    } else {
        // TABLE and LATERAL are not reserved and would pass as table names, so they are tested
        // before the name is read. TABLE is refused only with a parenthesis after it.
        if (peek().isWord("TABLE") && peek(1).isSymbol("("))
            unsupported(QStringLiteral("TABLE() collections"));
        if (peek().isWord("LATERAL"))
            unsupported(QStringLiteral("LATERAL"));
        item.table << parseIdentifier("table");
        if (acceptSymbol("."))
            item.table << parseIdentifier("table");
        if (peek().isSymbol("@"))
            unsupported(QStringLiteral("database links"));
    }
    // The server takes no AS before a table alias. Raising the error here keeps the code the same
    // everywhere; inside a subquery the caller would otherwise report a missing parenthesis.
    if (peek().isWord("AS"))
        throw DatabaseError(933, QStringLiteral("SQL command not properly ended"));
    if (peek().kind == Token::Kind::QuotedIdent || (peek().kind == Token::Kind::Word && !isReserved(peek())))
        item.alias = take().text;
    return item;
}

// A chain of OR (or of AND) is one node with every operand as an argument: written out as a
// tree of pairs, a condition of a few thousand terms would be as deep as it is long.
NodePtr Parser::parseExpr()
{
    // Parentheses, routine arguments and the parts of a CASE all come back through this method, so
    // counting here bounds that nesting.
    const Level level(m_depth);
    NodePtr left = parseAnd();
    // A lone operand is returned as it is, so an Or node has at least two arguments; parseAnd
    // keeps the same rule.
    if (!peek().isWord("OR"))
        return left;
    NodePtr node = makeNode(NodeKind::Or, peek().position);
    node->args.push_back(std::move(left));
    while (acceptWord("OR"))
        node->args.push_back(parseAnd());
    return finish(std::move(node));
}

// Sits below OR and so binds tighter: X = 1 OR Y = 2 AND Z = 3 becomes an Or of the first
// comparison and an And of the other two.
NodePtr Parser::parseAnd()
{
    NodePtr left = parseNot();
    if (!peek().isWord("AND"))
        return left;
    NodePtr node = makeNode(NodeKind::And, peek().position);
    node->args.push_back(std::move(left));
    while (acceptWord("AND"))
        node->args.push_back(parseNot());
    return finish(std::move(node));
}

NodePtr Parser::parseNot()
{
    if (peek().isWord("NOT")) {
        // NOT NOT X recurses here without passing through parseExpr, so this path needs a count of
        // its own.
        const Level level(m_depth);
        const int position = take().position;
        NodePtr node = makeNode(NodeKind::Not, position);
        node->args.push_back(parseNot());
        return finish(std::move(node));
    }
    return parseComparison();
}

// Reads at most one comparison, so in A = B = C the second = is left for the caller to refuse.
// With no operator the plain value is returned: values and conditions share this grammar, and
// nothing here checks that a condition stands where one is needed.
NodePtr Parser::parseComparison()
{
    if (peek().isWord("EXISTS")) {
        const int position = take().position;
        expectSymbol("(");
        NodePtr node = makeNode(NodeKind::Exists, position);
        node->query = parseQuery();
        expectSymbol(")");
        return finish(std::move(node));
    }
    NodePtr left = parseAdditive();
    const Token& t = peek();
    // Copied while the operator is current; for NOT LIKE, NOT IN and NOT BETWEEN the node gets the
    // position of NOT.
    const int position = t.position;
    if (t.kind == Token::Kind::Symbol
        && (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" || t.text == u"<=" || t.text == u">=")) {
        const QString op = take().text;
        if (peek().isWord("ANY") || peek().isWord("SOME") || peek().isWord("ALL"))
            unsupported(QStringLiteral("%1 comparisons").arg(peek().text));
        NodePtr node = makeNode(NodeKind::Compare, position);
        node->text = op;
        node->args.push_back(std::move(left));
        node->args.push_back(parseAdditive());
        return finish(std::move(node));
    }
    if (t.isWord("IS")) {
        take();
        NodePtr node = makeNode(NodeKind::IsNull, position);
        node->negated = acceptWord("NOT");
        expectWord("NULL", 908, QStringLiteral("missing NULL keyword"));
        node->args.push_back(std::move(left));
        return finish(std::move(node));
    }
    bool negated = false;
    // NOT is taken only when the word after it confirms a negated operator. From here on the tests
    // use the cursor, because t still refers to the NOT token.
    if (t.isWord("NOT") && (peek(1).isWord("LIKE") || peek(1).isWord("IN") || peek(1).isWord("BETWEEN"))) {
        take();
        negated = true;
    }
    if (acceptWord("LIKE")) {
        NodePtr node = makeNode(NodeKind::Like, position);
        node->negated = negated;
        node->args.push_back(std::move(left));
        node->args.push_back(parseAdditive());
        // The third argument is there only when ESCAPE is written, so the argument count tells the
        // two forms apart.
        if (acceptWord("ESCAPE"))
            node->args.push_back(parseAdditive());
        return finish(std::move(node));
    }
    if (peek().isWord("LIKEC") || peek().isWord("LIKE2") || peek().isWord("LIKE4"))
        unsupported(peek().text);
    if (acceptWord("IN")) {
        expectSymbol("(");
        // A query goes into the node's query field and leaves only the tested value in args; a
        // list puts its members in args after that value.
        if (peek().isWord("SELECT")) {
            NodePtr node = makeNode(NodeKind::InQuery, position);
            node->negated = negated;
            node->args.push_back(std::move(left));
            node->query = parseQuery();
            expectSymbol(")");
            return finish(std::move(node));
        }
        NodePtr node = makeNode(NodeKind::InList, position);
        node->negated = negated;
        node->args.push_back(std::move(left));
        do {
            node->args.push_back(parseAdditive());
        } while (acceptSymbol(","));
        // args[0] is the value being tested, so 1001 arguments are exactly 1000 list members.
        if (node->args.size() > 1001)
            throw DatabaseError(1795, QStringLiteral("maximum number of expressions in a list is 1000"));
        expectSymbol(")");
        return finish(std::move(node));
    }
    // The bounds are read by parseAdditive, which stops at AND. In A BETWEEN 1 AND 2 AND B = 3 the
    // first AND is consumed here and the second is left for parseAnd.
    if (acceptWord("BETWEEN")) {
        NodePtr node = makeNode(NodeKind::Between, position);
        node->negated = negated;
        node->args.push_back(std::move(left));
        node->args.push_back(parseAdditive());
        expectWord("AND", 905, QStringLiteral("missing keyword"));
        node->args.push_back(parseAdditive());
        return finish(std::move(node));
    }
    return left;
}

// Groups from the left: 10 - 4 - 3 is built as (10 - 4) - 3, which is 3 and not 9. Concatenation
// has the same rank, so 'a' || 1 + 2 becomes ('a' || 1) + 2.
NodePtr Parser::parseAdditive()
{
    NodePtr left = parseMultiplicative();
    for (;;) {
        const Token& t = peek();
        if (t.isSymbol("+") || t.isSymbol("-")) {
            NodePtr node = makeNode(NodeKind::Binary, t.position);
            node->text = take().text;
            node->args.push_back(std::move(left));
            node->args.push_back(parseMultiplicative());
            // Everything read so far becomes the left operand of the next operator. The recursion
            // counter does not see this growth; finish does, so a sum of 1000 plain terms passes
            // and one of 1001 is refused.
            left = finish(std::move(node));
        } else if (t.isSymbol("||")) {
            take();
            // The position still comes from the operator: t refers to the token itself and not to
            // the cursor that take has moved.
            NodePtr node = makeNode(NodeKind::Concat, t.position);
            node->args.push_back(std::move(left));
            node->args.push_back(parseMultiplicative());
            left = finish(std::move(node));
        } else {
            return left;
        }
    }
}

// Operands come from parseUnary, so a sign binds tighter than the operator: -A * B is (-A) * B,
// and A * -B needs no parentheses.
NodePtr Parser::parseMultiplicative()
{
    NodePtr left = parseUnary();
    while (peek().isSymbol("*") || peek().isSymbol("/")) {
        NodePtr node = makeNode(NodeKind::Binary, peek().position);
        node->text = take().text;
        node->args.push_back(std::move(left));
        node->args.push_back(parseUnary());
        left = finish(std::move(node));
    }
    return left;
}

// A signed number stays a Unary node over a Number and is not folded into one literal;
// parseFrameBound relies on that shape.
NodePtr Parser::parseUnary()
{
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        // Signs can be stacked without passing through parseExpr, so each of them is counted here.
        const Level level(m_depth);
        NodePtr node = makeNode(NodeKind::Unary, peek().position);
        node->text = take().text;
        node->args.push_back(parseUnary());
        return finish(std::move(node));
    }
    if (peek().isWord("PRIOR"))
        unsupported(QStringLiteral("PRIOR"));
    return parsePrimary();
}

// Reads the smallest unit of an expression. The order of the tests on words matters: those with a
// meaning of their own come first, and what remains is a column or a routine call.
NodePtr Parser::parsePrimary()
{
    const Token& t = peek();
    switch (t.kind) {
    case Token::Kind::Number: {
        NodePtr node = makeNode(NodeKind::Number, t.position);
        node->text = take().text;
        return finish(std::move(node));
    }
    case Token::Kind::String: {
        NodePtr node = makeNode(NodeKind::String, t.position);
        node->text = take().text;
        return finish(std::move(node));
    }
    case Token::Kind::Bind: {
        NodePtr node = makeNode(NodeKind::Bind, t.position);
        node->text = take().text;
        return finish(std::move(node));
    }
    case Token::Kind::Symbol:
        if (t.isSymbol("(")) {
            const int position = take().position;
            // Decides by one word between a subquery used as a value and an expression in
            // parentheses.
            if (peek().isWord("SELECT")) {
                NodePtr node = makeNode(NodeKind::ScalarQuery, position);
                node->query = parseQuery();
                expectSymbol(")");
                return finish(std::move(node));
            }
            NodePtr inner = parseExpr();
            if (peek().isSymbol(","))
                unsupported(QStringLiteral("expression lists"));
            expectSymbol(")");
            // No node records the parentheses, because the shape of the tree already holds the
            // grouping.
            return inner;
        }
        throw DatabaseError(936, QStringLiteral("missing expression"));
    case Token::Kind::QuotedIdent:
        return parseIdentifierChain();
    case Token::Kind::Word:
        // NULL and CASE are reserved, so both must be handled before the test further down that
        // refuses reserved words.
        if (t.isWord("NULL")) {
            take();
            return makeNode(NodeKind::Null, t.position);
        }
        if (t.isWord("CASE"))
            return parseCase();
        if (t.isWord("SYSDATE")) {
            take();
            return makeNode(NodeKind::Sysdate, t.position);
        }
        if (t.isWord("USER")) {
            take();
            return makeNode(NodeKind::User, t.position);
        }
        // DATE is special only with a string right after it; otherwise it falls through and is
        // read as a name.
        if (t.isWord("DATE") && peek(1).kind == Token::Kind::String)
            return parseDateLiteral();
        if (t.isWord("TIMESTAMP") || t.isWord("INTERVAL"))
            unsupported(QStringLiteral("%1 literals").arg(t.text));
        if (t.isWord("ROWNUM")) {
            take();
            return makeNode(NodeKind::Rownum, t.position);
        }
        // None of these words is reserved, so without this test they would be taken for columns.
        if (t.isWord("ROWID") || t.isWord("LEVEL") || t.isWord("SYSTIMESTAMP")
            || t.isWord("CURRENT_DATE") || t.isWord("CURRENT_TIMESTAMP") || t.isWord("UID"))
            unsupported(t.text);
        if (isReserved(t))
            throw DatabaseError(936, QStringLiteral("missing expression"));
        return parseIdentifierChain();
    case Token::Kind::Password:
    case Token::Kind::End:
        break;
    }
    throw DatabaseError(936, QStringLiteral("missing expression"));
}

// Reads a dotted name and, if a parenthesis follows, the whole routine call. The first token is
// taken unchecked, so the caller must already know that it is a name.
NodePtr Parser::parseIdentifierChain()
{
    NodePtr node = makeNode(NodeKind::Column, peek().position);
    node->names << take().text;
    // The dot is taken only with a name behind it. A word after a dot may be a reserved one, since
    // its place already marks it as a name.
    while (peek().isSymbol(".") && (peek(1).kind == Token::Kind::Word || peek(1).kind == Token::Kind::QuotedIdent)) {
        take();
        node->names << take().text;
    }
    // The (+) marker has to be recognised before the test for a call, because it too opens with a
    // parenthesis.
    if (peek().isSymbol("(") && peek(1).isSymbol("+") && peek(2).isSymbol(")")) {
        take();
        take();
        take();
        node->outerMarker = true;
        return finish(std::move(node));
    }
    if (!peek().isSymbol("("))
        return finish(std::move(node));
    // A routine call.
    const QString name = node->names.last();
    // Special treatment goes by unqualified name only: PKG.TRIM(X) is an ordinary call with
    // ordinary arguments.
    if (node->names.size() == 1 && (name == u"TREAT" || name == u"XMLAGG"))
        unsupported(name);
    take();
    node->kind = NodeKind::Call;
    // Keeps F() distinct from F in a block, where both end up as calls without arguments.
    node->hasParentheses = true;
    if (node->names.size() == 1 && (name == u"CAST" || name == u"EXTRACT" || name == u"TRIM")) {
        parseKeywordArguments(*node);
        return finish(std::move(node));
    }
    if (!peek().isSymbol(")")) {
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            node->distinct = true;
        else
            acceptWord("ALL");
        // The closing parenthesis is checked as well, so only a lone star, as in COUNT(*), is
        // accepted.
        if (peek().isSymbol("*") && peek(1).isSymbol(")")) {
            take();
            node->starArgument = true;
        } else {
            do {
                if (peek(1).isSymbol("=>"))
                    unsupported(QStringLiteral("named arguments"));
                node->args.push_back(parseExpr());
            } while (acceptSymbol(","));
        }
    }
    if (node->names.size() == 1 && name == u"LISTAGG" && peek().isWord("ON"))
        unsupported(QStringLiteral("ON OVERFLOW"));
    expectSymbol(")");
    // LISTAGG must be followed by its WITHIN GROUP clause. For other routines WITHIN and KEEP are
    // refused here: neither is reserved, so in a select list they would be read as an alias.
    if (node->names.size() == 1 && name == u"LISTAGG")
        parseWithinGroup(*node);
    else if (peek().isWord("WITHIN") || peek().isWord("KEEP"))
        unsupported(peek().text);
    // OVER is not reserved either, so it has to be picked up here before a caller can take it for
    // an alias.
    if (peek().isWord("OVER")) {
        take();
        parseOver(*node);
    }
    return finish(std::move(node));
}

NodePtr Parser::parseDateLiteral()
{
    // DATE 'YYYY-MM-DD': the ANSI form only, read as TO_DATE reads it by that model.
    const int position = take().position;
    const Token& literal = take();
    // Compiled once. Only the shape is tested, so '2024-13-45' passes and goes on as the argument
    // of the TO_DATE call.
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{1,2}-\d{1,2}$)"));
    if (!form.match(literal.text).hasMatch())
        throw DatabaseError(1861, QStringLiteral("literal does not match format string"));
    // Builds the same tree as the written call would: DATE '2024-01-31' becomes
    // TO_DATE('2024-01-31', 'YYYY-MM-DD'), so the literal needs no node kind of its own.
    NodePtr node = makeNode(NodeKind::Call, position);
    node->names << QStringLiteral("TO_DATE");
    node->hasParentheses = true;
    NodePtr text = makeNode(NodeKind::String, literal.position);
    text->text = literal.text;
    node->args.push_back(finish(std::move(text)));
    NodePtr model = makeNode(NodeKind::String, literal.position);
    model->text = QStringLiteral("YYYY-MM-DD");
    node->args.push_back(finish(std::move(model)));
    return finish(std::move(node));
}

// Handles the three routines whose arguments are separated by words. It starts after the opening
// parenthesis, and each path consumes the closing one; finishing the node is left to the caller.
void Parser::parseKeywordArguments(Node& call)
{
    const QString& name = call.names[0];
    if (name == u"CAST") {
        // CAST(expr AS type): the type's declaration in `text`, as a column would declare it.
        call.args.push_back(parseExpr());
        expectWord("AS", 905, QStringLiteral("missing keyword"));
        const int first = m_pos;
        if (peek().kind != Token::Kind::Word)
            throw DatabaseError(902, QStringLiteral("invalid datatype"));
        take();
        if (acceptSymbol("(")) {
            // The test for End is what stops the loop when the parenthesis is never closed, as
            // take does not move past the last token.
            while (!peek().isSymbol(")") && peek().kind != Token::Kind::End)
                take();
            expectSymbol(")");
        }
        // Rebuilt from the tokens after AS, so number(10, 2) is stored as NUMBER(10,2).
        call.text = serverNameOf(first, m_pos);
        expectSymbol(")");
        return;
    }
    if (name == u"EXTRACT") {
        // EXTRACT(field FROM expr): the field in `text`.
        if (peek().kind != Token::Kind::Word || !peek(1).isWord("FROM"))
            throw DatabaseError(907, QStringLiteral("missing right parenthesis"));
        call.text = take().text;
        take();
        call.args.push_back(parseExpr());
        expectSymbol(")");
        return;
    }
    // TRIM([LEADING|TRAILING|BOTH] [character] FROM text): the side in `text`, the arguments the
    // text and the character. TRIM(text) is an ordinary call.
    QString side;
    if (peek().isWord("LEADING") || peek().isWord("TRAILING") || peek().isWord("BOTH"))
        side = take().text;
    NodePtr character;
    // FROM directly after the side, as in TRIM(LEADING FROM X), means that no character was given,
    // and character stays null.
    if (!acceptWord("FROM")) {
        if (side.isEmpty() && !peek(1).isWord("FROM")) {
            // A first term without FROM after it is the text of an ordinary TRIM(text).
            NodePtr first = parseExpr();
            // A first term of several tokens hides its FROM from the lookahead, so the test is
            // repeated after parsing: in TRIM(A || B FROM X) the term proves to be the character.
            if (!acceptWord("FROM")) {
                call.args.push_back(std::move(first));
                expectSymbol(")");
                return;
            }
            character = std::move(first);
        } else {
            character = parseExpr();
            expectWord("FROM", 923, QStringLiteral("FROM keyword not found where expected"));
        }
    }
    // Set only for the form with FROM, where BOTH is the default side; an ordinary TRIM(X) has
    // left earlier without setting it.
    call.text = side.isEmpty() ? QStringLiteral("BOTH") : side;
    // The text comes first although it is written last: TRIM(LEADING '0' FROM X) gives LEADING and
    // the arguments X and '0'.
    call.args.push_back(parseExpr());
    if (character)
        call.args.push_back(std::move(character));
    expectSymbol(")");
}

namespace {

/// Whether an expression reads anything of a row: a column, ROWNUM, a subquery or an aggregate.
bool readsRows(const Node& node)
{
    // Window parts need no walk of their own, since a call with OVER already answers yes. A
    // literal or a bind matches none of these and counts as constant.
    if (node.kind == NodeKind::Column || node.kind == NodeKind::Rownum || node.query || node.hasOver || isAggregateCall(node))
        return true;
    // Null children are skipped. The recursion is bounded because the tree has already passed the
    // height check in finish.
    const auto reads = [](const NodePtr& n) { return n && readsRows(*n); };
    return std::any_of(node.args.begin(), node.args.end(), reads) || reads(node.operand) || reads(node.elseExpr);
}

} // namespace

void Parser::parseWithinGroup(Node& call)
{
    // LISTAGG(measure [, delimiter]) WITHIN GROUP (ORDER BY keys): the arguments become the
    // measure, the delimiter (NULL when not written) and the keys, so every rule for an
    // aggregate's arguments holds for the keys too; `text` keeps each key's direction and NULLs
    // (see list_aggregate.h).
    if (call.distinct)
        unsupported(QStringLiteral("LISTAGG(DISTINCT ...)"));
    if (call.args.empty() || call.starArgument)
        throw DatabaseError(938, QStringLiteral("not enough arguments for function"));
    if (call.args.size() > 2)
        throw DatabaseError(939, QStringLiteral("too many arguments for function"));
    // The delimiter must be the same for the whole group, so one that depends on a row is refused;
    // constants and binds pass.
    if (call.args.size() == 2 && readsRows(*call.args[1]))
        throw DatabaseError(30496, QStringLiteral("Argument should be a constant."));
    // Fills the delimiter's place so that the keys start at args[2] whether or not one was
    // written.
    if (call.args.size() == 1)
        call.args.push_back(finish(makeNode(NodeKind::Null, call.position)));
    expectWord("WITHIN", 2000, QStringLiteral("missing WITHIN keyword"));
    expectWord("GROUP", 2000, QStringLiteral("missing GROUP keyword"));
    expectSymbol("(");
    expectWord("ORDER", 30491, QStringLiteral("missing ORDER BY clause"));
    expectWord("BY", 924, QStringLiteral("missing BY keyword"));
    // Adds two letters and one argument for each key. ORDER BY A DESC NULLS LAST, B gives the text
    // DLA0 and puts A and B in args[2] and args[3], so the letters of key i start at 2 * i,
    // counting from 0.
    for (OrderItem& key : parseOrderList()) {
        call.text += QLatin1Char(key.descending ? 'D' : 'A');
        call.text += QLatin1Char(key.nulls == 1 ? 'F' : (key.nulls == 2 ? 'L' : '0'));
        call.args.push_back(std::move(key.expr));
    }
    expectSymbol(")");
}

// Reads what follows OVER, a word the caller has already taken. Each part is optional.
void Parser::parseOver(Node& call)
{
    // Set before anything is read, so that an empty OVER () still marks the call as analytic.
    call.hasOver = true;
    expectSymbol("(");
    if (acceptWord("PARTITION")) {
        expectWord("BY", 924, QStringLiteral("missing BY keyword"));
        do {
            call.partitionBy.push_back(parseExpr());
        } while (acceptSymbol(","));
    }
    if (acceptWord("ORDER")) {
        expectWord("BY", 924, QStringLiteral("missing BY keyword"));
        call.windowOrder = parseOrderList();
    }
    if (peek().isWord("ROWS") || peek().isWord("RANGE")) {
        WindowFrame frame;
        frame.range = take().text == u"RANGE";
        if (acceptWord("BETWEEN")) {
            frame.start = parseFrameBound();
            expectWord("AND", 905, QStringLiteral("missing keyword"));
            frame.end = parseFrameBound();
        } else {
            // The short form names only the start, and the end keeps the value WindowFrame gives
            // it.
            frame.start = parseFrameBound();
        }
        call.frame = frame;
    }
    expectSymbol(")");
}

FrameBound Parser::parseFrameBound()
{
    using Kind = FrameBound::Kind;
    FrameBound bound;
    if (acceptWord("CURRENT")) {
        expectWord("ROW", 905, QStringLiteral("missing keyword"));
        // A FrameBound as constructed stands for CURRENT ROW, so there is nothing to set.
        return bound;
    }
    if (acceptWord("UNBOUNDED")) {
        if (acceptWord("PRECEDING"))
            bound.kind = Kind::UnboundedPreceding;
        else if (acceptWord("FOLLOWING"))
            bound.kind = Kind::UnboundedFollowing;
        else
            throw DatabaseError(905, QStringLiteral("missing keyword"));
        return bound;
    }
    // The server takes any expression of the current row here; SQLite takes a constant, so the
    // offset is a number as written, with its sign (a negative one is refused when translated).
    const NodePtr offset = parseUnary();
    // Points into the tree that offset owns, so offset has to live until the text has been copied.
    const Node* number = offset.get();
    QString sign;
    // Looks through a single sign: -2 yields the offset -2 and +2 yields 2. With a second sign the
    // node underneath is not a number, and the test below refuses it.
    if (number->kind == NodeKind::Unary && number->args[0]->kind == NodeKind::Number) {
        sign = number->text == u"-" ? QStringLiteral("-") : QString();
        number = number->args[0].get();
    }
    if (number->kind != NodeKind::Number)
        unsupported(QStringLiteral("a window frame offset other than a number"));
    bound.offset = sign + number->text;
    if (acceptWord("PRECEDING"))
        bound.kind = Kind::Preceding;
    else if (acceptWord("FOLLOWING"))
        bound.kind = Kind::Following;
    else
        throw DatabaseError(905, QStringLiteral("missing keyword"));
    return bound;
}

// Fills args with pairs, the condition at an even index and its result right after it. CASE X WHEN
// 1 THEN 'A' ELSE 'B' END gives X as operand, the arguments 1 and 'A', and 'B' as elseExpr;
// without an operand the conditions stand on their own.
NodePtr Parser::parseCase()
{
    NodePtr node = makeNode(NodeKind::Case, take().position);
    if (!peek().isWord("WHEN"))
        node->operand = parseExpr();
    while (acceptWord("WHEN")) {
        node->args.push_back(parseExpr());
        expectWord("THEN", 905, QStringLiteral("missing keyword"));
        node->args.push_back(parseExpr());
    }
    // At least one WHEN is required, so later code can count on a first pair.
    if (node->args.empty())
        throw DatabaseError(905, QStringLiteral("missing keyword"));
    // Without ELSE the field stays null, which finish and readsRows both allow for.
    if (acceptWord("ELSE"))
        node->elseExpr = parseExpr();
    expectWord("END", 905, QStringLiteral("missing keyword"));
    return finish(std::move(node));
}

} // namespace phmap::standin
