#pragma once
// Fonts of report elements. Reports name fonts by face, point size and style; layout and
// painting work in micrometres, so both turn the font into one whose pixel is a micrometre. Text
// measured at that size and painted through a micrometre-to-device scale gives the same lines on
// the screen, the printer and in a PDF.
#include "platform/report/font_file.h"

#include <QFont>

namespace phmap::report {

/// The report face ("Arial"; where it is missing a metric-compatible face stands in: fontconfig's
/// on Linux, the shipped Liberation Sans on Windows) at a point size.
inline QFont reportFont(qreal points, bool bold = false, bool italic = false)
{
    installReportFonts();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

/// The same font with one pixel standing for one micrometre (1 pt = 25400/72 um).
inline QFont micrometreFont(const QFont& font)
{
    QFont f(font);
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    f.setPixelSize(qMax(1, qRound(points * 25400.0 / 72.0)));
    // Hinting snaps glyphs to a device's pixel grid; at a micrometre grid it only costs time and
    // would make widths differ from the unhinted outlines that scaled painting uses.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

} // namespace phmap::report
