#pragma once
// What one server session remembers between statements, shared by the session and the SQL
// functions registered on its SQLite connection: user, role, company, decimal character, and the
// clock reading of the statement running now (SYSDATE is one value for a whole statement).
#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace phmap::standin {

/// The texts TO_CHAR wrote with one number model under one pair of separators, in UTF-8.
struct NumberModelTexts {
    QByteArray model;  ///< as the statement gives it
    QChar decimal;
    QChar group;
    QHash<double, QByteArray> texts;
};

struct SessionState {
    sqlite3* db = nullptr;
    QString user;              ///< upper case, as the server stores unquoted names
    bool roleEnabled = false;
    double company = 0;
    bool companySet = false;
    QChar decimal = u'.';
    QChar group = u',';
    double statementClock = 0; ///< SYSDATE of the running statement, in days since 30/12/1899
    /// Results of the classification routine by (item, destination): SQLite copies a subquery's
    /// expression into every place that reads it, so one row may ask several times, and a report
    /// asks again for the same items in each of its statements. Kept only while the database is
    /// unchanged: cleared before a statement once any row was written by this connection or the
    /// file changed under another one (judgedAt holds the marks they were taken at).
    QHash<QPair<double, double>, QByteArray> judgements;  ///< in UTF-8, as the routine returns them
    /// pH limits of a destination, as the classification routine reads them; same lifetime as judgements.
    struct DestinationRange {
        bool found = false;
        bool hasLimit[4] = {};  ///< MINIMO_PH, LIMITE_PH, MINIMO_PH_MATURADO, LIMITE_PH_MATURADO
        double limit[4] = {};
    };
    QHash<double, DestinationRange> destinationRanges;
    long long judgedAtChanges = -1;
    unsigned judgedAtVersion = 0;
    /// TO_CHAR results already written: report rows repeat the same lot and sequence numbers with
    /// the same few models. Pure functions of their keys, so they survive statements; a model's
    /// texts are dropped when they grow large, and the models when there are many.
    std::vector<NumberModelTexts> numberModels;
    /// The UTF-8 text of fractional numbers joined into text (pH limits in legends), by value and
    /// decimal character; kept like the TO_CHAR texts.
    QHash<QPair<double, char16_t>, QByteArray> joinedNumberTexts;
    sqlite3_stmt* itemJudgement = nullptr;  ///< prepared look-ups of the classification routine
    sqlite3_stmt* destinationRange = nullptr;
    sqlite3_stmt* companyGrant = nullptr;
};

} // namespace phmap::standin
