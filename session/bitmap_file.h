#pragma once
// Reads a picture stored as the bytes of a bitmap file (BMP), as the company table keeps its logo.
// The bytes come from the database, so they are treated as untrusted. Qt's BMP reader
// (QImageReader) decodes them: the picture's size is read from the header first and a forged size
// is refused before anything is decoded, and the decoder runs under an allocation limit. The
// headers are also checked against the bytes given (pixel offset and pixel data inside the file),
// which Qt's reader does not do. Anything else (another picture format, a truncated or
// inconsistent file) reads as no picture. The fuzzer in tests/session runs this over broken files.
#include <QImage>
#include <optional>

class QByteArray;

namespace phmap {

/// The picture in `bytes`, or std::nullopt when they are not a sound bitmap file. Never throws
/// for bad content.
std::optional<QImage> readBitmapFile(const QByteArray& bytes);

} // namespace phmap
