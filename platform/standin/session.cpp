#include "platform/standin/session.h"

#include "platform/base/error.h"
#include "platform/standin/password_hash.h"
#include "platform/standin/server_session.h"
#include "platform/standin/sqlite_file.h"

#include <sqlite3.h>

namespace phmap::standin {

Session::~Session() = default;

std::unique_ptr<Session> Session::open(const QString& path, const QString& user, const QString& password)
{
    auto file = SqliteFile::open(path, SqliteFile::Mode::Existing);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(file->handle(), "SELECT SALT, HASH, ITERATIONS FROM \"STANDIN$USER\" WHERE NAME = ?1", -1, &st,
                           nullptr) != SQLITE_OK) {
        if (std::optional<DatabaseError> error = SqliteFile::fileError(file->handle(), sqlite3_errcode(file->handle())))
            throw *error;
        const QString reason = QString::fromUtf8(sqlite3_errmsg(file->handle()));
        throw Error(QStringLiteral("%1 is not a database of the embedded server (%2)").arg(path, reason));
    }
    if (password.isEmpty()) {
        sqlite3_finalize(st);
        throw DatabaseError(1005, QStringLiteral("null password given; logon denied"));
    }
    // Unquoted user names are upper case on the server.
    const QString name = user.trimmed().toUpper();
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    bool ok = false;
    bool rehash = false;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const StoredHash stored = PasswordHash::fromRow(st, 0);
        sqlite3_finalize(st);
        ok = PasswordHash::verify(password, stored);
        rehash = ok && PasswordHash::needsRehash(stored);
    } else {
        // Only a search that ran to its end is an unknown user: a damaged user table is the
        // file's failure, never a wrong password.
        if (rc != SQLITE_DONE) {
            const DatabaseError failure = SqliteFile::fixedStatementError(file->handle(), rc);
            sqlite3_finalize(st);
            throw failure;
        }
        sqlite3_finalize(st);
        // Spend the same work on an unknown user, so the answer does not tell users apart.
        PasswordHash::spendVerificationWork(password);
    }
    if (!ok)
        throw DatabaseError(1017, QStringLiteral("invalid username/password; logon denied"));
    // A hash of a database made before Argon2id is replaced now that the password is known.
    if (rehash) {
        try {
            PasswordHash::replace(file->handle(), "STANDIN$USER", name, password);
        } catch (const Error&) {
            // A file that cannot be written (read-only, busy) keeps the old hash until a later logon;
            // the password was right, so the logon goes on.
        }
    }
    return std::make_unique<ServerSession>(std::move(file), name);
}

} // namespace phmap::standin
