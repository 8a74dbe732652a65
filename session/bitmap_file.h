#pragma once
// Reads a picture stored as the bytes of a bitmap file (BMP), as the company table keeps its logo.
// The bytes come from the database, so they are treated as untrusted: the file and info headers
// are checked (signature "BM", a known info-header size, one plane, a known bit depth and
// compression, sizes that fit inside the bytes given) before the image decoder sees them, and
// anything else (another picture format, a truncated or inconsistent file) reads as no picture.
#include <QImage>
#include <optional>

class QByteArray;

namespace phmap {

/// The picture in `bytes`, or std::nullopt when they are not a sound bitmap file. Never throws
/// for bad content.
std::optional<QImage> readBitmapFile(const QByteArray& bytes);

} // namespace phmap
