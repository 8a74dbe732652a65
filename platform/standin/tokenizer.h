#pragma once
// Splits one statement of the server's dialect into tokens: words (unquoted identifiers and
// keywords, upper-cased as the server folds them), quoted identifiers (case kept), string
// literals (quotes removed, doubled quotes undone), numbers, binds (":name", name upper-cased so
// binds match without regard to case) and operators. Comments and blanks are dropped here, which
// is why hints such as /*PRG#8431*/ never reach the parser.
//
// After the words IDENTIFIED BY the rest of the statement is one opaque Password token, so a
// password is never split, folded or echoed in an error, whatever characters it holds.
//
// Used by the Parser only; throws phmap::DatabaseError 911 for a character the dialect has no
// use for and 1756 for a string literal that does not end.
#include <QList>
#include <QString>

namespace phmap::standin {

struct Token {
    enum class Kind { Word, QuotedIdent, String, Number, Bind, Symbol, Password, End };
    Kind kind = Kind::End;
    QString text;      ///< normalised text: upper-case word, literal value, bind name, symbol
    QString raw;       ///< the characters as written (used for server-made column names)
    int position = 0;  ///< offset of the first character in the statement

    bool isWord(const char* word) const { return kind == Kind::Word && text == QLatin1String(word); }
    bool isSymbol(const char* symbol) const { return kind == Kind::Symbol && text == QLatin1String(symbol); }
};

class Tokenizer {
public:
    static QList<Token> tokenize(const QString& statement);
};

} // namespace phmap::standin
