// The PDF written from the page model, read back with poppler's tools: what it says about itself,
// text with its accents, every text where the painter puts it, the same picture as the painter's
// page, colours, rules and pictures where their boxes say, and a picture stored once however many
// pages show it. Every case runs on both of the writer's contents paths, and every file written
// must pass qpdf's check, which repairs nothing (poppler reads past a wrong /Length or
// cross-reference table without a word).
#include "platform/report/pdf_writer.h"
#include "platform/report/report_font.h"
#include "platform/report/report_output.h"
#include "platform/report/text_placement.h"
#include "report_test_support.h"
#include "tests/support/pdf_text.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace phmap::report;
using namespace phmap::report::testing;

namespace {

/// qpdf's structural check: cross-reference table, stream lengths, every stream decoded.
void expectQpdfAccepts(const QString& path)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    ASSERT_TRUE(qpdf.waitForFinished(30000)) << "qpdf did not finish";
    // 0: no problem; 3: warnings (a repaired file); 2: errors.
    EXPECT_EQ(qpdf.exitCode(), 0) << "qpdf --check " << path.toStdString() << ":\n"
                                  << qpdf.readAllStandardOutput().toStdString() << qpdf.readAllStandardError().toStdString();
}

PageItem text(const QString& s, const QRect& box, int font, int alignment = Qt::AlignLeft | Qt::AlignTop,
              QRgb color = 0xff000000u)
{
    PageItem item;
    item.kind = ItemKind::Text;
    item.text = s;
    item.rectUm = box;
    item.fontIndex = font;
    item.alignment = alignment;
    item.color = color;
    return item;
}

PageItem rect(const QRect& box, bool filled, QRgb fill, bool outlined = true)
{
    PageItem item;
    item.kind = ItemKind::Rect;
    item.rectUm = box;
    item.filled = filled;
    item.fill = fill;
    item.outlined = outlined;
    return item;
}

PageItem line(const QRect& box, int penWidthUm, QRgb color = qRgb(0, 0, 0))
{
    PageItem item;
    item.kind = ItemKind::Line;
    item.rectUm = box;
    item.penWidthUm = penWidthUm;
    item.color = color;
    return item;
}

PageItem picture(int imageIndex, const QRect& box)
{
    PageItem item;
    item.kind = ItemKind::Image;
    item.imageIndex = imageIndex;
    item.rectUm = box;
    return item;
}

using Path = PdfWriter::ContentsPath;

class PdfFromPageModel : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override
    {
        if (GetParam() == Path::Records && !PdfWriter::hasRecordsPath())
            GTEST_SKIP() << "this build writes through libharu's public calls only";
    }
    PdfWriter writerFor(const Document& doc) const
    {
        PdfWriter writer(doc);
        writer.setContentsPath(GetParam());
        return writer;
    }
    QString write(const Document& doc, const QString& name = QStringLiteral("out.pdf"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        PdfWriter writer = writerFor(doc);
        writer.setCreationDate(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 6), QTimeZone(-3 * 3600)));
        EXPECT_TRUE(writer.write(file, 1, doc.pageCount()));
        file.close();
        expectQpdfAccepts(path);
        return path;
    }
    /// The first page as a PDF viewer shows it, at `dpi`.
    QImage viewed(const QString& path, int dpi)
    {
        const QString base = dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-viewed"));
        phmap::test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, base});
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }
    QTemporaryDir dir;
};

constexpr int kDpi = 150;

QPoint pixelAt(double xMm, double yMm)
{
    return QPoint(qRound(xMm / 25.4 * kDpi), qRound(yMm / 25.4 * kDpi));
}

/// Each channel within a step of the expected one: rasterisers round 8-bit levels differently.
::testing::AssertionResult colourNear(const QImage& image, double xMm, double yMm, QRgb expected)
{
    const QRgb seen = image.pixel(pixelAt(xMm, yMm));
    if (std::abs(qRed(seen) - qRed(expected)) <= 2 && std::abs(qGreen(seen) - qGreen(expected)) <= 2
        && std::abs(qBlue(seen) - qBlue(expected)) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << xMm << "," << yMm << " mm: rgb(" << qRed(seen) << "," << qGreen(seen)
                                       << "," << qBlue(seen) << "), expected rgb(" << qRed(expected) << ","
                                       << qGreen(expected) << "," << qBlue(expected) << ")";
}

TEST_P(PdfFromPageModel, shouldCarryTitleAuthorCreatorAndCreationDate)
{
    Document doc(QSize(mm(210), mm(297)));
    doc.setInfo({QStringLiteral("Checagem de pH das Carcaças"), QStringLiteral("ZUNTA")});
    doc.addPage();
    const QString info = phmap::test::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), write(doc)});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Checagem de pH das Carcaças\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author: +ZUNTA\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +phmap\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("CreationDate: +2025-03-03T14:05:06-03")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +595.2\\d* x 841.8\\d* pts \\(A4\\)"))))
        << info.toStdString();
}

// Every style the report uses, with its accents; a character outside the single-byte code page
// goes through the font's Unicode form and comes back as well.
TEST_P(PdfFromPageModel, shouldGiveTextBackWithItsAccentsInEveryStyle)
{
    Document doc(QSize(mm(210), mm(297)));
    const int regular = doc.fontIndex(reportFont(8));
    const int bold = doc.fontIndex(reportFont(9, true));
    const int italic = doc.fontIndex(reportFont(8, false, true));
    const int boldItalic = doc.fontIndex(reportFont(7, true, true));
    Document::Page& page = doc.addPage();
    const QStringList texts{QStringLiteral("Checagem de pH das Carcaças"), QStringLiteral("Número do Brinco"),
                            QStringLiteral("Câmara: 12 - Resfriamento"), QStringLiteral("MATURAÇÃO"),
                            QStringLiteral("Situação: Não Conforme – “OM” € 5,81"), QStringLiteral("Δ pH ≤ 5,8")};
    const int fonts[] = {bold, boldItalic, bold, regular, italic, regular};
    for (int i = 0; i < texts.size(); ++i)
        page.items.push_back(text(texts[i], QRect(mm(10), mm(10 + 8 * i), mm(150), mm(5)), fonts[i]));
    const QString path = write(doc);

    const QString extracted = phmap::test::pdfText(path);
    for (const QString& t : texts)
        EXPECT_TRUE(extracted.contains(t)) << t.toStdString() << " not in\n" << extracted.toStdString();

    const QString fontList = phmap::test::runTool(QStringLiteral("pdffonts"), {path});
    for (const char* face : {"LiberationSans ", "LiberationSans-Bold", "LiberationSans-Italic", "LiberationSans-BoldItalic"})
        EXPECT_TRUE(fontList.contains(QLatin1StringView(face))) << face << " missing in\n" << fontList.toStdString();
    // Every font embedded (emb), as a subset (sub).
    for (const QString& line : fontList.split(u'\n'))
        if (line.contains(QStringLiteral("Liberation")))
            EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral(" yes +yes ")))) << line.toStdString();
}

// Left, centred and right-aligned texts start where the painter starts them, to well within
// 0.05 mm, and the top of each line is where the painter puts it; one face at two sizes keeps both.
TEST_P(PdfFromPageModel, shouldPlaceEveryTextWhereThePainterDoes)
{
    Document doc(QSize(mm(210), mm(297)));
    const int f7 = doc.fontIndex(reportFont(7));
    const int f14 = doc.fontIndex(reportFont(14, true));
    const int f9 = doc.fontIndex(reportFont(9, true)); // the same face as f14 at another size
    Document::Page& page = doc.addPage();
    struct Case {
        const char* text;
        QRect box;
        int font;
        int alignment;
    };
    const Case cases[] = {
        {"Esquerda", QRect(mm(12.7), mm(20.3), mm(40), mm(5)), f7, Qt::AlignLeft | Qt::AlignTop},
        {"Centro", QRect(mm(60.1), mm(40.7), mm(24.08), mm(3.18)), f7, Qt::AlignHCenter | Qt::AlignTop},
        {"Direita", QRect(mm(100.33), mm(60.9), mm(9), mm(3.18)), f7, Qt::AlignRight | Qt::AlignTop},
        {"Carcaças", QRect(mm(6.35), mm(250.2), mm(197.3), mm(8)), f14, Qt::AlignHCenter | Qt::AlignTop},
        {"Câmara:", QRect(mm(7.35), mm(265), mm(15), mm(5.03)), f9, Qt::AlignLeft | Qt::AlignVCenter},
        {"Rodapé", QRect(mm(150), mm(280), mm(47.3), mm(5)), f7, Qt::AlignRight | Qt::AlignBottom},
    };
    for (const Case& c : cases)
        page.items.push_back(text(QString::fromUtf8(c.text), c.box, c.font, c.alignment));
    const QString path = write(doc);

    const QString bbox = phmap::test::pdfText(path, {QStringLiteral("-bbox")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    constexpr double umPerPoint = 25400.0 / 72.0;
    constexpr double toleranceUm = 50;
    int found = 0;
    for (auto it = word.globalMatch(bbox); it.hasNext();) {
        const auto m = it.next();
        for (const Case& c : cases) {
            if (m.captured(5) != QString::fromUtf8(c.text))
                continue;
            ++found;
            const PageItem item = text(QString::fromUtf8(c.text), c.box, c.font, c.alignment);
            const QFontMetricsF fm(micrometreFont(doc.font(c.font)));
            const qreal width = fm.horizontalAdvance(item.text);
            const QPointF origin = textOrigin(item, fm, width);
            EXPECT_NEAR(m.captured(1).toDouble() * umPerPoint, origin.x(), toleranceUm) << c.text;
            EXPECT_NEAR(m.captured(3).toDouble() * umPerPoint, origin.x() + width, toleranceUm) << c.text;
            EXPECT_NEAR(m.captured(2).toDouble() * umPerPoint, origin.y() - fm.ascent(), toleranceUm) << c.text;
        }
    }
    EXPECT_EQ(found, int(std::size(cases))) << bbox.toStdString();
}

// The page as a PDF viewer draws it and as the painter draws it: fills, outlines, rules, text
// colours and clips in the same places. A cell filled red with white text, framed cells, a thick
// rule, a text cut at its box followed by one that is not.
TEST_P(PdfFromPageModel, shouldLookLikeThePaintedPage)
{
    Document doc(QSize(mm(100), mm(60)));
    const int f = doc.fontIndex(reportFont(9, true));
    Document::Page& page = doc.addPage();
    page.items.push_back(rect(QRect(mm(5), mm(5), mm(40), mm(10)), true, qRgb(192, 192, 192), false));
    page.items.push_back(text(QStringLiteral("Câmara"), QRect(mm(6), mm(6), mm(30), mm(6)), f));
    page.items.push_back(rect(QRect(mm(50), mm(5), mm(30), mm(10)), true, qRgb(255, 0, 0)));
    page.items.push_back(text(QStringLiteral("OM"), QRect(mm(50), mm(5), mm(30), mm(10)), f,
                              Qt::AlignHCenter | Qt::AlignVCenter, qRgb(255, 255, 255)));
    for (int i = 0; i < 4; ++i)
        page.items.push_back(rect(QRect(mm(5 + 15.74 * i), mm(25), mm(16), mm(8)), true, qRgb(255, 255, 255)));
    PageItem rule;
    rule.kind = ItemKind::Line;
    rule.rectUm = QRect(mm(5), mm(45), mm(90), 0);
    rule.rectUm.setHeight(0);
    rule.penWidthUm = 265; // 0.75 pt
    page.items.push_back(rule);
    PageItem cut = text(QStringLiteral("MMMMMMMMMMMMMMMMMMMM"), QRect(mm(5), mm(50), mm(20), mm(5)), f);
    cut.clipUm = cut.rectUm;
    page.items.push_back(cut);
    page.items.push_back(text(QStringLiteral("OM"), QRect(mm(60), mm(50), mm(20), mm(5)), f));
    const QImage viewed = this->viewed(write(doc), kDpi);
    const QImage painted = ReportOutput::renderPage(doc, 0, kDpi);
    ASSERT_EQ(viewed.size(), painted.size());
    const auto at = pixelAt;
    EXPECT_EQ(viewed.pixel(at(52, 7)), qRgb(255, 0, 0));
    EXPECT_EQ(viewed.pixel(at(30, 13)), qRgb(192, 192, 192));
    EXPECT_LT(qGray(viewed.pixel(at(50, 45))), 100); // on the rule
    int inkPastClip = 0, inkAfter = 0;
    for (double x = 26; x < 55; x += 0.2)
        for (double y = 50; y < 55; y += 0.2)
            inkPastClip += qGray(viewed.pixel(at(x, y))) < 128;
    for (double x = 60; x < 80; x += 0.2)
        for (double y = 50; y < 55; y += 0.2)
            inkAfter += qGray(viewed.pixel(at(x, y))) < 128;
    EXPECT_EQ(inkPastClip, 0) << "the text is cut at its box";
    EXPECT_GT(inkAfter, 0) << "the next text is not cut";
    int differing = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb a = viewed.pixel(x, y), b = painted.pixel(x, y);
            if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 128)
                ++differing;
        }
    // Edges are smoothed a little differently by the two rasterisers; a shifted or missing item
    // makes whole strokes differ.
    EXPECT_LT(differing, painted.width() * painted.height() / 500) << differing << " pixels differ";
}

/// Pixels in the rectangle (millimetres) within a step of `colour`.
int pixelsOfColour(const QImage& image, const QRectF& boxMm, QRgb colour)
{
    const QRect box(pixelAt(boxMm.left(), boxMm.top()), pixelAt(boxMm.right(), boxMm.bottom()));
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb seen = image.pixel(x, y);
            count += std::abs(qRed(seen) - qRed(colour)) <= 2 && std::abs(qGreen(seen) - qGreen(colour)) <= 2
                     && std::abs(qBlue(seen) - qBlue(colour)) <= 2;
        }
    return count;
}

// Every colour reaches the page with its own three channels, whichever operator carries it: a
// fill, an outline, a rule and a text, each in a colour whose red, green and blue all differ (a
// grey, or pure red, would hide channels written in the wrong order). The painter is held to the
// same, so the two outputs agree.
TEST_P(PdfFromPageModel, shouldPaintEachColourWithItsOwnRedGreenAndBlue)
{
    const QRgb fill = qRgb(30, 160, 90), outline = qRgb(200, 40, 120), ruleColour = qRgb(20, 90, 200),
               ink = qRgb(150, 60, 10);
    Document doc(QSize(mm(100), mm(60)));
    const int font = doc.fontIndex(reportFont(36, true));
    Document::Page& page = doc.addPage();
    PageItem framed = rect(QRect(mm(5), mm(5), mm(30), mm(20)), true, fill);
    framed.color = outline;
    framed.penWidthUm = mm(2);
    page.items.push_back(framed);
    page.items.push_back(line(QRect(mm(45), mm(10), mm(40), 0), mm(2), ruleColour));
    page.items.push_back(text(QStringLiteral("IIII"), QRect(mm(45), mm(25), mm(50), mm(25)), font,
                              Qt::AlignLeft | Qt::AlignTop, ink));
    const QImage pdf = viewed(write(doc), kDpi);
    const QImage painted = ReportOutput::renderPage(doc, 0, kDpi);
    for (const auto& [output, image] : {std::pair{"pdf", &pdf}, std::pair{"painter", &painted}}) {
        SCOPED_TRACE(output);
        EXPECT_TRUE(colourNear(*image, 20, 15, fill));
        EXPECT_TRUE(colourNear(*image, 5, 15, outline)) << "on the outline, which is centred on the box's edge";
        EXPECT_TRUE(colourNear(*image, 65, 10, ruleColour));
        EXPECT_GT(pixelsOfColour(*image, QRectF(45, 25, 50, 25), ink), 200) << "the text's ink";
    }
}

// A rule runs from its box's left to left + width and from its top to top + height, wherever it
// starts: rules that start at the page's edge would hide an end written as the width alone.
TEST_P(PdfFromPageModel, shouldDrawEveryRuleFromItsStartToItsEnd)
{
    struct RuleCase {
        const char* name;
        QRectF boxMm;        ///< a rule from the top left to (left + width, top + height)
        QPointF insideMm[2]; ///< just inside either end
        QPointF outsideMm[2]; ///< just past either end
    };
    const RuleCase cases[] = {
        {"horizontal", QRectF(30, 10, 40, 0), {{30.5, 10}, {69.5, 10}}, {{29.3, 10}, {70.7, 10}}},
        {"vertical", QRectF(80, 15, 0, 30), {{80, 15.5}, {80, 44.5}}, {{80, 14.3}, {80, 45.7}}},
    };
    Document doc(QSize(mm(100), mm(60)));
    Document::Page& page = doc.addPage();
    for (const RuleCase& c : cases) {
        QRect box(mm(c.boxMm.left()), mm(c.boxMm.top()), mm(c.boxMm.width()), mm(c.boxMm.height()));
        page.items.push_back(line(box, mm(1)));
    }
    const QImage pdf = viewed(write(doc), kDpi);
    const QImage painted = ReportOutput::renderPage(doc, 0, kDpi);
    for (const auto& [output, image] : {std::pair{"pdf", &pdf}, std::pair{"painter", &painted}})
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(std::string(output) + " " + c.name);
            for (const QPointF& p : c.insideMm)
                EXPECT_TRUE(colourNear(*image, p.x(), p.y(), qRgb(0, 0, 0))) << "inside an end";
            for (const QPointF& p : c.outsideMm)
                EXPECT_TRUE(colourNear(*image, p.x(), p.y(), qRgb(255, 255, 255))) << "past an end";
        }
}

// A picture fills its box, whatever its own proportions, the right way up and round: one whose
// quarters are four colours, 60 by 20 pixels, in a box of 30 by 24 mm.
TEST_P(PdfFromPageModel, shouldFillThePicturesBoxTheRightWayUp)
{
    const QRgb topLeft = qRgb(220, 30, 30), topRight = qRgb(30, 160, 90), bottomLeft = qRgb(30, 60, 200),
               bottomRight = qRgb(230, 200, 40);
    QImage quarters(60, 20, QImage::Format_RGB32);
    for (int y = 0; y < quarters.height(); ++y)
        for (int x = 0; x < quarters.width(); ++x)
            quarters.setPixel(x, y, y < 10 ? (x < 30 ? topLeft : topRight) : (x < 30 ? bottomLeft : bottomRight));
    Document doc(QSize(mm(100), mm(60)));
    const int index = doc.imageIndex(quarters);
    doc.addPage().items.push_back(picture(index, QRect(mm(20), mm(10), mm(30), mm(24))));
    const QImage pdf = viewed(write(doc), kDpi);
    const QImage painted = ReportOutput::renderPage(doc, 0, kDpi);
    const QRgb white = qRgb(255, 255, 255);
    for (const auto& [output, image] : {std::pair{"pdf", &pdf}, std::pair{"painter", &painted}}) {
        SCOPED_TRACE(output);
        // Each quarter near its corners, then the page just outside every side of the box.
        EXPECT_TRUE(colourNear(*image, 21, 11, topLeft));
        EXPECT_TRUE(colourNear(*image, 49, 11, topRight));
        EXPECT_TRUE(colourNear(*image, 21, 33, bottomLeft));
        EXPECT_TRUE(colourNear(*image, 49, 33, bottomRight));
        EXPECT_TRUE(colourNear(*image, 34, 20.5, topLeft));
        EXPECT_TRUE(colourNear(*image, 34, 23.5, bottomLeft));
        EXPECT_TRUE(colourNear(*image, 35, 9, white));
        EXPECT_TRUE(colourNear(*image, 35, 35, white));
        EXPECT_TRUE(colourNear(*image, 19, 22, white));
        EXPECT_TRUE(colourNear(*image, 51, 22, white));
    }
}

// Page contents leave the writer deflated (a day of hundreds of pages would be several times
// larger otherwise), every page of them readable again, an empty page included.
TEST_P(PdfFromPageModel, shouldDeflateEveryPagesContents)
{
    Document doc(QSize(mm(210), mm(297)));
    const int f = doc.fontIndex(reportFont(8));
    for (int p = 1; p <= 3; ++p) {
        Document::Page& page = doc.addPage();
        for (int row = 0; row < 50; ++row) {
            const QRect box(mm(10), mm(10) + row * mm(5), mm(40), mm(5));
            page.items.push_back(rect(box, true, qRgb(255, 255, 255)));
            page.items.push_back(text(QStringLiteral("Página %1 linha %2").arg(p).arg(row), box, f));
        }
    }
    doc.addPage();
    QFile file(write(doc));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(" Tj")) << "text operators in the clear";
    EXPECT_FALSE(bytes.contains(" re\n")) << "path operators in the clear";
    const QString extracted = phmap::test::pdfText(file.fileName());
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(extracted.contains(QStringLiteral("Página %1 linha 49").arg(p))) << extracted.toStdString();
    const QString info = phmap::test::runTool(QStringLiteral("pdfinfo"), {file.fileName()});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +4\n")))) << info.toStdString();
}

TEST_P(PdfFromPageModel, shouldStoreAPictureOnceForEveryPageShowingIt)
{
    Document doc(QSize(mm(100), mm(60)));
    QImage logo(60, 20, QImage::Format_ARGB32);
    logo.fill(qRgb(0, 90, 160));
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            logo.setPixel(x, y, qRgba(0, 0, 0, 0));
    const int picture = doc.imageIndex(logo);
    for (int p = 0; p < 3; ++p) {
        PageItem image;
        image.kind = ItemKind::Image;
        image.imageIndex = picture;
        image.rectUm = QRect(mm(5), mm(5), mm(30), mm(10));
        doc.addPage().items.push_back(image);
    }
    const QString list = phmap::test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), write(doc)});
    // page num type width height color comp bpc enc interp object ID ...
    QSet<QString> objects;
    int shown = 0;
    for (const QString& line : list.split(u'\n')) {
        const QStringList f = line.simplified().split(u' ');
        if (f.size() > 11 && f[2] == QStringLiteral("image")) {
            ++shown;
            objects << f[10];
            EXPECT_EQ(f[3], QStringLiteral("60"));
        }
    }
    EXPECT_EQ(shown, 3) << list.toStdString();
    EXPECT_EQ(objects.size(), 1) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("smask"))) << "the transparent part is kept as a mask";
}

TEST_P(PdfFromPageModel, shouldWriteOnlyTheAskedPagesAndStopWhenTold)
{
    Document doc(QSize(mm(100), mm(60)));
    const int f = doc.fontIndex(reportFont(8));
    for (int p = 1; p <= 4; ++p)
        doc.addPage().items.push_back(text(QStringLiteral("Página %1").arg(p), QRect(mm(5), mm(5), mm(50), mm(5)), f));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QList<int> steps;
    EXPECT_TRUE(writerFor(doc).write(buffer, 2, 3, [&](int done, int total) {
        steps << done << total;
        return true;
    }));
    EXPECT_EQ(steps, (QList<int>{1, 2, 2, 2}));
    QFile file(dir.filePath(QStringLiteral("range.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buffer.data());
    file.close();
    expectQpdfAccepts(file.fileName());
    const QString extracted = phmap::test::pdfText(file.fileName());
    EXPECT_FALSE(extracted.contains(QStringLiteral("Página 1")));
    EXPECT_TRUE(extracted.contains(QStringLiteral("Página 2")) && extracted.contains(QStringLiteral("Página 3")));
    EXPECT_FALSE(extracted.contains(QStringLiteral("Página 4")));

    QBuffer stopped;
    stopped.open(QIODevice::WriteOnly);
    EXPECT_FALSE(writerFor(doc).write(stopped, 1, 4, [](int, int) { return false; }));
    EXPECT_TRUE(stopped.data().isEmpty()) << "nothing is written when the job is stopped";
}

INSTANTIATE_TEST_SUITE_P(ContentsPaths, PdfFromPageModel, ::testing::Values(Path::Records, Path::PublicApi),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             return std::string(info.param == Path::Records ? "records" : "publicApi");
                         });

} // namespace
