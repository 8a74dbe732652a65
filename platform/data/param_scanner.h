#pragma once
// Finds the named parameters of a statement: every ":name" that the server would read as a bind,
// that is outside string literals ('...' with '' inside), quoted identifiers ("..."), line
// comments (-- ...) and block comments (/* ... */). "::" and ":=" are not binds. A hand-written
// scanner, because a regular expression cannot tell a colon inside a literal from one outside.
//
// Stateless; the functions are pure and cheap (one pass over the text).
#include <QList>
#include <QString>
#include <QStringList>

namespace phmap::data {

struct ParamOccurrence {
    QString name;   ///< as spelled at this occurrence, without the colon
    int position;   ///< offset of the colon in the text
};

/// Every bind occurrence, in text order, with its spelling.
QList<ParamOccurrence> scanParamOccurrences(const QString& statement);

/// The distinct parameter names in order of first occurrence, spelled as first written; names
/// that differ only in letter case are one parameter.
QStringList scanParamNames(const QString& statement);

} // namespace phmap::data
