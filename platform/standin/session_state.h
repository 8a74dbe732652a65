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

/// A number and the model it was written with by TO_CHAR, under the session's separators.
struct NumberTextKey {
    double value = 0;
    QString format;
    QChar decimal;
    QChar group;
    bool operator==(const NumberTextKey& o) const
    {
        return value == o.value && decimal == o.decimal && group == o.group && format == o.format;
    }
};

inline size_t qHash(const NumberTextKey& k, size_t seed = 0)
{
    // 0.0 and -0.0 compare equal and are written alike, so they must hash alike too.
    return qHashMulti(seed, k.value == 0 ? 0.0 : k.value, k.format, k.decimal, k.group);
}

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
    QHash<QPair<double, double>, QString> judgements;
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
    /// the same models. A pure function of its key, so it survives statements; emptied when full.
    QHash<NumberTextKey, QString> numberTexts;
    /// The UTF-8 text of fractional numbers joined into text (pH limits in legends), by value and
    /// decimal character; the same lifetime as numberTexts.
    QHash<QPair<double, char16_t>, QByteArray> joinedNumberTexts;
    sqlite3_stmt* itemJudgement = nullptr;  ///< prepared look-ups of the classification routine
    sqlite3_stmt* destinationRange = nullptr;
    sqlite3_stmt* companyGrant = nullptr;
};

} // namespace phmap::standin
