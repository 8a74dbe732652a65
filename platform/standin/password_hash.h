#pragma once
// Salted, stretched password hashes for the server's users and role (PBKDF2 with HMAC-SHA-256).
// Only the salt, the iteration count and the derived key are stored; never the password.
#include <QByteArray>
#include <QString>

namespace phmap::standin {

class PasswordHash {
public:
    static constexpr int kIterations = 4096;
    static QByteArray newSalt();
    static QByteArray derive(const QString& password, const QByteArray& salt, int iterations);
    /// Compares in time independent of where the keys differ.
    static bool matches(const QString& password, const QByteArray& salt, int iterations, const QByteArray& key);
};

} // namespace phmap::standin
