#include "platform/report/report_output.h"

#include "platform/base/error.h"
#include "platform/report/document.h"
#include "platform/report/page_painter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStandardPaths>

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
    QPdfWriter writer(path);
    writer.setPageSize(pageSizeOf(document));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("phmap"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw IoError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(QDir::toNativeSeparators(path)));
    PagePainter pages(document);
    const qreal scale = writer.resolution() / 25400.0;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        pages.paint(painter, i, scale);
    }
    if (!painter.end())
        throw IoError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(QDir::toNativeSeparators(path)));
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
    if (!renderPage(document, pageIndex, dpi).save(path, "PNG"))
        throw IoError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(QDir::toNativeSeparators(path)));
}

bool ReportOutput::print(const Document& document, QPrinter& printer, int fromPage, int toPage,
                         const std::function<bool(int, int)>& progress)
{
    fromPage = qMax(1, fromPage);
    toPage = qMin(document.pageCount(), toPage);
    if (fromPage > toPage)
        return false;
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(document));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer))
        throw IoError(QStringLiteral("Não foi possível iniciar a impressão"));
    PagePainter pages(document);
    const qreal scale = printer.resolution() / 25400.0;
    const int total = toPage - fromPage + 1;
    for (int page = fromPage; page <= toPage; ++page) {
        if (page > fromPage)
            printer.newPage();
        pages.paint(painter, page - 1, scale);
        if (progress && !progress(page - fromPage + 1, total)) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

QString ReportOutput::defaultPrintFileName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Report.pdf"));
}

bool ReportOutput::printWithDialog(const Document& document, const QString& documentName, QWidget* parent)
{
    if (document.pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setPageSize(pageSizeOf(document));
    // Qt's dialog offers printing to a file under the printer's output name; with no printer
    // installed that is the only choice, so start it on the documents folder.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(defaultPrintFileName());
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
    return print(document, printer, from, to, [&](int done, int total) {
        progressDialog.setLabelText(QStringLiteral("Imprimindo página %1 de %2").arg(done).arg(total));
        progressDialog.setValue(done);
        // Printing is the one place where events run between pages: the cancel button needs them.
        QCoreApplication::processEvents();
        return !progressDialog.wasCanceled();
    });
}

} // namespace phmap::report
