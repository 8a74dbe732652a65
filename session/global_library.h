#pragma once
// TGlobal_Library is the module's database session module: a container of the database
// connections and of the set-up every new database session receives. The start routine creates
// its one instance, named "Global_Library", before any screen (the screens' queries find their
// connection through it), and LibExit destroys it, which closes the connections and ends the
// server session.
//
// It is a plain QObject rather than a widget: it is never shown and holds no visual component, so
// it needs no window, can be a child of the application object (which owns it), and can be
// created before a display exists.
//
// Lifecycle: created with both connections closed and empty. DBSyncXE fills DBXConnection's
// server, user, password and "DEFAULT COMPANY" and opens it; every opening runs
// DBXConnectionAfterConnect (role, national language settings, company) before open() returns.
// SQLconectionThreads is never opened by the module; when something opens it, it first takes a
// copy of DBXConnection's parameters.
#include <QObject>
#include <QString>

namespace phmap::data {
class Connection;
}

namespace phmap {

class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    /// The statement that makes a company the session's current one; "empresa" is bound as a
    /// floating-point number. The company switch of the module runs it too.
    static const QString SetEmpresaStatement;

    explicit TGlobal_Library(QObject* parent = nullptr);
    ~TGlobal_Library() override;

    /// The main connection: every statement of the module runs on it. Connection name
    /// "OracleConnection", driver "DriverID=Ora". Owned by this object.
    data::Connection* const DBXConnection;
    /// The second connection, closed at creation and never opened by the module. Owned by this
    /// object.
    data::Connection* const SQLconectionThreads;

    /// Creation handler: makes sure SQLconectionThreads is closed. Runs from the constructor.
    void FormCreate(QObject* sender);

    /// Session set-up of DBXConnection, run by each of its openings: enables the role with the
    /// configured password, sets the national language parameters and selects the company of the
    /// connection's "DEFAULT COMPANY" entry (read with the locale's decimal separator; empty or
    /// not a number selects 0). One query runs the three statements and is released on every
    /// path; a failing step ends the set-up with its error and leaves the earlier ones in effect.
    void DBXConnectionAfterConnect(data::Connection& sender);
    /// Replaces SQLconectionThreads' parameters with a copy of DBXConnection's and turns off
    /// "EnableBCD". Runs before each opening of SQLconectionThreads.
    void SQLconectionThreadsBeforeConnect(data::Connection& sender);
    /// The same set-up as DBXConnectionAfterConnect for the second connection, reading its own
    /// "DEFAULT COMPANY". Attached to no event.
    void SQLconectionThreadsAfterConnect(data::Connection& sender);

    /// Makes `codigo_empresa` the current company of DBXConnection's session. Throws the
    /// database's error.
    void SetEmpresa(double codigo_empresa);

    /// Appends one entry to a daily log file; see LogWriter.
    void SaveLog(const QString& msg, const QString& Nome);

private:
    static void setUpSession(data::Connection& connection, const QString& rolePassword);

    QString m_rolePassword; // read before DBXConnection's logon, held until its set-up takes it
};

/// The module-wide reference to the session module. Set by the start routine, cleared by LibExit
/// before it destroys the object; null outside that span. It does not own the object (the
/// application object does).
extern TGlobal_Library* Global_Library;

} // namespace phmap
