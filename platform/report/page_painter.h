#pragma once
// Paints a page of a Document on any paint device: the viewer's widget, a printer, a PDF writer,
// an image. The same items and the same micrometre fonts go to every device, only the scale
// differs, so the screen shows what the printer prints. Lives as long as a paint job; holds a
// reference to the document, which must outlive it.
#include <QFont>
#include <QFontMetricsF>
#include <vector>

class QPainter;
class QPaintDevice;

namespace phmap::report {

class Document;

class PagePainter {
public:
    explicit PagePainter(const Document& document);

    /// Paints page `pageIndex` (0-based) with its top-left corner at the painter's origin;
    /// `scale` is device pixels per micrometre. The painter's state is restored afterwards.
    void paint(QPainter& painter, int pageIndex, qreal scale) const;

    /// Device pixels per micrometre on `device` at a zoom factor (1.0 is actual size).
    static qreal scaleFor(const QPaintDevice& device, qreal zoom = 1.0);

private:
    const Document& m_document;
    std::vector<QFont> m_fonts; // the document's fonts at one pixel per micrometre
    std::vector<QFontMetricsF> m_metrics;
};

} // namespace phmap::report
