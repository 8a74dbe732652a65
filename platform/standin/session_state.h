#pragma once
// What one server session remembers between statements, shared by the session and the SQL
// functions registered on its SQLite connection: user, role, company, decimal character, and the
// clock reading of the statement running now (SYSDATE is one value for a whole statement).
#include <QHash>
#include <QPair>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace phmap::standin {

struct SessionState {
    sqlite3* db = nullptr;
    QString user;              ///< upper case, as the server stores unquoted names
    bool roleEnabled = false;
    double company = 0;
    bool companySet = false;
    QChar decimal = u'.';
    QChar group = u',';
    double statementClock = 0; ///< SYSDATE of the running statement, in days since 30/12/1899
    /// Results of the classification routine within the running statement, by (item, destination):
    /// SQLite copies a subquery's expression into every place that reads it, so one row may ask
    /// several times. Cleared before each statement, since the data may change between statements.
    QHash<QPair<double, double>, QString> judgements;
    sqlite3_stmt* itemJudgement = nullptr;  ///< prepared look-ups of the classification routine
    sqlite3_stmt* destinationRange = nullptr;
    sqlite3_stmt* companyGrant = nullptr;
};

} // namespace phmap::standin
