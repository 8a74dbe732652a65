#pragma once
// A scripted embedded-server session for data-layer tests: it records every statement with its
// binds and answers from a table of canned results keyed by a piece of the statement text. The
// logon checks one user and password like the real server, so logon failures can be tested
// without a database file. Install it with FakeServer::install(); uninstalled at destruction.
#include "platform/data/connection.h"
#include "platform/standin/session.h"

#include <QHash>
#include <memory>

namespace phmap::data::testing {

struct FakeServer {
    struct Call {
        QString statement;
        QList<standin::Bind> binds;
    };
    struct Failure {
        int code;
        QString text;
    };

    QString user = QStringLiteral("OPERADOR");
    QString password = QStringLiteral("s3nha-Forte");
    QList<Call> calls;
    /// First entry whose key occurs in the statement answers it; no match gives an empty result.
    QList<std::pair<QString, standin::Result>> results;
    QList<std::pair<QString, Failure>> failures;
    int sessionsOpened = 0;
    int sessionsClosed = 0;

    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    /// An opener for Connection::setStandinOpener that logs on to this server.
    std::unique_ptr<standin::Session> logOn(const QString& path, const QString& user, const QString& password);
    standin::Result answer(const QString& statement, const QList<standin::Bind>& binds);

private:
    Connection::StandinOpener m_previous;
};

standin::Column number(const QString& name, int precision, int scale);
standin::Column text(const QString& name, int size);
standin::Column date(const QString& name);

} // namespace phmap::data::testing
