#pragma once
// One positioned thing on a produced page: a line of text, a rectangle, a straight line or an
// image. All lengths are micrometres from the page's top-left corner. A text item is always a
// single line: memos are broken into lines during layout, so painting never wraps and every
// device shows the same lines.
//
// A text is cut where its clipUm says, on every device alike: the layout sets it when the text
// would run out of its box (a fixed-size element) or into a neighbour's text (a caption that
// grows). Most texts fit, and leave clipUm empty so writers draw them without a clip.
#include <QRect>
#include <QRgb>
#include <QString>
#include <Qt>

namespace phmap::report {

enum class ItemKind : quint8 { Text, Rect, Line, Image };

/// Texts that only the finished document can tell (page numbers); the engine fills them in once
/// the page count is known.
enum class PageVariable : quint8 { None, PageNumber, PageCount, PageDescription };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    PageVariable variable = PageVariable::None;
    bool filled = false;   // Rect: paint the fill colour
    bool outlined = false; // Rect: paint the outline in `color`
    /// Text: a caption that may grow out of its box away from its alignment (a right-aligned one
    /// leftwards, a centred one both ways, a left-aligned one rightwards) until it meets another
    /// text of the page; the layout turns that into clipUm when the page is finished. Kept with
    /// the other flags: a large day holds more than a million items, and padding adds up.
    bool grows = false;
    /// Text and Rect: the box. Line: from rect.topLeft() to the point (right+1, bottom+1), so a
    /// horizontal line has height 0 written as rect.setHeight(0).
    QRect rectUm;
    QString text;
    int fontIndex = -1;   // Text: index into Document::fonts()
    int imageIndex = -1;  // Image: index into Document::images()
    QRgb color = 0xff000000u; // Text: font colour; Rect and Line: pen colour
    QRgb fill = 0xffffffffu;  // Rect: fill colour
    int penWidthUm = 0;       // 0 draws the thinnest line the device can show
    int alignment = Qt::AlignLeft | Qt::AlignTop; // Text: Qt::Alignment within rectUm
    /// Text: nothing of the text is drawn outside this rectangle; empty when nothing is cut.
    QRect clipUm;

    bool operator==(const PageItem&) const = default;
};

} // namespace phmap::report
