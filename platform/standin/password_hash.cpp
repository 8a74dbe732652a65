#include "platform/standin/password_hash.h"

#include "platform/base/error.h"

#include <QPasswordDigestor>
#include <QRegularExpression>
#include <cstdlib>
#include <sodium.h>
#include <sqlite3.h>

namespace phmap::standin {
namespace {

void initialise()
{
    // Safe to call from any thread and more than once; it fails only when the system has no
    // source of randomness.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(QStringLiteral("the password library could not be initialised"));
}

struct Limits {
    unsigned long long operations;
    std::size_t memory;
};

// Argon2id at 19 MiB and two passes, the smallest setting the usual password-storage guidance
// (OWASP's) accepts for Argon2id. libsodium's "interactive" limits (64 MiB) were tried first:
// verifying one logon then took about 160 ms of processor time and 64 MiB of memory, more than the
// whole report costs otherwise, and it made the memory peak of every phmap-render run; at 19 MiB
// the logon costs about a quarter of that and stays under the report's own peak.
// The test suite opens thousands of sessions on databases that exist for one test, so it asks for
// the library's minimum with PHMAP_STANDIN_HASH_COST=minimum; any other value, or none, is the
// real cost. A hash keeps its limits inside it, so a database made either way opens in either.
constexpr unsigned long long kOperations = 2;
constexpr std::size_t kMemory = std::size_t(19) * 1024 * 1024;

Limits limits()
{
    if (qEnvironmentVariable("PHMAP_STANDIN_HASH_COST") == QLatin1String("minimum"))
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {kOperations, kMemory};
}

bool isArgon2(const StoredHash& stored)
{
    return stored.iterations == 0 && stored.hash.startsWith("$argon2id$");
}

// The records made before Argon2id: PBKDF2-HMAC-SHA-256, one 32-byte block.
bool verifyPbkdf2(const QString& password, const StoredHash& stored)
{
    if (stored.iterations <= 0 || stored.hash.size() != 32)
        return false;
    const QByteArray derived = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                                  stored.salt, stored.iterations, 32);
    return derived.size() == stored.hash.size()
           && sodium_memcmp(derived.constData(), stored.hash.constData(), std::size_t(derived.size())) == 0;
}

} // namespace

StoredHash PasswordHash::make(const QString& password)
{
    initialise();
    const QByteArray utf8 = password.toUtf8();
    char text[crypto_pwhash_STRBYTES];
    const Limits cost = limits();
    if (crypto_pwhash_str(text, utf8.constData(), std::size_t(utf8.size()), cost.operations, cost.memory) != 0)
        throw Error(QStringLiteral("not enough memory to hash a password"));
    return {QByteArray(), QByteArray(text), 0};
}

bool PasswordHash::verify(const QString& password, const StoredHash& stored)
{
    initialise();
    if (!isArgon2(stored))
        return verifyPbkdf2(password, stored);
    const QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_str_verify compares in constant time.
    if (crypto_pwhash_str_verify(stored.hash.constData(), utf8.constData(), std::size_t(utf8.size())) == 0)
        return true;
    // It answers the same (-1, EINVAL) for a wrong password and for the memory it could not get to
    // compute the hash, and the second must never read as a wrong password. So the memory the
    // hash asks for (its m= in KiB) is asked for once more: when that fails too, the process is
    // out of memory.
    static const QRegularExpression memoryCost(QStringLiteral(R"(\$m=(\d+),)"));
    const auto cost = memoryCost.match(QString::fromLatin1(stored.hash));
    const std::size_t bytes = cost.hasMatch() ? std::size_t(cost.captured(1).toULongLong()) * 1024 : 0;
    if (bytes > 0) {
        // Volatile: a compiler may otherwise drop an allocation nothing uses, and assume it succeeded.
        void* volatile memory = std::malloc(bytes);
        if (!memory)
            throw DatabaseError(4030, QStringLiteral("out of process memory when trying to allocate %1 bytes to verify a password")
                                          .arg(bytes));
        std::free(memory);
    }
    return false;
}

bool PasswordHash::needsRehash(const StoredHash& stored)
{
    // Only the older records: an Argon2id hash made at other limits (a test database) stays.
    return !isArgon2(stored);
}

void PasswordHash::spendVerificationWork(const QString& password)
{
    make(password);
}

StoredHash PasswordHash::fromRow(sqlite3_stmt* st, int first)
{
    StoredHash stored;
    stored.salt = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, first)), sqlite3_column_bytes(st, first));
    stored.hash = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, first + 1)),
                             sqlite3_column_bytes(st, first + 1));
    stored.iterations = sqlite3_column_int(st, first + 2);
    return stored;
}

void PasswordHash::bind(sqlite3_stmt* st, int first, const StoredHash& stored)
{
    // An empty salt is a zero-length blob, not NULL: the column is NOT NULL.
    sqlite3_bind_zeroblob(st, first, 0);
    if (!stored.salt.isEmpty())
        sqlite3_bind_blob(st, first, stored.salt.constData(), int(stored.salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, first + 1, stored.hash.constData(), int(stored.hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, first + 2, stored.iterations);
}

void PasswordHash::replace(sqlite3* db, const char* table, const QString& name, const QString& password)
{
    const StoredHash stored = make(password);
    const QByteArray sql = QByteArray("UPDATE \"") + table + "\" SET SALT = ?1, HASH = ?2, ITERATIONS = ?3 WHERE NAME = ?4";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("database file: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    bind(st, 1, stored);
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(st, 4, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw Error(QStringLiteral("database file: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace phmap::standin
