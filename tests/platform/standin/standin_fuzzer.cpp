// libFuzzer entry for the embedded server's whole front end: any statement text goes through the
// tokenizer, the parser, the translator and SQLite on one logged-on session. It must give rows or
// a server error, never a crash, a hang, a sanitizer report or ORA-00600 (which is kept for faults
// of the server itself). Built with -DPHMAP_FUZZ=ON (Clang); run by scripts/fuzz with the module's
// statements in tests/platform/standin/fuzz_corpus as seeds.
#include "platform/base/error.h"
#include "platform/standin/database.h"
#include "platform/standin/session.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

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

    void setUp()
    {
        session->execute(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + kRolePassword, {});
        session->execute(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"), {});
        session->execute(QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(1); END;"), {});
    }
};

Server* server = nullptr;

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
        {QStringLiteral("EMPRESA"), 1.0},        {QStringLiteral("ID_LINHA_PRODUCAO"), 1.0},
        {QStringLiteral("DATA_ABATE"), QDate(2026, 12, 15)}, {QStringLiteral("SITUACAO"), 2},
        {QStringLiteral("ID_DESTINO_ABATE"), 0.0}, {QStringLiteral("ID_CAMARA"), 1.0},
        {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 1.0}, {QStringLiteral("TEXTO"), QStringLiteral("5,5")},
    };
    try {
        server->session->execute(statement, binds);
    } catch (const phmap::DatabaseError& e) {
        if (e.code() == 600) {
            std::fprintf(stderr, "ORA-00600: %s\n", e.message().toUtf8().constData());
            std::abort();
        }
    }
    // A statement may have changed the role or the session's settings: set them up again.
    if (statement.contains(QLatin1String("ROLE"), Qt::CaseInsensitive)
        || statement.contains(QLatin1String("BEGIN"), Qt::CaseInsensitive))
        server->setUp();
    return 0;
}
