#pragma once
// A banded report defined in code, and the runs that turn it into pages.
//
// Build it first: page setup (micrometres), the master pipeline, page header and footer, groups
// (addGroup, outermost first), the detail band (one per master row) and elements in the bands;
// attach before-print handlers that re-query datasets or change elements. Then produce(): the
// report's beforePrint handler runs, the bands are laid out row by row into a Document (the page
// model) which stays cached until the next run, so paging and printing never lay out again.
// printToDevices() is the run the preview and the print buttons ask for: on the "Screen" device
// it produces the pages for the viewers showing this report, on the "Printer" device it produces
// them and prints through the print dialog.
//
// On the screen the first page comes before the rest: startProduction() lays the report out until
// page 1 is finished and returns, and the other master rows are laid out one at a time from the
// event loop, so the window stays answerable meanwhile (widgets, datasets and handlers all stay on
// the thread of the event loop). pagesAdded() tells how many pages can be shown; until the run
// ends their page numbers lack the total. finishProduction() and produceUntil() run what is left
// at once, for the last page, printing and files; cancelProduction() drops the run.
//
// The engine reads the rows as it goes and never processes events, so a run costs time in
// proportion to the rows. A run with no master rows gives one blank page. An exception thrown by
// a handler ends the run and leaves the report without pages; it reaches the caller, or, in a
// step taken from the event loop, productionFailed().
//
// Owned by the code that defines it (a Qt parent or a unique_ptr); it owns its bands.
#include "platform/report/band.h"
#include "platform/report/document.h"
#include "platform/report/page_setup.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace phmap::report {

class Group;
class LayoutEngine;
class Pipeline;

class Report : public QObject {
    Q_OBJECT
public:
    static inline const QString ScreenDevice = QStringLiteral("Screen");
    static inline const QString PrinterDevice = QStringLiteral("Printer");

    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }

    /// The master pipeline: one detail band per row. Not owned.
    Pipeline* pipeline() const { return m_pipeline; }
    void setPipeline(Pipeline* pipeline) { m_pipeline = pipeline; }

    /// Printed at the top of every page.
    Band& pageHeader() { return m_pageHeader; }
    /// Printed at the foot of every page; its design height is kept free on every page.
    Band& pageFooter() { return m_pageFooter; }
    /// Once, after the first page header.
    Band& title() { return m_title; }
    Band& detail() { return m_detail; }
    /// Once, after the last row.
    Band& summary() { return m_summary; }

    /// Groups nest in the order they are added (the first is the outermost).
    Group& addGroup(const QString& breakField);
    int groupCount() const { return int(m_groups.size()); }
    Group& group(int index) { return *m_groups.at(std::size_t(index)); }

    /// At most this many detail bands on a page; 0 for no limit.
    int maxDetailsPerPage() const { return m_maxDetailsPerPage; }
    void setMaxDetailsPerPage(int count) { m_maxDetailsPerPage = count; }

    /// Runs once at the start of every run, before the first page.
    void setBeforePrint(std::function<void()> handler) { m_beforePrint = std::move(handler); }

    /// "Screen" (the default) or "Printer".
    QString deviceType() const { return m_deviceType; }
    void setDeviceType(const QString& type) { m_deviceType = type; }

    /// The title and author that files written from the pages carry; a handler may still change
    /// them in the report's beforePrint.
    Document::Info& documentInfo() { return m_documentInfo; }
    const Document::Info& documentInfo() const { return m_documentInfo; }

    /// The file the print dialog offers for printing to a file (ReportOutput's default when
    /// empty). After a print, printedFileName() is the file printed to, or empty when the pages
    /// went to a printer or nowhere.
    void setPrintFileName(const QString& path) { m_printFileName = path; }
    QString printFileName() const { return m_printFileName; }
    QString printedFileName() const { return m_printedFileName; }
    /// Set by whoever printed the pages through the dialog (the viewer does).
    void setPrintedFileName(const QString& path) { m_printedFileName = path; }

    /// The date the print-date variables show; today when not set (tests pin it).
    void setPrintDate(const QDate& date) { m_printDate = date; }

    /// Lays the report out now and caches the pages. Ignored (returns the cached pages) while a
    /// band is being laid out, as when a handler asks again; a run going on in steps is finished.
    /// The reference is good until the next run.
    const Document& produce();
    /// Produces the pages for the attached device, see the class comment.
    void printToDevices();

    /// Starts a run and lays it out until the first page is finished (or the run is complete);
    /// the rest follows from the event loop.
    void startProduction();
    /// Lays out what is left of a run in steps now. Does nothing when no run is going on.
    void finishProduction();
    /// Lays out until `pages` pages are finished or the run is complete.
    void produceUntil(int pages);
    /// Drops a run going on in steps: its pages are discarded and productionFinished() follows.
    void cancelProduction();

    /// A complete document is there.
    bool hasDocument() const { return m_document != nullptr && !m_engine; }
    /// A run is going on in steps.
    bool isProducing() const { return m_engine != nullptr; }
    /// Pages that can be shown: all of them when complete, else those the run has finished.
    int finishedPageCount() const;
    /// The pages of the last run, or of the run going on. Precondition: hasDocument() or
    /// isProducing().
    const Document& document() const;
    /// A band is being laid out right now (a handler is running, or may run).
    bool isBusy() const { return m_busy; }

    /// The element of that name in any band, group or sub-report; nullptr if none.
    Element* findElement(const QString& name) const;

signals:
    void productionStarted();
    /// A run in steps has finished more pages; `finishedPages` can be shown now.
    void pagesAdded(int finishedPages);
    /// A step taken from the event loop failed; productionFinished() came just before.
    void productionFailed(const QString& message);
    /// After every run, also one that failed or was cancelled (then hasDocument() is false).
    void productionFinished();

private:
    friend class LayoutEngine;

    /// A new run: beforePrint and the engine's start. On an exception drops the run and rethrows.
    void beginRun();
    /// Runs engine steps while `more` says so; on an exception drops the run and rethrows.
    void runSteps(const std::function<bool()>& more);
    void endRun(bool complete);
    void onSlice();

    PageSetup m_pageSetup;
    Pipeline* m_pipeline = nullptr;
    Band m_pageHeader, m_pageFooter, m_title, m_detail, m_summary;
    std::vector<std::unique_ptr<Group>> m_groups;
    int m_maxDetailsPerPage = 0;
    std::function<void()> m_beforePrint;
    QString m_deviceType = ScreenDevice;
    QString m_printFileName;
    QString m_printedFileName;
    QDate m_printDate;
    Document::Info m_documentInfo;
    std::unique_ptr<Document> m_document;
    bool m_busy = false;
    bool m_cancelRequested = false;
    int m_announcedPages = 0;
    QElapsedTimer m_runClock; // since the run began, for the production log
    QTimer m_slice; // the next step of a run, from the event loop
    // Declared last so that it goes first: it refers to the bands and the document above.
    std::unique_ptr<LayoutEngine> m_engine;
};

} // namespace phmap::report
