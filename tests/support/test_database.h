#pragma once
// The embedded-server database of a test: a file in a temporary folder of its own, made from a
// recipe (role password, users with their company grants, company rows, optionally the demo
// slaughter day), as a DBA would set one up. Each recipe is made once per test process and copied
// for every database that asks for it, so a test may change its copy at will (rows, clock, faults).
//
// How the file is made depends on the executable. Tests that link the embedded server make it in
// process (phmap_test_database). Tests that load libphmap.so as a host does must not hold a second
// copy of the server, whose connection names would meet the module's in the one SQL driver
// registry: they link phmap_test_database_tool, which makes the file with phmap-standin in a
// process of its own. The class and its behaviour are the same either way.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <optional>

namespace phmap::test {

struct TestUser {
    QString name;
    QString password;
    QList<double> companies;  ///< granted to the user
};

/// A company row (ZUNTA_FIS.EMPRESA) with its logo column; no logo means null.
struct TestCompany {
    double code = 0;
    std::optional<QByteArray> logo;
};

struct DatabaseRecipe {
    /// Test-only; upper-case letters and digits, the shape the module's setting takes.
    QString rolePassword = QStringLiteral("TESTROLE0123456789ABCDEFGHIJK");
    /// The first is the one block() logs on as. The demo day of phmap-standin comes with its own
    /// users (see demoDay()), so through the tool they are there too, and a user named like one of
    /// them must be that user.
    QList<TestUser> users = {{QStringLiteral("ZUNTA"), QStringLiteral("ZUNTA"), {1, 2}}};
    QList<TestCompany> companies;
    /// The generated slaughter day (phmap-standin create --demo) of that date, seed and size.
    bool demo = false;
    QDate demoDate;
    quint32 demoSeed = 1;
    int demoHalfCarcasses = 2000;

    /// The demo's slaughter day, dated today unless `date` says otherwise, with the users the
    /// demo makes: ZUNTA (companies 1 and 2), OPERADOR (2) and VISITANTE (none), each with his
    /// name as password.
    static DatabaseRecipe demoDay(const QDate& date = {});
    /// User ZUNTA (password "Segredo42") with companies 12 and 13 granted, and company rows whose
    /// logos are the cases the logo lookup meets: 12 a red bitmap file, 13 a blue one, 14 a PNG
    /// picture, 15 no logo (null). Company 99 has no row.
    static DatabaseRecipe companyLogos();
};

class TestDatabase {
public:
    explicit TestDatabase(const DatabaseRecipe& recipe = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString path() const { return m_path; }
    /// The temporary folder the file is in, removed with the fixture; tests may put files there.
    QString folder() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    /// The server name of the connection parameter block ("standin:" and the path).
    QString serverName() const { return QStringLiteral("standin:") + m_path; }
    QString rolePassword() const { return m_recipe.rolePassword; }
    /// The recipe's first user.
    const TestUser& user() const { return m_recipe.users.first(); }

    /// A connection parameter block for the file as `user()` (or `as`), followed by the given
    /// lines ("DEFAULT COMPANY=12"), every line ended by CR LF, in the process's 8-bit encoding.
    QByteArray block(const QStringList& lines = {}) const;
    QByteArray block(const TestUser& as, const QStringList& lines) const;

    /// While the fixture lives, the module's role password setting is this database's:
    /// PHMAP_ROLE_PASSWORD set, PHMAP_CONFIG unset. Both are restored when it goes.
    void useAsRolePasswordSetting();

    /// Writes straight into the file, as a DBA loads rows: SQLite statements on the server's own
    /// table names ("ZUNTA_FIS.EMPRESA", quoted), values bound by position. Without begin() each
    /// statement is committed at once; between begin() and commit() they are one transaction,
    /// which sessions see only once committed.
    void write(const QString& statement, const QVariantList& values = {});
    /// The first column of the first row of a query on the file; null when there is no row.
    QVariant read(const QString& statement, const QVariantList& values = {});
    void begin();
    void commit();

    void addUser(const TestUser& user);
    /// SYSDATE on the file returns `at` (to the second) from now on.
    void pinClock(const QDateTime& at);
    /// The n-th statement run on the file from now on fails with the server error `code`.
    void failStatement(int n, int code = 3113);

    /// Picture file bytes (BMP, PNG) of a 16 by 8 picture in one colour.
    static QByteArray picture(const char* format, Qt::GlobalColor colour);

private:
    void openWriter();

    DatabaseRecipe m_recipe;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_writer;  ///< name of the direct connection, empty while none is open
    bool m_inTransaction = false;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_savedEnvironment;
};

} // namespace phmap::test
