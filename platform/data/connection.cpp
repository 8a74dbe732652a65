/*
 * Turns a list of "Name=Value" texts into a live server session and runs statements on it. open()
 * lets the before-connect hook adjust the list, reads server, user and password from it and stores
 * one of two back ends; whether a back end is stored is the whole open/closed state that isOpen(),
 * close() and execute() go by. execute() hands the statement to it, maps the raw columns and then
 * the values, and leaves a trace entry for a result or a caught error. Both mask passwords in the
 * error texts they rethrow.
 */
#include "platform/data/connection.h"

#include "platform/base/error.h"
#include "platform/base/file_output.h"
#include "platform/data/backend.h"
#include "platform/data/oracle_backend.h"
#include "platform/data/standin_backend.h"
#include "platform/data/statement_trace.h"
#include "platform/data/type_mapping.h"

#include <QElapsedTimer>

namespace phmap::data {

namespace {

// Matched without regard to case; what follows its 8 characters is the path, so
// "Standin:/tmp/a.db" opens "/tmp/a.db".
const QString standinPrefix = QStringLiteral("standin:");

// One opener for the whole process. As a function-local static it is created on the first call, so
// it can be used even while other static objects are being set up.
Connection::StandinOpener& openerRef()
{
    static Connection::StandinOpener opener;
    return opener;
}

// An opener that has been set wins, also in a build without the embedded server, where the call
// otherwise ends in the error below.
std::unique_ptr<standin::Session> openStandin(const QString& path, const QString& user, const QString& password)
{
    if (const auto& opener = openerRef())
        return opener(path, user, password);
#ifdef PHMAP_HAVE_STANDIN
    return standin::Session::open(path, user, password);
#else
    Q_UNUSED(user)
    Q_UNUSED(password)
    throw Error(QStringLiteral("The embedded server is not part of this build; cannot open '%1'").arg(path));
#endif
}

// An entry without "=" counts as all name: it can still be found, replaced or removed, while
// param() gives a null string for it.
QString entryName(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.left(eq);
}

} // namespace

struct Connection::Private {
    QString connectionName;
    QStringList params;
    Hook beforeConnect;
    Hook afterConnect;
    std::unique_ptr<Backend> backend;

    // Blanks around either name are ignored. With two entries of the same name the first one is
    // found, so param() and setParam() both work on that one; setParams() does not check for
    // duplicates.
    qsizetype indexOf(const QString& name) const
    {
        for (qsizetype i = 0; i < params.size(); ++i)
            if (entryName(params[i]).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

Connection::Connection(const QString& connectionName, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->connectionName = connectionName;
}

// Defined here because the unique_ptr needs the complete Private. Destroying an open connection
// ends its session with the back end, without emitting afterDisconnect.
Connection::~Connection() = default;

QString Connection::connectionName() const { return d->connectionName; }

QStringList Connection::params() const { return d->params; }

void Connection::setParams(const QStringList& params) { d->params = params; }

QString Connection::param(const QString& name) const
{
    const qsizetype i = d->indexOf(name);
    if (i < 0)
        return {};
    const QString& entry = d->params[i];
    // Cut at the first "=", so a value may contain more of them: "Password=a=b" gives "a=b". The
    // value is not trimmed.
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

void Connection::setParam(const QString& name, const QString& value)
{
    const qsizetype i = d->indexOf(name);
    if (value.isEmpty()) {
        if (i >= 0)
            d->params.removeAt(i);
        return;
    }
    // A replaced entry keeps its place in the list but takes the spelling of the name from this
    // call.
    const QString entry = name + u'=' + value;
    if (i >= 0)
        d->params[i] = entry;
    else
        d->params.append(entry);
}

QString Connection::database() const { return param(QStringLiteral("Database")); }
void Connection::setDatabase(const QString& database) { setParam(QStringLiteral("Database"), database); }
QString Connection::userName() const { return param(QStringLiteral("User_Name")); }
void Connection::setUserName(const QString& user) { setParam(QStringLiteral("User_Name"), user); }
void Connection::setPassword(const QString& password) { setParam(QStringLiteral("Password"), password); }

void Connection::setBeforeConnect(Hook hook) { d->beforeConnect = std::move(hook); }
void Connection::setAfterConnect(Hook hook) { d->afterConnect = std::move(hook); }

Connection::StandinOpener Connection::setStandinOpener(StandinOpener opener)
{
    // The previous opener is handed back so that the caller can restore it later.
    return std::exchange(openerRef(), std::move(opener));
}

bool Connection::isOpen() const { return d->backend != nullptr; }

void Connection::open()
{
    if (isOpen())
        return;
    if (d->beforeConnect)
        d->beforeConnect(*this);

    // Read after the hook, so what the hook sets counts for this logon. Later changes to the list
    // take effect at the next open().
    const QString server = database();
    const QString user = userName();
    const QString password = param(QStringLiteral("Password"));
    // Whatever a refused logon says goes to the host and may be shown: it must not carry the password.
    const auto scrub = [&password](QString text) {
        // Replacing an empty string would put "***" between all the characters of the text.
        if (!password.isEmpty())
            text.replace(password, QStringLiteral("***"));
        return text;
    };
    try {
        if (server.startsWith(standinPrefix, Qt::CaseInsensitive)) {
            // The database file is read for the rest of the run: no output may be written over it.
            FileOutput::addReadFile({server.mid(standinPrefix.size()), QStringLiteral("database"),
                                     QStringLiteral("banco de dados")});
            auto session = openStandin(server.mid(standinPrefix.size()), user, password);
            // Without this check a null session would be wrapped in a back end, and isOpen() would
            // report true with nothing behind it.
            if (!session)
                throw Error(QStringLiteral("%1: the embedded server gave no session").arg(objectName()));
            d->backend = std::make_unique<StandinBackend>(std::move(session));
        } else {
            d->backend = OracleBackend::logOn(server, user, password);
        }
    } catch (const DatabaseError& e) {
        // With nothing to hide, the original exception goes on unchanged. Otherwise a new one is
        // made with the same code, so callers can still recognise a wrong user or password by
        // 1017.
        if (password.isEmpty() || !e.serverText().contains(password))
            throw;
        throw DatabaseError(e.code(), scrub(e.serverText()));
    } catch (const Error& e) {
        if (password.isEmpty() || !e.message().contains(password))
            throw;
        throw Error(scrub(e.message()));
    }
    // The back end is already stored, so a slot sees isOpen() as true and can run statements.
    emit afterLogOn();

    // The session set-up runs here, before open() returns. Its failure ends the opening with its
    // error, but the server session is real and stays open with the steps already done.
    if (d->afterConnect)
        d->afterConnect(*this);
}

void Connection::close()
{
    if (!isOpen())
        return;
    // Dropped before the signal, so slots already see the connection as closed.
    d->backend.reset();
    emit afterDisconnect();
}

FetchResult Connection::execute(const QString& statement, const QList<BoundParam>& params)
{
    if (!isOpen())
        throw Error(QStringLiteral("%1: Connection is closed").arg(objectName().isEmpty() ? d->connectionName : objectName()));

    // Filled in before the statement runs, so that a failure is recorded with its text and binds
    // too.
    TraceEntry trace;
    trace.connection = objectName().isEmpty() ? d->connectionName : objectName();
    trace.statement = statement;
    trace.binds = params;
    QElapsedTimer timer;
    timer.start();
    try {
        standin::Result raw = d->backend->execute(statement, params);
        FetchResult result;
        result.rowsAffected = raw.rowsAffected;
        result.fields.reserve(raw.columns.size());
        // The columns come first because each value below is converted by the mapped type of its
        // field.
        for (const standin::Column& column : raw.columns)
            result.fields.append(mapColumn(column));
        result.rows = std::move(raw.rows);
        for (QVariantList& row : result.rows) {
            // Gives the row one value per field before indexing: with 3 fields, a row of 2 values
            // gets a null third one, and a row of 4 loses its last.
            row.resize(result.fields.size());
            for (qsizetype i = 0; i < row.size(); ++i)
                row[i] = mapValue(result.fields[i].type, row[i]);
        }
        trace.rows = result.rows.size();
        // Covers fetching and mapping as well as the server's own work.
        trace.milliseconds = double(timer.nsecsElapsed()) / 1e6;
        StatementTrace::record(std::move(trace));
        return result;
    } catch (const DatabaseError& e) {
        trace.milliseconds = double(timer.nsecsElapsed()) / 1e6;
        trace.error = e.message();
        // Taken from the statement, because the error text may repeat a secret without the words
        // around it that mark it as one.
        const QStringList secrets = StatementTrace::secretsIn(statement);
        StatementTrace::record(std::move(trace));
        if (secrets.isEmpty())
            throw;
        // The server may quote the statement in its text; the caller may show it.
        QString text = e.serverText();
        for (const QString& secret : secrets)
            text.replace(secret, QStringLiteral("***"));
        throw DatabaseError(e.code(), StatementTrace::maskSecrets(text));
    } catch (const Error& e) {
        trace.milliseconds = double(timer.nsecsElapsed()) / 1e6;
        trace.error = e.message();
        StatementTrace::record(std::move(trace));
        throw;
    }
}

} // namespace phmap::data
