#include "platform/data/oracle_backend.h"

#include "platform/base/error.h"
#include "platform/data/param_scanner.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace phmap::data {

namespace {

const QString driverName = QStringLiteral("QOCI");

QString uniqueQtConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("phmap-oracle-%1").arg(counter.fetchAndAddRelaxed(1));
}

// QSqlError carries the Oracle code as its native code ("1017") and a text that starts with it.
DatabaseError toDatabaseError(const QSqlError& error, const QString& password = {})
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text();
    // Drop the "ORA-nnnnn: " prefix: DatabaseError writes its own.
    if (text.startsWith(QLatin1String("ORA-"))) {
        const qsizetype colon = text.indexOf(u':');
        if (colon > 0)
            text = text.mid(colon + 1).trimmed();
    }
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return DatabaseError(ok ? code : 0, text);
}

standin::ColumnKind kindOf(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return standin::ColumnKind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return standin::ColumnKind::Date;
    case QMetaType::QByteArray:
        return standin::ColumnKind::Blob;
    default:
        return standin::ColumnKind::Text;
    }
}

} // namespace

bool OracleBackend::isDriverAvailable()
{
    return QSqlDatabase::isDriverAvailable(driverName);
}

std::unique_ptr<OracleBackend> OracleBackend::logOn(const QString& serverName, const QString& user,
                                                    const QString& password)
{
    if (!isDriverAvailable()) {
        // Without a server name there was nothing to reach: blaming the driver would send the
        // user after the wrong fault.
        if (serverName.trimmed().isEmpty())
            throw Error(QStringLiteral("No database server is named: the server name (SERVER NAME of the connection "
                                       "parameter block) is empty"));
        throw Error(QStringLiteral("The Oracle database driver (Qt SQL plugin QOCI) is not installed, so the "
                                   "server '%1' cannot be reached. Install the QOCI plugin built against the "
                                   "Oracle client, or use the embedded server with a server name of the form "
                                   "standin:<database file>.")
                        .arg(serverName));
    }
    const QString name = uniqueQtConnectionName();
    std::unique_ptr<OracleBackend> backend(new OracleBackend(name));
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName, name);
    db.setDatabaseName(serverName);
    db.setUserName(user);
    db.setPassword(password);
    // Numbers as text: the type mapping converts them, and NUMBER(18) keys stay exact.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        throw toDatabaseError(error, password);  // the backend's destructor removes the registration
    }
    // Keep the password only inside the driver's session; the registration need not remember it.
    db.setPassword(QString());
    return backend;
}

OracleBackend::OracleBackend(QString qtConnectionName) : m_qtConnectionName(std::move(qtConnectionName)) {}

OracleBackend::~OracleBackend()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtConnectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_qtConnectionName);
}

standin::Result OracleBackend::execute(const QString& statement, const QList<BoundParam>& params)
{
    QSqlDatabase db = QSqlDatabase::database(m_qtConnectionName, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw toDatabaseError(query.lastError());
    // QtSql matches placeholder names as written, while Oracle does not care about case: bind
    // every spelling that occurs in the text.
    for (const ParamOccurrence& occurrence : scanParamOccurrences(statement)) {
        for (const BoundParam& p : params) {
            if (p.name.compare(occurrence.name, Qt::CaseInsensitive) == 0) {
                query.bindValue(u':' + occurrence.name, p.value);
                break;
            }
        }
    }
    if (!query.exec())
        throw toDatabaseError(query.lastError());

    standin::Result result;
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField f = record.field(i);
            standin::Column column;
            column.name = f.name();
            column.kind = kindOf(f);
            // QOCI reports a number's precision as the field length and its scale as the
            // field precision; computed numbers keep Oracle's scale of -127.
            column.precision = column.kind == standin::ColumnKind::Number ? f.length() : 0;
            column.scale = column.kind == standin::ColumnKind::Number ? f.precision() : -127;
            column.size = column.kind == standin::ColumnKind::Text ? f.length() : 0;
            result.columns.append(column);
        }
        while (query.next()) {
            QVariantList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row.append(query.value(i));
            result.rows.append(row);
        }
        if (query.lastError().isValid())
            throw toDatabaseError(query.lastError());
    } else {
        result.rowsAffected = query.numRowsAffected();
    }
    return result;
}

} // namespace phmap::data
