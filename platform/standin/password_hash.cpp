#include "platform/standin/password_hash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace phmap::standin {

QByteArray PasswordHash::newSalt()
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return salt;
}

QByteArray PasswordHash::derive(const QString& password, const QByteArray& salt, int iterations)
{
    // PBKDF2, one block of SHA-256 output.
    const QByteArray key = password.toUtf8();
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    mac.addData(salt);
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < t.size(); ++j)
            t[j] = char(t[j] ^ u[j]);
    }
    return t;
}

bool PasswordHash::matches(const QString& password, const QByteArray& salt, int iterations, const QByteArray& key)
{
    const QByteArray derived = derive(password, salt, iterations);
    if (derived.size() != key.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < key.size(); ++i)
        diff |= static_cast<unsigned char>(derived[i] ^ key[i]);
    return diff == 0;
}

} // namespace phmap::standin
