#pragma once
// Builds the syntax tree of one statement of the server's dialect from its tokens: queries with
// joins written either way, expressions with Oracle's operator precedence (|| binds like + and -),
// anonymous blocks of procedure calls, SET ROLE, and simple INSERT/UPDATE/DELETE.
//
// Constructs the server knows but this server does not offer (CONNECT BY, WITH, RIGHT JOIN, ...)
// fail with phmap::DatabaseError 900 naming the construct; malformed text fails with the server's
// syntax errors (933, 936, 907, 923). Nesting is counted, not left to the stack: past 255 levels
// of subqueries the statement fails with 1778, past 1000 levels of anything with 3095. A Parser is
// used for one statement and thrown away.
#include "platform/standin/syntax_tree.h"
#include "platform/standin/tokenizer.h"

namespace phmap::standin {

class Parser {
public:
    explicit Parser(const QString& statement);
    Statement parseStatement();

private:
    class Level;

    NodePtr finish(NodePtr node);
    void finish(Query& query);
    std::unique_ptr<Query> parseQuery();
    std::unique_ptr<Query> parseQueryBlock();
    void parseFrom(Query& query);
    FromItem parseFromItem();
    std::vector<OrderItem> parseOrderList();
    SelectItem parseSelectItem();
    NodePtr parseExpr();
    NodePtr parseAnd();
    NodePtr parseNot();
    NodePtr parseComparison();
    NodePtr parseAdditive();
    NodePtr parseMultiplicative();
    NodePtr parseUnary();
    NodePtr parsePrimary();
    NodePtr parseIdentifierChain();
    NodePtr parseCase();
    NodePtr parseDateLiteral();
    /// The arguments of CAST, EXTRACT and TRIM, written with keywords, up to the closing
    /// parenthesis; TRIM(text) is read as an ordinary call.
    void parseKeywordArguments(Node& call);
    void parseOver(Node& call);
    void parseWithinGroup(Node& call);
    FrameBound parseFrameBound();
    QString parseIdentifier(const char* what);
    QString serverNameOf(int firstToken, int endToken) const;

    const Token& peek(int ahead = 0) const;
    const Token& take();
    bool acceptWord(const char* word);
    bool acceptSymbol(const char* symbol);
    void expectWord(const char* word, int code, const QString& message);
    void expectSymbol(const char* symbol);
    [[noreturn]] void unsupported(const QString& construct) const;
    bool isReserved(const Token& token) const;

    QString m_text;
    QList<Token> m_tokens;
    int m_pos = 0;
    int m_depth = 0;       ///< levels of recursion now open
    int m_queryDepth = 0;  ///< query blocks now open, the statement's own included
};

} // namespace phmap::standin
