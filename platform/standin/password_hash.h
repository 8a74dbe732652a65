#pragma once
// Password hashes of the server's users and role. Only hashes are stored, never a password.
//
// New hashes are libsodium's crypto_pwhash strings: Argon2id at 19 MiB and two passes
// (the test suite asks for less, see password_hash.cpp), the algorithm, its limits and a random
// salt written inside the string itself. Databases made
// before carry PBKDF2-HMAC-SHA-256 keys (a salt, an iteration count and a 32-byte key in separate
// columns); those still verify, and needsRehash() tells the server to replace them with an
// Argon2id hash once the password is known to be right.
#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace phmap::standin {

/// One stored hash as the server's tables hold it: for Argon2id the string alone in `hash`
/// (`salt` empty, `iterations` 0); for the older records the salt, the key and the count.
struct StoredHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

class PasswordHash {
public:
    /// A new Argon2id record for `password`. Throws phmap::Error when libsodium cannot work
    /// (out of memory).
    static StoredHash make(const QString& password);
    /// Whether `password` is the one `stored` was made from; comparisons take the same time
    /// wherever the hashes differ.
    static bool verify(const QString& password, const StoredHash& stored);
    /// True for the records made before Argon2id.
    static bool needsRehash(const StoredHash& stored);
    /// Spends the work of one verification without a record: a logon of an unknown user takes
    /// as long as one with a wrong password.
    static void spendVerificationWork(const QString& password);

    /// The record in columns SALT, HASH and ITERATIONS (`first` the index of SALT) of a row.
    static StoredHash fromRow(sqlite3_stmt* statement, int first);
    /// Binds a record to the parameters `first` (SALT), `first` + 1 (HASH), `first` + 2 (ITERATIONS).
    static void bind(sqlite3_stmt* statement, int first, const StoredHash& stored);
    /// Replaces the record of the row NAME = `name` of `table` ("STANDIN$USER" or "STANDIN$ROLE")
    /// with a new Argon2id record of `password`. Throws phmap::Error when the file refuses.
    static void replace(sqlite3* db, const char* table, const QString& name, const QString& password);
};

} // namespace phmap::standin
