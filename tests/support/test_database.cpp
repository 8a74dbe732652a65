/*
 * Builds one SQLite file per distinct recipe and gives each fixture a private copy of it. The
 * originals and the table that finds them by recipe are static, shared by the fixtures of the
 * process. A fixture's reads, writes and transactions go through one direct connection, opened on
 * first use and closed by the destructor. User, clock and fault changes go to the administration
 * functions with the path of the copy.
 */
#include "tests/support/test_database.h"

#include "tests/support/database_administration.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace phmap::test {

namespace {

// A connection of Qt's SQLite driver straight on the file, under a name of its own, so it never
// meets the embedded server's connections in the driver's registry.
QString openDirect(const QString& path)
{
    const QString name = QStringLiteral("test_database_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QString reason = db.lastError().text();
        // The handle has to let go of the connection before removeDatabase(), which otherwise
        // warns that the connection is still in use.
        db = {};
        QSqlDatabase::removeDatabase(name);
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + reason.toStdString());
    }
    return name;
}

void closeDirect(const QString& name)
{
    // Passing false keeps database() from opening the connection just to close it. The temporary
    // handle is gone by the end of this statement, so nothing refers to the name when it is
    // removed.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Binds the values in order to the ? placeholders and throws with the driver's message on failure.
// exec() is skipped when prepare() fails, so the error reported is that of the prepare. The query
// comes back before its first row, so a reader must call next().
QSqlQuery run(const QString& connection, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    bool ok = query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok)
        throw std::runtime_error(query.lastError().text().toStdString() + ": " + statement.toStdString());
    return query;
}

// Identifies a recipe by the fields that shape its file. The default recipe gives
// rolePassword|ZUNTA|ZUNTA|1|2. A field added to the recipe must be added here too, or two
// different recipes would share one original. The demo fields count only when demo is set.
QString key(const DatabaseRecipe& recipe)
{
    QStringList parts{recipe.rolePassword};
    if (recipe.demo)
        parts << recipe.demoDate.toString(Qt::ISODate) << QString::number(recipe.demoSeed) << QString::number(recipe.demoHalfCarcasses);
    for (const TestUser& user : recipe.users) {
        parts << user.name << user.password;
        for (const double company : user.companies)
            parts << QString::number(company);
    }
    for (const TestCompany& company : recipe.companies)
        parts << QString::number(company.code) << (company.logo ? QString::fromLatin1(company.logo->toBase64()) : QStringLiteral("null"));
    return parts.join(QLatin1Char('|'));
}

void addCompanies(const QString& path, const QList<TestCompany>& companies)
{
    if (companies.isEmpty())
        return;
    const QString connection = openDirect(path);
    try {
        // A missing logo is bound as a null of byte array type, so the column holds NULL rather
        // than an empty blob.
        for (const TestCompany& company : companies)
            run(connection, QStringLiteral("INSERT INTO \"ZUNTA_FIS.EMPRESA\" (CODIGO_EMPRESA, LOGOTIPO) VALUES (?, ?)"),
                {company.code, company.logo ? QVariant(*company.logo) : QVariant(QMetaType(QMetaType::QByteArray))});
    } catch (...) {
        closeDirect(connection);
        throw;
    }
    closeDirect(connection);
}

/// The file made from `recipe` in this test process, made on first use.
QString original(const DatabaseRecipe& recipe)
{
    // Both statics last until the process ends, so an original stays available for copying after
    // the fixture that first asked for it is gone.
    static QTemporaryDir folder;
    static QHash<QString, QString> files;
    const QString k = key(recipe);
    if (const auto it = files.constFind(k); it != files.constEnd())
        return *it;
    const QString path = folder.filePath(QStringLiteral("recipe%1.db").arg(files.size()));
    administration::create(path, recipe);
    addCompanies(path, recipe.companies);
    // Stored only after both steps succeeded; a recipe whose creation throws is not remembered as
    // made.
    files.insert(k, path);
    return path;
}

} // namespace

DatabaseRecipe DatabaseRecipe::companyLogos()
{
    DatabaseRecipe recipe;
    recipe.users = {{QStringLiteral("ZUNTA"), QStringLiteral("Segredo42"), {12, 13}}};
    // Companies 14 and 15 have rows but no grant to the user, whose list stops at 12 and 13.
    recipe.companies = {{12, TestDatabase::picture("BMP", Qt::red)},
                        {13, TestDatabase::picture("BMP", Qt::blue)},
                        {14, TestDatabase::picture("PNG", Qt::green)},
                        {15, std::nullopt}};
    return recipe;
}

DatabaseRecipe DatabaseRecipe::demoDay(const QDate& date)
{
    DatabaseRecipe recipe;
    recipe.demo = true;
    // Today is turned into a concrete date here, so it becomes part of the key and a run past
    // midnight gets a new original for the new day.
    recipe.demoDate = date.isValid() ? date : QDate::currentDate();
    recipe.users = {{QStringLiteral("ZUNTA"), QStringLiteral("ZUNTA"), {1, 2}},
                    {QStringLiteral("OPERADOR"), QStringLiteral("OPERADOR"), {2}},
                    {QStringLiteral("VISITANTE"), QStringLiteral("VISITANTE"), {}}};
    return recipe;
}

// m_path is built from m_dir, so m_dir must stay declared before it in the class.
TestDatabase::TestDatabase(const DatabaseRecipe& recipe)
    : m_recipe(recipe)
    , m_path(m_dir.filePath(QStringLiteral("phmap.db")))
{
    // user() takes the first entry of the list without checking, and block() relies on it.
    if (m_recipe.users.isEmpty())
        throw std::invalid_argument("a test database needs a user to log on as");
    if (!m_dir.isValid() || !QFile::copy(original(m_recipe), m_path))
        throw std::runtime_error("cannot copy the test database to " + m_path.toStdString());
    // A copy keeps the original's permissions; the tests write to theirs.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

// Closes the writer before the members go, since m_dir then deletes the folder holding the file. A
// transaction begun but not committed is rolled back by the close.
TestDatabase::~TestDatabase()
{
    if (!m_writer.isEmpty())
        closeDirect(m_writer);
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QByteArray TestDatabase::block(const QStringList& lines) const
{
    return block(user(), lines);
}

QByteArray TestDatabase::block(const TestUser& as, const QStringList& lines) const
{
    // One arg() call with three values replaces them in a single pass, so a "%1" inside a name or
    // password stays as it is.
    QString text = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n").arg(serverName(), as.name, as.password);
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text.toLocal8Bit();
}

void TestDatabase::useAsRolePasswordSetting()
{
    // Saved on the first call only; a second call would otherwise record this fixture's own
    // password as the value to restore.
    if (m_savedEnvironment.isEmpty())
        for (const char* name : {"PHMAP_ROLE_PASSWORD", "PHMAP_CONFIG"})
            m_savedEnvironment.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    qputenv("PHMAP_ROLE_PASSWORD", m_recipe.rolePassword.toLatin1());
    qunsetenv("PHMAP_CONFIG");
}

void TestDatabase::openWriter()
{
    if (m_writer.isEmpty())
        m_writer = openDirect(m_path);
}

void TestDatabase::write(const QString& statement, const QVariantList& values)
{
    openWriter();
    run(m_writer, statement, values);
}

QVariant TestDatabase::read(const QString& statement, const QVariantList& values)
{
    openWriter();
    QSqlQuery query = run(m_writer, statement, values);
    // The query is on its first row only after next(), and an invalid QVariant stands for no row.
    return query.next() ? query.value(0) : QVariant();
}

void TestDatabase::begin()
{
    openWriter();
    // A begin() inside an open transaction does nothing, so calls do not nest: the first commit()
    // ends it all.
    if (!m_inTransaction && !QSqlDatabase::database(m_writer, false).transaction())
        throw std::runtime_error("cannot begin a transaction on " + m_path.toStdString());
    m_inTransaction = true;
}

void TestDatabase::commit()
{
    // A commit() without a begin() is harmless and opens no connection.
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (!QSqlDatabase::database(m_writer, false).commit())
        throw std::runtime_error("cannot commit to " + m_path.toStdString());
}

void TestDatabase::addUser(const TestUser& user)
{
    administration::addUser(m_path, user);
}

void TestDatabase::pinClock(const QDateTime& at)
{
    administration::pinClock(m_path, at);
}

void TestDatabase::failStatement(int n, int code)
{
    administration::failStatement(m_path, n, code);
}

QByteArray TestDatabase::picture(const char* format, Qt::GlobalColor colour)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace phmap::test
