#include "platform/report/report_output.h"

#include "platform/base/error.h"
#include "platform/base/file_output.h"
#include "platform/report/document.h"
#include "platform/report/page_painter.h"
#include "platform/report/pdf_writer.h"
#ifdef PHMAP_HAVE_CUPS
#include "platform/report/print_system.h"
#endif

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace phmap::report {
namespace {

QPageSize pageSizeOf(const Document& document)
{
    const QSize um = document.pageSizeUm();
    return QPageSize(QSizeF(um.width() / 1000.0, um.height() / 1000.0), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyMatch);
}

} // namespace

void ReportOutput::writePdf(const Document& document, const QString& path, const QString& title)
{
    writePdf(document, path, 1, document.pageCount(), title);
}

void ReportOutput::writePdf(const Document& document, const QString& path, int fromPage, int toPage,
                            const QString& title)
{
    FileOutput::write(path, [&](QIODevice& device) { writePdf(document, device, fromPage, toPage, title); });
}

bool ReportOutput::writePdf(const Document& document, QIODevice& device, int fromPage, int toPage,
                            const QString& title, const std::function<bool(int, int)>& progress)
{
    PdfWriter writer(document);
    writer.setFallbackTitle(title);
    return writer.write(device, fromPage, toPage, progress);
}

QImage ReportOutput::renderPage(const Document& document, int pageIndex, int dpi)
{
    const QSize um = document.pageSizeUm();
    const qreal scale = dpi / 25400.0;
    QImage image(qCeil(um.width() * scale), qCeil(um.height() * scale), QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter(document).paint(painter, pageIndex, scale);
    return image;
}

void ReportOutput::writePng(const Document& document, int pageIndex, const QString& path, int dpi)
{
    // Encoded in memory first: libpng reports a failed write on stderr in its own words, and
    // the file must be written whole or not at all anyway.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    renderPage(document, pageIndex, dpi).save(&buffer, "PNG");
    FileOutput::write(path, bytes);
}

bool ReportOutput::print(const Document& document, QPrinter& printer, int fromPage, int toPage,
                         const std::function<bool(int, int)>& progress)
{
    fromPage = qMax(1, fromPage);
    toPage = qMin(document.pageCount(), toPage);
    if (fromPage > toPage)
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // Printing to a file is a PDF like any other the module writes: whole or not at all.
        // A cancelled job leaves the old file, as a failed one does.
        struct Cancelled {};
        try {
            FileOutput::write(printer.outputFileName(), [&](QIODevice& device) {
                if (!writePdf(document, device, fromPage, toPage, printer.docName(), progress))
                    throw Cancelled{};
            });
        } catch (const Cancelled&) {
            return false;
        }
        return true;
    }
#ifdef PHMAP_HAVE_CUPS
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        // The pages go to the print system as one PDF whose submission is checked: Qt's CUPS
        // engine would drop the print system's answer. A cancelled job is never submitted.
        QTemporaryDir spool;
        if (!spool.isValid())
            throw OutputError(QStringLiteral("cannot print: no temporary folder for the print job: %1").arg(spool.errorString()),
                              QStringLiteral("Não foi possível imprimir: sem pasta temporária para o trabalho de impressão: %1")
                                  .arg(spool.errorString()));
        const QString title = printer.docName().isEmpty() ? QStringLiteral("Report") : printer.docName();
        const QString pdf = spool.filePath(QStringLiteral("job.pdf"));
        bool cancelled = false;
        FileOutput::write(pdf, [&](QIODevice& device) {
            cancelled = !writePdf(document, device, fromPage, toPage, title, progress);
        });
        if (cancelled)
            return false;
        PrintSystem::submit(printer.printerName(), pdf, title, PrintSystem::optionsOf(printer));
        return true;
    }
#endif
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(document));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Checked before painting: QPainter::begin on a printer that cannot start only says so
    // with a warning line of its own.
    if (!printer.isValid())
        throw OutputError(QStringLiteral("the printer %1 is not available").arg(printer.printerName()),
                          QStringLiteral("A impressora %1 não está disponível").arg(printer.printerName()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw OutputError(QStringLiteral("cannot start printing on %1").arg(printer.printerName()),
                          QStringLiteral("Não foi possível iniciar a impressão em %1").arg(printer.printerName()));
    // Where the pages go through Qt's print engine (Windows: GDI and the spooler), the spooler's
    // answer is the engine's: starting the document, each page and ending the document fail when
    // the spooler refuses them (a printer deleted or not accepting jobs, an access denied, a full
    // spool folder), and Qt then reports false and the printer's Error state. A job taken into the
    // queue of a paused printer is no error: it prints when the printer is resumed.
    const auto refused = [&printer] {
        return OutputError(QStringLiteral("the printer %1 refused the print job").arg(printer.printerName()),
                           QStringLiteral("A impressora %1 recusou o trabalho de impressão").arg(printer.printerName()));
    };
    PagePainter pages(document);
    const qreal scale = printer.resolution() / 25400.0;
    const int total = toPage - fromPage + 1;
    for (int page = fromPage; page <= toPage; ++page) {
        if (page > fromPage && !printer.newPage()) {
            painter.end();
            throw refused();
        }
        pages.paint(painter, page - 1, scale);
        if (progress && !progress(page - fromPage + 1, total)) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw refused();
    return true;
}

QString ReportOutput::defaultPrintFileName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Report.pdf"));
}

bool ReportOutput::printWithDialog(const Document& document, const QString& documentName, QWidget* parent,
                                   const QString& offeredFile, QString* writtenFile)
{
    if (writtenFile)
        writtenFile->clear();
    if (document.pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setPageSize(pageSizeOf(document));
    // Qt's dialog offers printing to a file under the printer's output name; with no printer
    // installed that is the only choice, so start it on the documents folder.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(offeredFile.isEmpty() ? defaultPrintFileName() : offeredFile);
    }
    printer.setFromTo(1, document.pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, document.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = 1, to = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = printer.toPage() > 0 ? printer.toPage() : from;
    }
    QProgressDialog progressDialog(QStringLiteral("Imprimindo..."), QStringLiteral("Cancelar"), 0, to - from + 1, parent);
    progressDialog.setWindowModality(Qt::WindowModal);
    progressDialog.setMinimumDuration(0);
    const bool printed = print(document, printer, from, to, [&](int done, int total) {
        progressDialog.setLabelText(QStringLiteral("Imprimindo página %1 de %2").arg(done).arg(total));
        progressDialog.setValue(done);
        // Printing is the one place where events run between pages: the cancel button needs them.
        QCoreApplication::processEvents();
        return !progressDialog.wasCanceled();
    });
    if (printed && writtenFile && printer.outputFormat() == QPrinter::PdfFormat)
        *writtenFile = printer.outputFileName();
    return printed;
}

} // namespace phmap::report
