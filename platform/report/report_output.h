#pragma once
// Everything that takes produced pages off the screen: PDF files (vector text with the fonts
// embedded, so the text can be selected and searched), PNG images of single pages, and printing,
// with or without the print dialog. PDF files, printing to a file included, are written by
// PdfWriter; images are painted through PagePainter. A printer gets the pages as one PDF handed to
// CUPS, whose answer is checked (PrintSystem), where libcups is present, and painted through
// PagePainter elsewhere. All of them work from a Document that is already laid out. Every file is
// written whole or not at all (FileOutput); failures of files and printers raise OutputError.
#include <QImage>
#include <QString>
#include <functional>

class QIODevice;
class QPrinter;
class QWidget;

namespace phmap::report {

class Document;

class ReportOutput {
public:
    /// Writes every page to a PDF file; `title` becomes the document title when the page model
    /// names none. On failure OutputError names the file and the reason, and the old file stays.
    static void writePdf(const Document& document, const QString& path, const QString& title = QStringLiteral("Report"));
    /// Pages `fromPage` to `toPage` (1-based, inclusive) to a PDF file, as above.
    static void writePdf(const Document& document, const QString& path, int fromPage, int toPage,
                         const QString& title = QStringLiteral("Report"));
    /// The same PDF onto a device open for writing; the caller checks the device for errors.
    /// `progress(done, total)` runs after each page; returning false stops the PDF unfinished
    /// and returns false.
    static bool writePdf(const Document& document, QIODevice& device, int fromPage, int toPage,
                         const QString& title = QStringLiteral("Report"),
                         const std::function<bool(int, int)>& progress = {});
    /// One page (0-based) as an image at a resolution in dots per inch, white background.
    static QImage renderPage(const Document& document, int pageIndex, int dpi = 150);
    /// One page as a PNG file, written whole or not at all, like the PDF.
    static void writePng(const Document& document, int pageIndex, const QString& path, int dpi = 150);

    /// Prints pages `fromPage` to `toPage` (1-based, inclusive) on a printer set up by the
    /// caller. A printer set to PDF output writes its file as writePdf() does. `progress(done,
    /// total)` runs after each page; returning false stops the job, which is then abandoned
    /// (nothing is submitted, an old file stays). Returns whether every page was printed; a job
    /// the print system refuses raises OutputError.
    static bool print(const Document& document, QPrinter& printer, int fromPage, int toPage,
                      const std::function<bool(int, int)>& progress = {});

    /// "Report.pdf" in the user's documents folder: the file offered when printing to a file.
    static QString defaultPrintFileName();

    /// Shows the print dialog (page range, printer or PDF file) and prints the chosen pages
    /// with a progress dialog that can cancel. Returns whether anything was printed.
    /// `offeredFile` is the file offered for printing to a file (defaultPrintFileName() when
    /// empty); `writtenFile`, when given, receives the file printed to, or nothing when the
    /// pages went to a printer or nowhere.
    static bool printWithDialog(const Document& document, const QString& documentName, QWidget* parent,
                                const QString& offeredFile = {}, QString* writtenFile = nullptr);
};

} // namespace phmap::report
