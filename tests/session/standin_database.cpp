/*
 * Builds a throwaway database for tests and redirects the process's settings and statement trace
 * to it while the object lives. The constructor saves the environment, sets its own values,
 * installs a trace sink, then creates the schema, the user and the company rows; the destructor
 * puts sink and environment back. Since these are shared by the whole process, objects with
 * overlapping lives must end in reverse order of creation.
 */
#include "tests/session/standin_database.h"

#include "platform/standin/database.h"

#include <QBuffer>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace phmap::test {

const QString StandinDatabase::RolePassword = QStringLiteral("TESTROLE0123456789ABCDEFGHIJK");
const QString StandinDatabase::User = QStringLiteral("ZUNTA");
const QString StandinDatabase::Password = QStringLiteral("Segredo42");

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

StandinDatabase::StandinDatabase()
    : m_path(m_dir.filePath(QStringLiteral("phmap.db")))
{
    for (const char* name : {"PHMAP_ROLE_PASSWORD", "PHMAP_CONFIG", "PHMAP_SQL_TRACE"})
        m_savedEnvironment.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    qputenv("PHMAP_ROLE_PASSWORD", RolePassword.toLatin1());
    qunsetenv("PHMAP_CONFIG");
    qunsetenv("PHMAP_SQL_TRACE");
    // The sink captures this and appends to m_trace, so it must be replaced before the object is
    // gone; the destructor does that first.
    m_previousSink = data::StatementTrace::setSink([this](const data::TraceEntry& entry) { m_trace.append(entry); });

    standin::Database::create(m_path, RolePassword);
    standin::Database::addUser(m_path, User, Password, {12, 13});
    addCompany(12, bitmapFile(Qt::red));
    addCompany(13, bitmapFile(Qt::blue));
    QImage png(16, 8, QImage::Format_RGB32);
    png.fill(Qt::green);
    addCompany(14, encoded(png, "PNG"));
    addCompany(15, std::nullopt);
}

StandinDatabase::~StandinDatabase()
{
    data::StatementTrace::setSink(m_previousSink);
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

// A null companyLine gives three lines: server, user and password. Otherwise the text is added
// unchanged as a fourth, with its own CR LF.
QByteArray StandinDatabase::block(const char* companyLine) const
{
    QByteArray text = "SERVER NAME=" + serverName().toUtf8() + "\r\nUSER NAME=" + User.toUtf8() + "\r\nPASSWORD="
                      + Password.toUtf8() + "\r\n";
    if (companyLine)
        text += QByteArray(companyLine) + "\r\n";
    return text;
}

QByteArray StandinDatabase::bitmapFile(const QColor& colour)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image, "BMP");
}

QStringList StandinDatabase::statements(const QString& connection) const
{
    QStringList result;
    for (const data::TraceEntry& entry : m_trace)
        if (entry.connection == connection)
            result.append(entry.statement);
    return result;
}

// Company rows are the installation's data, not something a session writes: they go straight
// into the database file.
void StandinDatabase::addCompany(double code, const std::optional<QByteArray>& logo)
{
    // A fresh name per call keeps this connection apart from others in Qt's process-wide list.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner scope destroys the query and the handle before removeDatabase, which warns
        // about a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery insert(db);
        // The quotes make the name with its dot one table name; unquoted, SQLite would read the
        // first part as a schema.
        insert.prepare(QStringLiteral("INSERT INTO \"ZUNTA_FIS.EMPRESA\" (CODIGO_EMPRESA, LOGOTIPO) VALUES (?, ?)"));
        insert.addBindValue(code);
        // A typed null variant stores NULL, which is not the same as an empty logo.
        insert.addBindValue(logo ? QVariant(*logo) : QVariant(QMetaType(QMetaType::QByteArray)));
        if (!insert.exec())
            throw std::runtime_error(insert.lastError().text().toStdString());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace phmap::test
