#pragma once
// A printed element of a band: its box in micrometres relative to the band (or to the region that
// holds it), its font and colours, whether it prints, and how it moves when the band grows.
// Elements are created and owned by their band or region (ElementContainer::add); report code
// keeps the returned pointer to change the element from before-print events: the engine reads
// every property at the moment it lays out the band, so a change applies to that band instance
// and to every later one until it is changed again.
//
// Placement rules applied by the layout engine, in this order:
//  - shiftRelativeTo(e): the element keeps its design distance below e, moving down as far as e
//    grew (never up: an element that shrank, or prints nothing, leaves the design position).
//  - anchoredToBottom: the element keeps its design distance to the foot of the band, so it stays
//    at the foot when the band grows.
//  - stretchesWithBand: the element's height grows with the band (frames around a band).
//
// Texts are cut at the element's box, unless the element grows (autoSize): then its one line
// grows out of the box away from its alignment and is cut only where it would meet another text
// of the page.
#include "platform/report/page_item.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

namespace phmap::report {

class Document;
class Pipeline;
class TextMeasure;

class Element {
public:
    /// What an element needs to know while it is laid out.
    struct Context {
        Document* document = nullptr;
        Pipeline* pipeline = nullptr; // the pipeline of the report that owns the band
        QDate printDate;
        quint64 runId = 0; // unique per run, so per-run caches in elements know when to reset
        TextMeasure* measure = nullptr; // widths of texts in the document's fonts
    };

    explicit Element(const QRect& geometryUm = {});
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    /// Left, top, width and height in micrometres, relative to the band or region.
    QRect geometryUm() const { return m_geometry; }
    void setGeometryUm(const QRect& geometryUm) { m_geometry = geometryUm; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    /// Colour of texts and outlines.
    QColor textColor() const { return QColor::fromRgba(m_color); }
    void setTextColor(const QColor& color) { m_color = color.rgba(); }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    /// A caption whose text grows out of its box instead of being cut at it (see above).
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool grows) { m_autoSize = grows; }

    Element* shiftRelativeTo() const { return m_relativeTo; }
    /// Precondition: `other` belongs to the same band and was added before this element.
    void setShiftRelativeTo(Element* other) { m_relativeTo = other; }
    bool isAnchoredToBottom() const { return m_anchorBottom; }
    void setAnchoredToBottom(bool anchored) { m_anchorBottom = anchored; }
    bool stretchesWithBand() const { return m_stretch; }
    void setStretchWithBand(bool stretch) { m_stretch = stretch; }

    /// Free for report code (e.g. "loaded once" flags); the engine never reads it.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    /// Appends this element's items for a box at `boxUm` (already placed) and returns the height
    /// it took, which is more than the box's for an element that stretches.
    virtual int render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const = 0;

protected:
    /// A single-line text item in the element's font, colour and alignment, cut at the box when
    /// it does not fit there (or marked to grow, for an autoSize element).
    PageItem textItem(Context& context, const QRect& boxUm, const QString& text) const;

private:
    QString m_name;
    QRect m_geometry;
    bool m_visible = true;
    bool m_anchorBottom = false;
    bool m_stretch = false;
    bool m_autoSize = false;
    QFont m_font;
    QRgb m_color = 0xff000000u;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    Element* m_relativeTo = nullptr;
    int m_tag = 0;
    // Index of m_font in the document of the last run, so items do not search the font table.
    mutable quint64 m_fontRun = 0;
    mutable QFont m_cachedFont;
    mutable int m_cachedFontIndex = -1;
};

} // namespace phmap::report
