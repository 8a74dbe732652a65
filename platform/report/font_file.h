#pragma once
// Where the file of a report font lies, for writers that embed the font themselves (the PDF
// writer hands the file to libharu). It must be the file Qt measures and paints with, or texts
// in a PDF would not sit where the screen shows them.
//
// On Linux fontconfig answers, as it does for Qt (Arial is Liberation Sans there). On Windows
// the fonts folder answers through the registry's list of installed fonts; a face it lacks
// comes from the fonts shipped in the module's `fonts` folder, which installReportFonts() has
// given to Qt too.
#include <QByteArray>

class QFont;

namespace phmap::report {

struct FontFile {
    /// The path in the 8-bit form the C library's fopen takes; empty when nothing was found.
    QByteArray path;
    /// The face's index inside a collection (.ttc), 0 otherwise.
    int index = 0;
};

/// The file of the face and style a report font asks for, or of its stand-in.
FontFile fontFileFor(const QFont& font);

/// Makes the report's faces known to Qt where the system may lack them (Windows without Arial:
/// the shipped Liberation fonts stand in for it). Call once a QGuiApplication exists; cheap
/// after the first call. Does nothing on Linux, where fontconfig maps the faces.
void installReportFonts();

} // namespace phmap::report
