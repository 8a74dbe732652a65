// The statement trace: what one line holds, that the role password and the connection password
// never reach it, and the file written through PHMAP_SQL_TRACE.
#include "platform/data/statement_trace.h"

#include "fake_session.h"
#include "platform/base/error.h"
#include "platform/base/file_output.h"
#include "platform/data/query.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include "qt_print.h"

#include "tests/support/file_size_limit.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace phmap::data;
using namespace phmap::data::testing;

namespace {

// One text and what masking must make of it. The name becomes part of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct MaskCase {
    const char* name;
    const char* text;
    const char* masked;
};

class TraceMasking : public ::testing::TestWithParam<MaskCase> {};

TEST_P(TraceMasking, hidesTheWordAfterIdentifiedBy)
{
    EXPECT_EQ(StatementTrace::maskSecrets(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().masked));
}

// The cases fix where a secret starts and ends. Blanks before it are kept as written, a bare word
// stops at the semicolon, and a quoted one runs to its closing quote, with a doubled quote
// counting as part of it. So "p w""x" becomes one ***. The name identified_by has no blank inside
// and is left alone.
const MaskCase maskCases[] = {
    {"setRole", "SET ROLE ZUNTA_USER IDENTIFIED BY ABCDEF0123456789ABCDEF0123456", "SET ROLE ZUNTA_USER IDENTIFIED BY ***"},
    {"lowerCaseAndBlanks", "set role zunta_user identified  by\tsegredo;", "set role zunta_user identified  by\t***;"},
    {"quotedPassword", "ALTER USER X IDENTIFIED BY \"p w\"\"x\" ACCOUNT UNLOCK", "ALTER USER X IDENTIFIED BY *** ACCOUNT UNLOCK"},
    {"twoOccurrences", "IDENTIFIED BY a; B IDENTIFIED BY b", "IDENTIFIED BY ***; B IDENTIFIED BY ***"},
    {"errorTextQuotingTheStatement", "ORA-01979: bad role in: SET ROLE R IDENTIFIED BY X1", "ORA-01979: bad role in: SET ROLE R IDENTIFIED BY ***"},
    {"nothingToHide", "select identified_by from t", "select identified_by from t"},
};

INSTANTIATE_TEST_SUITE_P(Texts, TraceMasking, ::testing::ValuesIn(maskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Collects the trace in memory through the sink while a fake server answers the connection, so no
// database is needed.
class TraceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setSink() returns the sink it replaces, which is kept for TearDown().
        previous = StatementTrace::setSink([this](const TraceEntry& e) { entries.append(e); });
        connection.setObjectName(QStringLiteral("DBXConnection"));
        connection.setDatabase(QStringLiteral("standin:/tmp/none.db"));
        connection.setUserName(server.user);
        connection.setPassword(server.password);
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it must be taken out before the fixture is destroyed.
        // The environment variable is cleared here as well, so a test that ends early does not
        // leave its path to the next one.
        StatementTrace::setSink(previous);
        qunsetenv("PHMAP_SQL_TRACE");
    }

    QList<TraceEntry> entries;
    StatementTrace::Sink previous;
    // Declared before the connection, so it outlives it.
    FakeServer server;
    Connection connection{QStringLiteral("OracleConnection")};
};

TEST_F(TraceFixture, recordsEachStatementWithBindsRowsAndErrors)
{
    phmap::standin::Result rows;
    rows.columns = {number("ID", 10, 0)};
    rows.rows = {{1.0}, {2.0}};
    // Answers are keyed by a piece of the statement: "from t" gives the two rows, "from nada" the
    // error.
    server.results.append({QStringLiteral("from t"), rows});
    server.failures.append({QStringLiteral("from nada"), {942, QStringLiteral("table or view does not exist")}});
    connection.open();
    Query q(&connection);
    q.setSql({"select id from t", "where a = :A and d = :d"});
    q.setFloat(QStringLiteral("a"), 12);
    q.setDate(QStringLiteral("D"), QDate(2025, 3, 3));
    q.open();
    q.close();
    q.setSql({"select * from nada"});
    EXPECT_THROW(q.open(), phmap::DatabaseError);

    // One entry per statement sent, including the one that failed. Opening the connection and
    // closing the query add none.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].connection, QStringLiteral("DBXConnection"));
    // The SQL lines are joined with a line break and the placeholders keep their spelling,
    // although the binds were set as "a" and "D".
    EXPECT_EQ(entries[0].statement, QStringLiteral("select id from t\nwhere a = :A and d = :d"));
    EXPECT_EQ(entries[0].rows, 2);
    EXPECT_FALSE(entries[0].error.has_value());
    ASSERT_EQ(entries[0].binds.size(), 2);
    EXPECT_EQ(entries[0].binds[0].type, ParamType::Float);
    EXPECT_EQ(entries[0].binds[1].type, ParamType::Date);
    ASSERT_TRUE(entries[1].error.has_value());
    // The code is padded to five digits, so 942 reads ORA-00942.
    EXPECT_EQ(*entries[1].error, QStringLiteral("ORA-00942: table or view does not exist"));
}

TEST_F(TraceFixture, fileGetsOneJsonLinePerStatementWithoutAnySecret)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.jsonl"));
    qputenv("PHMAP_SQL_TRACE", path.toLocal8Bit());
    const QString rolePassword = QStringLiteral("ROLEPW0123456789ABCDEFGHIJKLM");
    // The server's error quotes the statement, password and all.
    server.failures.append({QStringLiteral("SET ROLE"),
                            {1979, QStringLiteral("missing or invalid password for role in SET ROLE ZUNTA_USER IDENTIFIED BY ") + rolePassword}});
    // The first statement succeeds and the second fails, so the file gets one record with a bind
    // and one with an error. The locals captured by reference are still alive, because open() is
    // called within this test.
    connection.setAfterConnect([&](Connection& c) {
        Query q(&c);
        q.setSql({"BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;"});
        q.setFloat(QStringLiteral("empresa"), 12);
        q.execute();
        q.setSql({QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + rolePassword});
        q.execute();
    });
    try {
        connection.open();
        FAIL() << "no error";
    } catch (const phmap::DatabaseError& e) {
        EXPECT_FALSE(e.message().contains(rolePassword)) << "the error may be shown to the user";
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    EXPECT_FALSE(all.contains(rolePassword.toUtf8()));
    EXPECT_FALSE(all.contains(server.password.toUtf8()));
    // The last record ends with a line break too; without trimmed(), the split would give a third,
    // empty line.
    const QList<QByteArray> lines = all.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);

    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first[QStringLiteral("connection")].toString(), QStringLiteral("DBXConnection"));
    EXPECT_EQ(first[QStringLiteral("statement")].toString(), QStringLiteral("BEGIN ZUNTA.PKG_ZUNTA.SET_EMPRESA(:empresa); END;"));
    const QJsonObject bind = first[QStringLiteral("binds")].toArray().at(0).toObject();
    EXPECT_EQ(bind[QStringLiteral("name")].toString(), QStringLiteral("empresa"));
    EXPECT_EQ(bind[QStringLiteral("type")].toString(), QStringLiteral("float"));
    EXPECT_EQ(bind[QStringLiteral("value")].toDouble(), 12.0);
    EXPECT_EQ(first[QStringLiteral("rows")].toInt(), 0);
    // The duration differs from run to run, so only its type is checked.
    EXPECT_TRUE(first[QStringLiteral("ms")].isDouble());
    // The key must be there with a JSON null. A missing key would read as undefined, for which
    // isNull() is false.
    EXPECT_TRUE(first[QStringLiteral("error")].isNull());

    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second[QStringLiteral("statement")].toString(), QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ***"));
    EXPECT_TRUE(second[QStringLiteral("error")].toString().startsWith(QLatin1String("ORA-01979")));
}

// What a statement trace that cannot be written leaves: the statements run on, stderr has one
// line naming the file and the reason, and the file holds only whole records.
struct TraceFault {
    const char* name;
    const char* file;       // in the test's folder
    const char* reason;
    rlim_t sizeLimit = 0;   // a full disk after this many bytes
    enum class Kind { Plain, Fifo, Input } kind = Kind::Plain;  // what is at `file` beforehand
};

// Takes the sink, the fake server and the clean-up from TraceFixture and adds just the parameter.
class TraceFaults : public TraceFixture, public ::testing::WithParamInterface<TraceFault> {};

TEST_P(TraceFaults, shouldSayItOnceAndGoOnWithoutTheTrace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(GetParam().file));
    // What stands at the path has to be there before the variable is set and the first statement
    // tries to write.
    if (GetParam().kind == TraceFault::Kind::Fifo)
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Registering the path marks it as a file the run reads, so the trace must refuse it. Its
    // content is compared again at the end.
    if (GetParam().kind == TraceFault::Kind::Input) {
        QFile input(path);
        ASSERT_TRUE(input.open(QIODevice::WriteOnly));
        input.write("SQLite format 3");
        input.close();
        phmap::FileOutput::addReadFile({path, QStringLiteral("database"), QStringLiteral("banco de dados")});
    }
    qputenv("PHMAP_SQL_TRACE", QFile::encodeName(path));
    connection.open();
    // The text is 322 characters long, so 2000 bytes are used up by the seventh record at the
    // latest, well within the 20 statements, while the first record still fits.
    const QString statement = QStringLiteral("select 1 from dual -- ") + QString(300, u'x');

    // stderr into a pipe for the length of the statements: a pipe is not subject to the limit.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Keeps the real stderr, so that it can be put back after the statements.
    const int savedStderr = ::dup(2);
    ::dup2(pipeEnds[1], 2);
    {
        // Lives only in this block: it is destroyed before the output is read and the results are
        // checked.
        std::optional<phmap::faults::FileSizeLimit> limit;
        if (GetParam().sizeLimit)
            limit.emplace(GetParam().sizeLimit);
        // A trace that cannot be written must not fail the statement, neither the first time nor
        // later.
        for (int i = 0; i < 20; ++i)
            EXPECT_NO_THROW(connection.execute(statement, {}));
        // stderr has to be put back before the skip, which returns from the test at once.
        if (limit && !limit->available()) {
            ::dup2(savedStderr, 2);
            GTEST_SKIP() << "the file-size limit (RLIMIT_FSIZE) cannot be set here";
        }
    }
    // Text still buffered must reach the pipe before stderr is switched back. Descriptor 2 and
    // pipeEnds[1] both hold the write end, and readAll() would wait for more input if either still
    // did.
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    ::close(pipeEnds[1]);
    QFile reader;
    ASSERT_TRUE(reader.open(pipeEnds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QString errors = QString::fromLocal8Bit(reader.readAll());

    // The sink still gets all 20 entries, so giving up the file does not stop the tracing in
    // memory.
    EXPECT_EQ(entries.size(), 20);
    // Comparing the whole output also proves that the message came once: a second line, or one per
    // statement, would differ.
    EXPECT_EQ(errors.toStdString(),
              QStringLiteral("phmap: the statement trace %1 cannot be written (%2); statements are no longer traced\n")
                  .arg(path, QString::fromUtf8(GetParam().reason))
                  .toStdString());
    if (GetParam().kind == TraceFault::Kind::Input) {
        QFile input(path);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        EXPECT_EQ(input.readAll(), QByteArray("SQLite format 3"));
        return;
    }
    QFile trace(path);
    // Opening a FIFO here would wait for a writer, so only the plain cases get this far. With the
    // missing folder there is no file to open, which leaves the full disk.
    if (GetParam().kind == TraceFault::Kind::Plain && trace.open(QIODevice::ReadOnly)) {
        const QByteArray all = trace.readAll();
        // A record cut short by the limit must not stay in the file, so whatever is there ends
        // with a line break.
        EXPECT_TRUE(all.isEmpty() || all.endsWith('\n'));
        // The split yields an empty piece after the last line break, hence the check for empty
        // lines.
        for (const QByteArray& line : all.split('\n'))
            EXPECT_TRUE(line.isEmpty() || QJsonDocument::fromJson(line).isObject()) << line.constData();
        // The records written before the limit was reached must survive.
        EXPECT_GT(all.count('\n'), 0);
    }
}

// The first two reasons are the system's own error texts, the other two are the trace's. A size
// limit of 0 means that none is set.
INSTANTIATE_TEST_SUITE_P(
    , TraceFaults,
    ::testing::Values(TraceFault{"fullDisk", "trace.jsonl", "File too large", 2000},
                      TraceFault{"missingFolder", "no/trace.jsonl", "No such file or directory"},
                      // Without a reader, opening a FIFO for writing would wait for ever.
                      TraceFault{"fifo", "trace.fifo", "it is not a regular file", 0, TraceFault::Kind::Fifo},
                      TraceFault{"fileTheRunReads", "day.db", "it is the database this run reads", 0,
                                 TraceFault::Kind::Input}),
    [](const ::testing::TestParamInfo<TraceFault>& info) { return std::string(info.param.name); });

} // namespace
