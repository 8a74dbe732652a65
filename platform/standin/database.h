#pragma once
// Administration of an embedded server database file, what a DBA does on a real server: create
// the file with the schema objects the module names and the role ZUNTA_USER, add users and their
// company grants, and the test controls (pin or offset the server clock; make the n-th statement
// fail). Every function opens the file, does its work and closes it; sessions opened on the file
// see the changes at their next statement. Passwords are stored salted and hashed only.
#include <QDateTime>
#include <QList>
#include <QString>

namespace phmap::standin {

class Database {
public:
    /// Creates a new database file with every table of the schema (empty) and the role
    /// ZUNTA_USER protected by `rolePassword`. Throws phmap::Error when the file exists.
    static void create(const QString& path, const QString& rolePassword);

    /// Adds a user (name folded to upper case, as the server stores unquoted names) with the role
    /// ZUNTA_USER granted and the given companies granted (ZUNTA.PERMISSAO_EMPRESA gives 1 for them).
    /// Throws phmap::DatabaseError 1920 when the user exists.
    static void addUser(const QString& path, const QString& name, const QString& password, const QList<double>& companies);
    /// Grants more companies to an existing user.
    static void grantCompanies(const QString& path, const QString& name, const QList<double>& companies);

    /// SYSDATE returns `at` (to the second) until the clock is released.
    static void pinClock(const QString& path, const QDateTime& at);
    /// SYSDATE returns the machine's clock moved by `seconds`.
    static void offsetClock(const QString& path, qint64 seconds);
    /// SYSDATE returns the machine's clock.
    static void releaseClock(const QString& path);

    /// The n-th statement (1 = the next one) executed on this file by any session fails with
    /// phmap::DatabaseError `code`; the fault then clears itself.
    static void failStatement(const QString& path, int n, int code = 3113);
    static void clearFault(const QString& path);

    /// The CREATE statements of the schema, in order (tables, then indexes).
    static QStringList schemaStatements();
};

} // namespace phmap::standin
