// libFuzzer entry for the embedded server's whole front end: any statement text goes through the
// tokenizer, the parser, the translator and SQLite on one logged-on session. It must give rows or
// a server error, never a crash, a hang, a sanitizer report or ORA-00600 (which is kept for faults
// of the server itself). Built with -DPHMAP_FUZZ=ON (Clang); run by scripts/fuzz with the report's
// statement files (reports/ph_map/statements) and tests/platform/standin/fuzz_corpus as seeds.
//
// A DISTINCT the server runs with some of its joins as EXISTS (semi_join.h) must give the rows
// the same statement gives as written; under an outer SELECT * the rewrite does not apply, so the
// target runs both and aborts when the rows differ (either failing is not compared: the rewrite
// may skip a row whose expression fails). The database is empty unless PHMAP_FUZZ_DAY names a
// number of half carcasses for a generated day (with the clock pinned): the long runs that check
// the rewrite use a small day, the short runs of scripts/fuzz stay on empty tables so that no
// mutated join of many tables can run into the time limit.
#include "platform/base/error.h"
#include "platform/standin/catalog.h"
#include "platform/standin/database.h"
#include "platform/standin/demo_data.h"
#include "platform/standin/parser.h"
#include "platform/standin/semi_join.h"
#include "platform/standin/session.h"
#include "platform/standin/sqlite_file.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using phmap::standin::Bind;
using phmap::standin::Database;
using phmap::standin::Session;

const QString kRolePassword = QStringLiteral("FUZZROLE1");

// The database lives in memory where the system offers a memory file system: statements that
// write would otherwise wait for the disk on every input.
QString scratchTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    return QDir(memory).exists() ? memory + QStringLiteral("/phmap-fuzz-XXXXXX") : QString();
}

struct Server {
    QTemporaryDir dir = scratchTemplate().isEmpty() ? QTemporaryDir() : QTemporaryDir(scratchTemplate());
    std::unique_ptr<Session> session;
    phmap::standin::Catalog catalog;

    void setUp()
    {
        session->execute(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + kRolePassword, {});
        session->execute(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"), {});
        session->execute(QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(1); END;"), {});
    }
};

Server* server = nullptr;

QStringList sortedRows(const phmap::standin::Result& result)
{
    QStringList rows;
    for (const QVariantList& row : result.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << cells.join(u'|');
    }
    rows.sort();
    return rows;
}

// Whether the server runs the statement through the semi-join rewrite.
bool rewritten(const QString& statement)
{
    try {
        const phmap::standin::Statement st = phmap::standin::Parser(statement).parseStatement();
        return st.kind == phmap::standin::Statement::Kind::Select
               && phmap::standin::SemiJoinRewrite(server->catalog, QStringLiteral("ZUNTA")).rewrite(*st.query);
    } catch (const phmap::DatabaseError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // Inputs that name a role or a block set the session up again, which verifies the role's
    // password: at the real hashing cost (tens of megabytes under the sanitizers) that alone held
    // the fuzzer to a few dozen inputs a second. The hash cost is not what is fuzzed here.
    qputenv("PHMAP_STANDIN_HASH_COST", "minimum");
    server = new Server;
    const QString path = server->dir.filePath(QStringLiteral("fuzz.db"));
    Database::create(path, kRolePassword);
    Database::addUser(path, QStringLiteral("zunta"), QStringLiteral("Fuzz1"), {1});
    if (const int day = qEnvironmentVariableIntValue("PHMAP_FUZZ_DAY"); day > 0) {
        phmap::standin::DemoData::fill(path, phmap::standin::DemoOptions{1, day, QDate(2025, 3, 3)});
        Database::pinClock(path, QDateTime(QDate(2025, 3, 4), QTime(9, 0)));
    }
    server->catalog.load(phmap::standin::SqliteFile::open(path, phmap::standin::SqliteFile::Mode::Existing)->handle());
    server->session = Session::open(path, QStringLiteral("ZUNTA"), QStringLiteral("Fuzz1"));
    server->setUp();
    // libFuzzer ends a timed run through exit(): closing the session and removing the scratch
    // folder there keeps repeated runs from filling /dev/shm.
    std::atexit([] {
        delete server;
        server = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString statement = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The binds the module's statements name, typed as the data layer binds them.
    static const QList<Bind> binds = {
        {QStringLiteral("EMPRESA"), 1.0},        {QStringLiteral("ID_LINHA_PRODUCAO"), 10.0},
        {QStringLiteral("DATA_ABATE"), QDate(2025, 3, 3)}, {QStringLiteral("SITUACAO"), 2},
        {QStringLiteral("ID_DESTINO_ABATE"), 0.0}, {QStringLiteral("ID_CAMARA"), 200.0},
        {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 500.0}, {QStringLiteral("TEXTO"), QStringLiteral("5,5")},
    };
    auto run = [&](const QString& text) -> std::optional<QStringList> {
        try {
            return sortedRows(server->session->execute(text, binds));
        } catch (const phmap::DatabaseError& e) {
            if (e.code() == 600) {
                std::fprintf(stderr, "ORA-00600: %s\n", e.message().toUtf8().constData());
                std::abort();
            }
        }
        return std::nullopt;
    };
    const std::optional<QStringList> rows = run(statement);
    if (rows && rewritten(statement)) {
        const std::optional<QStringList> written = run(QStringLiteral("SELECT * FROM (") + statement + QStringLiteral("\n)"));
        if (written && *written != *rows) {
            std::fprintf(stderr, "rewritten DISTINCT gave other rows:\n%s\n-- as written:\n%s\n",
                         rows->join(u'\n').toUtf8().constData(), written->join(u'\n').toUtf8().constData());
            std::abort();
        }
    }
    // A statement may have changed the role or the session's settings: set them up again.
    if (statement.contains(QLatin1String("ROLE"), Qt::CaseInsensitive)
        || statement.contains(QLatin1String("BEGIN"), Qt::CaseInsensitive))
        server->setUp();
    return 0;
}
