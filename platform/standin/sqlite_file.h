#pragma once
// One SQLite connection on a database file of the embedded server, opened through QtSql's QSQLITE
// driver (the same system SQLite the rest of the program uses) and handed out as its sqlite3
// handle, on which the server registers its functions and runs its statements. Opening an
// existing file never creates one: a missing file is an error. Owned by whoever opens it; the
// owner finalizes its own prepared statements before destroying it.
#include "platform/base/error.h"

#include <QString>
#include <memory>
#include <optional>

struct sqlite3;

namespace phmap::standin {

class SqliteFile {
public:
    enum class Mode { Existing, CreateNew };
    /// Throws phmap::Error when the file is missing (Existing), exists (CreateNew) or cannot be opened.
    static std::unique_ptr<SqliteFile> open(const QString& path, Mode mode);
    ~SqliteFile();

    sqlite3* handle() const { return m_db; }
    /// Runs statements without results; throws phmap::Error with SQLite's message.
    void exec(const QString& sql);

    /// The server's error for a SQLite call on `db` that ended with `rc` because of the file or
    /// the process rather than the statement: ORA-01578 for a damaged file, ORA-01115 for a read
    /// or write the system refused, ORA-04030 for memory. None for anything else.
    static std::optional<DatabaseError> fileError(sqlite3* db, int rc);
    /// The same for the server's own fixed statements (log-on, role, settings, catalog, the
    /// routines), which must never take a failure for "no row": besides fileError(), a table they
    /// read that is missing means a damaged file; anything else is an internal error.
    static DatabaseError fixedStatementError(sqlite3* db, int rc);

private:
    SqliteFile() = default;
    QString m_connectionName;
    sqlite3* m_db = nullptr;
};

} // namespace phmap::standin
