#pragma once
// The statement a lookup dialog edits: the caller's SELECT wrapped as a subquery, with two comment
// lines that the database ignores and the dialog uses as anchors ("/* Clausula WHERE */" and
// "/* Clausula ORDER BY */"). The search condition always sits on the line after the WHERE marker,
// the sort clause after the ORDER BY marker, so a search and a re-sort can each replace their own
// part and keep the other.
//
// This class is the dialogs' statement building without any widget: a value type over the list of
// lines, handed to the dialog's query after every change. It owns nothing.
//
// The safety rule it keeps: the text a user types never enters the statement; it leaves as the
// value of the one bound parameter `searchParameter()`. Column names taken from the result or from
// a caller's sort field enter only as quoted identifiers with inner double quotes doubled, so no
// name can end the identifier and add text of its own.
#include <QString>
#include <QStringList>

namespace phmap {

/// How the search compares letters: both sides upper-cased, both lower-cased, or as typed.
enum class SearchCase { Upper, Lower, Identical };

/// The comparison part of a search condition (operator and parameter reference) and the value to
/// bind to the search parameter.
struct SearchPredicate {
    QString comparison;  ///< e.g. "LIKE :VALOR_PESQUISA"
    QString value;       ///< bound as text
};

class LookupStatement {
public:
    LookupStatement() = default;
    explicit LookupStatement(QStringList lines) : m_lines(std::move(lines)) {}

    const QStringList& lines() const { return m_lines; }

    static QString whereMarker();     ///< "/* Clausula WHERE */"
    static QString orderByMarker();   ///< "/* Clausula ORDER BY */"
    /// Name of the one bound parameter that carries the search value (without the colon).
    static QString searchParameter();
    /// The operators of the search panel, in list order: "Iniciado" ... "<>".
    static QStringList operators();

    /// `name` as a quoted identifier: enclosed in double quotes, a double quote inside doubled.
    static QString quoteIdentifier(const QString& name);
    /// Removes leading and trailing blanks and control characters (codes up to 32).
    static QString trimControl(const QString& text);
    /// Case conversion of a search value: only the 26 unaccented Latin letters change; accented
    /// letters stay as typed (the column side is converted by the database, which converts all).
    static QString asciiUpper(const QString& text);
    static QString asciiLower(const QString& text);

    /// The comparison for one operator of the list and the value to bind: LIKE patterns for
    /// "Iniciado" (value%), "Finalizado" (%value) and "Contendo" (%value%), with "%" and "_" in the
    /// value keeping their wildcard meaning; a plain comparison with the value as a character
    /// string for "=", "<", "<=", ">", ">=", "<>". An operator outside the list (nothing chosen)
    /// gives a comparison without operator, which the database rejects as it would any faulty
    /// search.
    static SearchPredicate Predicado(const QString& operador, const QString& valor);

    /// Replaces the lines by the single-choice dialog's wrapping of `sql`; a non-empty `orderField`
    /// (blanks and control characters trimmed) adds an ascending sort on that result column.
    void wrapForSingleChoice(const QString& sql, const QString& orderField);
    /// Replaces the lines by the report dialog's wrapping of `sql` (the subquery aliased T).
    void wrapForReport(const QString& sql);

    /// Puts the search condition after the WHERE marker, replacing the previous one and keeping
    /// the ORDER BY marker and whatever follows it. `column` is a result column name; `text` is the
    /// user's search text. Returns the value to bind to `searchParameter()`.
    /// Precondition: both markers are present (the statement was wrapped).
    QString applySearch(const QString& column, SearchCase mode, const QString& operatorName, const QString& text);

    /// Replaces the sort clause (the last ORDER BY marker and every line after it) by an ascending
    /// sort on `column`. The search condition stays.
    void applySort(const QString& column);

    /// Appends the report dialog's situation line: " AND <flag> = 1 " with only the active box
    /// ticked, " AND <flag> = 0 " with only the inactive one, an empty line with both.
    /// Precondition: at least one box ticked (the dialog refuses the search otherwise).
    void appendSituationLine(const QString& activeFlagColumn, bool activeTicked, bool inactiveTicked);

private:
    int lastLineContaining(const QString& marker) const;

    QStringList m_lines;
};

} // namespace phmap
