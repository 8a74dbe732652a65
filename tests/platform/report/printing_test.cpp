// Printing through a real print system: a private CUPS scheduler (its own folders, its socket and
// a loopback port of its own) with the cups-pdf virtual printer as the default destination. The
// report goes through the print path the print dialog uses, without the dialog; the pages must
// all reach the printer, A4, in order, and a print system that refuses the job must make an error,
// never a quiet success. Skipped with a message where the scheduler cannot run (cups-pdf's backend
// runs only under a scheduler started by root, as in CI).
//
// A test executable of its own: libcups reads CUPS_SERVER once, at its first use in the process.
#include "platform/base/file_output.h"
#include "platform/report/data_text.h"
#include "platform/report/memory_pipeline.h"
#include "platform/report/print_system.h"
#include "platform/report/report_output.h"
#include "report_test_support.h"
#include "tests/support/pdf_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace phmap::report;
using namespace phmap::report::testing;

namespace {

// Prints a sample report through a scheduler started just for this executable and checks what
// comes out. PrivateCups is registered by the static initialiser at the end, so its SetUp runs
// before the tests and leaves its outcome in static members: a skip reason, or the spool and log
// paths. The Printing fixture reads these, builds the report, submits it with print() and waits
// for it with printed(), which relies on the job count print() took first. The tests share one
// scheduler and one PDF queue, so a test that closes or pauses the queue depends on TearDown to
// reopen it. The command line tools go through run(), which returns their output as text.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    // Error text comes back together with normal output, so a failed lpadmin call can explain
    // itself in the skip message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(30000);
    // A process that crashed has no meaningful exit code, so it is given as -1 and cannot pass for
    // the 0 of success.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

// A loopback port nobody listens on at the moment.
int freeLoopbackPort()
{
    // The port in the zeroed address is 0, which makes the kernel choose a free one at bind;
    // getsockname then reads back which one it was, and ntohs turns it into host byte order. The
    // result stays 0 when either call fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// One private scheduler for the whole executable.
class PrivateCups : public ::testing::Environment {
public:
    // Empty means the scheduler is up and the PDF printer is the default. Any other text is the
    // reason it is not, and Printing::SetUp turns it into a skip of each test.
    static inline QString skipReason;
    static inline QString spool;
    static inline QString errorLog;

    // Builds the folders and both configuration files, starts cupsd, points the process at it and
    // adds the printers, in that order, as each step needs the one before. An early return always
    // leaves a reason in skipReason.
    void SetUp() override
    {
        if (::getuid() != 0) {
            skipReason = QStringLiteral("the cups-pdf printer needs a scheduler started by root");
            return;
        }
        if (!QFile::exists(QStringLiteral("/usr/sbin/cupsd")) || !QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf"))) {
            skipReason = QStringLiteral("cups and printer-driver-cups-pdf are not installed (scripts/setup installs them)");
            return;
        }
        const QString root = m_dir.path();
        // QTemporaryDir makes its folder accessible to the owner alone. The scheduler's helpers
        // run as lp and must be able to enter it to reach the folders below.
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                        | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd"})
            QDir(root).mkdir(QString::fromLatin1(sub));
        // The filters run as lp and keep their temporary files here.
        ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);
        // Set before cupsd starts, so that the message for a failed start can already quote the
        // log.
        spool = root + QStringLiteral("/spool");
        errorLog = root + QStringLiteral("/log/error_log");
        const QString socket = root + QStringLiteral("/cups.sock");

        const int port = freeLoopbackPort();

        // The open policy without authentication lets lpadmin, cupsreject and the others work
        // without credentials. PreserveJobFiles keeps each received document in the spool after
        // printing; the page order test reads it there.
        writeFile(root + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen 127.0.0.1:%1\nListen %2\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                 "PreserveJobFiles Yes\nDefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
                      .arg(port)
                      .arg(socket));
        // One arg() call fills every %1 with the root folder. The spool and log paths written here
        // must agree with the spool and errorLog members, or the tests look in the wrong place.
        writeFile(root + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                 "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                 "PageLog %1/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n")
                      .arg(root));
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        // With -f cupsd stays in the foreground, so m_cupsd is the scheduler itself and TearDown
        // can stop it. The -c and -s options replace the system's two configuration files with the
        // private ones.
        m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                       root + QStringLiteral("/cups-files.conf")});
        QElapsedTimer waited;
        waited.start();
        // The socket file appearing is the sign that clients can connect; the wait for it is
        // limited to 15 seconds.
        while (!QFile::exists(socket) && waited.elapsed() < 15000 && m_cupsd.state() != QProcess::NotRunning)
            QThread::msleep(100);
        // The loop above can also end without a socket, so the file decides, not the end of the
        // loop.
        if (!QFile::exists(socket)) {
            skipReason = QStringLiteral("cupsd did not start: %1 %2").arg(QString::fromLocal8Bit(m_cupsd.readAll()), tail(errorLog));
            return;
        }
        // This must come before anything in the process uses libcups. Child processes inherit the
        // variable too, so lpadmin, lpstat and cancel talk to this scheduler and not to one the
        // machine may already run.
        qputenv("CUPS_SERVER", QFile::encodeName(socket));
        int status = 0;
        // After -p, the -E option enables the queue and makes it accept jobs; placed before -p it
        // would ask for encryption instead.
        const QString added = run(QStringLiteral("/usr/sbin/lpadmin"),
                                  {QStringLiteral("-p"), QStringLiteral("PDF"), QStringLiteral("-E"), QStringLiteral("-v"),
                                   QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                   QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")},
                                  &status);
        // A printer can become the default only once it exists. This call overwrites status, so a
        // failure of either step ends in the skip below.
        if (status == 0)
            run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-d"), QStringLiteral("PDF")}, &status);
        if (status != 0) {
            skipReason = QStringLiteral("the cups-pdf printer could not be added: %1").arg(added);
            return;
        }
        // The same printer as one that prints on both sides, for the print dialog's duplex choices:
        // its description gains the usual Duplex option.
        QFile ppd(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
        if (ppd.open(QIODevice::ReadOnly)) {
            // The three choices correspond to the sides values the dialog test expects: None to
            // one-sided, DuplexNoTumble to two-sided-long-edge and DuplexTumble to
            // two-sided-short-edge.
            writeFile(root + QStringLiteral("/duplex.ppd"),
                      QString::fromLatin1(ppd.readAll())
                          + QStringLiteral("*OpenUI *Duplex/2-Sided Printing: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n"
                                           "*DefaultDuplex: None\n*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
                                           "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
                                           "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
                                           "*CloseUI: *Duplex\n"));
            run(QStringLiteral("/usr/sbin/lpadmin"),
                {QStringLiteral("-p"), QStringLiteral("DUPLEX"), QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                 QStringLiteral("-P"), root + QStringLiteral("/duplex.ppd")});
        }
    }

    // Asks the scheduler to end and kills it if it has not done so within 10 seconds; the last
    // wait collects the killed process. Where SetUp gave up before starting cupsd, there is
    // nothing to stop.
    void TearDown() override
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000))
                m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }

    // The last 2000 bytes of a file, for failure messages; empty when the file cannot be opened.
    static QString tail(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll().right(2000));
    }

private:
    static void writeFile(const QString& path, const QString& text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toLocal8Bit());
    }

    // Declared before m_cupsd and therefore destroyed after it, so the folder is not removed while
    // the process object still exists.
    QTemporaryDir m_dir;
    QProcess m_cupsd;
};

// A report of several pages, with a unique job title and the folder where cups-pdf will leave its
// result, made anew for each test.
class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateCups::skipReason.isEmpty())
            GTEST_SKIP() << PrivateCups::skipReason.toStdString();
        report.setPipeline(&master);
        QList<QVariantList> rows;
        // 120 rows of 5 mm need at least three A4 pages: with the 5 mm footer at most 292 mm of
        // 297 are left, which is 58 rows a page, and two pages hold only 116.
        for (int i = 0; i < 120; ++i)
            rows << QVariantList{i};
        master.setRows({QStringLiteral("LOTE")}, rows);
        report.detail().setHeightUm(mm(5));
        report.detail().addDataText(QStringLiteral("LOTE"), QRect(0, 0, mm(20), mm(5)), reportFont(7), Qt::AlignRight);
        report.pageFooter().setHeightUm(mm(5));
        // Prints "Página 1 de 3" and so on at the foot of each page; the order test searches for
        // exactly these texts.
        report.pageFooter().addSystemVariable(SystemVariable::Kind::PageDescription, QRect(mm(150), 0, mm(47), mm(5)),
                                              reportFont(8), Qt::AlignRight);
        // cups-pdf names its file after the job title. The random part keeps the wildcard searches
        // in printed() and TearDown to this test's own files.
        title = QStringLiteral("phmap-printing-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // cups-pdf writes where its settings say ("Out", ${HOME}/PDF unless changed), ${HOME}
        // being the home folder of the job's user.
        QString out = QStringLiteral("${HOME}/PDF");
        QFile settings(QStringLiteral("/etc/cups/cups-pdf.conf"));
        if (settings.open(QIODevice::ReadOnly))
            while (!settings.atEnd()) {
                // Only a line that begins with "Out " counts, so a commented "#Out" line leaves
                // the default in place, and the last such line wins.
                const QString line = QString::fromLocal8Bit(settings.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("Out ")))
                    out = line.mid(4).trimmed();
            }
        // With the default and a home folder of /root this gives /root/PDF.
        output = out.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(::getpwuid(::getuid())->pw_dir));
    }
    void TearDown() override
    {
        for (const QString& name : QDir(output).entryList({title + QStringLiteral("*")}, QDir::Files))
            QFile::remove(QDir(output).filePath(name));
        // Undoes what the refused and paused tests do to the shared queue, even when one of them
        // stopped halfway, and cancels leftover jobs so that printed() does not find them pending
        // in the next test.
        run(QStringLiteral("/usr/sbin/cupsenable"), {QStringLiteral("PDF")});
        run(QStringLiteral("/usr/sbin/cupsaccept"), {QStringLiteral("PDF")});
        run(QStringLiteral("/usr/bin/cancel"), {QStringLiteral("-a"), QStringLiteral("PDF")});
    }

    // Prints the report on the default printer as the print dialog's path does.
    bool print(const Document& doc)
    {
        QPrinter printer(QPrinter::HighResolution);
        // No printer name was set, so QPrinter takes the default destination; another name here
        // would mean the job is about to go to a different printer.
        EXPECT_EQ(printer.printerName(), QStringLiteral("PDF")) << "the default destination";
        printer.setDocName(title);
        // Must be read before the job is sent. Taken afterwards, it could already include a quick
        // job, and printed() would wait in vain for one more.
        completedBefore = completedJobs();
        return ReportOutput::print(doc, printer, 1, doc.pageCount());
    }

    // lpstat writes one line per job, so the lines that are not empty are counted. Only the growth
    // between two calls matters, as earlier tests' jobs are included.
    int completedJobs()
    {
        return int(run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"),
                                                  QStringLiteral("PDF")})
                       .split(u'\n', Qt::SkipEmptyParts)
                       .size());
    }

    // The printer's output, once the print system says the job is completed: cups-pdf writes its
    // file in place, so the file appears long before it is whole (a loaded machine once read it
    // empty). Empty when no job completed in time.
    QString printed()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            // Three things must hold together: no job waiting or running, more completed jobs than
            // before print(), and a file with this title. With two jobs completed earlier, for
            // example, it waits until lpstat lists a third.
            const bool pending = !run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("not-completed"),
                                                                 QStringLiteral("-o"), QStringLiteral("PDF")})
                                      .trimmed()
                                      .isEmpty();
            const QStringList found = QDir(output).entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
            if (!pending && completedJobs() > completedBefore && !found.isEmpty())
                return QDir(output).filePath(found.first());
            QThread::msleep(200);
        }
        return {};
    }

    Report report;
    MemoryPipeline master;
    QString title;
    QString output;
    // The number of completed jobs just before the last print(); printed() compares against it.
    int completedBefore = 0;
};

TEST_F(Printing, shouldBringEveryPageToThePrinterOnA4InOrder)
{
    const Document& doc = report.produce();
    // With fewer pages the check of their order would prove little.
    ASSERT_GE(doc.pageCount(), 3);
    ASSERT_TRUE(print(doc));
    const QString pdf = printed();
    ASSERT_FALSE(pdf.isEmpty()) << "no output from the printer; its log:\n" << PrivateCups::tail(PrivateCups::errorLog).toStdString();

    // Without a page range pdfinfo reports only one page size; -f and -l make it write a "Page N
    // size" line for each page.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                        QString::number(doc.pageCount()), pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           %1\n").arg(doc.pageCount()))) << info.toStdString();
    // Accepts, for page 1, a line such as "Page    1 size: 595 x 842 pts (A4)", with any padding
    // before the number and optional decimals in both sizes.
    for (int page = 1; page <= doc.pageCount(); ++page)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Page +%1 size: +595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)").arg(page))
                        .match(info)
                        .hasMatch())
            << page << "\n" << info.toStdString();

    // The printer's PDF comes out of PostScript with its text no longer readable, so the order is
    // read from the document the print system received and kept (PreserveJobFiles).
    const QStringList documents = QDir(PrivateCups::spool).entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Time);
    ASSERT_FALSE(documents.isEmpty());
    const QString text = phmap::test::pdfText(QDir(PrivateCups::spool).filePath(documents.first()));
    qsizetype at = 0;
    // Each search starts where the previous page's text was found. A page that comes too early is
    // therefore not found, and fails just like a missing one.
    for (int page = 1; page <= doc.pageCount(); ++page) {
        const qsizetype found = text.indexOf(QStringLiteral("Página %1 de %2").arg(page).arg(doc.pageCount()), at);
        ASSERT_GE(found, 0) << "page " << page << " missing or out of order";
        at = found;
    }
}

#ifdef PHMAP_HAVE_CUPS
// Each duplex choice made in the print dialog reaches the job's options as chosen.
TEST_F(Printing, shouldPassEachDuplexChoiceOfTheDialogToThePrintSystem)
{
    struct Case {
        const char* button;  // the choice's radio button in Qt's print dialog
        const char* sides;
    };
    for (const Case& c : {Case{"duplexLong", "two-sided-long-edge"}, Case{"duplexShort", "two-sided-short-edge"},
                          Case{"noDuplex", "one-sided"}}) {
        SCOPED_TRACE(c.button);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QStringLiteral("DUPLEX"));
        QPrintDialog dialog(&printer);
        bool chosen = false;
        // exec() blocks until the dialog closes, so the choice is made by a timer that fires
        // inside its event loop. The dialog is accepted even when the button is missing or
        // disabled; otherwise exec() would not return, and chosen reports the problem afterwards.
        QTimer::singleShot(0, &dialog, [&] {
            if (auto* button = dialog.findChild<QRadioButton*>(QString::fromLatin1(c.button)); button && button->isEnabled()) {
                button->click();
                chosen = button->isChecked();
            }
            dialog.accept();
        });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        ASSERT_TRUE(chosen) << "the dialog offers no enabled choice " << c.button;
        // Collects every value given for sides, so an option passed twice fails the comparison as
        // surely as a wrong or absent one.
        QList<QByteArray> sides;
        for (const auto& [name, value] : PrintSystem::optionsOf(printer))
            if (name == "sides")
                sides << value;
        EXPECT_EQ(sides, QList<QByteArray>{QByteArray(c.sides)});
    }
}
#endif

// cupsreject makes the queue turn new jobs away, unlike cupsdisable in the next test, which lets
// them in but holds them.
TEST_F(Printing, shouldMakeARefusedJobAnError)
{
    const Document& doc = report.produce();
    run(QStringLiteral("/usr/sbin/cupsreject"), {QStringLiteral("PDF")});
    try {
        print(doc);
        // Reached whenever print() returns at all: a result of false is not enough, the refusal
        // must arrive as an OutputError.
        ADD_FAILURE() << "a rejected job was reported as printed";
    } catch (const phmap::OutputError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("the printer PDF refused the job: "))) << e.message().toStdString();
        // The text from the print system must be fitted into a single line.
        EXPECT_FALSE(e.message().contains(u'\n'));
        EXPECT_EQ(e.screenMessage().toStdString(), "A impressora PDF recusou a impressão: a impressora não está aceitando trabalhos");
    }
}

// A paused queue still accepts jobs, so print() must succeed although nothing is printed yet.
TEST_F(Printing, shouldQueueTheJobOfAPausedPrinterWithoutAnError)
{
    const Document& doc = report.produce();
    run(QStringLiteral("/usr/sbin/cupsdisable"), {QStringLiteral("PDF")});
    EXPECT_TRUE(print(doc));
    // lpstat lists waiting jobs as the queue name and a job number, such as PDF-7.
    const QString queue = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("PDF")});
    EXPECT_TRUE(queue.contains(QStringLiteral("PDF-"))) << queue.toStdString();
    // Resumed, the printer prints it.
    run(QStringLiteral("/usr/sbin/cupsenable"), {QStringLiteral("PDF")});
    // This works after the delay because print() took the job count before the job was queued.
    EXPECT_FALSE(printed().isEmpty());
}


} // namespace

// The comma expression exists to run the registration while static objects are initialised, before
// RUN_ALL_TESTS; the 0 merely gives the variable a value. GoogleTest takes ownership of the
// environment and deletes it.
int registerPrivateCups = (::testing::AddGlobalTestEnvironment(new PrivateCups), 0);
