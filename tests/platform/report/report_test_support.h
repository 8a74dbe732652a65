#pragma once
// Small helpers for the engine's tests: millimetres, a compact small page, and queries on the
// produced page model.
#include "platform/report/document.h"
#include "platform/report/report.h"

#include <cmath>
#include <optional>

namespace phmap::report::testing {

constexpr int mm(double millimetres) { return int(millimetres * 1000 + (millimetres < 0 ? -0.5 : 0.5)); }

/// A 100 mm square page with 5 mm margins, 10 mm page header and footer: the body runs from
/// 15 mm to 85 mm.
inline void useSmallPage(Report& report)
{
    PageSetup& p = report.pageSetup();
    p.widthUm = p.heightUm = mm(100);
    p.leftMarginUm = p.topMarginUm = p.rightMarginUm = p.bottomMarginUm = mm(5);
    report.pageHeader().setHeightUm(mm(10));
    report.pageFooter().setHeightUm(mm(10));
}

/// The first text item with exactly this text on a page.
inline std::optional<PageItem> findText(const Document& doc, int page, const QString& text)
{
    for (const PageItem& item : doc.page(page).items)
        if (item.kind == ItemKind::Text && item.text == text)
            return item;
    return std::nullopt;
}

/// 0-based pages holding this text.
inline QList<int> pagesWith(const Document& doc, const QString& text)
{
    QList<int> pages;
    for (int p = 0; p < doc.pageCount(); ++p)
        if (findText(doc, p, text))
            pages << p;
    return pages;
}

} // namespace phmap::report::testing
