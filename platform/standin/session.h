#pragma once
// The embedded server's side of a database session: what platform/data's Connection talks to when
// its server name is "standin:<path to the .db file>". A Session is one logged-on server session on
// an existing database file: it has its own user, role state, company and decimal character, and
// runs Oracle statements (translated inside; the caller never edits them) with named binds.
//
// Lifecycle: open() logs on (or throws), execute() any number of times, destroy to end the
// session. Not thread-safe; one thread per session, as the module has.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace phmap::standin {

/// The server's description of a result column, as an Oracle client would see it.
enum class ColumnKind { Number, Text, Date, Blob };

struct Column {
    QString name;          ///< as the server returns it (upper case unless quoted in the statement)
    ColumnKind kind = ColumnKind::Text;
    int precision = 0;     ///< for Number: declared precision, 0 when not declared (computed values)
    int scale = -127;      ///< for Number: declared scale, -127 when not declared (Oracle's convention)
    int size = 0;          ///< for Text: declared length in characters, 0 when unknown
};

/// A bind value. Its QVariant type says how it is bound: double, qlonglong/int, QDate or
/// QDateTime, QString, QByteArray; a null QVariant is NULL. An empty QString is NULL, as in Oracle.
struct Bind {
    QString name;  ///< without the colon; matched without regard to case
    QVariant value;
};

struct Result {
    QList<Column> columns;      ///< empty for statements that return no rows
    QList<QVariantList> rows;   ///< values: double, QString, QDateTime, QByteArray or null
    qint64 rowsAffected = 0;
};

class Session {
public:
    /// Logs on to the database in `path` as `user`. Throws phmap::Error when the file does not
    /// exist (it is never created here) and phmap::DatabaseError 1017 for a wrong user or password.
    static std::unique_ptr<Session> open(const QString& path, const QString& user, const QString& password);
    virtual ~Session();

    /// Runs one statement in the Oracle dialect the module uses. Throws phmap::DatabaseError with
    /// an Oracle-style code (942, 1722, 1979, 900 for an unsupported construct, ...).
    virtual Result execute(const QString& statement, const QList<Bind>& binds) = 0;

protected:
    Session() = default;
};

} // namespace phmap::standin
