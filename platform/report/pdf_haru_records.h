#pragma once
// The PDF writer's only door into libharu's private records: appending operators to a page's
// contents stream, keeping libharu's note of the page's graphics mode in step with a text object
// opened there, and deflating a finished page's contents at a level of our choosing. Everything
// else goes through libharu's public calls (hpdf.h).
//
// Built only for the libharu version it was written for (see pdf_haru_records.cpp); without it
// the writer uses the public calls alone. PHMAP_PDF_HARU_RECORDS says it is built.
#include <hpdf.h>

#include <cstddef>
#include <vector>

namespace phmap::report::haru_records {

/// Appends `size` bytes of content operators to the page's contents stream.
void append(HPDF_Page page, const char* bytes, std::size_t size);

/// Tells libharu that a text object was opened (true) or closed (false) in the page's contents,
/// so that its own text calls (HPDF_Page_ShowText, HPDF_Page_SetFontAndSize) accept the page.
void setInTextObject(HPDF_Page page, bool inText);

/// Deflates the page's contents at zlib `level` in place and names the filter in the stream's
/// dictionary; a stream libharu already filters, or whose dictionary it writes itself, is left
/// to libharu. `plain` and `deflated` are scratch, reused from page to page. Nothing may be
/// written to the page after this. False when zlib had no memory (the page is left as it was).
bool deflateContents(HPDF_Page page, int level, std::vector<unsigned char>& plain, std::vector<unsigned char>& deflated);

} // namespace phmap::report::haru_records
