// phmap-standin as a user runs it: create refuses to overwrite, users and grants, and the sql
// command's output format and errors.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The two output streams are kept apart, so a test can tell an error on standard error from rows
// on standard output.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end and collects what it left behind. `inChild` runs in the child process
// before the program is loaded, so a umask or resource limit set there touches the tool and not
// the test process. `realHashCost` keeps a PHMAP_STANDIN_HASH_COST set for the test run from
// reaching the tool.
Outcome tool(const QStringList& args, const std::function<void()>& inChild = {}, bool realHashCost = false)
{
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    if (realHashCost) {
        // Setting a process environment replaces the inherited one as a whole, so it starts from a
        // copy and loses just the one variable.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("PHMAP_STANDIN_HASH_COST"));
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(PHMAP_STANDIN_TOOL), args);
    // The limit is in milliseconds, two minutes. QProcess buffers both streams meanwhile, so they
    // can be read in full after the exit.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// googletest builds a new fixture for each test, so each has its own directory and database, and
// users added by one test are not seen by another. The directory is deleted with the fixture.
class StandinToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("demo.db"));
        m_role = QStringLiteral("PAPEL%1").arg(QDateTime::currentMSecsSinceEpoch());
        // Tests below rely on these values: the 600 half-carcasses are counted as 600 item rows,
        // and 2025-03-03 is the date bound in the typed-values test. A failed assertion here keeps
        // the test body from running.
        const Outcome created = tool({QStringLiteral("create"), m_file, QStringLiteral("--demo"), QStringLiteral("--seed"),
                                      QStringLiteral("3"), QStringLiteral("--half-carcasses"), QStringLiteral("600"),
                                      QStringLiteral("--date"), QStringLiteral("2025-03-03"), QStringLiteral("--role-password"), m_role});
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    }

    // `extra` goes between the fixed options and the statement, which stays last. Passing "--"
    // therefore gives `... --company 1 -- <statement>`.
    Outcome sql(const QString& statement, const QStringList& extra = {})
    {
        QStringList args{QStringLiteral("sql"), m_file, QStringLiteral("--user"), QStringLiteral("ZUNTA"), QStringLiteral("--password"),
                         QStringLiteral("ZUNTA"), QStringLiteral("--role-password"), m_role, QStringLiteral("--company"), QStringLiteral("1")};
        return tool(args + extra + QStringList{statement});
    }

    QTemporaryDir m_dir;
    QString m_file;
    QString m_role;
};

TEST_F(StandinToolTest, createRefusesToOverwriteAnExistingFile)
{
    // SetUp has already made this file. The refusal exits with 1, while a command line that lacks
    // a required option exits with 2.
    const Outcome again = tool({QStringLiteral("create"), m_file, QStringLiteral("--role-password"), m_role});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists")));
    EXPECT_EQ(tool({QStringLiteral("create"), m_dir.filePath(QStringLiteral("x.db"))}).exitCode, 2) << "the role password is required";
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("x.db"))));
}

// The file holds password hashes: readable by its owner alone, whatever the umask says.
TEST_F(StandinToolTest, createMakesAFileForItsOwnerAlone)
{
    const QString file = m_dir.filePath(QStringLiteral("private.db"));
    // With a umask of 0 the mode on disk is exactly what the tool asked for. Under a umask of 077,
    // a file requested as 0666 would also end up 0600 and the test would prove nothing.
    const Outcome created = tool({QStringLiteral("create"), file, QStringLiteral("--role-password"), m_role}, [] { ::umask(0); });
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the file type bits but keeps the set-id and sticky bits, so those must be
    // clear too.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// With too little memory for the password hash's work (19 MiB of Argon2id), a log-on says the
// memory ran out, never that the password was wrong: from a limit too small to start the program
// at all up to one that lets the statement run.
TEST_F(StandinToolTest, lowMemoryIsNeverAWrongPassword)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#endif
    // The fixture's database was made with the inherited environment, so this test creates its own
    // without the cost variable, and before any memory limit applies.
    const QString file = m_dir.filePath(QStringLiteral("real-cost.db"));
    ASSERT_EQ(tool({QStringLiteral("create"), file, QStringLiteral("--demo"), QStringLiteral("--half-carcasses"), QStringLiteral("20"),
                    QStringLiteral("--role-password"), m_role},
                   {}, true)
                  .exitCode,
              0);
    // These counters show that the sweep reached both outcomes. Without them, a run in which the
    // program never started would pass.
    int outOfMemory = 0, done = 0;
    // 35 runs, from 30 to 200 MiB in steps of 5.
    for (rlim_t megabytes = 30; megabytes <= 200; megabytes += 5) {
        SCOPED_TRACE(megabytes);
        const Outcome r = tool({QStringLiteral("sql"), file, QStringLiteral("--user"), QStringLiteral("ZUNTA"), QStringLiteral("--password"),
                                QStringLiteral("ZUNTA"), QStringLiteral("--role-password"), m_role, QStringLiteral("--"),
                                QStringLiteral("SELECT COUNT(*) n FROM ZUNTA_MAT.CAMARA WHERE 1 = 0")},
                               [megabytes] {
                                   // The shift turns MiB into bytes: 30 << 20 is 31457280. The
                                   // limit covers address space, so mapped libraries count towards
                                   // it as well as the heap.
                                   const rlimit limit{megabytes << 20, megabytes << 20};
                                   ::setrlimit(RLIMIT_AS, &limit);
                               });
        // ORA-01017 is a wrong user name or password, ORA-01979 a wrong role password. Neither may
        // appear at any limit, since both passwords given are right.
        EXPECT_FALSE(r.err.contains(QStringLiteral("ORA-01017")) || r.err.contains(QStringLiteral("ORA-01979"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("bad_alloc"))) << r.err.toStdString();
        // Three endings are allowed: the statement ran, the dynamic loader gave up before the
        // program began, or the tool reported a lack of memory. Only the first and last are
        // counted.
        if (r.exitCode == 0) {
            EXPECT_EQ(r.out, QStringLiteral("N\n0\n"));
            ++done;
        } else if (r.err.contains(QStringLiteral("error while loading shared libraries"))) {
            // Too little to start the program: no log-on happened.
        } else {
            EXPECT_EQ(r.exitCode, 1);
            // The ORA message may have more text after it; the plain one must be the whole of
            // standard error.
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("ORA-04030: out of process memory")) || r.err == QStringLiteral("out of memory\n"))
                << r.err.toStdString();
            ++outOfMemory;
        }
    }
    EXPECT_GT(outOfMemory, 0) << "no limit fell between starting the program and verifying a password";
    EXPECT_GT(done, 0);
}

TEST_F(StandinToolTest, sqlPrintsAHeaderAndTabSeparatedRows)
{
    const Outcome r = sql(QStringLiteral("SELECT 5.50 n, NULL vazio, 'a b' t, TO_DATE('03/03/2025 14:05:30', 'DD/MM/YYYY HH24:MI:SS') \"Quando\""
                                         " FROM DUAL"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Unquoted aliases come out in upper case and the quoted one as written. 5.50 loses its
    // trailing zero, NULL is an empty field between two tabs, and the date is printed year first
    // whatever format the statement used.
    EXPECT_EQ(r.out, QStringLiteral("N\tVAZIO\tT\tQuando\n5.5\t\ta b\t2025-03-03 14:05:30\n"));
}

TEST_F(StandinToolTest, sqlBindsTypedValues)
{
    // Each bind is name=type:value. The statement says `:l` and the option `L`, so names must
    // match without regard to case.
    const Outcome r = sql(QStringLiteral("SELECT COUNT(*) n FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA WHERE DATA_ABATE = :d AND ID_LINHA_PRODUCAO = :l"),
                          {QStringLiteral("--bind"), QStringLiteral("d=date:2025-03-03"), QStringLiteral("--bind"), QStringLiteral("L=float:10")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("N\n2\n"));
}

TEST_F(StandinToolTest, aStatementStartingWithACommentLineGoesAfterTheEndOfOptions)
{
    const QString statement = QStringLiteral("-- the module's statements may open with a comment\nSELECT 1 n FROM DUAL");
    // The statement begins with two dashes, so without the "--" marker it is rejected as a usage
    // error.
    EXPECT_EQ(sql(statement).exitCode, 2) << "read as an option";
    const Outcome r = sql(statement, {QStringLiteral("--")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("N\n1\n"));
}

TEST_F(StandinToolTest, demoDayHasWhatTheReportShows)
{
    const Outcome lines = sql(QStringLiteral("SELECT COUNT(*) n FROM ZUNTA_PCP.LINHA_PRODUCAO WHERE ATIVA = 1 AND TIPO_PROCESSO = 'M'"));
    EXPECT_EQ(lines.out, QStringLiteral("N\n2\n"));
    const Outcome items = sql(QStringLiteral("SELECT COUNT(*) n FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"));
    EXPECT_EQ(items.out, QStringLiteral("N\n600\n"));
    const Outcome statuses = sql(QStringLiteral("SELECT DISTINCT RESULTADO_CLASSIFICACAO s FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM ORDER BY 1"));
    // The newlines on both sides make each status match a whole row, not part of a longer value.
    EXPECT_TRUE(statuses.out.contains(QStringLiteral("\nEX\n")) && statuses.out.contains(QStringLiteral("\nOM\n"))) << statuses.out.toStdString();
}

TEST_F(StandinToolTest, errorsGoToStandardErrorWithExitCodeOne)
{
    const Outcome r = sql(QStringLiteral("SELECT * FROM ZUNTA_PEC.NADA"));
    EXPECT_EQ(r.exitCode, 1);
    // A failed statement must not leave even a header line on standard output.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("ORA-00942"))) << r.err.toStdString();
    const Outcome wrong = tool({QStringLiteral("sql"), m_file, QStringLiteral("--user"), QStringLiteral("ZUNTA"), QStringLiteral("--password"),
                                QStringLiteral("errada"), QStringLiteral("SELECT 1 FROM DUAL")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.startsWith(QStringLiteral("ORA-01017")));
}

TEST_F(StandinToolTest, addedUserSeesOnlyItsCompanies)
{
    ASSERT_EQ(tool({QStringLiteral("user"), m_file, QStringLiteral("novo"), QStringLiteral("Senha9"), QStringLiteral("--companies"),
                    QStringLiteral("2")}).exitCode, 0);
    // The user was added as `novo` and logs on as `NOVO`, since an unquoted name is stored in
    // upper case. Company 1 must give 0 and company 2, the one granted, 1.
    const Outcome r = tool({QStringLiteral("sql"), m_file, QStringLiteral("--user"), QStringLiteral("NOVO"), QStringLiteral("--password"),
                            QStringLiteral("Senha9"), QStringLiteral("--role-password"), m_role,
                            QStringLiteral("SELECT ZUNTA.PERMISSAO_EMPRESA(1) um, ZUNTA.PERMISSAO_EMPRESA(2) dois FROM DUAL")});
    EXPECT_EQ(r.out, QStringLiteral("UM\tDOIS\n0\t1\n")) << r.err.toStdString();
}

// Unquoted names take the letters of the database character set, as the server does; the limit
// of 30 is counted in its bytes.
TEST_F(StandinToolTest, userNamesFollowTheServersRuleForUnquotedNames)
{
    struct NameCase {
        const char* name;
        int exitCode;
    };
    // The third name is exactly 30 bytes and passes; the fourth is 31. The fifth has 30
    // characters, but its first letter takes two bytes in UTF-8, so it is 31 bytes and refused.
    // That literal is split because a hex escape would otherwise swallow the digits after it. A
    // leading digit, a leading underscore or a space is refused too.
    const NameCase cases[] = {
        {"jo\xC3\xA3o", 0},
        {"CONCEI\xC3\x87\xC3\x83O_2$#", 0},
        {"A23456789012345678901234567890", 0},
        {"A234567890123456789012345678901", 2},
        {"\xC3\x83" "23456789012345678901234567890", 2},
        {"1ABC", 2},
        {"_ABC", 2},
        {"COM ESPACO", 2},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(tool({QStringLiteral("user"), m_file, QString::fromUtf8(c.name), QStringLiteral("Senha9")}).exitCode, c.exitCode) << c.name;
    // The first name was added in lower case, so this log-on works only if the accented letter was
    // also turned to upper case.
    const Outcome r = tool({QStringLiteral("sql"), m_file, QStringLiteral("--user"), QString::fromUtf8("JO\xC3\x83O"), QStringLiteral("--password"),
                            QStringLiteral("Senha9"), QStringLiteral("SELECT USER FROM DUAL")});
    EXPECT_EQ(r.out, QString::fromUtf8("USER\nJO\xC3\x83O\n")) << r.err.toStdString();
}

} // namespace

namespace {

TEST_F(StandinToolTest, passwordsCanComeFromStandardInput)
{
    // `tool()` never writes to the child's standard input, so this test drives the process itself.
    QProcess p;
    p.start(QStringLiteral(PHMAP_STANDIN_TOOL),
            {QStringLiteral("sql"), m_file, QStringLiteral("--user"), QStringLiteral("ZUNTA"), QStringLiteral("--password"), QStringLiteral("-"),
             QStringLiteral("--role-password"), QStringLiteral("-"), QStringLiteral("SELECT COUNT(*) n FROM ZUNTA_MAT.CAMARA WHERE 1 = 0")});
    // Both passwords are given as "-", and are read one per line: the user's first, then the
    // role's.
    p.write(QStringLiteral("ZUNTA\n%1\n").arg(m_role).toUtf8());
    // Closing the channel sends end of input once the written lines are delivered, so the tool
    // cannot wait for more.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("N\n0\n"));
}

} // namespace
