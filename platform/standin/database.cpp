/*
 * Creates the embedded server's database file and maintains the accounts, company grants and test
 * settings kept in it. Database::create builds the whole file in one transaction and removes it
 * again on failure; the other operations open a file that must already exist. Each of them takes a
 * path and opens its own connection, so nothing is kept in memory between calls and the file is
 * the only shared state. Clock and fault controls are plain name and value rows in
 * STANDIN$SETTING, where a missing row means the setting is off.
 */
#include "platform/standin/database.h"

#include "platform/base/error.h"
#include "platform/standin/password_hash.h"
#include "platform/standin/sqlite_file.h"

#include <QFile>
#include <functional>
#include <sqlite3.h>

namespace phmap::standin {

namespace {

// Types follow the server's catalogue: NUMBER(p[,s]) keep their precision and scale in results,
// VARCHAR2(n) their length. Keys are NUMBER(10); flags NUMBER(1).
const char* const kSchema[] = {
    R"(CREATE TABLE "ZUNTA_FIS.EMPRESA" (
        CODIGO_EMPRESA NUMBER(10) NOT NULL PRIMARY KEY,
        SIF VARCHAR2(20), CIDADE VARCHAR2(60), UF VARCHAR2(2), LOGOTIPO BLOB))",
    R"(CREATE TABLE "ZUNTA_PCP.LINHA_PRODUCAO" (
        ID_LINHA_PRODUCAO NUMBER(10) NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMBER(10) NOT NULL, DESCRICAO VARCHAR2(30), ATIVA NUMBER(1),
        TIPO_PROCESSO VARCHAR2(1), SIF VARCHAR2(20), LOCAL_PRODUCAO VARCHAR2(100)))",
    R"(CREATE TABLE "ZUNTA_MAT.CAMARA" (
        ID_CAMARA NUMBER(10) NOT NULL PRIMARY KEY,
        CODIGO_CAMARA NUMBER(10), NUMERO_CAMARA NUMBER(10), DESCRICAO VARCHAR2(40)))",
    R"(CREATE TABLE "ZUNTA_VEN.ENTIDADE" (
        ID_ENTIDADE NUMBER(10) NOT NULL PRIMARY KEY,
        CODIGO_ENTIDADE NUMBER(10), NOME VARCHAR2(100)))",
    R"(CREATE TABLE "ZUNTA_PEC.PARAMETROS" (
        CODIGO_EMPRESA NUMBER(10) NOT NULL PRIMARY KEY,
        OBSERVACAO_CHECAGEM_PH VARCHAR2(520), DATA_EMISSAO_RELATORIO NUMBER(1)))",
    R"(CREATE TABLE "ZUNTA_PEC.DESTINO_ABATE" (
        ID_DESTINO_ABATE NUMBER(10) NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR2(60), TIPO_DESTINO VARCHAR2(1), CLASSIFICACAO_RASTREABILIDADE VARCHAR2(1),
        MINIMO_PH NUMBER(4,2), LIMITE_PH NUMBER(4,2), MINIMO_PH_MATURADO NUMBER(4,2), LIMITE_PH_MATURADO NUMBER(4,2)))",
    R"(CREATE TABLE "ZUNTA_PEC.DIA" (
        ID_DIA NUMBER(10) NOT NULL PRIMARY KEY, NUMERO_DIA VARCHAR2(20)))",
    R"(CREATE TABLE "ZUNTA_PEC.LOTE_ABATE" (
        ID_LOTE_ABATE NUMBER(10) NOT NULL PRIMARY KEY,
        SEQUENCIA NUMBER(6), ID_DESTINO_ABATE NUMBER(10)))",
    R"(CREATE TABLE "ZUNTA_PEC.REGISTRO_ABATE" (
        ID_REGISTRO_ABATE NUMBER(10) NOT NULL PRIMARY KEY,
        ID_LOTE_ABATE NUMBER(10), ID_DIA NUMBER(10), SEQUENCIA_ABATE NUMBER(10), NUMERO_BRINCO VARCHAR2(20)))",
    R"(CREATE TABLE "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA" (
        ID_HISTORICO_ABERTURA_CAMARA NUMBER(10) NOT NULL PRIMARY KEY,
        ID_LINHA_PRODUCAO NUMBER(10) NOT NULL, ID_CAMARA NUMBER(10) NOT NULL, ID_ENTIDADE_FUNCIONARIO NUMBER(10),
        DATA_ABATE DATE NOT NULL, DATA_FECHAMENTO_CAMARA DATE, DATA_ABERTURA_CAMARA DATE,
        SEQUENCIA_FECHAMENTO NUMBER(10), SEQUENCIA_ABERTURA NUMBER(10), MATURACAO NUMBER(1),
        DATA_INICIO_COLETA DATE, DATA_FIM_COLETA DATE))",
    R"(CREATE TABLE "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" (
        ID_HIST_ABERTURA_CAMARA_ITEM NUMBER(10) NOT NULL PRIMARY KEY,
        ID_HISTORICO_ABERTURA_CAMARA NUMBER(10) NOT NULL, ID_REGISTRO_ABATE NUMBER(10) NOT NULL,
        BANDA NUMBER(1), VALOR_PH NUMBER(4,2), RESULTADO_CLASSIFICACAO VARCHAR2(2), ID_DESTINO_ABATE NUMBER(10)))",
    // The join columns a real schema indexes.
    R"(CREATE INDEX "ZUNTA_PCP.LINHA_PRODUCAO_EMPRESA" ON "ZUNTA_PCP.LINHA_PRODUCAO" (CODIGO_EMPRESA))",
    R"(CREATE INDEX "ZUNTA_PEC.LOTE_ABATE_DESTINO" ON "ZUNTA_PEC.LOTE_ABATE" (ID_DESTINO_ABATE))",
    R"(CREATE INDEX "ZUNTA_PEC.REGISTRO_ABATE_LOTE" ON "ZUNTA_PEC.REGISTRO_ABATE" (ID_LOTE_ABATE))",
    R"(CREATE INDEX "ZUNTA_PEC.REGISTRO_ABATE_DIA" ON "ZUNTA_PEC.REGISTRO_ABATE" (ID_DIA))",
    R"(CREATE INDEX "ZUNTA_PEC.HAC_LINHA_DATA" ON "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA" (ID_LINHA_PRODUCAO, DATA_ABATE))",
    R"(CREATE INDEX "ZUNTA_PEC.HAC_CAMARA" ON "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA" (ID_CAMARA))",
    R"(CREATE INDEX "ZUNTA_PEC.HAC_ENTIDADE" ON "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA" (ID_ENTIDADE_FUNCIONARIO))",
    // The half carcasses of an opening with their slaughter records, and each record with its lot:
    // a day's head count by chamber reads these two indexes and the lots' key, no table rows.
    R"(CREATE INDEX "ZUNTA_PEC.HACI_ABERTURA" ON "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" (ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE))",
    R"(CREATE INDEX "ZUNTA_PEC.REGISTRO_ABATE_ID_LOTE" ON "ZUNTA_PEC.REGISTRO_ABATE" (ID_REGISTRO_ABATE, ID_LOTE_ABATE))",
    R"(CREATE INDEX "ZUNTA_PEC.HACI_REGISTRO" ON "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" (ID_REGISTRO_ABATE))",
    R"(CREATE INDEX "ZUNTA_PEC.HACI_DESTINO" ON "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" (ID_DESTINO_ABATE))",
};

// The server's own tables carry no schema prefix, so no statement can ever name them.
const char* const kInternal[] = {
    R"(CREATE TABLE "STANDIN$USER" (NAME TEXT NOT NULL PRIMARY KEY, SALT BLOB NOT NULL, HASH BLOB NOT NULL, ITERATIONS INTEGER NOT NULL))",
    R"(CREATE TABLE "STANDIN$ROLE" (NAME TEXT NOT NULL PRIMARY KEY, SALT BLOB NOT NULL, HASH BLOB NOT NULL, ITERATIONS INTEGER NOT NULL))",
    R"(CREATE TABLE "STANDIN$ROLE_GRANT" (USER_NAME TEXT NOT NULL, ROLE_NAME TEXT NOT NULL, PRIMARY KEY (USER_NAME, ROLE_NAME)))",
    R"(CREATE TABLE "STANDIN$GRANT" (USER_NAME TEXT NOT NULL, CODIGO_EMPRESA NUMERIC NOT NULL, PRIMARY KEY (USER_NAME, CODIGO_EMPRESA)))",
    R"(CREATE TABLE "STANDIN$SETTING" (NAME TEXT NOT NULL PRIMARY KEY, VALUE TEXT))",
};

// SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is destroyed when
// this function returns, before the statement is stepped.
void bindText(sqlite3_stmt* st, int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Prepares, binds and steps a statement once, which is enough for the inserts and deletes used
// here. A returned row counts as success but is discarded, so this does not suit queries whose
// result matters. Failures are thrown as Error with SQLite's own message.
void run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& binder)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("database file: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    binder(st);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw Error(QStringLiteral("database file: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

// The SQL given must take the name as ?1 and the salt, hash and iteration count from ?2 on, as
// both callers do for the role and user tables. Only the values derived from the secret are bound,
// not the secret itself.
void storeSecret(sqlite3* db, const char* sql, const QString& name, const QString& secret)
{
    const StoredHash stored = PasswordHash::make(secret);
    run(db, sql, [&](sqlite3_stmt* st) {
        bindText(st, 1, name);
        PasswordHash::bind(st, 2, stored);
    });
}

// A null value deletes the row, and deleting one that is not there is no error. Any other value,
// an empty but non-null string included, replaces the row of that name. Each call opens its own
// connection and commits alone, so two calls in a row are two separate changes and their order can
// matter.
void setSetting(const QString& path, const QString& name, const QString& value)
{
    auto file = SqliteFile::open(path, SqliteFile::Mode::Existing);
    if (value.isNull()) {
        run(file->handle(), "DELETE FROM \"STANDIN$SETTING\" WHERE NAME = ?1", [&](sqlite3_stmt* st) { bindText(st, 1, name); });
        return;
    }
    run(file->handle(), "INSERT OR REPLACE INTO \"STANDIN$SETTING\" (NAME, VALUE) VALUES (?1, ?2)", [&](sqlite3_stmt* st) {
        bindText(st, 1, name);
        bindText(st, 2, value);
    });
}

} // namespace

// Returns only the schema's tables and indexes, not the server's internal tables. The order is
// that of kSchema, with the tables ahead of the indexes that refer to them, and must be kept when
// the statements are run.
QStringList Database::schemaStatements()
{
    QStringList list;
    for (const char* s : kSchema)
        list << QString::fromUtf8(s);
    return list;
}

// Either leaves a complete database with the role ZUNTA_USER in it or throws. An empty role
// password is refused before the disk is touched, and a file already at this path is left as it
// was.
void Database::create(const QString& path, const QString& rolePassword)
{
    if (rolePassword.isEmpty())
        throw Error(QStringLiteral("the role ZUNTA_USER needs a password"));
    {
        // The file holds password hashes, so it is made for its owner alone whatever the umask:
        // created empty with those permissions (SQLite takes an empty file for a new database, and
        // gives its journal the database's permissions), never an existing one taken over.
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            // NewOnly fails for an existing file as well as for an unwritable place; looking for
            // the file afterwards tells the two apart for the message.
            if (created.exists())
                throw Error(QStringLiteral("database file %1 already exists; it is not overwritten").arg(path));
            throw Error(QStringLiteral("cannot create database file %1: %2").arg(path, created.errorString()));
        }
        // Closed while still empty, so that SQLite opens the file by itself and finds it with the
        // permissions already set. From here on the file is ours, and each failure below may
        // delete it.
        created.close();
        std::unique_ptr<SqliteFile> file;
        try {
            file = SqliteFile::open(path, SqliteFile::Mode::Existing);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
        try {
            // One transaction covers the tables, the indexes and the role. The internal tables
            // have to exist before storeSecret can insert into STANDIN$ROLE.
            file->exec(QStringLiteral("BEGIN"));
            for (const char* s : kInternal)
                file->exec(QString::fromUtf8(s));
            for (const char* s : kSchema)
                file->exec(QString::fromUtf8(s));
            storeSecret(file->handle(), "INSERT INTO \"STANDIN$ROLE\" (NAME, SALT, HASH, ITERATIONS) VALUES (?1, ?2, ?3, ?4)",
                        QStringLiteral("ZUNTA_USER"), rolePassword);
            file->exec(QStringLiteral("COMMIT"));
            return;
        } catch (...) {
            // The connection is released first: its open transaction ends with it, and some
            // platforms refuse to remove a file that is still open.
            file.reset();
            QFile::remove(path);  // never leave a half-made database behind
            throw;
        }
    }
}

// Adds a user with the role ZUNTA_USER and access to the listed companies. An empty list is
// accepted and creates a user without company grants. Blank names, empty passwords and names
// already taken are refused with DatabaseError before anything is written.
void Database::addUser(const QString& path, const QString& name, const QString& password, const QList<double>& companies)
{
    if (name.trimmed().isEmpty())
        throw DatabaseError(1935, QStringLiteral("missing user or role name"));
    if (password.isEmpty())
        throw DatabaseError(988, QStringLiteral("missing or invalid password(s)"));
    // Names are stored trimmed and in upper case, so " maria " and "MARIA" are the same user.
    // grantCompanies normalizes in the same way; a change here has to be made there too, or grants
    // would be filed under another name.
    const QString user = name.trimmed().toUpper();
    {
        auto file = SqliteFile::open(path, SqliteFile::Mode::Existing);
        bool exists = false;
        sqlite3_stmt* st = nullptr;
        // The outcome is judged by st: a failed prepare leaves it null, which is what happens when
        // the file has no STANDIN$USER table.
        sqlite3_prepare_v2(file->handle(), "SELECT 1 FROM \"STANDIN$USER\" WHERE NAME = ?1", -1, &st, nullptr);
        if (!st)
            throw Error(QStringLiteral("%1 is not a database of the embedded server").arg(path));
        bindText(st, 1, user);
        const int rc = sqlite3_step(st);
        exists = rc == SQLITE_ROW;
        // Any result other than a row or a normal end means the lookup itself failed, and must not
        // be taken for "no such user".
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const DatabaseError failure = SqliteFile::fixedStatementError(file->handle(), rc);
            sqlite3_finalize(st);
            throw failure;
        }
        sqlite3_finalize(st);
        if (exists)
            throw DatabaseError(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(user));
        storeSecret(file->handle(), "INSERT INTO \"STANDIN$USER\" (NAME, SALT, HASH, ITERATIONS) VALUES (?1, ?2, ?3, ?4)", user, password);
        // The role name is written into the SQL and must stay equal to the one create stores in
        // STANDIN$ROLE.
        run(file->handle(), "INSERT INTO \"STANDIN$ROLE_GRANT\" (USER_NAME, ROLE_NAME) VALUES (?1, 'ZUNTA_USER')",
            [&](sqlite3_stmt* s) { bindText(s, 1, user); });
    }
    // Called after the block above, so the first connection is already released when
    // grantCompanies opens its own.
    grantCompanies(path, user, companies);
}

// Only adds grants; companies missing from the list keep the access they had. The name is not
// checked against STANDIN$USER here.
void Database::grantCompanies(const QString& path, const QString& name, const QList<double>& companies)
{
    auto file = SqliteFile::open(path, SqliteFile::Mode::Existing);
    const QString user = name.trimmed().toUpper();
    for (double company : companies) {
        // User and company form the table's primary key, so OR IGNORE lets a grant be repeated:
        // the list 7, 7, 9 leaves one row for 7 and one for 9.
        run(file->handle(), "INSERT OR IGNORE INTO \"STANDIN$GRANT\" (USER_NAME, CODIGO_EMPRESA) VALUES (?1, ?2)",
            [&](sqlite3_stmt* st) {
                bindText(st, 1, user);
                sqlite3_bind_double(st, 2, company);
            });
    }
}

// A pin and an offset exclude each other, so the offset is removed before the pin is written and
// the file does not hold both in between. The time is stored to the second as it reads in `at`;
// fractions and the time zone are not recorded.
void Database::pinClock(const QString& path, const QDateTime& at)
{
    setSetting(path, QStringLiteral("CLOCK_OFFSET"), QString());
    setSetting(path, QStringLiteral("CLOCK_PIN"), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The mirror of pinClock: the pin goes first, then the offset is stored as decimal text. Negative
// values are kept with their sign, so one hour back is "-3600".
void Database::offsetClock(const QString& path, qint64 seconds)
{
    setSetting(path, QStringLiteral("CLOCK_PIN"), QString());
    setSetting(path, QStringLiteral("CLOCK_OFFSET"), QString::number(seconds));
}

// Removes both rows, whichever of them is set; calling it with neither set changes nothing.
void Database::releaseClock(const QString& path)
{
    setSetting(path, QStringLiteral("CLOCK_PIN"), QString());
    setSetting(path, QStringLiteral("CLOCK_OFFSET"), QString());
}

// Stores a request for statement number n to fail with `code`; n = 1 is the first statement, and
// anything lower is refused before the file is opened.
void Database::failStatement(const QString& path, int n, int code)
{
    if (n < 1)
        throw Error(QStringLiteral("the statement to fail is counted from 1"));
    // The code is written before the countdown because the two are separate commits: a session
    // reading in between must not find a countdown without its code.
    setSetting(path, QStringLiteral("FAIL_CODE"), QString::number(code));
    setSetting(path, QStringLiteral("FAIL_COUNTDOWN"), QString::number(n));
}

// Removes the rows in the reverse order of failStatement, so here too no countdown is left without
// a code.
void Database::clearFault(const QString& path)
{
    setSetting(path, QStringLiteral("FAIL_COUNTDOWN"), QString());
    setSetting(path, QStringLiteral("FAIL_CODE"), QString());
}

} // namespace phmap::standin
