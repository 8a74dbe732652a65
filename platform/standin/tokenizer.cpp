/*
 * A single left-to-right pass turns the statement text into a token list closed by an End token.
 * Each turn of the loop tries one lexical form after another at offset i, and the first that fits
 * moves i past its characters, appends a token or skips a blank or comment, and starts the next
 * turn. The order of these tests matters, since several forms share a first character. Malformed
 * text throws DatabaseError, so a caller gets the whole list or none of it.
 */
#include "platform/standin/tokenizer.h"

#include "platform/base/error.h"

#include <optional>

namespace phmap::standin {

namespace {

bool isIdentStart(QChar c) { return c.isLetter(); }
// Numbers are written in ASCII digits only: the server reads an Arabic-Indic or full-width digit
// as no digit at all, so it never starts a number here either.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Digits, _, $ and # may continue a word but not start one, as isIdentStart takes letters only.
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// Reads a text enclosed in `quote` starting at s[i] (the opening quote), where a doubled quote
// stands for one. Moves i past the closing quote; nullopt when the text never closes.
std::optional<QString> readQuoted(const QString& s, int& i, QChar quote)
{
    const int n = int(s.size());
    QString value;
    ++i;
    while (i < n) {
        // A quote followed by another is content: 'it''s' yields it's. Any other quote ends the
        // text, so '' yields an empty value, which differs from nullopt.
        if (s[i] == quote) {
            if (i + 1 < n && s[i + 1] == quote) {
                value += quote;
                i += 2;
                continue;
            }
            ++i;
            return value;
        }
        value += s[i++];
    }
    return std::nullopt;
}

} // namespace

QList<Token> Tokenizer::tokenize(const QString& s)
{
    QList<Token> tokens;
    const int n = s.size();
    int i = 0;
    // The raw text is cut from start up to the current i, so i must already stand past the token
    // when this is called.
    auto push = [&](Token::Kind kind, const QString& text, int start) {
        Token t;
        t.kind = kind;
        t.text = text;
        t.raw = s.mid(start, i - start);
        t.position = start;
        tokens.append(t);
    };
    while (i < n) {
        const int count = int(tokens.size());
        // Tested before blanks, comments and quotes, so that a password holding -- or a single
        // quote is not read as syntax. Both words must be unquoted, as isWord rejects a
        // QuotedIdent.
        if (count >= 2 && tokens[count - 1].isWord("BY") && tokens[count - 2].isWord("IDENTIFIED")) {
            QString password = s.mid(i).trimmed();
            // The size test keeps a lone double quote from counting as both the opening and the
            // closing one. Only the outer pair goes: "a b" gives a b.
            if (password.size() >= 2 && password.startsWith(u'"') && password.endsWith(u'"'))
                password = password.mid(1, password.size() - 2);
            // Built without push, which leaves raw empty: the password stands in text alone.
            Token t;
            t.kind = Token::Kind::Password;
            t.text = password;
            t.position = i;
            tokens.append(t);
            i = n;
            break;
        }
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Must come before the operators, or -- would become two minus symbols. The newline is
        // left for the blank test.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            // An unterminated comment runs to the end of the text, as the server reads it.
            i = end < 0 ? n : end + 2;
            continue;
        }
        const int start = i;
        // q'[...]' alternative quoting: the text between the delimiters is taken as written.
        if ((c == u'q' || c == u'Q') && i + 2 < n && s[i + 1] == u'\'') {
            QChar open = s[i + 2];
            QChar close = open;
            if (open == u'[') close = u']';
            else if (open == u'(') close = u')';
            else if (open == u'{') close = u'}';
            else if (open == u'<') close = u'>';
            const int end = s.indexOf(QString(close) + u'\'', i + 3);
            if (end < 0)
                throw DatabaseError(1756, QStringLiteral("quoted string not properly terminated"));
            const QString value = s.mid(i + 3, end - i - 3);
            i = end + 2;
            push(Token::Kind::String, value, start);
            continue;
        }
        if ((c == u'n' || c == u'N') && i + 1 < n && s[i + 1] == u'\'') {
            ++i; // national literal: same text for this server
        }
        // Reads s[i], not c, because i may have just passed an N prefix; start still points at the
        // N, so raw keeps it.
        if (s[i] == u'\'') {
            const std::optional<QString> value = readQuoted(s, i, u'\'');
            if (!value)
                throw DatabaseError(1756, QStringLiteral("quoted string not properly terminated"));
            push(Token::Kind::String, *value, start);
            continue;
        }
        if (c == u'"') {
            const std::optional<QString> value = readQuoted(s, i, u'"');
            if (!value)
                throw DatabaseError(1740, QStringLiteral("missing double quote in identifier"));
            if (value->isEmpty())
                throw DatabaseError(1741, QStringLiteral("illegal zero-length identifier"));
            if (value->contains(QChar(0)))
                throw DatabaseError(911, QStringLiteral("invalid character"));
            push(Token::Kind::QuotedIdent, *value, start);
            continue;
        }
        if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            while (i < n && isDigit(s[i]))
                ++i;
            // A second dot stops the number: 1..5 gives 1, a dot symbol, then .5.
            if (i < n && s[i] == u'.' && !(i + 1 < n && s[i + 1] == u'.')) {
                ++i;
                while (i < n && isDigit(s[i]))
                    ++i;
            }
            // The exponent is taken only if a digit follows, hence the lookahead in j: 1e+5 is one
            // number, while 1em is 1 and the word EM.
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                int j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-'))
                    ++j;
                if (j < n && isDigit(s[j])) {
                    i = j;
                    while (i < n && isDigit(s[i]))
                        ++i;
                }
            }
            push(Token::Kind::Number, s.mid(start, i - start), start);
            continue;
        }
        if (isIdentStart(c)) {
            while (i < n && isIdentPart(s[i]))
                ++i;
            push(Token::Kind::Word, s.mid(start, i - start).toUpper(), start);
            continue;
        }
        if (c == u':') {
            ++i;
            if (i < n && s[i] == u'"') {
                const int end = s.indexOf(u'"', i + 1);
                if (end < 0)
                    throw DatabaseError(1740, QStringLiteral("missing double quote in identifier"));
                const QString name = s.mid(i + 1, end - i - 1);
                i = end + 1;
                push(Token::Kind::Bind, name.toUpper(), start);
                continue;
            }
            // Identifier parts include digits, so :1 is a bind named 1.
            if (i < n && (isIdentPart(s[i]))) {
                while (i < n && isIdentPart(s[i]))
                    ++i;
                push(Token::Kind::Bind, s.mid(start + 1, i - start - 1).toUpper(), start);
                continue;
            }
            if (i < n && s[i] == u'=') {
                ++i;
                push(Token::Kind::Symbol, QStringLiteral(":="), start);
                continue;
            }
            throw DatabaseError(911, QStringLiteral("invalid character"));
        }
        // Tried before single characters so that <= is not split. Both != and ^= become <>,
        // leaving one spelling of inequality to test for; raw keeps the original.
        static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", "=>"};
        bool matched = false;
        for (const char* op : twoChar) {
            if (s.mid(i, 2) == QLatin1String(op)) {
                i += 2;
                push(Token::Kind::Symbol, QLatin1String(op) == QLatin1String("^=") || QLatin1String(op) == QLatin1String("!=")
                                              ? QStringLiteral("<>") : QString::fromLatin1(op), start);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (QStringLiteral("()+-*/,.;=<>").contains(c)) {
            ++i;
            push(Token::Kind::Symbol, QString(c), start);
            continue;
        }
        throw DatabaseError(911, QStringLiteral("invalid character"));
    }
    // Present even for blank input, so the list is never empty and its last position is the text's
    // length.
    Token end;
    end.kind = Token::Kind::End;
    end.position = n;
    tokens.append(end);
    return tokens;
}

} // namespace phmap::standin
