// Logon, role and grants, per-session state, column descriptions, and the test controls of the
// embedded server (clock, injected failures).
#include "tests/platform/standin/standin_fixture.h"

#include "platform/standin/sqlite_file.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QPasswordDigestor>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QFileInfo>
#include <sqlite3.h>

namespace phmap::standin::testing {
namespace {

using SessionTest = StandinFixture;

// Reduces a log-on attempt to a number: 0 when open returns, else the server error code. The
// session is a temporary and ends with that statement, so nothing stays open on the file. An
// exception that is not a DatabaseError passes through and fails the calling test.
int logonError(const QString& path, const QString& user, const QString& password)
{
    try {
        Session::open(path, user, password);
    } catch (const DatabaseError& e) {
        return e.code();
    }
    return 0;
}

TEST_F(SessionTest, logonChecksUserAndPassword)
{
    // The fixture's recipe adds the user as "zunta" and its SetUp logs on as "ZUNTA", so both
    // spellings must reach one user.
    EXPECT_EQ(logonError(m_path, QStringLiteral("zunta"), QStringLiteral("Segredo1")), 0) << "user names are not case sensitive";
    EXPECT_EQ(logonError(m_path, QStringLiteral("ZUNTA"), QStringLiteral("segredo1")), 1017) << "passwords are";
    // An unknown user gets the same 1017 as a wrong password, so the code alone does not tell
    // which of the two was wrong.
    EXPECT_EQ(logonError(m_path, QStringLiteral("NINGUEM"), QStringLiteral("Segredo1")), 1017);
    EXPECT_EQ(logonError(m_path, QStringLiteral("ZUNTA"), QString()), 1005);
}

TEST_F(SessionTest, missingFileIsAnErrorAndNoFileIsCreated)
{
    const QString missing = m_database.filePath(QStringLiteral("nao_existe.db"));
    EXPECT_THROW(Session::open(missing, QStringLiteral("ZUNTA"), QStringLiteral("Segredo1")), phmap::Error);
    // SQLite's plain open creates a file that is not there, which would turn a mistyped path into
    // a new empty database. Checking the throw alone would not notice a file left behind.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// The file given as the database, or the database file itself, is what fails: the error says which
// file and what is wrong with it, not that it is missing or that the server failed inside.
TEST_F(SessionTest, aFileThatIsNoSoundDatabaseIsNamedWithWhatIsWrong)
{
    ASSERT_TRUE(QDir(m_database.folder()).mkdir(QStringLiteral("folder")));
    QFile text(m_database.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The file needs some content: SQLite accepts a zero-length file as an empty database. These
    // bytes fail the check of the header string, which is what gives "file is not a database".
    text.write(QByteArray(4096, 'x'));
    text.close();
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    const QString folder = m_database.filePath(QStringLiteral("folder"));
    const QString named = QDir::toNativeSeparators(text.fileName());
    for (const Case& c : {Case{"folder", folder, folder + QStringLiteral(" is a folder, not a database file")},
                          Case{"device", QStringLiteral("/dev/null"),
                               QStringLiteral("/dev/null is not a database file: it is a device or another special file")},
                          Case{"notADatabase", text.fileName(),
                               named + QStringLiteral(" is not a database of the embedded server (file is not a database)")}}) {
        SCOPED_TRACE(c.name);
#if defined(_WIN32)
        if (c.path.startsWith(QLatin1String("/dev/")))
            continue;  // no device files on Windows
#endif
        try {
            Session::open(c.path, QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"));
            // Reached when open does not throw. Without it a case that opens successfully would
            // pass unnoticed, because the message is compared in the handler alone.
            ADD_FAILURE() << "opened";
        } catch (const phmap::Error& e) {
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString());
        }
    }
}

TEST_F(SessionTest, aDatabaseDamagedWhileInUseIsNamedWithWhatIsWrong)
{
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.DIA VALUES (1, 'DOC-1')"));
    // Runs through m_session at the time of the call, not at the time the lambda is made, so the
    // second use below goes to the session connected in between. An empty result means that the
    // statement succeeded.
    auto statementError = [&] {
        try {
            run(QStringLiteral("SELECT * FROM ZUNTA_PEC.DIA"));
        } catch (const DatabaseError& e) {
            return e.message();
        }
        return QString();
    };
    // Another program drops a table under the session.
    {
        auto other = SqliteFile::open(m_path, SqliteFile::Mode::Existing);
        // The server keeps schema and table in one SQLite name that contains the dot, hence the
        // double quotes: unquoted, SQLite would read ZUNTA_PEC as the name of an attached
        // database.
        other->exec(QStringLiteral("DROP TABLE \"ZUNTA_PEC.DIA\""));
    }
    EXPECT_EQ(statementError().toStdString(),
              QStringLiteral("ORA-01578: database file %1 is damaged: no such table: ZUNTA_PEC.DIA").arg(QDir::toNativeSeparators(m_path)).toStdString());

    // The bytes of a table overwritten: its root page no longer looks like a b-tree page.
    {
        auto other = SqliteFile::open(m_path, SqliteFile::Mode::Existing);
        // Puts a table back under the same name, so that the next failure comes from its bytes and
        // not from its absence.
        other->exec(QStringLiteral("CREATE TABLE \"ZUNTA_PEC.DIA\" (ID_DIA NUMBER, NUMERO_DIA TEXT)"));
        other->exec(QStringLiteral("INSERT INTO \"ZUNTA_PEC.DIA\" VALUES (1, 'DOC-1')"));
    }
    qint64 rootPage = 0, pageSize = 0;
    {
        auto other = SqliteFile::open(m_path, SqliteFile::Mode::Existing);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(other->handle(), "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                            "WHERE name = 'ZUNTA_PEC.DIA'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        rootPage = sqlite3_column_int64(st, 0);
        pageSize = sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
    }
    // Connects while the file is still sound, so log-on and set-up succeed and the damage is first
    // met by the statement under test. Overwriting before this line could make the connection
    // itself fail.
    m_session = connect(QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"), 1);
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page N starts at (N - 1) * pageSize: with 4096-byte pages,
    // page 5 starts at byte 16384.
    ASSERT_TRUE(file.seek((rootPage - 1) * pageSize));
    // The first byte of a b-tree page tells its type, and 0xff is none of the valid types, so
    // SQLite reports the page as malformed instead of reading it as an empty table.
    file.write(QByteArray(int(pageSize), '\xff'));
    file.close();
    EXPECT_EQ(statementError().toStdString(),
              QStringLiteral("ORA-01578: database file %1 is damaged: database disk image is malformed").arg(QDir::toNativeSeparators(m_path)).toStdString());
}

// The server's own reads (log-on, role, settings, the routines' look-ups) meet a damaged page of
// the table they read: that is the file's failure, said as such, never "no such user", "no
// grant" or a blank status. Each case overwrites every b-tree of one table (its rows and its
// indexes) on a file no session has open, then logs on and runs what reads it.
TEST_F(SessionTest, theServersOwnReadsNeverTakeADamagedTableForNoRow)
{
    struct Case {
        const char* table;
        const char* statement;  // nullptr: the log-on itself reads it
    };
    const QString damaged = QStringLiteral("ORA-01578: database file %1 is damaged: database disk image is malformed");
    // One item with a reading, so that judging it reads its destination's range as well.
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.DESTINO_ABATE VALUES (4, 'EXPORTAÇÃO', 'D', 'E', 5.62, 5.9, 5.5, 6.05)"));
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA VALUES (600, 10, 200, NULL, "
                       "TO_DATE('03/03/2025', 'DD/MM/YYYY'), NULL, NULL, 1, 1, 0, NULL, NULL)"));
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (1, 600, 1, 1, 5.7, NULL, 4)"));
    // Proves that the function gives a result on the sound file. Without this, a failure in the
    // loop could come from the inserted rows and not from the damaged page.
    ASSERT_EQ(scalar(QStringLiteral("ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(1, 0)")), QStringLiteral("EX"));
    // Closes the fixture's session before the file is copied and then replaced for the cases
    // below, as no connection may hold the file while its bytes change.
    m_session.reset();
    const QString pristine = m_database.filePath(QStringLiteral("pristine.db"));
    ASSERT_TRUE(QFile::copy(m_path, pristine));
    // A case without a statement must fail inside connect. Where there is a statement, it is the
    // last step that can meet the damage, and it does not run if connect has already thrown.
    for (const Case& c : {Case{"STANDIN$USER", nullptr}, Case{"STANDIN$ROLE_GRANT", nullptr}, Case{"STANDIN$ROLE", nullptr},
                          Case{"STANDIN$SETTING", "SELECT 1 FROM DUAL"},
                          Case{"STANDIN$GRANT", "SELECT ZUNTA.PERMISSAO_EMPRESA(1) FROM DUAL"},
                          Case{"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM", "SELECT ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(1, 0) FROM DUAL"},
                          Case{"ZUNTA_PEC.DESTINO_ABATE", "SELECT ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(1, 0) FROM DUAL"}}) {
        SCOPED_TRACE(c.table);
        QFile::remove(m_path);
        // Starting from the pristine copy keeps the damage of one case out of the next. The old
        // file is removed first because QFile::copy does not overwrite.
        ASSERT_TRUE(QFile::copy(pristine, m_path));
        QList<qint64> pages;
        qint64 pageSize = 0;
        {
            auto file = SqliteFile::open(m_path, SqliteFile::Mode::Existing);
            sqlite3_stmt* st = nullptr;
            // tbl_name holds the owning table for its indexes as well as for the table itself, so
            // one condition finds all their b-trees. Rows without a b-tree, such as triggers, have
            // root page 0 and are left out; seeking to page 0 would give a negative offset.
            sqlite3_prepare_v2(file->handle(), "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                               "WHERE tbl_name = ?1 AND rootpage > 0", -1, &st, nullptr);
            // SQLITE_STATIC makes SQLite keep the pointer without copying the text. That holds
            // here because the name is a string literal and outlives the statement.
            sqlite3_bind_text(st, 1, c.table, -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW) {
                pages << sqlite3_column_int64(st, 0);
                pageSize = sqlite3_column_int64(st, 1);
            }
            sqlite3_finalize(st);
        }
        // A table name with no match would leave the file undamaged. Stopping here shows that the
        // case is wrong, where the message check would blame the server.
        ASSERT_FALSE(pages.isEmpty());
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Indexes are overwritten too, since a look-up by key can begin in an index, or be
        // answered from it, without touching the table's root page.
        for (const qint64 page : pages) {
            ASSERT_TRUE(file.seek((page - 1) * pageSize));
            file.write(QByteArray(int(pageSize), '\xff'));
        }
        file.close();

        // Stays empty when nothing throws, so a log-on or statement that overlooks the damage
        // fails the comparison below.
        QString message;
        try {
            const auto session = connect(QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"), 1);
            if (c.statement)
                session->execute(QString::fromLatin1(c.statement), {});
        } catch (const DatabaseError& e) {
            message = e.message();
        }
        EXPECT_EQ(message.toStdString(), damaged.arg(QDir::toNativeSeparators(m_path)).toStdString());
    }
}

// A table of the server's own that is gone (another program dropped it) leaves the file damaged,
// said as such with the table's name: never an internal error of the server, never "no grant".
TEST_F(SessionTest, aMissingTableOfTheServersOwnIsADamagedFile)
{
    struct Case {
        const char* table;
        const char* statement;  // nullptr: the role's set-up reads it
    };
    m_session.reset();
    const QString pristine = m_database.filePath(QStringLiteral("pristine.db"));
    ASSERT_TRUE(QFile::copy(m_path, pristine));
    for (const Case& c : {Case{"STANDIN$ROLE", nullptr}, Case{"STANDIN$ROLE_GRANT", nullptr},
                          Case{"STANDIN$SETTING", "SELECT 1 FROM DUAL"},
                          Case{"STANDIN$GRANT", "SELECT ZUNTA.PERMISSAO_EMPRESA(1) FROM DUAL"}}) {
        SCOPED_TRACE(c.table);
        QFile::remove(m_path);
        ASSERT_TRUE(QFile::copy(pristine, m_path));
        // The second connection is a temporary that lasts until the end of this statement, so the
        // drop is done and the file released before connect opens it.
        SqliteFile::open(m_path, SqliteFile::Mode::Existing)->exec(QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(c.table)));
        QString message;
        try {
            const auto session = connect(QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"), 1);
            if (c.statement)
                session->execute(QString::fromLatin1(c.statement), {});
        } catch (const DatabaseError& e) {
            message = e.message();
        }
        // The two-argument form of arg fills %1 and %2 in one pass, so a percent sign followed by
        // a digit in the path is not taken for a place to fill.
        EXPECT_EQ(message.toStdString(),
                  QStringLiteral("ORA-01578: database file %1 is damaged: no such table: %2")
                      .arg(QDir::toNativeSeparators(m_path), QLatin1String(c.table))
                      .toStdString());
    }
}

TEST_F(SessionTest, createRefusesToOverwrite)
{
    EXPECT_THROW(Database::create(m_path, QStringLiteral("outra")), phmap::Error);
    // The refusal must also leave the file as it was: a create that emptied it before throwing
    // would lose the user, and this log-on would fail.
    EXPECT_EQ(logonError(m_path, QStringLiteral("ZUNTA"), QStringLiteral("Segredo1")), 0);
}

TEST_F(SessionTest, schemaObjectsNeedTheRole)
{
    // Opened directly because the fixture's connect enables the role, and this test needs a
    // session that has not done so yet.
    auto s = Session::open(m_path, QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"));
    auto code = [&](const QString& sql) {
        try {
            s->execute(sql, {});
        } catch (const DatabaseError& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")), 0) << "built-ins need no role";
    // The missing role shows in a different code for each kind of use: 942 for a table, 904 for a
    // function in a query, 6550 for a procedure called in a block.
    EXPECT_EQ(code(QStringLiteral("SELECT * FROM ZUNTA_PEC.DIA")), 942);
    EXPECT_EQ(code(QStringLiteral("SELECT ZUNTA.PKG_ZUNTA.GET_EMPRESA FROM DUAL")), 904);
    EXPECT_EQ(code(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;")), 6550);
    EXPECT_EQ(code(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY errada")), 1979);
    EXPECT_EQ(code(QStringLiteral("SELECT * FROM ZUNTA_PEC.DIA")), 942) << "a refused role stays disabled";
    EXPECT_EQ(code(QStringLiteral("SET ROLE ZUNTA_USER")), 1979);
    EXPECT_EQ(code(QStringLiteral("SET ROLE DBA IDENTIFIED BY x")), 1924);
    EXPECT_EQ(code(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + testRolePassword()), 0);
    EXPECT_EQ(code(QStringLiteral("SELECT * FROM ZUNTA_PEC.DIA")), 0);
    // The role is enabled at this point, so the refused statement has something to take away. A
    // caller that retries with a wrong password loses the access it had.
    EXPECT_EQ(code(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY errada")), 1979);
    EXPECT_EQ(code(QStringLiteral("SELECT * FROM ZUNTA_PEC.DIA")), 942) << "a failed SET ROLE disables the role again";
}

TEST_F(SessionTest, numbersWrittenAsTextFollowTheDecimalCharacterOfTheMoment)
{
    // Opened without connect, which would already have run SET_NLS_PARAMETERS and hidden the first
    // state. The role is still needed, since that procedure cannot be called without it.
    auto s = Session::open(m_path, QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"));
    s->execute(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + testRolePassword(), {});
    auto written = [&] {
        // Covers both ways a number becomes text: the implicit conversion by || and TO_CHAR, where
        // D stands for the session's decimal character and 00 forces two decimals, so 26.3 gives
        // 26.30. The literals in the SQL keep their point in both states.
        return text(s->execute(QStringLiteral("SELECT 'pH ' || 5.8 || ' ' || TO_CHAR(26.3, 'FM999900D00') X FROM DUAL"), {}).rows[0][0]);
    };
    EXPECT_EQ(written(), QStringLiteral("pH 5.8 26.30"));
    s->execute(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"), {});
    EXPECT_EQ(written(), QStringLiteral("pH 5,8 26,30"));
}

TEST_F(SessionTest, noSecretIsStoredInClear)
{
    // Ends the session, then searches the raw bytes of the file, so the check does not depend on
    // what the server would show of its tables.
    m_session.reset();
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("Segredo1"));
    EXPECT_FALSE(bytes.contains(testRolePassword().toUtf8()));
}

// A database made before passwords were hashed with Argon2id holds PBKDF2-HMAC-SHA-256 keys
// (16-byte salt, 4,096 iterations, one 32-byte block). Its users and role still log on, and the
// first right password replaces the old key with an Argon2id hash.
class OlderHashTest : public SessionTest {
protected:
    // The order matters: the base SetUp needs the passwords as first stored in order to connect,
    // and its session must be gone before another connection rewrites the rows. The cost variable
    // is cleared last, so that the hashes made by the tests themselves use the default cost.
    void SetUp() override
    {
        SessionTest::SetUp();
        m_session.reset();
        storeOld("STANDIN$USER", QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"));
        storeOld("STANDIN$ROLE", QStringLiteral("ZUNTA_USER"), testRolePassword());
        // The new hashes are made at the real cost, not the suite's.
        qunsetenv("PHMAP_STANDIN_HASH_COST");
    }
    void TearDown() override
    {
        // The environment is shared by the whole test process, so the cost goes back for the tests
        // that run afterwards.
        qputenv("PHMAP_STANDIN_HASH_COST", m_suiteCost);
        // Qt wants no QSqlDatabase or QSqlQuery on a connection to be alive when it is removed.
        // The helpers keep theirs as local variables, so none is left here.
        QSqlDatabase::removeDatabase(QStringLiteral("old-hashes"));
        SessionTest::TearDown();
    }

    void storeOld(const char* table, const QString& name, const QString& password)
    {
        const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 4096, 32);
        // SetUp calls this twice under one connection name. The second addDatabase replaces the
        // first connection, which is closed and no longer used by then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old-hashes"));
        db.setDatabaseName(m_path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE \"%1\" SET SALT = ?, HASH = ?, ITERATIONS = 4096 WHERE NAME = ?").arg(QLatin1String(table)));
        query.addBindValue(salt);
        query.addBindValue(key);
        query.addBindValue(name);
        ASSERT_TRUE(query.exec());
        // An UPDATE that matches no row still succeeds, so the count is what proves that the name
        // is stored in this exact form and that the old key is in place.
        ASSERT_EQ(query.numRowsAffected(), 1);
        db.close();
    }
    // Joins hash and iteration count with a slash, so one string serves for a check of its start
    // (the kind of hash) and of its end (the count). It uses EXPECT because ASSERT returns without
    // a value and does not compile in a function that returns one.
    QString storedHash(const char* table, const QString& name)
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("old-hashes"));
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT HASH, ITERATIONS FROM \"%1\" WHERE NAME = ?").arg(QLatin1String(table)));
        query.addBindValue(name);
        EXPECT_TRUE(query.exec() && query.next());
        const QString text = QString::fromLatin1(query.value(0).toByteArray()) + u'/' + query.value(1).toString();
        db.close();
        return text;
    }

    // Read while the fixture is constructed, which is before SetUp clears the variable, so it
    // holds the suite's own value.
    const QByteArray m_suiteCost = qgetenv("PHMAP_STANDIN_HASH_COST");
    // The start of an Argon2id hash in its usual text form: version 19, 19456 KiB of memory, 2
    // passes, 1 lane. The salt and the hash follow, differ from run to run and are not compared.
    const QString m_realCost = QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$");
};

TEST_F(OlderHashTest, olderPasswordHashesStillLogOnAndAreReplacedAtTheFirstRightPassword)
{
    EXPECT_EQ(logonError(m_path, QStringLiteral("ZUNTA"), QStringLiteral("Segredo2")), 1017);
    // The old key must survive a wrong password: replacing it here would store a hash of
    // "Segredo2" and lock out the real user.
    EXPECT_FALSE(storedHash("STANDIN$USER", QStringLiteral("ZUNTA")).startsWith(u"$argon2id$")) << "rehashed on a wrong password";

    // A full connect is needed, not just a log-on: opening checks the user's password and SET ROLE
    // checks the role's, so both rows are replaced.
    m_session = connect(QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"), 1);
    EXPECT_TRUE(storedHash("STANDIN$USER", QStringLiteral("ZUNTA")).startsWith(m_realCost));
    // An iteration count of 0 goes with the new hash, whose cost stands in its own text; the old
    // rows held 4096.
    EXPECT_TRUE(storedHash("STANDIN$USER", QStringLiteral("ZUNTA")).endsWith(u"/0"));
    EXPECT_TRUE(storedHash("STANDIN$ROLE", QStringLiteral("ZUNTA_USER")).startsWith(m_realCost));

    // The new hashes take the same passwords and no other.
    m_session.reset();
    EXPECT_EQ(logonError(m_path, QStringLiteral("ZUNTA"), QStringLiteral("Segredo1")), 0);
    EXPECT_EQ(logonError(m_path, QStringLiteral("ZUNTA"), QStringLiteral("Segredo2")), 1017);
    // The log-ons above check the user's new hash alone. This connect also runs SET ROLE against
    // the role's new hash.
    m_session = connect(QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"), 1);
}

// The server folds an unquoted user name to upper case: the name typed in lower case (and with
// blanks around it) is the same user, whose old hash is replaced all the same.
TEST_F(OlderHashTest, aUserNameTypedInLowerCaseStillReplacesTheOldHash)
{
    m_session = connect(QStringLiteral(" zunta "), QStringLiteral("Segredo1"), 1);
    // Looked up under the folded name: an update keyed on the text as typed, " zunta ", would
    // match no row and leave the old key in place.
    EXPECT_TRUE(storedHash("STANDIN$USER", QStringLiteral("ZUNTA")).startsWith(m_realCost));
    m_session.reset();
    EXPECT_EQ(logonError(m_path, QStringLiteral("Zunta"), QStringLiteral("Segredo1")), 0);
    m_session = connect(QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"), 1);
}

TEST_F(SessionTest, errorsNeverShowTheRolePassword)
{
    QString message;
    // The statement fails for the password, not before it is looked at.
    EXPECT_EQ(errorCode(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY SenhaErrada99"), {}, &message), 1979);
    EXPECT_FALSE(message.contains(QStringLiteral("SenhaErrada99"))) << message.toStdString();
}

TEST_F(SessionTest, companyIsPerSessionAndPermissionFollowsGrants)
{
    Database::addUser(m_path, QStringLiteral("operador"), QStringLiteral("Op2"), {2});
    // Both sessions stay open on the same file, so a company kept in the database or in the
    // process instead of in the session would show in the other one.
    auto other = connect(QStringLiteral("OPERADOR"), QStringLiteral("Op2"), 2);
    EXPECT_EQ(scalar(QStringLiteral("ZUNTA.PKG_ZUNTA.GET_EMPRESA")), QStringLiteral("1"));
    EXPECT_EQ(text(other->execute(QStringLiteral("SELECT ZUNTA.PKG_ZUNTA.GET_EMPRESA X FROM DUAL"), {}).rows[0][0]), QStringLiteral("2"));
    // The bind is named EMPRESA and the placeholder :empresa, so this also checks that bind names
    // ignore case. Company 12 is not among the user's grants (1 and 2) and is accepted all the
    // same: setting the company does not check permission.
    run(QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("EMPRESA"), 12.0}});
    EXPECT_EQ(scalar(QStringLiteral("ZUNTA.PKG_ZUNTA.GET_EMPRESA")), QStringLiteral("12"));
    EXPECT_EQ(text(other->execute(QStringLiteral("SELECT ZUNTA.PKG_ZUNTA.GET_EMPRESA X FROM DUAL"), {}).rows[0][0]), QStringLiteral("2"));
    // One digit per company: 1 and 2 are granted and 3 is not, giving 110. The current company,
    // now 12, plays no part in it.
    EXPECT_EQ(scalar(QStringLiteral("ZUNTA.PERMISSAO_EMPRESA(1) || ZUNTA.PERMISSAO_EMPRESA(2) || ZUNTA.PERMISSAO_EMPRESA(3)")),
              QStringLiteral("110"));
    EXPECT_EQ(text(other->execute(QStringLiteral("SELECT ZUNTA.PERMISSAO_EMPRESA(1) || ZUNTA.PERMISSAO_EMPRESA(2) X FROM DUAL"), {})
                       .rows[0][0]),
              QStringLiteral("01"));
    EXPECT_EQ(scalar(QStringLiteral("USER")), QStringLiteral("ZUNTA"));
}

TEST_F(SessionTest, columnsAreDescribedAsTheServerDescribesThem)
{
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, LIMITE_PH) VALUES (1, 'UE', 5.8)"));
    const Result r = run(QStringLiteral("SELECT SYSDATE \"Data\", LIMITE_PH, LIMITE_PH * 2 dobro, descricao, descricao || 'x', COUNT(*) OVER () n"
                                        " FROM ZUNTA_PEC.DESTINO_ABATE"));
    // Stops the test on a wrong count, because the lines below index the columns directly.
    ASSERT_EQ(r.columns.size(), 6);
    EXPECT_EQ(r.columns[0].name, QStringLiteral("Data"));
    EXPECT_EQ(r.columns[0].kind, ColumnKind::Date);
    EXPECT_EQ(r.columns[1].name, QStringLiteral("LIMITE_PH"));
    EXPECT_EQ(r.columns[1].kind, ColumnKind::Number);
    EXPECT_EQ(r.columns[1].precision, 4);
    EXPECT_EQ(r.columns[1].scale, 2);
    // An unquoted alias is folded to upper case, while the quoted "Data" keeps its spelling.
    EXPECT_EQ(r.columns[2].name, QStringLiteral("DOBRO"));
    EXPECT_EQ(r.columns[2].precision, 0);
    // Precision 0 with scale -127 is how Oracle describes a number without a declared size, as a
    // computed column is. The plain column keeps its declared 4 and 2.
    EXPECT_EQ(r.columns[2].scale, -127);
    EXPECT_EQ(r.columns[3].name, QStringLiteral("DESCRICAO"));
    EXPECT_EQ(r.columns[3].size, 60);
    // Without an alias the name is the expression's own text, with blanks dropped and letters
    // raised to upper case except inside quotes. Its size is the sum of the parts, 60 + 1 = 61.
    EXPECT_EQ(r.columns[4].name, QStringLiteral("DESCRICAO||'x'"));
    EXPECT_EQ(r.columns[4].size, 61);
    EXPECT_EQ(r.columns[5].kind, ColumnKind::Number);
    EXPECT_EQ(r.rows[0][1].typeId(), QMetaType::Double);
    EXPECT_EQ(r.rows[0][0].typeId(), QMetaType::QDateTime);
}

TEST_F(SessionTest, pinnedAndOffsetClock)
{
    // The fixture's session is already open, so the clock setting has to reach running sessions
    // and not just those opened later.
    Database::pinClock(m_path, QDateTime(QDate(2025, 3, 3), QTime(14, 5, 30)));
    EXPECT_EQ(scalar(QStringLiteral("SYSDATE")), QStringLiteral("2025-03-03 14:05:30"));
    // Dates count in days, so 1/24 adds one hour: 14:05:30 becomes 15:05:30.
    EXPECT_EQ(scalar(QStringLiteral("TO_CHAR(SYSDATE + 1/24, 'DD/MM/YYYY HH24:MI:SS')")), QStringLiteral("03/03/2025 15:05:30"));
    Database::offsetClock(m_path, -4 * 3600);
    const QDateTime server = QDateTime::fromString(scalar(QStringLiteral("SYSDATE")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The offset of -14400 seconds also replaces the pin, or SYSDATE would still be in March 2025.
    // The tolerance covers the time between the two clock readings and the fraction of a second
    // lost in the text.
    EXPECT_LE(std::abs(server.secsTo(QDateTime::currentDateTime().addSecs(-4 * 3600))), 5);
    Database::releaseClock(m_path);
    const QDateTime real = QDateTime::fromString(scalar(QStringLiteral("SYSDATE")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_LE(std::abs(real.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(SessionTest, injectedFailureReachesTheSetUpAndClears)
{
    // The failure is set for the second statement. In connect, SET ROLE is the first and
    // SET_NLS_PARAMETERS the second, so a change in the order of the set-up steps moves the
    // failure.
    Database::failStatement(m_path, 2, 3114);
    try {
        connect(QStringLiteral("ZUNTA"), QStringLiteral("Segredo1"), 1);
        ADD_FAILURE() << "the NLS step should have failed";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 3114);
    }
    // These run on the fixture's session, since the failed connect returned none. Two in a row
    // show that the failure is spent: if the count of 2 had started over, the second would fail.
    EXPECT_EQ(errorCode(QStringLiteral("SELECT 1 X FROM DUAL")), 0);
    EXPECT_EQ(errorCode(QStringLiteral("SELECT 1 X FROM DUAL")), 0);
}

TEST_F(SessionTest, aDefaultInjectedFailureLooksLikeALostConnection)
{
    Database::failStatement(m_path, 1);
    EXPECT_EQ(errorCode(QStringLiteral("SELECT 1 X FROM DUAL")), 3113);
    Database::failStatement(m_path, 1);
    // Clears a failure that is armed but has not yet struck, so the next statement, which it was
    // meant for, succeeds.
    Database::clearFault(m_path);
    EXPECT_EQ(errorCode(QStringLiteral("SELECT 1 X FROM DUAL")), 0);
}

TEST_F(SessionTest, aUserCannotBeAddedTwice)
{
    try {
        // Differs from the existing user in case alone, so the names have to be compared after
        // folding.
        Database::addUser(m_path, QStringLiteral("Zunta"), QStringLiteral("x"), {});
        ADD_FAILURE() << "expected ORA-01920";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1920);
    }
}

} // namespace
} // namespace phmap::standin::testing

namespace phmap::standin::testing {
namespace {

TEST(StandinRolePassword, everyCharacterAfterIdentifiedByBelongsToThePassword)
{
    // Declared before the session so that it is destroyed after it: the file is closed by the time
    // the folder is deleted, which Windows requires.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.db"));
    // Holds blanks, both kinds of quote, a comment-like mix of signs and a final semicolon, any of
    // which a tokenizer could take for the end of the password.
    const QString password = QStringLiteral("a b!@#'x\"%;");
    Database::create(path, password);
    Database::addUser(path, QStringLiteral("u"), QStringLiteral("p"), {});
    auto s = Session::open(path, QStringLiteral("u"), QStringLiteral("p"));
    // A comment before the statement changes nothing, and nothing of it is kept.
    EXPECT_NO_THROW(s->execute(QStringLiteral("/* set-up */ SET ROLE ZUNTA_USER IDENTIFIED BY ") + password, {}));
    EXPECT_NO_THROW(s->execute(QStringLiteral("SELECT * FROM ZUNTA_PEC.DIA"), {}));
    try {
        // This is the real password cut off just before its quote. It must be refused, which shows
        // that the whole text is compared and not just a leading part.
        s->execute(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY a b!@#"), {});
        ADD_FAILURE() << "expected ORA-01979";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1979);
    }
}

TEST_F(SessionTest, aViewWithTwoColumnsOfOneNameIsAmbiguous)
{
    EXPECT_EQ(errorCode(QStringLiteral("SELECT * FROM (SELECT 1 A, 2 A FROM DUAL)")), 918);
    // The duplicate is an error when the outer query refers to the name, even through the view's
    // alias, and also when the star expands to it. With distinct names the same form of query
    // works.
    EXPECT_EQ(errorCode(QStringLiteral("SELECT T.A FROM (SELECT 1 A, 2 A FROM DUAL) T")), 918);
    EXPECT_EQ(errorCode(QStringLiteral("SELECT T.B FROM (SELECT 1 A, 2 B FROM DUAL) T")), 0);
}

} // namespace
} // namespace phmap::standin::testing
