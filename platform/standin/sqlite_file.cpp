#include "platform/standin/sqlite_file.h"

#include "platform/base/error.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <sqlite3.h>

namespace phmap::standin {

std::unique_ptr<SqliteFile> SqliteFile::open(const QString& path, Mode mode)
{
    static QAtomicInt counter;
    // SQLite counts every allocation under a process-wide mutex for sqlite3_memory_used(), which
    // nothing here reads; the report's sorts allocate millions of times. The switch only takes
    // effect before SQLite's first use in the process and is otherwise refused, harmlessly.
    static const int memoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(memoryStatistics);
    const QFileInfo info(path);
    if (mode == Mode::Existing && !info.exists())
        throw Error(QStringLiteral("database file %1 does not exist").arg(path));
    if (mode == Mode::Existing && info.isDir())
        throw Error(QStringLiteral("%1 is a folder, not a database file").arg(path));
    if (mode == Mode::Existing && !info.isFile())
        throw Error(QStringLiteral("%1 is not a database file: it is a device or another special file").arg(path));
    if (mode == Mode::CreateNew && info.exists())
        throw Error(QStringLiteral("database file %1 already exists; it is not overwritten").arg(path));

    std::unique_ptr<SqliteFile> file(new SqliteFile);
    file->m_connectionName = QStringLiteral("phmap_standin_%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), file->m_connectionName);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(file->m_connectionName);
            throw Error(QStringLiteral("the QSQLITE driver of QtSql is not available"));
        }
        // mode=rw opens an existing file only, so a file removed in the meantime is never
        // silently recreated empty.
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(mode == Mode::Existing ? QStringLiteral("mode=rw") : QStringLiteral("mode=rwc"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(file->m_connectionName);
            file->m_connectionName.clear();
            throw Error(QStringLiteral("cannot open database file %1: %2").arg(path, message));
        }
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            file->m_db = *static_cast<sqlite3* const*>(handle.constData());
    }
    if (!file->m_db)
        throw Error(QStringLiteral("the QSQLITE driver gave no SQLite handle"));
    // The report's DISTINCT / ORDER BY / window steps sort a whole slaughter day in temporary
    // b-trees; with SQLite's defaults (2 MB page cache, temporary files on disk) those spill to
    // disk and every statement rereads its pages. Memory for both keeps a day well under the
    // process's memory budget. These settings belong to this connection only.
    file->exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    file->exec(QStringLiteral("PRAGMA cache_size = -32768"));
    return file;
}

SqliteFile::~SqliteFile()
{
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void SqliteFile::exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        const QString path = QString::fromUtf8(sqlite3_db_filename(m_db, "main"));
        switch (sqlite3_errcode(m_db) & 0xff) {
        case SQLITE_NOTADB:
            throw Error(QStringLiteral("%1 is not a database of the embedded server (%2)").arg(path, message));
        case SQLITE_CORRUPT:
            throw Error(QStringLiteral("database file %1 is damaged: %2").arg(path, message));
        default:
            throw Error(QStringLiteral("database file %1: %2").arg(path, message));
        }
    }
}

std::optional<DatabaseError> SqliteFile::fileError(sqlite3* db, int rc)
{
    // A call may report SQLITE_ERROR while the connection's own code says what went wrong (a
    // prepare that needed the schema, a step after a failed read).
    const int primary = sqlite3_errcode(db) & 0xff;
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const QString file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
    if ((rc & 0xff) == SQLITE_NOMEM || primary == SQLITE_NOMEM)
        return DatabaseError(4030, QStringLiteral("out of process memory"));
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return DatabaseError(1578, QStringLiteral("database file %1 is damaged: %2").arg(file, message));
    for (const int code : {rc & 0xff, primary})
        if (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL)
            return DatabaseError(1115, QStringLiteral("IO error on database file %1: %2").arg(file, message));
    return std::nullopt;
}

DatabaseError SqliteFile::fixedStatementError(sqlite3* db, int rc)
{
    if (std::optional<DatabaseError> error = fileError(db, rc))
        return *error;
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (message.startsWith(QLatin1String("no such table: ")))
        return DatabaseError(1578, QStringLiteral("database file %1 is damaged: %2")
                                       .arg(QString::fromUtf8(sqlite3_db_filename(db, "main")), message));
    return DatabaseError(600, QStringLiteral("internal error code, arguments: [%1]").arg(message));
}

} // namespace phmap::standin
