#pragma once
// Failures are exceptions throughout the module. Every error that leaves an export derives from
// std::runtime_error, so a host can catch std::exception even though our own type information is
// hidden inside libphmap.so.
#include <QString>
#include <stdexcept>

namespace phmap {

/// Base of every failure the module raises.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

/// A failure reported by the database server, with its Oracle-style code (1017 for ORA-01017)
/// and text. what() gives "ORA-01017: invalid username/password; logon denied".
class DatabaseError : public Error {
public:
    DatabaseError(int code, const QString& text)
        : Error(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text)),
          m_code(code), m_text(text) {}
    int code() const { return m_code; }
    QString serverText() const { return m_text; }

private:
    int m_code;
    QString m_text;
};

/// A failure to create, append to, write or close a file.
class IoError : public Error {
public:
    using Error::Error;
};

} // namespace phmap
