#pragma once
// Paper and margins of a report, in micrometres. The default is A4 portrait with margins of
// 6.35 mm, the document named "Report".
#include <QRect>
#include <QSize>
#include <QString>

namespace phmap::report {

struct PageSetup {
    int widthUm = 210000;
    int heightUm = 297000;
    int leftMarginUm = 6350;
    int topMarginUm = 6350;
    int rightMarginUm = 6350;
    int bottomMarginUm = 6350;
    QString documentName = QStringLiteral("Report");

    QSize sizeUm() const { return {widthUm, heightUm}; }
    int printableWidthUm() const { return widthUm - leftMarginUm - rightMarginUm; }
};

} // namespace phmap::report
