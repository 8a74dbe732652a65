#include "platform/report/pdf_writer.h"

#include "platform/base/error.h"
#include "platform/base/file_output.h"
#include "platform/report/document.h"
#include "platform/report/font_file.h"
#ifdef PHMAP_PDF_HARU_RECORDS
#include "platform/report/pdf_haru_records.h"
#endif
#include "platform/report/report_font.h"
#include "platform/report/text_placement.h"

#include <QFile>
#include <QFontMetricsF>
#include <QIODevice>
#include <QTimeZone>
#include <array>
#include <charconv>
#include <cmath>
#include <hpdf.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <zlib.h>

namespace phmap::report {
namespace {

constexpr double kPointsPerUm = 72.0 / 25400.0;

// libharu reports failures through a callback; the first one is kept and raised once the library
// has returned, since an exception must not cross its C frames.
struct HaruErrors {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void onHaruError(HPDF_STATUS code, HPDF_STATUS detail, void* data)
{
    auto* errors = static_cast<HaruErrors*>(data);
    if (errors->code == HPDF_OK) {
        errors->code = code;
        errors->detail = detail;
    }
}

// The writer's failures are output failures, worded for the tools and for the screens.
[[noreturn]] void failed(const QString& reason, const QString& screenReason)
{
    throw OutputError(QStringLiteral("cannot produce the PDF: %1").arg(reason),
                      QStringLiteral("Não foi possível gerar o PDF: %1").arg(screenReason));
}

[[noreturn]] void outOfMemory()
{
    failed(QStringLiteral("out of memory"), QStringLiteral("memória insuficiente"));
}

struct HaruDoc {
    HPDF_Doc doc = nullptr;
    ~HaruDoc()
    {
        if (doc)
            HPDF_Free(doc);
    }
};

// Windows-1252 for 0x80..0x9F, as Unicode; 0 where the code page has no character. The rest of
// the code page is Latin-1. Written out here because texts are converted cell by cell and a
// 32-entry table is both the whole conversion and far cheaper than a general codec per cell.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The text in Windows-1252, NUL-terminated; false when a character has no place in it (a NUL
// included, which would end the text early).
bool toCp1252(const QString& text, QByteArray& out)
{
    out.resize(text.size());
    char* dst = out.data();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c > 0 && c < 0x80) || (c >= 0xA0 && c <= 0xFF)) {
            *dst++ = char(c);
            continue;
        }
        int code = -1;
        for (std::size_t i = 0; i < kCp1252High.size(); ++i)
            if (kCp1252High[i] == c && c != 0)
                code = int(0x80 + i);
        if (code < 0)
            return false;
        *dst++ = char(code);
    }
    return true;
}

// One report font in one PDF: its metrics for placing text, and its libharu fonts, loaded the
// first time a text needs them.
struct PdfFont {
    QFontMetricsF metrics;
    VerticalMetrics vertical;
    double sizePt = 0;
    QByteArray file;
    int fileIndex = 0;
    HPDF_Font singleByte = nullptr;
    HPDF_Font unicode = nullptr;
    // Advances of the Latin-1 characters: with hinting and kerning off a line's width is the sum
    // of its characters', and asking Qt for every cell's width would cost more than writing it.
    std::array<qreal, 256> advances;

    explicit PdfFont(const QFont& font) : metrics(micrometreFont(font)), vertical(metrics)
    {
        sizePt = micrometreFont(font).pixelSize() * kPointsPerUm;
        advances.fill(-1);
    }

    qreal width(const QString& text)
    {
        qreal w = 0;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c >= advances.size())
                return metrics.horizontalAdvance(text);
            if (advances[c] < 0)
                advances[c] = metrics.horizontalAdvance(ch);
            w += advances[c];
        }
        return w;
    }
};

class ContentOps;

class Writer {
public:
    Writer(const Document& document, const QDateTime& created, const QString& fallbackTitle,
           PdfWriter::ContentsPath path)
        : m_document(document), m_created(created), m_fallbackTitle(fallbackTitle), m_path(path)
    {
    }

    /// Lays the pages out in libharu and hands the finished PDF to `sink` a block at a time; false
    /// when `progress` asked to stop.
    bool run(int fromPage, int toPage, const std::function<bool(int, int)>& progress,
             const std::function<void(const char*, qsizetype)>& sink);

private:
    void check(const char* what, const char* screenWhat);
    HPDF_Font haruFont(PdfFont& font, bool unicode);
    HPDF_Image haruImage(int index);
    void writeInfo();
    void writePage(int pageIndex);
    std::unique_ptr<ContentOps> contentOps(HPDF_Page page);

    const Document& m_document;
    QDateTime m_created;
    QString m_fallbackTitle;
    PdfWriter::ContentsPath m_path;
    HaruErrors m_errors;
    HaruDoc m_pdf;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    std::map<std::pair<QByteArray, int>, const char*> m_loadedFiles; // font file -> libharu name
    std::map<int, HPDF_Image> m_images;
    bool m_utfEnabled = false;
    QByteArray m_bytes; // scratch for converted texts
    std::vector<unsigned char> m_plain, m_deflated; // scratch for a page's contents
};

void Writer::check(const char* what, const char* screenWhat)
{
    if (m_errors.code == HPDF_OK)
        return;
    // libharu's memory running out is what a user can act on; its other codes only mean something
    // beside its source, so they are passed on as they are.
    if (m_errors.code == HPDF_FAILD_TO_ALLOC_MEM)
        outOfMemory();
    const QString code = QStringLiteral("0x%1, %2").arg(uint(m_errors.code), 4, 16, QLatin1Char('0')).arg(uint(m_errors.detail));
    failed(QStringLiteral("%1: libharu error %2").arg(QString::fromUtf8(what), code),
           QStringLiteral("%1: erro %2").arg(QString::fromUtf8(screenWhat), code));
}

HPDF_Font Writer::haruFont(PdfFont& font, bool unicode)
{
    HPDF_Font& slot = unicode ? font.unicode : font.singleByte;
    if (slot)
        return slot;
    const auto key = std::make_pair(font.file, font.fileIndex);
    auto loaded = m_loadedFiles.find(key);
    if (loaded == m_loadedFiles.end()) {
        if (font.file.isEmpty())
            failed(QStringLiteral("no installed font serves the report"),
                   QStringLiteral("nenhuma fonte instalada serve ao relatório"));
        const char* name = font.file.endsWith(".ttc") || font.file.endsWith(".TTC")
            ? HPDF_LoadTTFontFromFile2(m_pdf.doc, font.file.constData(), HPDF_UINT(font.fileIndex), HPDF_TRUE)
            : HPDF_LoadTTFontFromFile(m_pdf.doc, font.file.constData(), HPDF_TRUE);
        if (!name || m_errors.code != HPDF_OK)
            failed(QStringLiteral("the font %1 cannot be embedded").arg(QFile::decodeName(font.file)),
                   QStringLiteral("a fonte %1 não pode ser embutida").arg(QFile::decodeName(font.file)));
        loaded = m_loadedFiles.emplace(key, name).first;
    }
    if (unicode && !m_utfEnabled) {
        HPDF_UseUTFEncodings(m_pdf.doc);
        m_utfEnabled = true;
    }
    slot = HPDF_GetFont(m_pdf.doc, loaded->second, unicode ? "UTF-8" : "CP1252");
    check("font", "fonte");
    return slot;
}

HPDF_Image Writer::haruImage(int index)
{
    if (auto it = m_images.find(index); it != m_images.end())
        return it->second;
    const QImage& source = m_document.image(index);
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    HPDF_Image image = HPDF_LoadRawImageFromMem(m_pdf.doc, reinterpret_cast<const HPDF_BYTE*>(pixels.constData()),
                                                HPDF_UINT(rgb.width()), HPDF_UINT(rgb.height()),
                                                HPDF_CS_DEVICE_RGB, 8);
    check("image", "imagem");
    if (source.hasAlphaChannel()) {
        const QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
        QByteArray mask;
        mask.reserve(qsizetype(alpha.width()) * alpha.height());
        for (int y = 0; y < alpha.height(); ++y)
            mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
        HPDF_Image smask = HPDF_LoadRawImageFromMem(m_pdf.doc, reinterpret_cast<const HPDF_BYTE*>(mask.constData()),
                                                    HPDF_UINT(alpha.width()), HPDF_UINT(alpha.height()),
                                                    HPDF_CS_DEVICE_GRAY, 8);
        HPDF_Image_AddSMask(image, smask);
        check("image mask", "máscara da imagem");
    }
    m_images.emplace(index, image);
    return image;
}

void Writer::writeInfo()
{
    // Information strings go out in PDFDocEncoding, which agrees with Latin-1 on every character
    // a title or a user name of ours can hold.
    const Document::Info& info = m_document.info();
    const QString title = info.title.isEmpty() ? m_fallbackTitle : info.title;
    if (!title.isEmpty())
        HPDF_SetInfoAttr(m_pdf.doc, HPDF_INFO_TITLE, title.toLatin1().constData());
    if (!info.author.isEmpty())
        HPDF_SetInfoAttr(m_pdf.doc, HPDF_INFO_AUTHOR, info.author.toLatin1().constData());
    HPDF_SetInfoAttr(m_pdf.doc, HPDF_INFO_CREATOR, "phmap");
    const QDateTime when = m_created.isValid() ? m_created : QDateTime::currentDateTime();
    const QDate d = when.date();
    const QTime t = when.time();
    const int offsetMinutes = when.offsetFromUtc() / 60;
    HPDF_Date date{};
    date.year = d.year();
    date.month = d.month();
    date.day = d.day();
    date.hour = t.hour();
    date.minutes = t.minute();
    date.seconds = t.second();
    date.ind = offsetMinutes > 0 ? '+' : offsetMinutes < 0 ? '-' : 'Z';
    date.off_hour = std::abs(offsetMinutes) / 60;
    date.off_minutes = std::abs(offsetMinutes) % 60;
    HPDF_SetInfoDateAttr(m_pdf.doc, HPDF_INFO_CREATION_DATE, date);
    check("document information", "informações do documento");
}

// Black, white and the greys of the layout go out as one grey level ("0 g" rather than
// "0 0 0 rg"): the same colour on paper and screen, and a third of the bytes.
bool isGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// The page's path, colour and text-positioning operators. Texts, fonts, images and the
// graphics-state stack go through libharu on both paths: it encodes the text, marks the glyphs
// the embedded subset keeps and tracks the font in effect.
class ContentOps {
public:
    enum class Paint { Fill, Stroke, FillAndStroke };

    virtual ~ContentOps() = default;
    /// Coordinates in points from the page's bottom left corner, rounded to the hundredth.
    virtual void rect(double x, double y, double w, double h, Paint paint) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    /// Intersects the clip with the rectangle; the caller saves the graphics state first.
    virtual void clip(double x, double y, double w, double h) = 0;
    virtual void colour(QRgb c, bool stroke) = 0;
    virtual void lineWidth(double w) = 0;
    /// Opens a text object with its origin at (x, y); libharu's text calls may follow.
    virtual void beginText(double x, double y) = 0;
    virtual void endText() = 0;
    /// After the page's last item; nothing is written to the page afterwards.
    virtual void finish() = 0;
};

// Through libharu's public calls only: what any libharu version offers.
class PublicApiOps final : public ContentOps {
public:
    explicit PublicApiOps(HPDF_Page page) : m_page(page) {}

    void rect(double x, double y, double w, double h, Paint paint) override
    {
        HPDF_Page_Rectangle(m_page, HPDF_REAL(x), HPDF_REAL(y), HPDF_REAL(w), HPDF_REAL(h));
        switch (paint) {
        case Paint::Fill: HPDF_Page_Fill(m_page); break;
        case Paint::Stroke: HPDF_Page_Stroke(m_page); break;
        case Paint::FillAndStroke: HPDF_Page_FillStroke(m_page); break;
        }
    }
    void line(double x1, double y1, double x2, double y2) override
    {
        HPDF_Page_MoveTo(m_page, HPDF_REAL(x1), HPDF_REAL(y1));
        HPDF_Page_LineTo(m_page, HPDF_REAL(x2), HPDF_REAL(y2));
        HPDF_Page_Stroke(m_page);
    }
    void clip(double x, double y, double w, double h) override
    {
        HPDF_Page_Rectangle(m_page, HPDF_REAL(x), HPDF_REAL(y), HPDF_REAL(w), HPDF_REAL(h));
        HPDF_Page_Clip(m_page);
        HPDF_Page_EndPath(m_page);
    }
    void colour(QRgb c, bool stroke) override
    {
        const auto level = [](int byte) { return HPDF_REAL(byte / 255.0); };
        if (isGrey(c)) {
            (stroke ? HPDF_Page_SetGrayStroke : HPDF_Page_SetGrayFill)(m_page, level(qRed(c)));
            return;
        }
        (stroke ? HPDF_Page_SetRGBStroke : HPDF_Page_SetRGBFill)(m_page, level(qRed(c)), level(qGreen(c)), level(qBlue(c)));
    }
    void lineWidth(double w) override { HPDF_Page_SetLineWidth(m_page, HPDF_REAL(w)); }
    void beginText(double x, double y) override
    {
        HPDF_Page_BeginText(m_page);
        HPDF_Page_MoveTextPos(m_page, HPDF_REAL(x), HPDF_REAL(y));
    }
    void endText() override { HPDF_Page_EndText(m_page); }
    void finish() override {}

private:
    HPDF_Page m_page;
};

#ifdef PHMAP_PDF_HARU_RECORDS
// Written straight into the page's contents stream (pdf_haru_records.h says why): a position
// goes out to the hundredth of a point it was rounded to ("762.3", not "762.29999"), and the
// finished page is deflated at zlib's fastest level, which takes a quarter of the time of
// libharu's default level for a tenth more bytes, so a finished page waits in memory compressed
// rather than plain until the document is saved.
class RecordOps final : public ContentOps {
public:
    RecordOps(HPDF_Page page, std::vector<unsigned char>& plain, std::vector<unsigned char>& deflated)
        : m_page(page), m_plain(plain), m_deflated(deflated)
    {
    }

    void rect(double x, double y, double w, double h, Paint paint) override
    {
        put(x), put(y), put(w), put(h), text("re\n");
        text(paint == Paint::FillAndStroke ? "B\n" : paint == Paint::Fill ? "f\n" : "S\n");
        flush();
    }
    void line(double x1, double y1, double x2, double y2) override
    {
        put(x1), put(y1), text("m\n"), put(x2), put(y2), text("l\nS\n");
        flush();
    }
    void clip(double x, double y, double w, double h) override
    {
        put(x), put(y), put(w), put(h), text("re\nW\nn\n");
        flush();
    }
    void colour(QRgb c, bool stroke) override
    {
        if (isGrey(c))
            put(qRed(c) / 255.0, 5), text(stroke ? "G\n" : "g\n");
        else
            put(qRed(c) / 255.0, 5), put(qGreen(c) / 255.0, 5), put(qBlue(c) / 255.0, 5), text(stroke ? "RG\n" : "rg\n");
        flush();
    }
    void lineWidth(double w) override
    {
        put(w), text("w\n");
        flush();
    }
    void beginText(double x, double y) override
    {
        text("BT\n"), put(x), put(y), text("Td\n");
        flush();
        haru_records::setInTextObject(m_page, true);
    }
    void endText() override
    {
        text("ET\n");
        flush();
        haru_records::setInTextObject(m_page, false);
    }
    void finish() override
    {
        if (!haru_records::deflateContents(m_page, Z_BEST_SPEED, m_plain, m_deflated))
            outOfMemory();
    }

private:
    // A number and a blank; positions are rounded to two decimals before they get here.
    void put(double v, int decimals = 2)
    {
        // Positions come from whole micrometres and colours from bytes, so a number is a dozen
        // characters at most and an operator line is far below the buffer; "0" stands for anything
        // that would not fit.
        char* start = m_end;
        const auto [end, error] = std::to_chars(m_end, m_end + kNumberRoom, v, std::chars_format::fixed, decimals);
        if (error != std::errc()) {
            *m_end++ = '0', *m_end++ = ' ';
            return;
        }
        m_end = end;
        // Fixed notation with decimals always has a point: trailing zeros and a bare point go.
        while (m_end[-1] == '0')
            --m_end;
        if (m_end[-1] == '.')
            --m_end;
        if (m_end - start == 2 && start[0] == '-' && start[1] == '0')
            m_end = start, *m_end++ = '0';
        *m_end++ = ' ';
    }
    void text(const char* s)
    {
        while (*s)
            *m_end++ = *s++;
    }
    void flush()
    {
        haru_records::append(m_page, m_buffer.data(), std::size_t(m_end - m_buffer.data()));
        m_end = m_buffer.data();
    }

    static constexpr int kNumberRoom = 40;
    HPDF_Page m_page;
    std::vector<unsigned char>& m_plain;
    std::vector<unsigned char>& m_deflated;
    std::array<char, 8 * kNumberRoom> m_buffer;
    char* m_end = m_buffer.data();
};
#endif

std::unique_ptr<ContentOps> Writer::contentOps(HPDF_Page page)
{
#ifdef PHMAP_PDF_HARU_RECORDS
    if (m_path == PdfWriter::ContentsPath::Records)
        return std::make_unique<RecordOps>(page, m_plain, m_deflated);
#endif
    return std::make_unique<PublicApiOps>(page);
}

void Writer::writePage(int pageIndex)
{
    const QSize sizeUm = m_document.pageSizeUm();
    const double pageHeightPt = sizeUm.height() * kPointsPerUm;
    HPDF_Page page = HPDF_AddPage(m_pdf.doc);
    HPDF_Page_SetWidth(page, HPDF_REAL(sizeUm.width() * kPointsPerUm));
    HPDF_Page_SetHeight(page, HPDF_REAL(pageHeightPt));
    check("page", "página");
    const std::unique_ptr<ContentOps> opsOnPage = contentOps(page);
    ContentOps& ops = *opsOnPage;

    // Positions go out to a hundredth of a point (3.5 µm), far finer than paper or screen show;
    // every further digit is content to format and compress.
    auto rounded = [](double pt) { return std::round(pt * 100.0) / 100.0; };
    auto px = [&](double um) { return rounded(um * kPointsPerUm); };
    auto py = [&](double um) { return rounded(pageHeightPt - um * kPointsPerUm); };
    // Colours and line width go out only when they change: a page repeats the same few.
    std::optional<QRgb> fill, stroke;
    std::optional<int> lineWidth;
    // One libharu font serves every size of its face: the size goes with it.
    HPDF_Font currentFont = nullptr;
    double currentSize = 0;
    auto useFill = [&](QRgb c) {
        if (fill != c) {
            fill = c;
            ops.colour(c, false);
        }
    };
    auto useStroke = [&](QRgb c, int widthUm) {
        if (stroke != c) {
            stroke = c;
            ops.colour(c, true);
        }
        if (lineWidth != widthUm) {
            lineWidth = widthUm;
            // 0 is the thinnest line the device can show, as for Qt's cosmetic pen.
            ops.lineWidth(px(widthUm));
        }
    };

    for (const PageItem& item : m_document.page(pageIndex).items) {
        const QRect& r = item.rectUm;
        switch (item.kind) {
        case ItemKind::Rect: {
            if (!item.filled && !item.outlined)
                break;
            if (item.filled)
                useFill(item.fill);
            if (item.outlined)
                useStroke(item.color, item.penWidthUm);
            ops.rect(px(r.left()), py(r.top() + r.height()), px(r.width()), px(r.height()),
                     item.filled && item.outlined ? ContentOps::Paint::FillAndStroke
                     : item.filled                ? ContentOps::Paint::Fill
                                                  : ContentOps::Paint::Stroke);
            break;
        }
        case ItemKind::Line:
            useStroke(item.color, item.penWidthUm);
            ops.line(px(r.left()), py(r.top()), px(r.left() + r.width()), py(r.top() + r.height()));
            break;
        case ItemKind::Image:
            if (item.imageIndex >= 0 && !m_document.image(item.imageIndex).isNull())
                HPDF_Page_DrawImage(page, haruImage(item.imageIndex), HPDF_REAL(px(r.left())),
                                    HPDF_REAL(py(r.top() + r.height())), HPDF_REAL(px(r.width())),
                                    HPDF_REAL(px(r.height())));
            break;
        case ItemKind::Text: {
            if (item.text.isEmpty() || item.fontIndex < 0)
                break;
            PdfFont& font = *m_fonts[std::size_t(item.fontIndex)];
            const bool unicode = !toCp1252(item.text, m_bytes);
            if (unicode)
                m_bytes = item.text.toUtf8();
            const bool measured = item.alignment & (Qt::AlignRight | Qt::AlignHCenter);
            const QPointF origin = textOrigin(item, font.vertical, measured ? font.width(item.text) : 0);
            HPDF_Font f = haruFont(font, unicode);
            // A text cut at its clip gets a graphics state of its own; restoring it brings back
            // the colour and font set before, so the remembered ones are put back as well.
            // libharu keeps the state stack, so that it knows the font in effect afterwards.
            const QRect& clip = item.clipUm;
            const auto savedFill = fill;
            const HPDF_Font savedFont = currentFont;
            const double savedSize = currentSize;
            if (!clip.isEmpty()) {
                HPDF_Page_GSave(page);
                ops.clip(px(clip.left()), py(clip.top() + clip.height()), px(clip.width()), px(clip.height()));
            }
            useFill(item.color);
            ops.beginText(px(origin.x()), py(origin.y()));
            if (f != currentFont || font.sizePt != currentSize) {
                currentFont = f;
                currentSize = font.sizePt;
                HPDF_Page_SetFontAndSize(page, f, HPDF_REAL(font.sizePt));
            }
            HPDF_Page_ShowText(page, m_bytes.constData());
            ops.endText();
            if (!clip.isEmpty()) {
                HPDF_Page_GRestore(page);
                fill = savedFill;
                currentFont = savedFont;
                currentSize = savedSize;
            }
            break;
        }
        }
    }
    check("page", "página");
    ops.finish();
    check("page", "página");
}

bool Writer::run(int fromPage, int toPage, const std::function<bool(int, int)>& progress,
                 const std::function<void(const char*, qsizetype)>& sink)
{
    m_pdf.doc = HPDF_New(onHaruError, &m_errors);
    if (!m_pdf.doc)
        outOfMemory();
    // On the records path page contents are deflated page by page (RecordOps::finish), fonts and
    // images by libharu; otherwise libharu compresses everything.
    HPDF_SetCompressionMode(m_pdf.doc, m_path == PdfWriter::ContentsPath::Records ? HPDF_COMP_IMAGE | HPDF_COMP_METADATA
                                                                              : HPDF_COMP_ALL);
    check("document", "documento");
    for (int i = 0; i < m_document.fontCount(); ++i) {
        const QFont& font = m_document.font(i);
        auto pdfFont = std::make_unique<PdfFont>(font);
        const FontFile file = fontFileFor(font);
        pdfFont->file = file.path;
        pdfFont->fileIndex = file.index;
        m_fonts.push_back(std::move(pdfFont));
    }
    writeInfo();
    const int total = toPage - fromPage + 1;
    for (int page = fromPage; page <= toPage; ++page) {
        writePage(page - 1);
        if (progress && !progress(page - fromPage + 1, total))
            return false;
    }
    HPDF_SaveToStream(m_pdf.doc);
    check("writing", "gravação");
    // The finished PDF leaves libharu's memory a block at a time: a day of hundreds of pages would
    // otherwise be held twice at the moment it is written.
    HPDF_ResetStream(m_pdf.doc);
    std::vector<HPDF_BYTE> block(std::size_t(1) << 16);
    for (;;) {
        HPDF_UINT32 size = HPDF_UINT32(block.size());
        const HPDF_STATUS status = HPDF_ReadFromStream(m_pdf.doc, block.data(), &size);
        // Reading to the end of the stream reports that end as an error; the bytes are all there.
        const bool end = status == HPDF_STREAM_EOF || m_errors.code == HPDF_STREAM_EOF;
        if (m_errors.code == HPDF_STREAM_EOF)
            m_errors = {};
        check("writing", "gravação");
        if (size > 0)
            sink(reinterpret_cast<const char*>(block.data()), qsizetype(size));
        if (end)
            return true;
    }
}

} // namespace

PdfWriter::PdfWriter(const Document& document) : m_document(document) {}

bool PdfWriter::hasRecordsPath()
{
#ifdef PHMAP_PDF_HARU_RECORDS
    return true;
#else
    return false;
#endif
}

PdfWriter::ContentsPath PdfWriter::contentsPath() const
{
    return hasRecordsPath() ? m_path : ContentsPath::PublicApi;
}

bool PdfWriter::write(QIODevice& device, int fromPage, int toPage, const std::function<bool(int, int)>& progress) const
{
    fromPage = qMax(1, fromPage);
    toPage = qMin(m_document.pageCount(), toPage);
    if (fromPage > toPage)
        return false;
    return Writer(m_document, m_created, m_fallbackTitle, contentsPath())
        .run(fromPage, toPage, progress, [&device](const char* data, qsizetype size) { device.write(data, size); });
}

QByteArray PdfWriter::toByteArray() const
{
    QByteArray out;
    Writer(m_document, m_created, m_fallbackTitle, contentsPath()).run(1, m_document.pageCount(), {}, [&out](const char* data, qsizetype size) {
        out.append(data, size);
    });
    return out;
}

} // namespace phmap::report
