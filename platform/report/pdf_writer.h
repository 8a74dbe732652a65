#pragma once
// Writes the page model as a PDF through libharu, straight from the items: a text item becomes
// one text-showing operator in an embedded TrueType font, a rectangle a path, an image a
// reference to an image stored once in the document. Qt's PDF engine took the same pages through
// QPainter (glyph loading, path and state bookkeeping for every cell) and was three quarters of
// a report's time.
//
// What it keeps from the painter: the same positions (the baseline and the alignment are
// computed with the same unhinted micrometre font metrics as PagePainter), sizes, colours, pen
// widths, painting order and the clip rectangles that cut texts at their boxes. Fonts are the
// files Qt uses for the report's face and style (font_file.h: Arial gives Liberation Sans on
// Linux), embedded with only the glyphs used. Texts are written in the Windows-1252 code page,
// which every Portuguese text fits and which text extraction maps back to Unicode; a text with a
// character outside it goes out through the font's Unicode (Identity-H) form instead.
//
// Document information comes from the page model (title, author) with "phmap" as creator and
// the time of writing as creation date. Errors raise phmap::IoError.
//
// Paths, colours and text positions reach the page in one of two ways (ContentsPath), which give
// the same pages: written by the writer itself into the page's contents, through libharu's
// private records (pdf_haru_records.h; about half the writer's time saved on a full day), or
// through libharu's public calls alone. The first is the default where it is built: only against
// the libharu version it was written for, and not with PHMAP_PDF_PUBLIC_API_ONLY.
#include <QDateTime>
#include <QString>
#include <functional>

class QIODevice;

namespace phmap::report {

class Document;

class PdfWriter {
public:
    enum class ContentsPath {
        Records,   ///< operators written into the page's contents, deflated at zlib's fastest level
        PublicApi, ///< libharu's public calls and its own compression
    };

    explicit PdfWriter(const Document& document);

    /// Whether this build has the records path.
    static bool hasRecordsPath();
    /// Records where built, else the public calls; Records asked of a build without it gives
    /// PublicApi.
    void setContentsPath(ContentsPath path) { m_path = path; }
    ContentsPath contentsPath() const;

    /// The creation date written into the document information; now when not set (tests pin it).
    void setCreationDate(const QDateTime& when) { m_created = when; }
    /// The title written when the page model names none.
    void setFallbackTitle(const QString& title) { m_fallbackTitle = title; }

    /// Writes pages `fromPage` to `toPage` (1-based, inclusive, brought into the document's
    /// range) to an open device. `progress(done, total)` runs after each page; returning false
    /// stops the job before anything is written to the device, and write() returns false. Write
    /// failures are the device's to report (a QSaveFile's commit fails); the PDF goes to the
    /// device in blocks, so an error raised part-way may leave part of it there (FileOutput then
    /// keeps the old file).
    bool write(QIODevice& device, int fromPage, int toPage,
               const std::function<bool(int, int)>& progress = {}) const;
    /// All pages as one PDF in memory.
    QByteArray toByteArray() const;

private:
    const Document& m_document;
    QDateTime m_created;
    QString m_fallbackTitle;
    ContentsPath m_path = ContentsPath::Records;
};

} // namespace phmap::report
