#pragma once
// A group of consecutive master rows with the same value in a break field, with a header band
// before its first row and a footer band after its last. Owned by the Report (Report::addGroup).
//
// The header prints with the group's first row current, the footer with its last row current.
// With startNewPage each group begins on a fresh page; with reprintHeader the header prints again
// at the top of every page on which the group continues (a footer pushed onto a new page thus
// never stands alone).
#include "platform/report/band.h"

#include <QString>

namespace phmap::report {

class Group {
public:
    explicit Group(const QString& breakField) : m_breakField(breakField) {}

    QString breakField() const { return m_breakField; }
    Band& header() { return m_header; }
    const Band& header() const { return m_header; }
    Band& footer() { return m_footer; }
    const Band& footer() const { return m_footer; }

    bool startNewPage() const { return m_startNewPage; }
    void setStartNewPage(bool start) { m_startNewPage = start; }
    bool reprintHeader() const { return m_reprintHeader; }
    void setReprintHeader(bool reprint) { m_reprintHeader = reprint; }

private:
    QString m_breakField;
    Band m_header;
    Band m_footer;
    bool m_startNewPage = false;
    bool m_reprintHeader = false;
};

} // namespace phmap::report
