/*
 * Drives the layout engine through a report, either to the end in one call or in short slices from
 * a timer. The producing methods share runSteps() and differ in the callback that tells it when to
 * pause. An existing m_engine means a run is under way, while m_busy means handlers may be on the
 * call stack, and entry points check it so that they do not re-enter the engine. endRun() removes
 * the engine and keeps the document only when the run was completed.
 */
#include "platform/report/report.h"

#include "platform/base/log_categories.h"
#include "platform/report/group.h"
#include "platform/report/layout_engine.h"
#include "platform/report/report_output.h"

#include <QElapsedTimer>
#include <cassert>

namespace phmap::report {
namespace {

// How long one step from the event loop may lay out before the events get their turn. A step is
// one master row, so a slice runs over this by at most one row.
constexpr int kSliceMilliseconds = 20;

} // namespace

Report::Report(QObject* parent) : QObject(parent)
{
    // Zero interval and single shot: a slice runs when the event loop comes round, and the next is
    // armed only after it has returned, so slices cannot pile up.
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &Report::onSlice);
}

Report::~Report()
{
    m_slice.stop();
}

// Groups are held by pointer, so the returned reference stays good when later additions make the
// vector grow.
Group& Report::addGroup(const QString& breakField)
{
    return *m_groups.emplace_back(std::make_unique<Group>(breakField));
}

void Report::beginRun()
{
    m_slice.stop();
    // The engine refers to the document, so it must go before the document is replaced.
    m_engine.reset();
    m_document = std::make_unique<Document>();
    m_engine = std::make_unique<LayoutEngine>(*this, *m_document);
    m_announcedPages = 0;
    m_cancelRequested = false;
    m_runClock.start();
    emit productionStarted();
    m_busy = true;
    try {
        if (m_beforePrint)
            m_beforePrint();
        m_engine->begin();
    } catch (...) {
        // Cleared before endRun(), because a slot on productionFinished() that asks for a new run
        // would be ignored while the flag is set.
        m_busy = false;
        endRun(false);
        throw;
    }
    m_busy = false;
}

void Report::runSteps(const std::function<bool()>& more)
{
    bool complete = false;
    m_busy = true;
    try {
        // Turns false only when step() reports that no rows are left. If `more` stops the loop,
        // step() is not called and this stays true, which tells a pause from the end of the rows.
        bool rowsLeft = true;
        while (!m_cancelRequested && more() && (rowsLeft = m_engine->step())) {
        }
        if (!rowsLeft && !m_cancelRequested) {
            m_engine->finish();
            complete = true;
        }
    } catch (...) {
        m_busy = false;
        endRun(false);
        throw;
    }
    m_busy = false;
    if (m_cancelRequested) {
        endRun(false);
        return;
    }
    if (complete) {
        endRun(true);
        return;
    }
    // Only a paused run gets here. One signal covers all pages since the last: with 2 announced
    // and 5 finished, pagesAdded(5) is sent once; with still 2 finished, nothing is.
    const int finished = m_engine->finishedPages();
    if (finished > m_announcedPages) {
        if (m_announcedPages == 0)
            qCInfo(lcReportProduction, "%s: first page laid out in %.1f ms", qUtf8Printable(m_pageSetup.documentName),
                   m_runClock.nsecsElapsed() / 1e6);
        m_announcedPages = finished;
        emit pagesAdded(finished);
    }
}

void Report::endRun(bool complete)
{
    m_slice.stop();
    // Goes before the document it refers to, and before the signal, so that slots already see
    // isProducing() as false.
    m_engine.reset();
    m_cancelRequested = false;
    if (complete)
        qCInfo(lcReportProduction, "%s: %d page(s) in %.1f ms", qUtf8Printable(m_pageSetup.documentName),
               m_document->pageCount(), m_runClock.nsecsElapsed() / 1e6);
    else
        qCInfo(lcReportProduction, "%s: run dropped after %.1f ms", qUtf8Printable(m_pageSetup.documentName),
               m_runClock.nsecsElapsed() / 1e6);
    if (!complete)
        m_document.reset();
    emit productionFinished();
}

const Document& Report::produce()
{
    if (m_busy) {
        static const Document none;
        return m_document ? *m_document : none;
    }
    // A run going on in steps is carried on from where it stands; otherwise a new one starts, even
    // if pages are cached.
    if (!m_engine)
        beginRun();
    runSteps([] { return true; });
    return *m_document;
}

void Report::startProduction()
{
    if (m_busy)
        return;
    beginRun();
    runSteps([this] { return m_engine->finishedPages() < 1; });
    // A short report may already be complete here, and then there is no engine and nothing left to
    // schedule.
    if (m_engine)
        m_slice.start();
}

void Report::finishProduction()
{
    if (!m_engine || m_busy)
        return;
    runSteps([] { return true; });
}

void Report::produceUntil(int pages)
{
    if (!m_engine || m_busy)
        return;
    runSteps([this, pages] { return m_engine->finishedPages() < pages; });
}

void Report::cancelProduction()
{
    if (!m_engine)
        return;
    // A step is on the call stack and still using the engine, so the engine cannot be destroyed
    // here.
    if (m_busy) {
        m_cancelRequested = true; // the step under way ends the run when it returns
        return;
    }
    endRun(false);
}

void Report::onSlice()
{
    if (!m_engine)
        return;
    if (m_busy) { // a handler is running an event loop of its own: try again afterwards
        m_slice.start();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        // The clock is looked at between steps only: a row begun at 19 ms that takes 8 ms ends the
        // slice at 27 ms.
        runSteps([&clock] { return !clock.hasExpired(kSliceMilliseconds); });
    } catch (const std::exception& e) {
        // runSteps() has already dropped the run, so the timer is not armed again.
        emit productionFailed(QString::fromUtf8(e.what()));
        return;
    }
    if (m_engine)
        m_slice.start();
}

int Report::finishedPageCount() const
{
    if (m_engine)
        return m_engine->finishedPages();
    return m_document ? m_document->pageCount() : 0;
}

void Report::printToDevices()
{
    if (m_busy)
        return;
    if (m_deviceType == PrinterDevice) {
        produce();
        ReportOutput::printWithDialog(*m_document, m_pageSetup.documentName, nullptr, m_printFileName,
                                      &m_printedFileName);
        return;
    }
    startProduction();
}

const Document& Report::document() const
{
    assert(m_document);
    return *m_document;
}

// The first match wins where a name occurs twice: the report's own bands come first, then the
// groups from the outermost inwards, each header before its footer.
Element* Report::findElement(const QString& name) const
{
    for (const Band* band : {&m_pageHeader, &m_pageFooter, &m_title, &m_detail, &m_summary})
        if (Element* e = band->findElement(name))
            return e;
    for (const auto& g : m_groups) {
        if (Element* e = g->header().findElement(name))
            return e;
        if (Element* e = g->footer().findElement(name))
            return e;
    }
    return nullptr;
}

} // namespace phmap::report
