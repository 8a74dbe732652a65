// What leaves the page model: a PDF whose text can be read back in reading order with its fonts
// embedded, and PNG pages.
#include "platform/base/error.h"
#include "platform/report/data_text.h"
#include "platform/report/label.h"
#include "platform/report/memory_pipeline.h"
#include "platform/report/report_output.h"
#include "platform/report/shape.h"
#include "report_test_support.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace phmap::report;
using namespace phmap::report::testing;

namespace {

// Produces a small one-column-pair report and checks what reaches disk: PDF text and fonts, page
// images, printed ranges, cancelled jobs and failed writes. The fixture wires a report to
// in-memory rows and lays out its header, detail and footer; a test may swap the rows, but only
// before it calls produce(), whose document then goes to ReportOutput. Results are read back from
// the temporary folder with external tools or Qt, not from the page model. Tests of failure and
// cancellation first plant a file holding "good" and then expect it unchanged. The last test needs
// no report and looks only at the file name offered for printing.
class SmallReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The report gets the address of master, so rows set later by a test are the ones
        // produce() prints.
        report.setPipeline(&master);
        master.setRows({QStringLiteral("LOTE"), QStringLiteral("PH")},
                       {{12, 5.81}, {13, 6.02}, {14, 5.47}});
        report.pageHeader().setHeightUm(mm(20));
        report.pageHeader().addLabel(QStringLiteral("Checagem de pH das Carcaças"), QRect(0, 0, mm(197), mm(8)),
                                     reportFont(14, true), Qt::AlignHCenter);
        report.detail().setHeightUm(mm(5));
        report.detail().addShape(QRect(0, 0, mm(60), mm(5)));
        report.detail().addDataText(QStringLiteral("LOTE"), QRect(0, 0, mm(20), mm(5)), reportFont(7), Qt::AlignRight);
        // With this format 5.81 has to come out as "5,81", the decimal comma that the read-back
        // test searches for.
        report.detail()
            .addDataText(QStringLiteral("PH"), QRect(mm(20), 0, mm(20), mm(5)), reportFont(7), Qt::AlignRight)
            ->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
        report.pageFooter().setHeightUm(mm(5));
        report.pageFooter().addSystemVariable(SystemVariable::Kind::PageDescription, QRect(mm(150), 0, mm(47), mm(5)),
                                              reportFont(8), Qt::AlignRight);
    }
    Report report;
    MemoryPipeline master;
    QTemporaryDir dir;
};

TEST_F(SmallReport, shouldWriteAPdfWhoseTextReadsBackInOrder)
{
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    ReportOutput::writePdf(report.produce(), path);
    const QString text = phmap::test::pdfText(path);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    qsizetype at = 0;
    for (const QString& expected : {QStringLiteral("Checagem de pH das Carcaças"), QStringLiteral("12"),
                                    QStringLiteral("5,81"), QStringLiteral("13"), QStringLiteral("6,02"),
                                    QStringLiteral("14"), QStringLiteral("5,47"), QStringLiteral("Página 1 de 1")}) {
        const qsizetype found = text.indexOf(expected, at);
        ASSERT_GE(found, 0) << expected.toStdString() << " missing after position " << at << " in\n"
                            << text.toStdString();
        // The next search starts behind this hit, so a text that is present but out of order gives
        // -1 and fails. It also keeps a short value such as "12" from matching anything before the
        // title.
        at = found + expected.size();
    }
    const QString fonts = phmap::test::runTool(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("Liberation")) && fonts.contains(QStringLiteral(" yes ")))
        << fonts.toStdString();
}

TEST_F(SmallReport, shouldRenderAPageAsAnImageAtTheAskedResolution)
{
    // A4 is 210 by 297 mm: 210 / 25.4 * 72 = 595.28 and 297 / 25.4 * 72 = 841.89, hence 596 by
    // 842.
    const QImage image = ReportOutput::renderPage(report.produce(), 0, 72);
    EXPECT_EQ(image.size(), QSize(596, 842)); // A4 at 72 dpi, rounded up
    const QString path = dir.filePath(QStringLiteral("page.png"));
    ReportOutput::writePng(report.document(), 0, path, 50);
    EXPECT_FALSE(QImage(path).isNull());
    // The framed cells leave black ink where the first detail's outline runs.
    const QImage big = ReportOutput::renderPage(report.document(), 0, 300);
    // The detail starts 6.35 mm from the left and, below the 20 mm header, 26.35 mm from the top.
    // At 300 dpi that is x = 75 and y = 311; the extra 20 pixels move along the top edge of the 60
    // mm wide frame, away from its corner.
    const QPoint corner(qRound(6.35 / 25.4 * 300) + 20, qRound((6.35 + 20) / 25.4 * 300));
    EXPECT_LT(qGray(big.pixel(corner)), 128);
}

TEST_F(SmallReport, shouldRefuseAPdfItCannotWrite)
{
    EXPECT_THROW(ReportOutput::writePdf(report.produce(), dir.filePath(QStringLiteral("no/such/folder/x.pdf"))),
                 phmap::IoError);
}

TEST_F(SmallReport, shouldPrintTheChosenPageRangeAndStopWhenCancelled)
{
    QList<QVariantList> rows;
    // At 5 mm a row, no more than 59 rows fit in 297 mm even without header and footer, so 120
    // rows need at least three pages.
    for (int i = 0; i < 120; ++i)
        rows << QVariantList{i, 5.0};
    master.setRows(rows);
    const Document& doc = report.produce();
    ASSERT_GE(doc.pageCount(), 3);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(path);
    QList<int> progress;
    EXPECT_TRUE(ReportOutput::print(doc, printer, 2, 3, [&](int done, int total) {
        progress << done << total;
        return true;
    }));
    // Each call adds a pair: 1 of 2, then 2 of 2. The total counts the pages of the range, not
    // those of the document.
    EXPECT_EQ(progress, (QList<int>{1, 2, 2, 2}));
    const QString text = phmap::test::pdfText(path);
    // Printed pages keep their numbers from the document, so the first sheet of the range says 2.
    EXPECT_FALSE(text.contains(QStringLiteral("Página 1 de")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 3 de")));

    QPrinter cancelled(QPrinter::HighResolution);
    cancelled.setOutputFormat(QPrinter::PdfFormat);
    cancelled.setOutputFileName(dir.filePath(QStringLiteral("cancelled.pdf")));
    int pagesDone = 0;
    // Returning false after the first page must end the job; a further call would overwrite
    // pagesDone with 2.
    EXPECT_FALSE(ReportOutput::print(doc, cancelled, 1, doc.pageCount(), [&](int done, int) {
        pagesDone = done;
        return false;
    }));
    EXPECT_EQ(pagesDone, 1);
}

// The three ways pages reach a file, each on a full disk and each over a good file from an earlier
// run: the error names the file and the reason, the old file stays as it was, and nothing else is
// left in the folder.
struct FileFault {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(const Document&, const QString&)> write;
};

// SmallReport already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OutputOnFullDisk : public SmallReport, public ::testing::WithParamInterface<FileFault> {};

TEST_P(OutputOnFullDisk, shouldKeepTheOldFileAndSayWhy)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows << QVariantList{i, 5.0};
    master.setRows(rows);
    const Document& doc = report.produce();
    const QString path = dir.filePath(QStringLiteral("report.out"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("good");
    old.close();

    QString error;
    {
        // Stands in for the full disk: no file may grow past 8192 bytes. The old file is written
        // before it, and the block ends the limit's life before the checks.
        phmap::faults::FileSizeLimit limit(8 * 1024);
        if (!limit.available())
            GTEST_SKIP() << "the file-size limit (RLIMIT_FSIZE) cannot be set here";
        try {
            GetParam().write(doc, path);
        } catch (const phmap::IoError& e) {
            error = e.message();
        }
    }
    // If nothing was thrown, error is still empty and this fails too. "File too large" is the
    // system's text for exceeding the size limit.
    EXPECT_EQ(error.toStdString(), QStringLiteral("cannot write %1: File too large").arg(path).toStdString());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("good"));
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.out")});
}

INSTANTIATE_TEST_SUITE_P(
    , OutputOnFullDisk,
    ::testing::Values(FileFault{"pdf", [](const Document& doc, const QString& path) { ReportOutput::writePdf(doc, path); }},
                      FileFault{"png", [](const Document& doc, const QString& path) { ReportOutput::writePng(doc, 0, path); }},
                      FileFault{"printToFile",
                                [](const Document& doc, const QString& path) {
                                    QPrinter printer(QPrinter::HighResolution);
                                    // The name ends in .out, from which QPrinter cannot infer PDF,
                                    // so the format has to be set.
                                    printer.setOutputFormat(QPrinter::PdfFormat);
                                    printer.setOutputFileName(path);
                                    ReportOutput::print(doc, printer, 1, doc.pageCount());
                                }}),
    [](const ::testing::TestParamInfo<FileFault>& info) { return std::string(info.param.name); });

TEST_F(SmallReport, shouldKeepTheOldFileWhenPrintingToAFileIsCancelled)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 120; ++i)
        rows << QVariantList{i, 5.0};
    master.setRows(rows);
    const Document& doc = report.produce();
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("good");
    old.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Cancelling is reported by the return value, not by an exception, and comes while at least
    // two pages are still to do.
    EXPECT_FALSE(ReportOutput::print(doc, printer, 1, doc.pageCount(), [](int, int) { return false; }));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("good"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("printed.pdf")});
}

TEST(ReportOutputFile, shouldOfferReportPdfInTheDocumentsFolder)
{
    // A home whose documents folder has a name of its own, as on a Portuguese desktop, so that
    // neither the home folder nor a guessed "Documents" passes for it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
    QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // $HOME stays literal in the file; Qt replaces it with the home folder when it reads the
    // entry.
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
    dirs.close();
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty array both for an unset and for an empty variable, so this flag
    // decides between restoring and unsetting.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString offered = ReportOutput::defaultPrintFileName();

    // The environment belongs to the whole process, so it is put back before the checks, and no
    // ASSERT that could return early stands between the change and this point.
    qputenv("HOME", savedHome);
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", savedConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // Shows that the temporary home took effect; otherwise the next check could pass against the
    // real documents folder.
    EXPECT_EQ(documents.toStdString(), home.filePath(QStringLiteral("Documentos")).toStdString());
    EXPECT_EQ(offered.toStdString(), (documents + QStringLiteral("/Report.pdf")).toStdString());
}

} // namespace
