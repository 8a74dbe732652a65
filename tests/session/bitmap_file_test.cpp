/*
 * Checks that readBitmapFile turns well-formed bitmap bytes into the right picture and gives no
 * picture for anything else. A small drawn logo is encoded in memory by Qt, and the tests either
 * read it back directly or first overwrite single header fields, so each damaged input differs
 * from a good one in a known way. Pictures stored on disk cover further layouts; their folder is
 * found through the PHMAP_TEST_SOURCE_DIR environment variable, which must be set for that test.
 */
#include "session/bitmap_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <functional>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The red line is at row 10 of 30, away from the middle, so that orientation shows: in a picture
// turned upside down it would be at row 19 and the checks at row 10 would find white.
QImage logo()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 40; ++x)
        image.setPixel(x, 10, qRgb(200, 0, 0));
    return image;
}

QByteArray bitmapFile()
{
    return encoded(logo(), "BMP");
}

// Overwrites four bytes in place, low byte first as bitmap headers store them. The array must
// already reach at least four bytes past the given offset.
void putU32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

TEST(BitmapFileTest, readsABitmapFile)
{
    // Qt's allocation limit is the whole process's: the reader gives it back as it found it.
    QImageReader::setAllocationLimit(17);
    const auto image = readBitmapFile(bitmapFile());
    EXPECT_EQ(QImageReader::allocationLimit(), 17);
    // The limit is set again before the first fatal assertion, so a failed read cannot leave the
    // later tests with only 17 MB.
    QImageReader::setAllocationLimit(256);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(40, 30));
    EXPECT_EQ(image->pixel(5, 10), qRgb(200, 0, 0));
    EXPECT_EQ(image->pixel(5, 11), qRgb(255, 255, 255));
}

TEST(BitmapFileTest, readsAPalettedBitmapFile)
{
    const QImage indexed = logo().convertToFormat(QImage::Format_Indexed8);
    const auto image = readBitmapFile(encoded(indexed, "BMP"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(40, 30));
    EXPECT_EQ(image->pixel(0, 10), qRgb(200, 0, 0));
}

TEST(BitmapFileTest, readsATopDownBitmapFile)
{
    // A negative height stores the rows from the top; the picture must not come out upside down.
    const QByteArray bytes = bitmapFile();
    const int height = 30;
    const int bitCount = qFromLittleEndian<quint16>(bytes.constData() + 28);
    // Bitmap rows are padded to a multiple of four bytes. At 24 bits per pixel, 40 pixels take 960
    // bits, and (960 + 31) / 32 * 4 gives 120 bytes.
    const int stride = (40 * bitCount + 31) / 32 * 4;
    const int offset = qFromLittleEndian<quint32>(bytes.constData() + 10);
    QByteArray flipped = bytes.left(offset);
    for (int row = height - 1; row >= 0; --row)
        flipped.append(bytes.mid(offset + row * stride, stride));
    // Both changes belong together: the rows were copied in reverse order, and the height at
    // offset 22 becomes -30 to say so. The picture described is the same, so the red line must
    // still be found at row 10.
    putU32(flipped, 22, quint32(-height));
    const auto image = readBitmapFile(flipped);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixel(5, 10), qRgb(200, 0, 0));
}

// The fuzzer's seeds: 24-bit, 8-bit paletted and 8-bit run-length encoded pictures of 4 by 4.
TEST(BitmapFileTest, readsTheOtherStoredLayouts)
{
    const QDir corpus(qEnvironmentVariable("PHMAP_TEST_SOURCE_DIR") + QStringLiteral("/tests/session/bitmap_corpus"));
    const QStringList files = corpus.entryList({QStringLiteral("*.bmp")}, QDir::Files);
    // The exact count keeps the loop from passing without reading anything when the folder is
    // missing or empty.
    ASSERT_EQ(files.size(), 3) << corpus.path().toStdString();
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto image = readBitmapFile(file.readAll());
        ASSERT_TRUE(image.has_value()) << name.toStdString();
        EXPECT_EQ(image->size(), QSize(4, 4)) << name.toStdString();
    }
}

struct BadCase {
    const char* name;
    // A function rather than finished bytes, so the pictures are encoded when a case runs and not
    // while the tests are being registered.
    std::function<QByteArray()> bytes;
};

class BitmapFileRefusalTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BitmapFileRefusalTest, givesNoPicture)
{
    EXPECT_FALSE(readBitmapFile(GetParam().bytes()).has_value());
}

// Damages one header field of an otherwise good file. The offsets used are 10 for the start of the
// pixels, 14 for the info header's size, 18 for the width, 22 for the height and 30 for the
// compression.
QByteArray patched(int at, quint32 value)
{
    QByteArray bytes = bitmapFile();
    putU32(bytes, at, value);
    return bytes;
}

// Several cases claim more than the bytes hold. With 30000 by 30000 pixels, even one byte per
// pixel would need 900 MB, so the claim must be refused against the actual length. The PNG and
// JPEG cases are valid pictures that Qt could decode, and are refused because they are not
// bitmaps.
INSTANTIATE_TEST_SUITE_P(
    Content, BitmapFileRefusalTest,
    ::testing::Values(
        BadCase{"empty", [] { return QByteArray(); }},
        BadCase{"signatureOnly", [] { return QByteArray("BM"); }},
        BadCase{"fileHeaderOnly", [] { return bitmapFile().left(14); }},
        BadCase{"truncatedInfoHeader", [] { return bitmapFile().left(30); }},
        BadCase{"truncatedPixels", [] { QByteArray b = bitmapFile(); b.chop(100); return b; }},
        BadCase{"pngPicture", [] { return encoded(logo(), "PNG"); }},
        BadCase{"jpegPicture", [] { return encoded(logo(), "JPEG"); }},
        BadCase{"textThatStartsWithBM", [] { return QByteArray(200, 'B').prepend("BM"); }},
        BadCase{"unknownInfoHeaderSize", [] { return patched(14, 41); }},
        BadCase{"hugeDimensionsClaimed", [] { QByteArray b = patched(18, 30000); putU32(b, 22, 30000); return b; }},
        BadCase{"negativeWidth", [] { return patched(18, quint32(-40)); }},
        BadCase{"zeroHeight", [] { return patched(22, 0); }},
        BadCase{"pixelOffsetPastTheEnd", [] { return patched(10, 0x7fffffff); }},
        BadCase{"pixelOffsetInsideTheHeader", [] { return patched(10, 20); }},
        BadCase{"unknownCompression", [] { return patched(30, 9); }}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

} // namespace
