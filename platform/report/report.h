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
// The engine reads the rows as it goes and never processes events, so a run costs time in
// proportion to the rows. A run with no master rows gives one blank page. An exception thrown by
// a handler ends the run and leaves the report without pages; it reaches the caller.
//
// Owned by the code that defines it (a Qt parent or a unique_ptr); it owns its bands.
#include "platform/report/band.h"
#include "platform/report/document.h"
#include "platform/report/page_setup.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace phmap::report {

class Group;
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

    /// The date the print-date variables show; today when not set (tests pin it).
    void setPrintDate(const QDate& date) { m_printDate = date; }

    /// Lays the report out now and caches the pages. Ignored (returns the cached pages) while a
    /// run is in progress, as when a handler asks again. The reference is good until the next run.
    const Document& produce();
    /// Produces the pages for the attached device, see the class comment.
    void printToDevices();

    bool hasDocument() const { return m_document != nullptr; }
    /// The pages of the last run. Precondition: hasDocument().
    const Document& document() const;
    bool isBusy() const { return m_busy; }

    /// The element of that name in any band, group or sub-report; nullptr if none.
    Element* findElement(const QString& name) const;

signals:
    void productionStarted();
    /// After every run, also one that failed (then hasDocument() is false).
    void productionFinished();

private:
    friend class LayoutEngine;

    PageSetup m_pageSetup;
    Pipeline* m_pipeline = nullptr;
    Band m_pageHeader, m_pageFooter, m_title, m_detail, m_summary;
    std::vector<std::unique_ptr<Group>> m_groups;
    int m_maxDetailsPerPage = 0;
    std::function<void()> m_beforePrint;
    QString m_deviceType = ScreenDevice;
    QDate m_printDate;
    Document::Info m_documentInfo;
    std::unique_ptr<Document> m_document;
    bool m_busy = false;
};

} // namespace phmap::report
