#pragma once
// Finding a text in the produced pages: every place where it occurs in a text item, in page
// order and, on a page, in painting order, with the box its characters take on the page. The
// search reads the page model (no PDF, no recognition of the picture), ignores letter case, and
// finds only what is shown: text cut off at a box is not found there.
#include <QList>
#include <QRect>
#include <QString>

namespace phmap::report {

class Document;

struct TextMatch {
    int pageIndex = 0; // 0-based
    QRect rectUm;      // the matched characters on the page
    bool operator==(const TextMatch&) const = default;
};

/// Every occurrence of `needle` (blank-trimmed; an empty needle finds nothing).
QList<TextMatch> findText(const Document& document, const QString& needle);

} // namespace phmap::report
