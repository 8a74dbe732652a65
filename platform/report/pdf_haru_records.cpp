// The fence around libharu's private records. Through its public calls libharu clears a 512-byte
// buffer and formats every number as a float with five decimals for each path, colour and text
// position operator, and deflates every page at zlib's default level with no setting; on a full
// day that was half the writer's time (110 against 57 ms at 10,000 half carcasses). The writer
// therefore formats those operators itself and appends them to the page's contents stream, and
// deflates each page at a level of its own. Both need the page's attribute record and the contents
// stream's dictionary record, which libharu declares in its installed headers but does not
// promise to keep: a libharu that changes when it writes to that stream, or how it checks the
// graphics mode, would break our PDFs quietly. So:
//
//   - this is the only file that touches a record; the rest of the writer uses hpdf.h;
//   - it is compiled only against the libharu version it was read against, checked here and by
//     CMake, which builds the writer on the public calls alone for any other version (or with
//     PHMAP_PDF_PUBLIC_API_ONLY);
//   - a libharu built as a shared library for Windows (HPDF_DLL) or told to hide its records
//     (HPDF_SHARED) has opaque handles, and this file refuses to compile there;
//   - the PDF tests run both paths and check every file with qpdf, which repairs nothing (poppler
//     silently repairs a wrong /Length or cross-reference table).
#if defined(HPDF_SHARED) || defined(HPDF_DLL)
#error "libharu's records are opaque with HPDF_SHARED or HPDF_DLL: configure with PHMAP_PDF_PUBLIC_API_ONLY=ON"
#endif

#include "platform/report/pdf_haru_records.h"

#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <hpdf_version.h>
#include <zlib.h>

// The records below were read in libharu 2.3.0 (Debian's libhpdf 2.3.0+dfsg).
#if HPDF_VERSION_ID != 20300
#error "pdf_haru_records.cpp was written for libharu 2.3.0: configure with PHMAP_PDF_PUBLIC_API_ONLY=ON, or read the records of this version again"
#endif

namespace phmap::report::haru_records {
namespace {

HPDF_PageAttr attributes(HPDF_Page page)
{
    return static_cast<HPDF_PageAttr>(page->attr);
}

// libharu writes a stream's dictionary itself and drops any /Filter entry from a stream it does
// not compress; this names the filter of a contents stream deflated by deflateContents.
HPDF_STATUS writeFlateFilter(HPDF_Dict, HPDF_Stream out)
{
    return HPDF_Stream_WriteStr(out, "/Filter /FlateDecode\012");
}

} // namespace

void append(HPDF_Page page, const char* bytes, std::size_t size)
{
    HPDF_Stream_Write(attributes(page)->stream, reinterpret_cast<const HPDF_BYTE*>(bytes), HPDF_UINT(size));
}

void setInTextObject(HPDF_Page page, bool inText)
{
    attributes(page)->gmode = inText ? HPDF_GMODE_TEXT_OBJECT : HPDF_GMODE_PAGE_DESCRIPTION;
}

bool deflateContents(HPDF_Page page, int level, std::vector<unsigned char>& plain, std::vector<unsigned char>& deflated)
{
    HPDF_PageAttr attr = attributes(page);
    HPDF_Dict contents = attr->contents;
    // A stream libharu already filters, or whose dictionary it writes with a hook of its own, is
    // left to libharu.
    if (contents->filter != HPDF_STREAM_FILTER_NONE || contents->write_fn)
        return true;
    HPDF_Stream stream = attr->stream;
    HPDF_UINT32 size = HPDF_Stream_Size(stream);
    plain.resize(size);
    if (size > 0) {
        HPDF_Stream_Seek(stream, 0, HPDF_SEEK_SET);
        HPDF_Stream_Read(stream, plain.data(), &size);
    }
    uLongf deflatedSize = compressBound(uLong(size));
    deflated.resize(deflatedSize);
    if (compress2(deflated.data(), &deflatedSize, plain.data(), uLong(size), level) != Z_OK)
        return false;
    HPDF_MemStream_FreeData(stream);
    HPDF_Stream_Write(stream, deflated.data(), HPDF_UINT(deflatedSize));
    contents->write_fn = writeFlateFilter;
    return true;
}

} // namespace phmap::report::haru_records
