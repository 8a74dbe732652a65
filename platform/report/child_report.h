#pragma once
// The report inside a SubReport: its own pipeline and its bands, title (once, before the first
// row), column header (at the top of each column), detail (per row), column footer (under the
// last row of each column) and summary (once, after the last row). Owned by its SubReport.
//
// Columns: count, width and gap in micrometres, the first column at firstColumnLeftUm from the
// sub-report's left edge. Rows flow down a column to the foot of the page and then into the next
// column (DownThenAcross, no balancing), or fill a line of columns left to right before the next
// line (AcrossThenDown).
#include "platform/report/band.h"

namespace phmap::report {

class Pipeline;

class ChildReport {
public:
    enum class ColumnFlow { DownThenAcross, AcrossThenDown };

    ChildReport() = default;
    ChildReport(const ChildReport&) = delete;
    ChildReport& operator=(const ChildReport&) = delete;

    Pipeline* pipeline() const { return m_pipeline; }
    /// Not owned; must live as long as the runs of the report.
    void setPipeline(Pipeline* pipeline) { m_pipeline = pipeline; }

    Band& title() { return m_title; }
    Band& columnHeader() { return m_columnHeader; }
    Band& detail() { return m_detail; }
    Band& columnFooter() { return m_columnFooter; }
    Band& summary() { return m_summary; }
    const Band& title() const { return m_title; }
    const Band& columnHeader() const { return m_columnHeader; }
    const Band& detail() const { return m_detail; }
    const Band& columnFooter() const { return m_columnFooter; }
    const Band& summary() const { return m_summary; }

    /// Precondition: count >= 1. A width of 0 means the sub-report's width divided by count.
    void setColumns(int count, int widthUm = 0, int firstColumnLeftUm = 0, int gapUm = 0);
    int columnCount() const { return m_columns; }
    int columnWidthUm() const { return m_columnWidthUm; }
    int firstColumnLeftUm() const { return m_firstColumnLeftUm; }
    int columnGapUm() const { return m_columnGapUm; }
    ColumnFlow columnFlow() const { return m_flow; }
    void setColumnFlow(ColumnFlow flow) { m_flow = flow; }

    Element* findElement(const QString& name) const;

private:
    Pipeline* m_pipeline = nullptr;
    Band m_title, m_columnHeader, m_detail, m_columnFooter, m_summary;
    int m_columns = 1;
    int m_columnWidthUm = 0;
    int m_firstColumnLeftUm = 0;
    int m_columnGapUm = 0;
    ColumnFlow m_flow = ColumnFlow::DownThenAcross;
};

} // namespace phmap::report
