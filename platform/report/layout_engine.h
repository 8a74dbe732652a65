#pragma once
// Turns a Report into a Document, one run. Used by Report::produce(); not meant for report code.
//
// The run walks the master rows once. For each band instance it fires the band's before-print
// handler, then lays the band out: elements at their design boxes, moved by the elements they
// are placed relative to, memos and sub-reports stretching the band, bottom-anchored elements at
// the band's foot, frames stretched to its height. A sub-report's rows are read right after its
// band's handler ran (that handler may have re-opened the dataset) and become fixed-height
// blocks; placing blocks on pages is then pure arithmetic, which is what lets a kept-together
// block be tried against the space left before anything is placed. Page numbers are filled in
// at the end, when the page count is known. Texts that grow out of their boxes are cut at their
// neighbours' texts when their page is finished.
//
// The run can be taken in steps of one master row (begin, step until it returns false, finish),
// so a viewer can show the pages already finished while the rest are laid out: every page before
// the one being filled is final except for the page count, which its numbers show as unknown
// until finish().
//
// Cost: every row is laid out once and every item is copied once onto its page; nothing walks all
// rows per page, and no events are processed.
#include "platform/report/document.h"
#include "platform/report/element.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace phmap::report {

class Band;
class ChildReport;
class DataCalc;
class ElementContainer;
class Group;
class Pipeline;
class Report;
class TextMeasure;

class LayoutEngine {
public:
    /// Lays the report out into `target`, which must outlive the engine.
    LayoutEngine(Report& report, Document& target);
    ~LayoutEngine();
    /// The whole run at once.
    void run();

    /// Starts the run; call after the report's beforePrint, which may still change what it reads.
    void begin();
    /// Lays out the next master row; false when there was none left.
    bool step();
    /// Footers, summary and page numbers; the document is complete afterwards.
    void finish();
    /// Pages that will not change any more apart from the page count.
    int finishedPages() const { return m_finished ? m_doc.pageCount() : std::max(0, m_page); }

private:
    /// A laid-out band instance: items relative to its top-left corner.
    struct Block {
        int heightUm = 0;
        std::vector<PageItem> items;
    };
    /// The blocks of one run of a child report.
    struct ChildContent {
        std::optional<Block> title, columnHeader, columnFooter, summary;
        std::vector<Block> details;
        bool empty = true;
    };
    enum class FlowMode { Page, Dry, Block };

    void startPage();
    void finishPage();
    void newPage();
    void place(const Block& block, int xUm, int yUm);
    void emitItem(int page, PageItem item);
    void cutGrowingTexts(int page);

    void printRigidBand(Band& band, Pipeline* pipeline);
    void printBand(Band& band, Pipeline* pipeline);
    void printFlowingBand(Band& band, Pipeline* pipeline);
    Block layoutRigid(const ElementContainer& container, int designHeightUm, Pipeline* pipeline);
    ChildContent generateChild(ChildReport& child);
    bool flowChild(const ChildReport& child, const ChildContent& content, int xUm, int widthUm,
                   FlowMode mode, int& yUm, Block* into);
    int bottomLimit(FlowMode mode) const;
    void fillPageVariables(int pageLimit, int count);

    Report& m_report;
    Document& m_doc;
    std::unique_ptr<TextMeasure> m_measure;
    Element::Context m_context;
    int m_page = -1;
    int m_y = 0;
    int m_bodyTop = 0;
    int m_bodyBottom = 0;
    bool m_pageHasBody = false;   // something beyond page header and repeated group headers
    bool m_inPageFurniture = false;
    bool m_breaking = false;      // inside a page change: nothing may break the page again
    int m_detailsOnPage = 0;
    int m_repeatedHeadersUm = 0;  // height of the group headers repeated on the latest page
    std::vector<Group*> m_openGroups;
    std::unordered_map<const Group*, int> m_headerHeights; // latest height of each group's header
    std::vector<DataCalc*> m_masterCalcs;
    std::vector<std::pair<int, int>> m_variables; // (page, item) waiting for the page count
    std::size_t m_variablesShown = 0; // entries of m_variables filled in without the count
    Pipeline* m_master = nullptr;
    int m_row = 0;
    std::vector<QVariant> m_keys; // the group keys of the latest row
    bool m_finished = false;
};

} // namespace phmap::report
