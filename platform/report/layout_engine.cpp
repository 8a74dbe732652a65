#include "platform/report/layout_engine.h"

#include <QScopeGuard>

#include "platform/report/band.h"
#include "platform/report/child_report.h"
#include "platform/report/data_calc.h"
#include "platform/report/group.h"
#include "platform/report/pipeline.h"
#include "platform/report/region.h"
#include "platform/report/report.h"
#include "platform/report/sub_report.h"
#include "platform/report/system_variable.h"
#include "platform/report/text_measure.h"

#include <algorithm>
#include <QScopeGuard>
#include <QtMath>
#include <climits>
#include <tuple>

namespace phmap::report {
namespace {

quint64 nextRunId()
{
    static quint64 id = 0;
    return ++id;
}

// The calcs that sum over the rows of the report owning these bands; a nested sub-report's
// calcs belong to that sub-report.
void collectCalcs(const ElementContainer& container, std::vector<DataCalc*>& out)
{
    for (const auto& e : container.elements()) {
        if (auto* calc = dynamic_cast<DataCalc*>(e.get()))
            out.push_back(calc);
        else if (auto* region = dynamic_cast<Region*>(e.get()))
            collectCalcs(*region, out);
    }
}

int indexOf(const ElementContainer& container, const Element* element)
{
    const auto& list = container.elements();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == element)
            return int(i);
    return -1;
}

// An item goes where its block goes, with the rectangle it is cut at.
void moveItem(PageItem& item, int dxUm, int dyUm)
{
    item.rectUm.translate(dxUm, dyUm);
    if (!item.clipUm.isEmpty())
        item.clipUm.translate(dxUm, dyUm);
}

// Frames and rules that stretch with their band: grow the items an element made at design height.
void stretchItems(std::vector<PageItem>& items, int boxTop, int boxBottom, int deltaUm)
{
    for (PageItem& item : items) {
        if (item.kind == ItemKind::Line && item.rectUm.height() == 0) {
            if (item.rectUm.top() >= boxBottom)
                item.rectUm.translate(0, deltaUm); // a rule along the bottom edge follows it
        } else if (item.rectUm.top() >= boxTop) {
            item.rectUm.setHeight(item.rectUm.height() + deltaUm);
        }
    }
}

} // namespace

LayoutEngine::LayoutEngine(Report& report, Document& target) : m_report(report), m_doc(target) {}

LayoutEngine::~LayoutEngine() = default;

void LayoutEngine::run()
{
    begin();
    while (step()) {
    }
    finish();
}

void LayoutEngine::begin()
{
    Report& r = m_report;
    m_doc = Document(r.pageSetup().sizeUm());
    m_doc.setInfo(r.m_documentInfo);
    m_measure = std::make_unique<TextMeasure>(m_doc);
    m_context.document = &m_doc;
    m_context.measure = m_measure.get();
    m_context.runId = nextRunId();
    m_context.printDate = r.m_printDate.isValid() ? r.m_printDate : QDate::currentDate();

    m_master = r.pipeline();
    if (!m_master || m_master->rowCount() == 0) {
        m_master = nullptr;
        return;
    }

    collectCalcs(r.m_detail, m_masterCalcs);
    collectCalcs(r.m_summary, m_masterCalcs);
    for (const auto& g : r.m_groups) {
        collectCalcs(g->header(), m_masterCalcs);
        collectCalcs(g->footer(), m_masterCalcs);
    }
    for (DataCalc* calc : m_masterCalcs)
        calc->reset();

    m_master->setCurrentRow(0);
    startPage();
    printBand(r.m_title, m_master);
    m_keys.assign(r.m_groups.size(), QVariant());
    m_row = 0;
}

bool LayoutEngine::step()
{
    if (!m_master || m_row >= m_master->rowCount())
        return false;
    Report& r = m_report;
    Pipeline* const master = m_master;
    const int row = m_row++;
    const int groupCount = int(r.m_groups.size());
    master->setCurrentRow(row);
    int breakLevel = groupCount;
    for (int g = 0; g < groupCount; ++g) {
        const QVariant key = master->value(r.m_groups[std::size_t(g)]->breakField());
        if (row == 0 || key != m_keys[std::size_t(g)]) {
            breakLevel = std::min(breakLevel, g);
        }
        m_keys[std::size_t(g)] = key;
    }
    if (row > 0 && breakLevel < groupCount) {
        // Footers print with the group's last row current.
        master->setCurrentRow(row - 1);
        for (int g = groupCount - 1; g >= breakLevel; --g) {
            printBand(r.m_groups[std::size_t(g)]->footer(), master);
            m_openGroups.pop_back();
        }
        master->setCurrentRow(row);
    }
    for (int g = breakLevel; g < groupCount; ++g) {
        Group* group = r.m_groups[std::size_t(g)].get();
        if (group->startNewPage() && m_pageHasBody)
            newPage();
        const int pageBefore = m_page, yBefore = m_y;
        printBand(group->header(), master);
        m_headerHeights[group] = m_page == pageBefore ? m_y - yBefore : m_y - m_bodyTop - m_repeatedHeadersUm;
        m_openGroups.push_back(group);
    }
    if (r.m_maxDetailsPerPage > 0 && m_detailsOnPage >= r.m_maxDetailsPerPage)
        newPage();
    printBand(r.m_detail, master);
    ++m_detailsOnPage;
    for (DataCalc* calc : m_masterCalcs)
        calc->accumulate(*master);
    // The pages finished by this row show their numbers now; the count comes with finish().
    fillPageVariables(finishedPages(), 0);
    return true;
}

void LayoutEngine::finish()
{
    Report& r = m_report;
    if (!m_master) {
        m_doc.addPage(); // nothing to print: one blank page
        m_finished = true;
        return;
    }
    Pipeline* const master = m_master;
    if (m_row > 0)
        master->setCurrentRow(m_row - 1);
    while (!m_openGroups.empty()) {
        printBand(m_openGroups.back()->footer(), master);
        m_openGroups.pop_back();
    }
    printBand(r.m_summary, master);
    finishPage();
    m_variablesShown = 0;
    fillPageVariables(m_doc.pageCount(), m_doc.pageCount());
    m_finished = true;
}

// Fills in the page variables of the pages before `pageLimit`; a count of 0 is not known yet.
void LayoutEngine::fillPageVariables(int pageLimit, int count)
{
    for (; m_variablesShown < m_variables.size(); ++m_variablesShown) {
        const auto& [page, index] = m_variables[m_variablesShown];
        if (page >= pageLimit)
            break;
        PageItem& item = m_doc.page(page).items[std::size_t(index)];
        switch (item.variable) {
        case PageVariable::PageNumber: item.text = QString::number(page + 1); break;
        case PageVariable::PageCount: item.text = count > 0 ? QString::number(count) : QString(); break;
        case PageVariable::PageDescription: item.text = SystemVariable::pageDescription(page + 1, count); break;
        case PageVariable::None: break;
        }
        item.clipUm = QRect();
        if (!item.grows && !item.text.isEmpty() && !QRectF(item.rectUm).contains(m_measure->extentUm(item)))
            item.clipUm = item.rectUm;
    }
}

// ---- pages ---------------------------------------------------------------------------------

void LayoutEngine::startPage()
{
    const bool wasBreaking = m_breaking;
    m_breaking = true;
    const PageSetup& setup = m_report.pageSetup();
    // A page holds about as many items as the one before: reserving that many spares the copies
    // of a vector of a few thousand cells growing step by step.
    const std::size_t previous = m_doc.isEmpty() ? 0 : m_doc.page(m_doc.pageCount() - 1).items.size();
    m_doc.addPage().items.reserve(previous);
    ++m_page;
    m_y = setup.topMarginUm;
    const Band& footer = m_report.m_pageFooter;
    m_bodyBottom = setup.heightUm - setup.bottomMarginUm - (footer.isVisible() ? footer.heightUm() : 0);
    m_detailsOnPage = 0;
    m_inPageFurniture = true;
    printRigidBand(m_report.m_pageHeader, m_report.pipeline());
    m_bodyTop = m_y;
    // Groups still running go on here under their header again; the handler sees the row
    // current at this point.
    for (Group* g : m_openGroups)
        if (g->reprintHeader())
            printBand(g->header(), m_report.pipeline());
    m_repeatedHeadersUm = m_y - m_bodyTop;
    m_inPageFurniture = false;
    m_pageHasBody = false;
    m_breaking = wasBreaking;
}

void LayoutEngine::finishPage()
{
    // A finished page keeps what it holds and no spare room: a vector grown item by item holds up
    // to twice its items, which on a day of hundreds of pages is most of the process's memory.
    const auto trim = qScopeGuard([this] { m_doc.page(m_page).items.shrink_to_fit(); });
    Band& footer = m_report.m_pageFooter;
    footer.fireBeforePrint();
    if (!footer.isVisible())
        return;
    const PageSetup& setup = m_report.pageSetup();
    const Block block = layoutRigid(footer, footer.heightUm(), m_report.pipeline());
    const bool was = m_inPageFurniture;
    m_inPageFurniture = true;
    place(block, setup.leftMarginUm, setup.heightUm - setup.bottomMarginUm - footer.heightUm());
    m_inPageFurniture = was;
    cutGrowingTexts(m_page);
}

// A caption that grows goes out of its box away from its alignment, as far as the page allows,
// and stops a blank short of the nearest text or picture beside it on the same line.
void LayoutEngine::cutGrowingTexts(int page)
{
    auto& items = m_doc.page(page).items;
    for (PageItem& grower : items) {
        if (grower.kind != ItemKind::Text || !grower.grows || grower.text.isEmpty())
            continue;
        const QRectF box(grower.rectUm);
        const QRectF extent = m_measure->extentUm(grower);
        const qreal gap = m_measure->advanceUm(grower.fontIndex, QStringLiteral(" "));
        const Qt::Alignment a(grower.alignment);
        qreal left = (a & (Qt::AlignRight | Qt::AlignHCenter)) ? 0 : box.left();
        qreal right = (a & Qt::AlignRight) ? box.right() : qreal(m_doc.pageSizeUm().width());
        for (const PageItem& other : items) {
            if (&other == &grower || (other.kind != ItemKind::Text && other.kind != ItemKind::Image))
                continue;
            // Only what shares the line can be in the way.
            if (other.rectUm.bottom() + 1 <= extent.top() || other.rectUm.top() >= extent.bottom())
                continue;
            const QRectF shown = other.kind == ItemKind::Text ? m_measure->shownUm(other) : QRectF(other.rectUm);
            if (shown.isEmpty() || shown.bottom() <= extent.top() || shown.top() >= extent.bottom())
                continue;
            if (shown.center().x() < box.center().x() && shown.right() <= box.right())
                left = std::max(left, shown.right() + gap);
            else if (shown.center().x() > box.center().x() && shown.left() >= box.left())
                right = std::min(right, shown.left() - gap);
        }
        if (extent.left() < left || extent.right() > right) {
            const qreal top = std::min(box.top(), extent.top()), bottom = std::max(box.bottom(), extent.bottom());
            grower.clipUm = QRect(qCeil(left), qFloor(top), qMax(1, qFloor(right) - qCeil(left)), qCeil(bottom) - qFloor(top));
        }
    }
}

void LayoutEngine::newPage()
{
    finishPage();
    startPage();
}

void LayoutEngine::emitItem(int page, PageItem item)
{
    auto& items = m_doc.page(page).items;
    if (item.variable != PageVariable::None)
        m_variables.emplace_back(page, int(items.size()));
    items.push_back(std::move(item));
}

void LayoutEngine::place(const Block& block, int xUm, int yUm)
{
    for (const PageItem& item : block.items) {
        PageItem copy = item;
        moveItem(copy, xUm, yUm);
        emitItem(m_page, std::move(copy));
    }
    if (!m_inPageFurniture && !block.items.empty())
        m_pageHasBody = true;
}

// ---- bands -----------------------------------------------------------------------------------

void LayoutEngine::printRigidBand(Band& band, Pipeline* pipeline)
{
    band.fireBeforePrint();
    if (!band.isVisible())
        return;
    const Block block = layoutRigid(band, band.heightUm(), pipeline);
    if (m_y + block.heightUm > m_bodyBottom && m_pageHasBody && !m_breaking)
        newPage();
    place(block, m_report.pageSetup().leftMarginUm, m_y);
    m_y += block.heightUm;
    if (!m_inPageFurniture && block.heightUm > 0)
        m_pageHasBody = true;
}

void LayoutEngine::printBand(Band& band, Pipeline* pipeline)
{
    const bool flows = std::any_of(band.elements().begin(), band.elements().end(), [](const auto& e) {
        return dynamic_cast<SubReport*>(e.get()) != nullptr;
    });
    if (flows)
        printFlowingBand(band, pipeline);
    else
        printRigidBand(band, pipeline);
}

LayoutEngine::Block LayoutEngine::layoutRigid(const ElementContainer& container, int designHeightUm,
                                              Pipeline* pipeline)
{
    Pipeline* const savedPipeline = m_context.pipeline;
    m_context.pipeline = pipeline;
    const auto& elements = container.elements();
    const std::size_t n = elements.size();
    std::vector<std::vector<PageItem>> perElement(n); // per element, so painting keeps design order
    std::vector<int> tops(n), heights(n);

    int anchoredTop = INT_MAX; // highest design top among visible bottom-anchored elements
    for (const auto& e : elements)
        if (e->isVisible() && e->isAnchoredToBottom())
            anchoredTop = std::min(anchoredTop, e->geometryUm().top());

    int bandHeight = designHeightUm;
    for (std::size_t i = 0; i < n; ++i) {
        const Element& e = *elements[i];
        const QRect g = e.geometryUm();
        tops[i] = g.top();
        heights[i] = g.height();
        if (const Element* rel = e.shiftRelativeTo()) {
            const int j = indexOf(container, rel);
            if (j >= 0 && std::size_t(j) < i) {
                const QRect rg = rel->geometryUm();
                tops[i] += (tops[std::size_t(j)] - rg.top()) + std::max(0, heights[std::size_t(j)] - rg.height());
            }
        }
        if (!e.isVisible() || e.isAnchoredToBottom() || e.stretchesWithBand())
            continue;
        const QRect box(g.left(), tops[i], g.width(), g.height());
        if (auto* sub = dynamic_cast<SubReport*>(elements[i].get())) {
            ChildContent content = generateChild(sub->report());
            Block inner;
            int y = 0;
            flowChild(sub->report(), content, 0, g.width(), FlowMode::Block, y, &inner);
            heights[i] = content.empty ? 0 : y;
            for (PageItem& item : inner.items) {
                moveItem(item, box.left(), box.top());
                perElement[i].push_back(std::move(item));
            }
        } else {
            heights[i] = e.render(m_context, box, perElement[i]);
        }
        // Elements above the bottom-anchored ones keep those clear of them when the band grows.
        const int bottom = tops[i] + heights[i];
        const bool above = anchoredTop != INT_MAX && g.top() + g.height() <= anchoredTop;
        bandHeight = std::max(bandHeight, bottom + (above ? designHeightUm - anchoredTop : 0));
    }
    const int delta = bandHeight - designHeightUm;
    for (std::size_t i = 0; i < n; ++i) {
        const Element& e = *elements[i];
        if (!e.isVisible())
            continue;
        const QRect g = e.geometryUm();
        if (e.isAnchoredToBottom()) {
            e.render(m_context, g.translated(0, delta), perElement[i]);
        } else if (e.stretchesWithBand()) {
            const QRect box(g.left(), tops[i], g.width(), g.height());
            e.render(m_context, box, perElement[i]);
            stretchItems(perElement[i], box.top(), box.top() + box.height(), delta);
        }
    }
    Block block;
    block.heightUm = bandHeight;
    std::size_t total = 0;
    for (const auto& s : perElement)
        total += s.size();
    block.items.reserve(total);
    for (auto& s : perElement)
        for (PageItem& item : s)
            block.items.push_back(std::move(item));
    m_context.pipeline = savedPipeline;
    return block;
}

// A band of the main report holding sub-reports: its own elements go on the page where the band
// starts, its sub-reports flow over as many pages as they need, and what is placed relative to a
// sub-report, anchored to the foot or stretched to the band's height follows on the page where
// the band ends.
void LayoutEngine::printFlowingBand(Band& band, Pipeline* pipeline)
{
    band.fireBeforePrint();
    if (!band.isVisible())
        return;
    const auto& elements = band.elements();
    const std::size_t n = elements.size();
    const int left = m_report.pageSetup().leftMarginUm;
    const int designHeight = band.heightUm();

    // The sub-reports read their pipelines now, after the band's handler re-opened them.
    std::vector<std::optional<ChildContent>> contents(n);
    bool keep = band.keepTogether();
    for (std::size_t i = 0; i < n; ++i) {
        if (auto* sub = dynamic_cast<SubReport*>(elements[i].get()); sub && sub->isVisible()) {
            contents[i] = generateChild(sub->report());
            keep = keep || sub->keepTogether();
        }
    }

    // Space the whole band takes from a given top, or nothing when it does not fit on the page.
    auto fitsFrom = [&](int top) {
        int need = top + designHeight;
        for (std::size_t i = 0; i < n; ++i) {
            if (!contents[i])
                continue;
            const QRect g = elements[i]->geometryUm();
            int y = top + g.top();
            if (!flowChild(static_cast<SubReport*>(elements[i].get())->report(), *contents[i],
                           left + g.left(), g.width(), FlowMode::Dry, y, nullptr))
                return false;
            need = std::max(need, y + std::max(0, designHeight - g.top() - g.height()));
        }
        return need <= m_bodyBottom;
    };
    if (m_pageHasBody && !m_breaking) {
        if (keep) {
            int freshTop = m_bodyTop;
            for (const Group* g : m_openGroups)
                if (g->reprintHeader())
                    freshTop += m_headerHeights[g];
            if (!fitsFrom(m_y) && fitsFrom(freshTop))
                newPage();
        } else if (m_y + designHeight > m_bodyBottom) {
            newPage();
        }
    }

    Pipeline* const savedPipeline = m_context.pipeline;
    m_context.pipeline = pipeline;
    const int startPage = m_page;
    const int bandTop = m_y;
    std::vector<int> pages(n, startPage), tops(n), heights(n);
    std::vector<std::tuple<std::size_t, int, int>> stretched; // (element, first item, item count)
    int endY = bandTop + designHeight; // foot of the band on the page where it ends
    int anchoredTop = INT_MAX;         // highest design top among visible bottom-anchored elements
    for (const auto& e : elements)
        if (e->isVisible() && e->isAnchoredToBottom())
            anchoredTop = std::min(anchoredTop, e->geometryUm().top());
    for (std::size_t i = 0; i < n; ++i) {
        const Element& e = *elements[i];
        const QRect g = e.geometryUm();
        pages[i] = startPage;
        tops[i] = bandTop + g.top();
        heights[i] = g.height();
        if (const Element* rel = e.shiftRelativeTo()) {
            const int j = indexOf(band, rel);
            if (j >= 0 && std::size_t(j) < i) {
                const QRect rg = rel->geometryUm();
                const std::size_t k = std::size_t(j);
                pages[i] = pages[k];
                if (pages[k] == startPage)
                    tops[i] += (tops[k] - bandTop - rg.top()) + std::max(0, heights[k] - rg.height());
                else // the element it follows ended on a later page: keep the design gap below it
                    tops[i] = tops[k] + heights[k] + (g.top() - rg.top() - rg.height());
            }
        }
        if (!e.isVisible() || e.isAnchoredToBottom())
            continue;
        if (contents[i]) {
            int y = pages[i] == m_page ? tops[i] : m_y;
            flowChild(static_cast<const SubReport&>(e).report(), *contents[i], left + g.left(),
                      g.width(), FlowMode::Page, y, nullptr);
            m_y = y;
            if (m_page != pages[i]) {
                pages[i] = m_page;
                tops[i] = m_bodyTop + m_repeatedHeadersUm;
                endY = 0;
            }
            heights[i] = contents[i]->empty ? 0 : y - tops[i];
        } else {
            std::vector<PageItem> items;
            heights[i] = e.render(m_context, QRect(left + g.left(), tops[i], g.width(), g.height()), items);
            if (e.stretchesWithBand() && pages[i] == startPage)
                stretched.emplace_back(i, int(m_doc.page(pages[i]).items.size()), int(items.size()));
            for (PageItem& item : items)
                emitItem(pages[i], std::move(item));
        }
        if (pages[i] == m_page) {
            // A sub-report keeps the band's design space below it; another element that sits
            // above the bottom-anchored ones keeps them clear of it, as in a rigid band.
            int trailing = 0;
            if (contents[i])
                trailing = std::max(0, designHeight - g.top() - g.height());
            else if (anchoredTop != INT_MAX && g.top() + g.height() <= anchoredTop)
                trailing = designHeight - anchoredTop;
            endY = std::max(endY, tops[i] + heights[i] + trailing);
        }
    }
    // Bottom-anchored elements on the page where the band ends, clear of everything above them.
    for (std::size_t i = 0; i < n; ++i) {
        const Element& e = *elements[i];
        if (!e.isVisible() || !e.isAnchoredToBottom())
            continue;
        const QRect g = e.geometryUm();
        std::vector<PageItem> items;
        e.render(m_context, QRect(left + g.left(), endY - (designHeight - g.top()), g.width(), g.height()), items);
        for (PageItem& item : items)
            emitItem(m_page, std::move(item));
    }
    // Frames grow to the band's foot, or to the foot of the body when the band goes on.
    const int foot = m_page == startPage ? endY : m_bodyBottom;
    for (const auto& [i, first, count] : stretched) {
        auto& items = m_doc.page(startPage).items;
        const QRect g = elements[i]->geometryUm();
        std::vector<PageItem> own(items.begin() + first, items.begin() + first + count);
        stretchItems(own, tops[i], tops[i] + g.height(), (foot - tops[i]) - g.height());
        std::copy(own.begin(), own.end(), items.begin() + first);
    }
    m_context.pipeline = savedPipeline;
    m_y = endY;
    if (!m_inPageFurniture && endY > bandTop)
        m_pageHasBody = true;
}

// ---- sub-reports -----------------------------------------------------------------------------

LayoutEngine::ChildContent LayoutEngine::generateChild(ChildReport& child)
{
    ChildContent content;
    Pipeline* p = child.pipeline();
    if (!p || p->rowCount() == 0)
        return content; // an empty sub-report prints nothing, title included
    content.empty = false;
    std::vector<DataCalc*> calcs;
    for (const Band* band : {&child.title(), &child.columnHeader(), &child.detail(), &child.columnFooter(),
                             &child.summary()})
        collectCalcs(*band, calcs);
    for (DataCalc* calc : calcs)
        calc->reset();
    auto layout = [&](Band& band) -> std::optional<Block> {
        band.fireBeforePrint();
        if (!band.isVisible())
            return std::nullopt;
        return layoutRigid(band, band.heightUm(), p);
    };
    p->setCurrentRow(0);
    content.title = layout(child.title());
    content.columnHeader = layout(child.columnHeader());
    int row = 0;
    for (; row < p->rowCount(); ++row) {
        p->setCurrentRow(row);
        if (auto block = layout(child.detail()))
            content.details.push_back(std::move(*block));
        for (DataCalc* calc : calcs)
            calc->accumulate(*p);
    }
    if (row > 0)
        p->setCurrentRow(row - 1);
    content.columnFooter = layout(child.columnFooter());
    content.summary = layout(child.summary());
    return content;
}

int LayoutEngine::bottomLimit(FlowMode mode) const
{
    return mode == FlowMode::Block ? INT_MAX / 4 : m_bodyBottom;
}

// Places a child report's blocks from yUm down, breaking pages as needed (Page), only checking
// that they fit on the current page (Dry: false when they do not), or into one block with no
// page foot (Block). yUm ends under the lowest thing placed.
bool LayoutEngine::flowChild(const ChildReport& child, const ChildContent& content, int xUm, int widthUm,
                             FlowMode mode, int& yUm, Block* into)
{
    if (content.empty)
        return true;
    auto put = [&](const Block& block, int x, int y) {
        if (mode == FlowMode::Page) {
            place(block, x, y);
        } else if (mode == FlowMode::Block) {
            for (const PageItem& item : block.items) {
                PageItem copy = item;
                moveItem(copy, x, y);
                into->items.push_back(std::move(copy));
            }
        }
    };
    // Whether something may go to a new page rather than overflow this one.
    auto mayBreak = [&]() { return mode != FlowMode::Block && (mode == FlowMode::Dry || m_pageHasBody); };
    // Moves on to a new page; false in a dry run, which only answers whether all fits here.
    auto breakPage = [&]() {
        if (mode == FlowMode::Dry)
            return false;
        if (!m_breaking) {
            newPage();
            yUm = m_y;
        }
        return true;
    };
    auto height = [](const std::optional<Block>& b) { return b ? b->heightUm : 0; };

    const int columns = child.columnCount();
    const int columnWidth = child.columnWidthUm() > 0 ? child.columnWidthUm() : widthUm / columns;
    auto columnX = [&](int c) {
        return xUm + child.firstColumnLeftUm() + c * (columnWidth + child.columnGapUm());
    };
    const int headerH = height(content.columnHeader), footerH = height(content.columnFooter);

    const int firstRowH = content.details.empty() ? 0 : content.details.front().heightUm;
    if (content.title) {
        // The title goes with the first row under it.
        const int need = content.title->heightUm + (firstRowH > 0 ? headerH + firstRowH + footerH : 0);
        if (yUm + need > bottomLimit(mode) && mayBreak() && !breakPage())
            return false;
        put(*content.title, xUm, yUm);
        yUm += content.title->heightUm;
    }

    // A column heading never stays alone at the foot of a page: when not even the first row fits
    // under it, the rows start on the next page.
    if (firstRowH > 0 && yUm + headerH + firstRowH + footerH > bottomLimit(mode) && mayBreak() && !breakPage())
        return false;

    if (child.columnFlow() == ChildReport::ColumnFlow::DownThenAcross) {
        int column = 0;
        int columnTop = yUm;
        int lowest = yUm;
        bool rowsInColumn = false;
        auto startColumn = [&]() {
            if (content.columnHeader)
                put(*content.columnHeader, columnX(column), yUm);
            yUm += headerH;
            rowsInColumn = false;
        };
        auto endColumn = [&]() {
            if (content.columnFooter)
                put(*content.columnFooter, columnX(column), yUm);
            lowest = std::max(lowest, yUm + footerH);
        };
        startColumn();
        for (const Block& row : content.details) {
            const bool overflows = yUm + row.heightUm + footerH > bottomLimit(mode);
            if (overflows && (rowsInColumn || (column == 0 && mayBreak()))) {
                if (rowsInColumn)
                    endColumn();
                ++column;
                if (column == columns || !rowsInColumn) {
                    if (!breakPage())
                        return false;
                    column = 0;
                    columnTop = yUm = (mode == FlowMode::Page && !m_breaking) ? m_y : columnTop;
                    lowest = columnTop;
                }
                yUm = columnTop;
                startColumn();
            }
            put(row, columnX(column), yUm);
            yUm += row.heightUm;
            rowsInColumn = true;
            lowest = std::max(lowest, yUm);
        }
        endColumn();
        yUm = lowest;
    } else {
        auto headers = [&]() {
            for (int c = 0; c < columns && content.columnHeader; ++c)
                put(*content.columnHeader, columnX(c), yUm);
            yUm += headerH;
        };
        headers();
        const std::size_t count = content.details.size();
        for (std::size_t i = 0; i < count; i += std::size_t(columns)) {
            int rowHeight = 0;
            for (std::size_t k = i; k < std::min(count, i + std::size_t(columns)); ++k)
                rowHeight = std::max(rowHeight, content.details[k].heightUm);
            if (yUm + rowHeight + footerH > bottomLimit(mode) && (i > 0 || mayBreak())) {
                if (!breakPage())
                    return false;
                headers();
            }
            for (std::size_t k = i; k < std::min(count, i + std::size_t(columns)); ++k)
                put(content.details[k], columnX(int(k - i)), yUm);
            yUm += rowHeight;
        }
        for (int c = 0; c < columns && content.columnFooter; ++c)
            put(*content.columnFooter, columnX(c), yUm);
        yUm += footerH;
    }

    if (content.summary) {
        if (yUm + content.summary->heightUm > bottomLimit(mode) && mayBreak() && !breakPage())
            return false;
        put(*content.summary, xUm, yUm);
        yUm += content.summary->heightUm;
    }
    return true;
}

} // namespace phmap::report
