// phmap-render end to end on the embedded server's generated day: the PDF's text shows every
// chamber of the day, every half carcass the items list must show, and the totals the raw rows
// give. The expectations are computed from the rows themselves, not through the module's
// statements.
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/test_database.h"
#include "tests/support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace phmap {
namespace {

const QDate Day(2025, 3, 3);
// A throw-away database's role password, shaped like an installation's.
const QString RolePassword = QStringLiteral("RENDERTEST0000000000000000001");

class RenderPdf : public testing::Test {
protected:
    void SetUp() override
    {
        QFile block(dir.filePath(QStringLiteral("block.txt")));
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
        block.write("SERVER NAME=standin:" + QFile::encodeName(db)
                    + "\r\nUSER NAME=ZUNTA\r\nPASSWORD=ZUNTA\r\nDEFAULT COMPANY=1\r\n");
        QFile settings(dir.filePath(QStringLiteral("phmap.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Session]\nRolePassword=" + RolePassword.toLatin1() + "\n");
    }

    // Runs phmap-render with the arguments after the block and settings; returns its exit code.
    // A `sizeLimit` gives the tool a full disk (see FileSizeLimit).
    int render(const QStringList& arguments, QString* errors = nullptr, rlim_t sizeLimit = 0)
    {
        return run(QStringList{QStringLiteral("--block"), dir.filePath(QStringLiteral("block.txt")), QStringLiteral("--config"),
                               dir.filePath(QStringLiteral("phmap.ini"))}
                       + arguments,
                   errors,
                   sizeLimit ? std::function<void()>([sizeLimit] { faults::FileSizeLimit::applyInChild(sizeLimit); })
                             : std::function<void()>());
    }

    // Runs `program` (phmap-render unless said) with exactly these arguments, as a desktop
    // session would, without the suite's settings variables; `inChild` runs between fork and exec.
    int run(const QStringList& arguments, QString* errors = nullptr, const std::function<void()>& inChild = {},
            const QString& program = QStringLiteral(PHMAP_RENDER_BINARY))
    {
        QProcess process;
        if (inChild)
            process.setChildProcessModifier(inChild);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("PHMAP_ROLE_PASSWORD"));
        env.remove(QStringLiteral("PHMAP_CONFIG"));
        // As a desktop session has it; without one Qt adds a line of its own to stderr.
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        if (errors)
            *errors = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    }

    QString pdfText(const QString& pdf) { return test::pdfText(pdf, {QStringLiteral("-layout")}); }

    static test::DatabaseRecipe recipe()
    {
        test::DatabaseRecipe r = test::DatabaseRecipe::demoDay(Day);
        r.rolePassword = RolePassword;
        return r;
    }

    test::TestDatabase database{recipe()};
    const QString db = database.path();
    /// The test's folder, the database's own.
    const QDir dir{database.folder()};
};

// What the raw rows of the day say the report must show for the first line of company 1.
struct Expected {
    QStringList chambers;                     // "number - description"
    std::map<QString, int> halfCarcasses;     // "sequence-side" -> how many listed
    QList<QList<QPair<QString, int>>> totals; // per chamber: status and count of its last opening
};

Expected expectedFromRows(const QString& path)
{
    const QString name = QUuid::createUuid().toString();
    Expected e;
    {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        sql.setDatabaseName(path);
        EXPECT_TRUE(sql.open());
        QSqlQuery q(sql);
        q.exec(QStringLiteral("SELECT ID_LINHA_PRODUCAO FROM \"ZUNTA_PCP.LINHA_PRODUCAO\" WHERE CODIGO_EMPRESA = 1 "
                              "AND ATIVA = 1 AND TIPO_PROCESSO = 'M' ORDER BY DESCRICAO LIMIT 1"));
        EXPECT_TRUE(q.next());
        const double line = q.value(0).toDouble();
        const double day = double(QDate(1899, 12, 30).daysTo(Day));

        // Openings with at least one item, by chamber description; their chamber's last opening.
        q.prepare(QStringLiteral(
            "SELECT C.NUMERO_CAMARA || ' - ' || C.DESCRICAO, H.ID_HISTORICO_ABERTURA_CAMARA, H.ID_CAMARA "
            "FROM \"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA\" H JOIN \"ZUNTA_MAT.CAMARA\" C ON C.ID_CAMARA = H.ID_CAMARA "
            "WHERE H.ID_LINHA_PRODUCAO = ? AND H.DATA_ABATE = ? AND EXISTS (SELECT 1 FROM "
            "\"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" I WHERE I.ID_HISTORICO_ABERTURA_CAMARA = "
            "H.ID_HISTORICO_ABERTURA_CAMARA) ORDER BY 1, 2"));
        q.addBindValue(line);
        q.addBindValue(day);
        q.exec();
        QList<double> lastOpenings;
        QList<double> openings;
        while (q.next()) {
            openings << q.value(1).toDouble();
            if (e.chambers.isEmpty() || e.chambers.last() != q.value(0).toString()) {
                e.chambers << q.value(0).toString();
                lastOpenings << q.value(1).toDouble();
            } else {
                lastOpenings.last() = q.value(1).toDouble();
            }
        }
        for (double opening : openings) {
            QSqlQuery items(sql);
            items.prepare(QStringLiteral(
                "SELECT R.SEQUENCIA_ABATE || '-' || CASE WHEN I.BANDA = 1 THEN 'A' ELSE 'B' END "
                "FROM \"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" I "
                "JOIN \"ZUNTA_PEC.REGISTRO_ABATE\" R ON R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE "
                "JOIN \"ZUNTA_PEC.LOTE_ABATE\" L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                "JOIN \"ZUNTA_PEC.DESTINO_ABATE\" D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE "
                "WHERE I.ID_HISTORICO_ABERTURA_CAMARA = ?"));
            items.addBindValue(opening);
            items.exec();
            while (items.next())
                ++e.halfCarcasses[items.value(0).toString()];
        }
        for (double opening : lastOpenings) {
            QSqlQuery totals(sql);
            totals.prepare(QStringLiteral(
                "SELECT CASE WHEN RESULTADO_CLASSIFICACAO = 'NE' THEN 'OM' ELSE RESULTADO_CLASSIFICACAO END, "
                "COUNT(BANDA) FROM \"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" WHERE ID_HISTORICO_ABERTURA_CAMARA = ? "
                "GROUP BY RESULTADO_CLASSIFICACAO"));
            totals.addBindValue(opening);
            totals.exec();
            QList<QPair<QString, int>> rows;
            while (totals.next())
                rows.append({totals.value(0).toString(), totals.value(1).toInt()});
            e.totals << rows;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return e;
}

TEST_F(RenderPdf, shouldShowEveryChamberHalfCarcassAndTotalOfTheDay)
{
    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    QString errors;
    ASSERT_EQ(render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--pdf"), pdf}, &errors), 0)
        << errors.toStdString();
    const QString text = pdfText(pdf);
    const Expected expected = expectedFromRows(db);
    ASSERT_GE(expected.chambers.size(), 2);

    for (const QString& chamber : expected.chambers)
        EXPECT_TRUE(text.contains(QStringLiteral("Câmara: ") + chamber)) << chamber.toStdString();

    std::map<QString, int> printed;
    static const QRegularExpression token(QStringLiteral("(?<![\\w-])(\\d+-[AB])(?![\\w-])"));
    for (auto it = token.globalMatch(text); it.hasNext();)
        ++printed[it.next().captured(1)];
    QStringList differences;
    for (const auto& [seq, n] : expected.halfCarcasses)
        if (printed[seq] != n)
            differences << QStringLiteral("%1 expected %2 printed %3").arg(seq).arg(n).arg(printed[seq]);
    for (const auto& [seq, n] : printed)
        if (!expected.halfCarcasses.count(seq) && n != 0)
            differences << QStringLiteral("%1 not expected, printed %2").arg(seq).arg(n);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();

    // Each totals line reads the status (empty for none) and its count, then the sum of the table.
    for (const auto& table : expected.totals) {
        int sum = 0;
        for (const auto& [status, quantity] : table) {
            sum += quantity;
            const QRegularExpression row(QStringLiteral("(^|\\n)\\s*%1\\s+%2\\s*(\\n|$)")
                                             .arg(QRegularExpression::escape(status))
                                             .arg(quantity));
            EXPECT_TRUE(row.match(text).hasMatch()) << status.toStdString() << " " << quantity;
        }
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n\\s*%1\\s*\\n").arg(sum)).match(text).hasMatch()) << sum;
    }
}

// The file says what it is and who made it, carries its fonts as subsets, and gives its accented
// captions back.
TEST_F(RenderPdf, shouldNameTheReportAndTheUserAndEmbedItsFonts)
{
    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    ASSERT_EQ(render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--pdf"), pdf}), 0);
    const auto tool = [](const QString& program, const QStringList& arguments) { return test::runTool(program, arguments); };
    const QString info = tool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\n)Title: +Checagem de pH das Carcaças\\n")).match(info).hasMatch())
        << info.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nAuthor: +ZUNTA\\n")).match(info).hasMatch()) << info.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nCreator: +phmap\\n")).match(info).hasMatch()) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("CreationDate:"))) << info.toStdString();

    const QString text = pdfText(pdf);
    for (const char* caption : {"Checagem de pH das Carcaças", "Número do Brinco", "Câmara:", "MATURAÇÃO",
                                "Número de Meias Carcaças na Câmara:", "Identificação dos Lotes:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;

    const QString fonts = tool(QStringLiteral("pdffonts"), {pdf});
    for (const char* face : {"LiberationSans ", "LiberationSans-Bold,", "LiberationSans-Italic,",
                             "LiberationSans-BoldItalic,"})
        EXPECT_TRUE(fonts.contains(QLatin1StringView(face))) << face << " missing in\n" << fonts.toStdString();
    for (const QString& line : fonts.split(u'\n'))
        if (line.contains(QStringLiteral("Liberation")))
            EXPECT_TRUE(QRegularExpression(QStringLiteral(" yes +yes ")).match(line).hasMatch()) << line.toStdString();
}

// A day without a single chamber opening still gives its page, and the file still names the
// logged-on user as its author (no row of the report carries the user then), as the server names
// it whatever case the block typed it in.
TEST_F(RenderPdf, shouldNameTheUserAsTheAuthorOfADayWithNoOpenings)
{
    QFile block(dir.filePath(QStringLiteral("lower-case-user.txt")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.write("SERVER NAME=standin:" + QFile::encodeName(db) + "\r\nUSER NAME=zunta\r\nPASSWORD=ZUNTA\r\nDEFAULT COMPANY=1\r\n");
    block.close();
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    QString errors;
    ASSERT_EQ(run({QStringLiteral("--connection"), block.fileName(), QStringLiteral("--config"), dir.filePath(QStringLiteral("phmap.ini")),
                   QStringLiteral("--date"), QStringLiteral("2001-01-01"), QStringLiteral("--pdf"), pdf},
                  &errors),
              0)
        << errors.toStdString();
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nAuthor: +ZUNTA\\n")).match(info).hasMatch()) << info.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nPages: +1\\n")).match(info).hasMatch()) << info.toStdString();
}

TEST_F(RenderPdf, shouldWriteOnePngPerPage)
{
    const QString folder = dir.filePath(QStringLiteral("pages"));
    ASSERT_EQ(render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--png"), folder}), 0);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/page-001.png")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/page-002.png")));
}

struct Refusal {
    const char* name;
    QStringList arguments;
    const char* messagePart;
};

class RenderPdfRefuses : public RenderPdf, public testing::WithParamInterface<Refusal> {};

TEST_P(RenderPdfRefuses, shouldExitWithOneAndSayWhy)
{
    QString errors;
    EXPECT_EQ(render(GetParam().arguments + QStringList{QStringLiteral("--pdf"), dir.filePath(QStringLiteral("x.pdf"))},
                     &errors),
              1);
    EXPECT_TRUE(errors.contains(QString::fromUtf8(GetParam().messagePart))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(RolePassword));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

INSTANTIATE_TEST_SUITE_P(
    , RenderPdfRefuses,
    testing::Values(Refusal{"unknownLine", {QStringLiteral("--line"), QStringLiteral("999")}, "unknown production line 999"},
                    Refusal{"unknownDestination", {QStringLiteral("--destination"), QStringLiteral("999")},
                            "unknown destination 999"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Every way the output can fail: exit status 1, one line on stderr naming the file and the reason
// in the tool's language (and nobody else's line: no Qt or libpng warning), the file that was
// there before untouched, and no temporary file left beside it.
struct OutputFault {
    const char* name;
    const char* output;  // --pdf FILE or --png DIR, in the test's folder
    const char* target;  // the file that held the good content before the run
    const char* message; // what the line says after "phmap-render: "
    rlim_t sizeLimit = 0;
    const char* symlinkToDatabase = nullptr;
    const char* hardLinkOfDatabase = nullptr;
    const char* folderInTheWay = nullptr;  // made before the run
};

class RenderOutputFaults : public RenderPdf, public testing::WithParamInterface<OutputFault> {};

TEST_P(RenderOutputFaults, shouldFailInOneLineAndKeepTheOldFile)
{
    const OutputFault& fault = GetParam();
    QDir(dir.path()).mkdir(QStringLiteral("pages"));
    if (fault.folderInTheWay)
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(fault.folderInTheWay)));
    if (fault.symlinkToDatabase)
        ASSERT_TRUE(QFile::link(db, dir.filePath(QString::fromUtf8(fault.symlinkToDatabase))));
    if (fault.hardLinkOfDatabase)
        ASSERT_EQ(::link(QFile::encodeName(db).constData(),
                         QFile::encodeName(dir.filePath(QString::fromUtf8(fault.hardLinkOfDatabase))).constData()),
                  0);
    const QString target = dir.filePath(QString::fromUtf8(fault.target));
    const bool isInput = QFile::exists(target);
    if (!isInput) {
        QFile good(target);
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write("a good file from an earlier run");
    }
    QFile before(target);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();
    QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QStringList pagesBefore = QDir(dir.filePath(QStringLiteral("pages"))).entryList(QDir::Files | QDir::Hidden);

    QString errors;
    const QString output = QString::fromUtf8(fault.output);
    const QStringList arguments{QStringLiteral("--date"), Day.toString(Qt::ISODate),
                                output.startsWith(u"pages") ? QStringLiteral("--png") : QStringLiteral("--pdf"),
                                dir.filePath(output)};
    if (fault.sizeLimit && !faults::FileSizeLimit(rlim_t(1) << 40).available())
        GTEST_SKIP() << "the file-size limit (RLIMIT_FSIZE) cannot be set here";
    EXPECT_EQ(render(arguments, &errors, fault.sizeLimit), 1);

    const QString expected = QStringLiteral("phmap-render: ")
                             + QString::fromUtf8(fault.message).arg(dir.path()) + u'\n';
    EXPECT_EQ(errors.toStdString(), expected.toStdString());
    QFile after(target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("pages"))).entryList(QDir::Files | QDir::Hidden), pagesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    , RenderOutputFaults,
    testing::Values(
        OutputFault{"pdfOnFullDisk", "map.pdf", "map.pdf", "cannot write %1/map.pdf: File too large", 64 * 1024},
        OutputFault{"pngOnFullDisk", "pages", "pages/page-001.png", "cannot write %1/pages/page-001.png: File too large",
                    16 * 1024},
        OutputFault{"pdfOverTheDatabase", "phmap.db", "phmap.db", "refusing to write %1/phmap.db: it is the database this run reads"},
        OutputFault{"pdfOverTheBlock", "block.txt", "block.txt",
                    "refusing to write %1/block.txt: it is the parameter block this run reads"},
        OutputFault{"pdfOverTheSettings", "phmap.ini", "phmap.ini",
                    "refusing to write %1/phmap.ini: it is the settings file this run reads"},
        OutputFault{"pdfOverALinkToTheDatabase", "link.pdf", "phmap.db",
                    "refusing to write %1/link.pdf: it is the database this run reads", 0, "link.pdf"},
        OutputFault{"pngOverTheDatabaseUnderAPageName", "pages", "phmap.db",
                    "refusing to write %1/pages/page-002.png: it is the database this run reads", 0, nullptr,
                    "pages/page-002.png"},
        OutputFault{"pdfIntoAMissingFolder", "no/map.pdf", "phmap.db", "cannot write %1/no/map.pdf: No such file or directory"},
        // A set of pages replaces a folder of pages only: anything else in it stops the run
        // before a page is written, and no new page stands beside the old ones.
        OutputFault{"pngIntoAFolderOfOtherFiles", "pages", "pages/notes.txt",
                    "cannot write %1/pages: it holds notes.txt, which this output would not replace"},
        OutputFault{"pngWhereAPageIsAFolder", "pages", "pages/page-001.png",
                    "cannot write %1/pages: it holds page-002.png, which this output would not replace", 0, nullptr, nullptr,
                    "pages/page-002.png"}),
    [](const testing::TestParamInfo<OutputFault>& info) { return std::string(info.param.name); });

// The logo's statement failing (the connection lost) is an error like any other statement's: no
// report printed without its logo and announced as done.
TEST_F(RenderPdf, shouldFailWhenTheLogoStatementFails)
{
    const QString trace = dir.filePath(QStringLiteral("trace.jsonl"));
    qputenv("PHMAP_SQL_TRACE", QFile::encodeName(trace));
    const int traced = render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--pdf"),
                               dir.filePath(QStringLiteral("first.pdf"))});
    qunsetenv("PHMAP_SQL_TRACE");
    ASSERT_EQ(traced, 0);
    QFile lines(trace);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    int logo = 0;
    for (int n = 1; !lines.atEnd(); ++n)
        if (lines.readLine().contains("SELECT LOGOTIPO FROM ZUNTA_FIS.EMPRESA")) {
            logo = n;
            break;
        }
    ASSERT_GT(logo, 0);

    database.failStatement(logo);
    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    QString errors;
    EXPECT_EQ(render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--pdf"), pdf}, &errors), 1);
    EXPECT_EQ(errors.toStdString(), "phmap-render: ORA-03113: end-of-file on communication channel\n");
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(RenderPdf, shouldExitWithOneWhenTheConnectionIsRefused)
{
    QFile block(dir.filePath(QStringLiteral("block.txt")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.write("SERVER NAME=standin:" + QFile::encodeName(db) + "\r\nUSER NAME=ZUNTA\r\nPASSWORD=wrong\r\n");
    block.close();
    QString errors;
    EXPECT_EQ(render({QStringLiteral("--pdf"), dir.filePath(QStringLiteral("x.pdf"))}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("ORA-01017"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("wrong")));
}

// A folder that held a longer report: after the run it holds the new pages and nothing else.
TEST_F(RenderPdf, shouldReplaceAnEarlierLongerSetOfPagesWhole)
{
    const QString folder = dir.filePath(QStringLiteral("pages"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int page = 1; page <= 40; ++page) {
        QFile old(QDir(folder).filePath(QStringLiteral("page-%1.png").arg(page, 3, 10, QChar(u'0'))));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a page of another day");
    }
    QString errors;
    ASSERT_EQ(render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--png"), folder}, &errors), 0)
        << errors.toStdString();
    const auto count = QRegularExpression(QStringLiteral("phmap-render: (\\d+) page")).match(errors);
    ASSERT_TRUE(count.hasMatch()) << errors.toStdString();
    QStringList expected;
    for (int page = 1; page <= count.captured(1).toInt(); ++page)
        expected << QStringLiteral("page-%1.png").arg(page, 3, 10, QChar(u'0'));
    ASSERT_LT(expected.size(), 40);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), expected);
    QFile first(QDir(folder).filePath(expected.first()));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll().startsWith("\x89PNG"));
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').contains(u".pages"));
}

// The statement trace is an output like the PDF: never written over a file the run reads, whether
// the settings were named or found beside the program; a FIFO there is not waited on.
TEST_F(RenderPdf, shouldTreatTheTraceAsAnOutput)
{
    struct Case {
        const char* file;
        const char* role;
    };
    for (const Case& c : {Case{"phmap.db", "database"}, Case{"phmap.ini", "settings file"}, Case{"block.txt", "parameter block"}}) {
        SCOPED_TRACE(c.file);
        const QString input = dir.filePath(QString::fromUtf8(c.file));
        QFile before(input);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray content = before.readAll();
        before.close();
        qputenv("PHMAP_SQL_TRACE", QFile::encodeName(input));
        QString errors;
        const int status = render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--pdf"),
                                   dir.filePath(QStringLiteral("map.pdf"))},
                                  &errors);
        qunsetenv("PHMAP_SQL_TRACE");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(errors.toStdString(),
                  QStringLiteral("phmap-render: refusing to write %1: it is the %2 this run reads\n").arg(input, QString::fromUtf8(c.role)).toStdString());
        QFile after(input);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), content);
    }

    const QString fifo = dir.filePath(QStringLiteral("trace.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    qputenv("PHMAP_SQL_TRACE", QFile::encodeName(fifo));
    QString errors;
    const int status = render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--pdf"),
                               dir.filePath(QStringLiteral("map.pdf"))},
                              &errors);
    qunsetenv("PHMAP_SQL_TRACE");
    EXPECT_EQ(status, 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("phmap: the statement trace %1 cannot be written (it is not a regular file)").arg(fifo)))
        << errors.toStdString();
}

// A settings file the run finds beside the program (no --config, no PHMAP_CONFIG) is one of its
// inputs exactly like a named one: the report is never written over it.
TEST_F(RenderPdf, shouldRefuseToWriteOverTheSettingsFoundBesideTheProgram)
{
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString program = QDir(bin).filePath(QStringLiteral("phmap-render"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PHMAP_RENDER_BINARY), program));
    const QString settings = QDir(bin).filePath(QStringLiteral("phmap.ini"));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("phmap.ini")), settings));
    // Refused before connecting (a wrong password would be the answer otherwise), and again
    // when the report is written after a right log-on.
    QFile wrong(dir.filePath(QStringLiteral("wrong-password.txt")));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.write("SERVER NAME=standin:" + QFile::encodeName(db) + "\r\nUSER NAME=ZUNTA\r\nPASSWORD=wrong\r\n");
    wrong.close();
    for (const QString& block : {wrong.fileName(), dir.filePath(QStringLiteral("block.txt"))}) {
        SCOPED_TRACE(block.toStdString());
        QString errors;
        EXPECT_EQ(run({QStringLiteral("--connection"), block, QStringLiteral("--date"), Day.toString(Qt::ISODate),
                       QStringLiteral("--pdf"), settings},
                      &errors, {}, program),
                  1);
        EXPECT_EQ(errors.toStdString(),
                  QStringLiteral("phmap-render: refusing to write %1: it is the settings file this run reads\n").arg(settings).toStdString());
        QFile kept(settings);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "[Session]\nRolePassword=" + RolePassword.toLatin1() + "\n");
    }
}

// What is wrong with the settings file named by --config, said in words a user can act on; a FIFO
// is never opened (it would wait for a writer for ever).
TEST_F(RenderPdf, shouldSayWhatIsWrongWithTheNamedSettingsFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("settings.fifo"))).constData(), 0600), 0);
    struct Case {
        const char* name;
        const char* wrong;
    };
    for (const Case& c : {Case{"missing.ini", "does not exist"}, Case{"folder", "is a folder, not a file"},
                          Case{"settings.fifo", "is not a regular file (a FIFO, a device or a socket)"}}) {
        SCOPED_TRACE(c.name);
        const QString settings = dir.filePath(QString::fromUtf8(c.name));
        QString errors;
        EXPECT_EQ(run({QStringLiteral("--connection"), dir.filePath(QStringLiteral("block.txt")), QStringLiteral("--config"), settings,
                       QStringLiteral("--pdf"), dir.filePath(QStringLiteral("map.pdf"))},
                      &errors),
                  1);
        EXPECT_EQ(errors.toStdString(),
                  QStringLiteral("phmap-render: the settings file %1 %2\n").arg(settings, QString::fromUtf8(c.wrong)).toStdString());
    }
}

// A file name that is not valid text in the locale's code set would be written under another
// name (every invalid byte the same replacement character): it is refused, naming the option.
TEST_F(RenderPdf, shouldRefuseAFileNameThatIsNotTextInTheLocale)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    // Latin-1 "Câmara": the byte 0xE2 alone is no UTF-8.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                              QStringLiteral("exec \"$0\" --connection \"$1\" --config \"$2\" --pdf \"$3/C$(printf '\\342')mara-1.pdf\""),
                                              QStringLiteral(PHMAP_RENDER_BINARY), dir.filePath(QStringLiteral("block.txt")),
                                              dir.filePath(QStringLiteral("phmap.ini")), dir.path()});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .startsWith(QStringLiteral("phmap-render: the value of --pdf is not valid text in the locale's code set (UTF-8)")));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Hidden), QStringList());
}

// Root writing into a shared folder where another user has put a link at the report's name: the
// link's target stays as it was, and the run says why it wrote nothing.
TEST_F(RenderPdf, shouldNotWriteThroughAnotherUsersLinkAsRoot)
{
    if (const std::optional<QString> why = test::OtherUser::unavailable())
        GTEST_SKIP() << why->toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString decoy = dir.filePath(QStringLiteral("decoy.txt"));
    QFile file(decoy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("root's own file");
    file.close();
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_TRUE(test::OtherUser::run(QStringLiteral("ln -s ../decoy.txt '%1/report.pdf'").arg(shared)));
    QString errors;
    EXPECT_EQ(render({QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--pdf"),
                      QDir(shared).filePath(QStringLiteral("report.pdf"))},
                     &errors),
              1);
    EXPECT_EQ(errors.toStdString(), QStringLiteral("phmap-render: cannot write %1/report.pdf: it is a symbolic link of another user\n")
                                        .arg(shared)
                                        .toStdString());
    QFile kept(decoy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("root's own file"));
}

// With too little memory for the log-on's password work, the run says memory ran out, never that
// the password was wrong. The database's hashes are made at the real cost for this.
TEST_F(RenderPdf, shouldNeverTakeLowMemoryForAWrongPassword)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#endif
    const QByteArray cost = qgetenv("PHMAP_STANDIN_HASH_COST");
    qunsetenv("PHMAP_STANDIN_HASH_COST");
    test::DatabaseRecipe r;
    r.rolePassword = QStringLiteral("REALCOST0000000000000000001");
    r.users = {{QStringLiteral("ZUNTA"), QStringLiteral("ZUNTA"), {1}}};
    test::TestDatabase realCost{r};
    qputenv("PHMAP_STANDIN_HASH_COST", cost);
    QFile block(dir.filePath(QStringLiteral("real-cost.txt")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.write("SERVER NAME=standin:" + QFile::encodeName(realCost.path()) + "\r\nUSER NAME=ZUNTA\r\nPASSWORD=ZUNTA\r\n");
    block.close();
    QFile settings(dir.filePath(QStringLiteral("real-cost.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Session]\nRolePassword=" + r.rolePassword.toLatin1() + "\n");
    settings.close();

    int outOfMemory = 0;
    for (rlim_t megabytes = 60; megabytes <= 240; megabytes += 10) {
        SCOPED_TRACE(megabytes);
        QString errors;
        const int status = run({QStringLiteral("--connection"), block.fileName(), QStringLiteral("--config"), settings.fileName(),
                                QStringLiteral("--pdf"), dir.filePath(QStringLiteral("map.pdf"))},
                               &errors, [megabytes] {
                                   const rlimit limit{megabytes << 20, megabytes << 20};
                                   ::setrlimit(RLIMIT_AS, &limit);
                               });
        EXPECT_FALSE(errors.contains(QStringLiteral("ORA-01017")) || errors.contains(QStringLiteral("ORA-01979"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("bad_alloc"))) << errors.toStdString();
        if (status == 0 || errors.contains(QStringLiteral("error while loading shared libraries")))
            continue;
        EXPECT_TRUE(errors.contains(QStringLiteral("phmap-render: ORA-04030: out of process memory"))
                    || errors.contains(QStringLiteral("phmap-render: out of memory")))
            << errors.toStdString();
        ++outOfMemory;
    }
    EXPECT_GT(outOfMemory, 0) << "no limit fell between starting the program and verifying a password";
}

// Every page of a small demo day zeroed in turn: each run gives the report it gave before or says
// the database is damaged, never another report with exit status 0 (a damaged grants index once
// read as "no line granted" and gave an empty report).
TEST(RenderDamagedDatabase, shouldGiveTheSameReportOrSayTheDatabaseIsDamaged)
{
    test::DatabaseRecipe r = test::DatabaseRecipe::demoDay(Day);
    r.rolePassword = QStringLiteral("SWEEP000000000000000000001");
    r.demoHalfCarcasses = 300;
    test::TestDatabase database{r};
    const QDir dir(database.folder());
    const QString pristine = dir.filePath(QStringLiteral("pristine.db"));
    ASSERT_TRUE(QFile::copy(database.path(), pristine));
    QFile block(dir.filePath(QStringLiteral("block.txt")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.write("SERVER NAME=standin:" + QFile::encodeName(database.path()) + "\r\nUSER NAME=ZUNTA\r\nPASSWORD=ZUNTA\r\n"
                "DEFAULT COMPANY=1\r\n");
    block.close();
    QFile settings(dir.filePath(QStringLiteral("phmap.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Session]\nRolePassword=" + r.rolePassword.toLatin1() + "\n");
    settings.close();

    const auto render = [&](QString* errors) {
        QFile::remove(dir.filePath(QStringLiteral("map.pdf")));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("PHMAP_ROLE_PASSWORD"));
        env.remove(QStringLiteral("PHMAP_CONFIG"));
        env.remove(QStringLiteral("PHMAP_SQL_TRACE"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PHMAP_RENDER_BINARY),
                      {QStringLiteral("--connection"), block.fileName(), QStringLiteral("--config"), settings.fileName(),
                       QStringLiteral("--date"), Day.toString(Qt::ISODate), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("map.pdf"))});
        EXPECT_TRUE(process.waitForFinished(120000));
        *errors = QString::fromUtf8(process.readAllStandardError());
        if (process.exitCode() != 0)
            return QString();
        return phmap::test::pdfText(dir.filePath(QStringLiteral("map.pdf")), {QStringLiteral("-layout")});
    };
    QString errors;
    const QString report = render(&errors);
    ASSERT_TRUE(report.contains(QStringLiteral("Checagem de pH das Carcaças"))) << errors.toStdString();

    const qint64 pageSize = 4096;
    const qint64 pages = QFileInfo(pristine).size() / pageSize;
    ASSERT_GT(pages, 10);
    for (qint64 page = 1; page <= pages; ++page) {
        QFile::remove(database.path());
        ASSERT_TRUE(QFile::copy(pristine, database.path()));
        QFile file(database.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * pageSize));
        file.write(QByteArray(int(pageSize), '\0'));
        file.close();
        const QString damaged = render(&errors);
        if (damaged.isEmpty())
            EXPECT_TRUE(errors.contains(QStringLiteral("is damaged")) || errors.contains(QStringLiteral("is not a database")))
                << "page " << page << ": " << errors.toStdString();
        else
            EXPECT_EQ(damaged.toStdString(), report.toStdString()) << "page " << page << " zeroed";
    }
}
} // namespace
} // namespace phmap
