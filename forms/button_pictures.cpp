/*
 * Paints one picture onto a transparent square pixmap and wraps it in an icon; icon() picks the
 * helper. The helpers place their shapes by fractions of the side s, so the proportions hold at
 * other sizes, while outlines keep a pen width of 1. Later shapes cover earlier ones, so the
 * drawing order matters.
 */
#include "forms/button_pictures.h"

#include "forms/form_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace phmap {
namespace {

// Fills with the pen and brush the caller has already set; the tip lies halfway between top and
// bottom.
void drawTriangle(QPainter& p, qreal left, qreal right, qreal top, qreal bottom, bool pointsLeft)
{
    QPainterPath path;
    const qreal middle = (top + bottom) / 2;
    if (pointsLeft) {
        path.moveTo(right, top);
        path.lineTo(left, middle);
        path.lineTo(right, bottom);
    } else {
        path.moveTo(left, top);
        path.lineTo(right, middle);
        path.lineTo(left, bottom);
    }
    path.closeSubpath();
    p.drawPath(path);
}

void drawArrow(QPainter& p, int s, bool pointsLeft, bool withBar)
{
    p.setPen(Qt::NoPen);
    p.setBrush(FormStyle::navy());
    const qreal top = s * 0.22, bottom = s * 0.78;
    if (withBar) {
        // The two barred arrows mirror each other within 0.22 to 0.78 of the side, with a gap of
        // 0.02 between bar and triangle. Pointing left at s = 24, the bar spans 5.28 to 7.68 and
        // the triangle 8.16 to 18.72.
        const qreal barX = pointsLeft ? s * 0.22 : s * 0.68;
        p.drawRect(QRectF(barX, top, s * 0.1, bottom - top));
        if (pointsLeft)
            drawTriangle(p, s * 0.34, s * 0.78, top, bottom, true);
        else
            drawTriangle(p, s * 0.22, s * 0.66, top, bottom, false);
    } else {
        drawTriangle(p, s * 0.3, s * 0.7, top, bottom, pointsLeft);
    }
}

void drawPrinter(QPainter& p, int s)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.28, s * 0.12, s * 0.44, s * 0.3));            // paper in
    p.setBrush(QColor(160, 160, 160));
    // Drawn over the lower edge of the first sheet, so that paper seems to enter the body; the
    // second sheet is drawn later and lies in front.
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.38, s * 0.8, s * 0.34), 2, 2); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.28, s * 0.6, s * 0.44, s * 0.28));            // paper out
    p.setPen(QPen(FormStyle::navy(), 1));
    p.drawLine(QPointF(s * 0.34, s * 0.7), QPointF(s * 0.66, s * 0.7));
    p.drawLine(QPointF(s * 0.34, s * 0.78), QPointF(s * 0.6, s * 0.78));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 160, 0));
    p.drawEllipse(QRectF(s * 0.76, s * 0.44, s * 0.07, s * 0.07));       // lamp
}

void drawPdfSheet(QPainter& p, int s)
{
    // A sheet with a folded corner and a red band: the usual sign of a PDF file.
    QPainterPath sheet;
    sheet.moveTo(s * 0.2, s * 0.08);
    sheet.lineTo(s * 0.62, s * 0.08);
    sheet.lineTo(s * 0.8, s * 0.26);
    sheet.lineTo(s * 0.8, s * 0.92);
    sheet.lineTo(s * 0.2, s * 0.92);
    sheet.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // These two lines meet inside the sheet and, with its slanted edge, form the folded corner.
    p.drawLine(QPointF(s * 0.62, s * 0.08), QPointF(s * 0.62, s * 0.26));
    p.drawLine(QPointF(s * 0.62, s * 0.26), QPointF(s * 0.8, s * 0.26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(QRectF(s * 0.12, s * 0.5, s * 0.62, s * 0.26));
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i) // three white marks stand for the letters
        p.drawRect(QRectF(s * (0.18 + i * 0.19), s * 0.56, s * 0.13, s * 0.14));
}

void drawExit(QPainter& p, int s)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(150, 90, 40));
    p.drawRect(QRectF(s * 0.18, s * 0.1, s * 0.42, s * 0.8));             // door
    p.setBrush(QColor(230, 190, 60));
    p.drawEllipse(QRectF(s * 0.48, s * 0.5, s * 0.06, s * 0.06));         // knob
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 0));
    // The head starts at 0.62 and the shaft below ends at 0.64, an overlap that leaves no gap
    // between them.
    drawTriangle(p, s * 0.62, s * 0.92, s * 0.36, s * 0.64, false);        // way out
    p.drawRect(QRectF(s * 0.5, s * 0.45, s * 0.14, s * 0.1));
}

} // namespace

QIcon ButtonPictures::icon(Picture picture, int sizePx)
{
    QPixmap pixmap(sizePx, sizePx);
    // A new pixmap holds undefined pixels, so it is cleared before painting; what stays unpainted
    // lets the button show through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case Picture::Exit: drawExit(p, sizePx); break;
    case Picture::Print: drawPrinter(p, sizePx); break;
    case Picture::SavePdf: drawPdfSheet(p, sizePx); break;
    case Picture::FirstPage: drawArrow(p, sizePx, true, true); break;
    case Picture::PriorPage: drawArrow(p, sizePx, true, false); break;
    case Picture::NextPage: drawArrow(p, sizePx, false, false); break;
    case Picture::LastPage: drawArrow(p, sizePx, false, true); break;
    }
    // Painting ends before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace phmap
