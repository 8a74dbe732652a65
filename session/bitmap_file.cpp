#include "session/bitmap_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QScopeGuard>
#include <cstdint>
#include <cstdlib>

namespace phmap {
namespace {

// Bitmap files are little-endian throughout.
std::uint32_t u32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t u16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return std::uint16_t(p[0] | p[1] << 8);
}

constexpr qsizetype FileHeaderSize = 14;
// A logo is a few hundred pixels wide; this bound only stops a forged header from making the
// decoder allocate gigabytes.
constexpr std::int64_t MaxPixels = std::int64_t(1) << 26;
// The same bound for Qt's own check of every allocation the decoder makes, in MiB (4 bytes a pixel).
constexpr int AllocationLimitMiB = int(MaxPixels * 4 / (1024 * 1024));

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// Qt's reader takes a file whose pixel offset lies outside it, or whose pixels stop short, and
// gives a partial picture (the refusal cases of the tests show it); a logo in that state is a
// damaged record, so these header checks stay in front of the reader.
bool headersAreSound(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    if (size < FileHeaderSize + 12 || bytes.at(0) != 'B' || bytes.at(1) != 'M')
        return false;
    const std::uint32_t pixelOffset = u32(bytes, 10);
    const std::uint32_t infoSize = u32(bytes, 14);

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = Rgb;
    if (infoSize == 12) { // the old OS/2 core header: 16-bit sizes
        width = u16(bytes, 18);
        height = std::int16_t(u16(bytes, 20));
        planes = u16(bytes, 22);
        bitCount = u16(bytes, 24);
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
        if (size < FileHeaderSize + qsizetype(infoSize))
            return false;
        width = std::int32_t(u32(bytes, 18));
        height = std::int32_t(u32(bytes, 22));
        planes = u16(bytes, 26);
        bitCount = u16(bytes, 28);
        compression = u32(bytes, 30);
    } else {
        return false;
    }

    if (planes != 1 || width <= 0 || height == 0)
        return false;
    height = std::llabs(height);
    if (width * height > MaxPixels)
        return false;
    switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    if (pixelOffset < FileHeaderSize + infoSize || pixelOffset >= std::uint32_t(size))
        return false;

    const std::int64_t available = size - std::int64_t(pixelOffset);
    switch (compression) {
    case Rgb:
    case BitFields: {
        if (compression == BitFields && bitCount != 16 && bitCount != 32)
            return false;
        const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
        return stride * height <= available;
    }
    case Rle8:
        return bitCount == 8;
    case Rle4:
        return bitCount == 4;
    default:
        return false;
    }
}

} // namespace

std::optional<QImage> readBitmapFile(const QByteArray& bytes)
{
    if (!headersAreSound(bytes))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only BMP, whatever the bytes look like: the company table keeps bitmap files.
    QImageReader reader(&buffer, "BMP");
    reader.setDecideFormatFromContent(false);

    // The size as the reader sees it, from the header alone, before a pixel is decoded; a
    // top-down file reports a negative height.
    const QSize size = reader.size();
    const qint64 pixels = qint64(std::abs(size.width())) * std::abs(size.height());
    if (pixels == 0 || pixels > MaxPixels)
        return std::nullopt;

    // Qt's allocation limit is process-wide; it is set for this read only and then given back.
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(AllocationLimitMiB);
    const auto restore = qScopeGuard([previousLimit] { QImageReader::setAllocationLimit(previousLimit); });

    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

} // namespace phmap
