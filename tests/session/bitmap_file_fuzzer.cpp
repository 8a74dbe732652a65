// libFuzzer entry for the logo reader: any bytes a company row could hold must give a picture or
// none, never a crash, a hang or an oversized allocation. Built with -DPHMAP_FUZZ=ON (Clang).
#include "session/bitmap_file.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto image = phmap::readBitmapFile(bytes);
    if (image)
        (void)image->pixel(0, 0);
    return 0;
}
