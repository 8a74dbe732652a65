#pragma once
// Secrets inside statement texts: the word after IDENTIFIED BY (the role password of SET ROLE, a
// user's password) is the only secret a statement of ours carries; the connection's password is
// never part of one. Every text that shows a statement (the statement trace, the logging
// categories, error messages) goes through maskSecrets() first.
#include <QString>
#include <QStringList>

namespace phmap {

/// `text` with the word after each IDENTIFIED BY (case-insensitive) replaced by "***". The word
/// is a quoted identifier ("...", "" inside) or a run of characters up to a blank, a semicolon or
/// the end.
QString maskSecrets(const QString& text);
/// The words that maskSecrets() would hide (a quoted one also without its quotes), for removing
/// them from other texts, such as an error that quotes the statement.
QStringList secretsIn(const QString& text);

} // namespace phmap
