#pragma once
// A database connection with an ordered parameter list ("Name=Value" entries, names compared
// without regard to case) and before-/after-connect hooks. The server name selects the back end:
// "standin:<path to the .db file>" opens the embedded server, anything else Qt's Oracle driver
// (QOCI), with a clear error when that driver is not installed.
//
// Lifecycle: created closed; setDatabase/setUserName/setPassword/setParam; open() runs the
// before-connect hook, logs on, runs the after-connect hook (a hook that throws ends the opening
// with its error, and the connection stays open with what the hook did before); close() ends the
// server session. Queries attach to an open connection.
#include "platform/data/field.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace phmap::standin {
class Session;
}

namespace phmap::data {

/// A typed bind value of a statement.
enum class ParamType { Unknown, Float, Integer, Date, Text };

struct BoundParam {
    QString name;     ///< as declared (case kept); matched without regard to case
    ParamType type = ParamType::Unknown;
    QVariant value;   ///< double, qint64, QDate/QDateTime, QString, or null
};

/// A fetched result: fields after the data-type mapping, and every row.
struct FetchResult {
    QList<FieldDef> fields;
    QList<QVariantList> rows;
    qint64 rowsAffected = 0;
};

class Connection : public QObject {
    Q_OBJECT
public:
    using Hook = std::function<void(Connection&)>;

    /// `connectionName` is the driver-level name ("OracleConnection"); the object name is the
    /// component name ("DBXConnection") and appears in the statement trace.
    explicit Connection(const QString& connectionName, QObject* parent = nullptr);
    ~Connection() override;

    QString connectionName() const;

    /// The ordered parameter list. Setting an entry to an empty value removes it.
    QStringList params() const;
    void setParams(const QStringList& params);
    QString param(const QString& name) const;
    void setParam(const QString& name, const QString& value);

    QString database() const;                 ///< the "Database" entry
    void setDatabase(const QString& database);
    QString userName() const;                 ///< the "User_Name" entry
    void setUserName(const QString& user);
    void setPassword(const QString& password);///< the "Password" entry; never traced or shown

    void setBeforeConnect(Hook hook);
    void setAfterConnect(Hook hook);

    /// How "standin:<file>" server names log on; by default the embedded server itself. Tests put a
    /// scripted session here. Process-wide; returns the previous opener. Pass {} for the default.
    using StandinOpener = std::function<std::unique_ptr<standin::Session>(
        const QString& path, const QString& user, const QString& password)>;
    static StandinOpener setStandinOpener(StandinOpener opener);

    bool isOpen() const;
    /// Does nothing when already open. Runs the before-connect hook, logs on with the "Database",
    /// "User_Name" and "Password" entries, then runs the after-connect hook. A refused logon
    /// throws (phmap::DatabaseError, 1017 for a wrong user or password) and leaves the connection
    /// closed; an after-connect hook that throws leaves it open. The password appears in no error.
    void open();
    /// Ends the server session. Queries keep their fetched data.
    void close();

    /// Runs one statement with its binds on the open connection and fetches every row.
    /// Throws phmap::DatabaseError for a server error and phmap::Error when closed.
    /// Every statement is recorded in the statement trace (see StatementTrace), failures included.
    FetchResult execute(const QString& statement, const QList<BoundParam>& params);

signals:
    /// The server accepted the logon; emitted before the after-connect hook runs.
    void afterLogOn();
    void afterDisconnect();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace phmap::data
