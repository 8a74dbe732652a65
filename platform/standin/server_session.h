#pragma once
// The embedded server's implementation of Session: one logged-on user on one SQLite connection.
// It keeps the session state (role, company, decimal character), translates each statement once
// and keeps the translation and its prepared SQLite statement for the next run of the same text,
// applies the test controls of the settings table (clock, injected fault) before each statement,
// and turns SQLite results into values typed as the server describes its columns.
//
// Created by Session::open only.
#include "platform/standin/catalog.h"
#include "platform/standin/session.h"
#include "platform/standin/session_state.h"
#include "platform/standin/translation.h"

#include <QHash>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace phmap::standin {

class SqliteFile;

class ServerSession final : public Session {
public:
    ServerSession(std::unique_ptr<SqliteFile> file, const QString& user);
    ~ServerSession() override;

    Result execute(const QString& statement, const QList<Bind>& binds) override;

private:
    struct Prepared {
        Translation translation;
        std::vector<sqlite3_stmt*> statements;
    };

    void applySettings();
    QHash<QString, std::shared_ptr<Prepared>>::iterator cache(const QString& statement, Translation translation);
    void prepareAll(Prepared& p);
    void bindAll(sqlite3_stmt* st, const Translation& t, const QList<Bind>& binds);
    void step(sqlite3_stmt* st, Result* result, const Translation& t);
    void setRole(const Translation& t);
    [[noreturn]] void fail(int rc);

    std::unique_ptr<SqliteFile> m_file;
    Catalog m_catalog;
    SessionState m_state;
    QHash<QString, std::shared_ptr<Prepared>> m_cache;
    sqlite3_stmt* m_settings = nullptr;
};

} // namespace phmap::standin
