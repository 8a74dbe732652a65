#pragma once
// The page viewer: shows one produced page of a Report at a time, on a background with a margin
// of `deadSpace` pixels around the page, and scrolls it with its scroll bars (reachable through
// horizontalScrollBar()/verticalScrollBar() for position, range and single step).
//
// Attach a report with setReport(); the viewer does not produce it. When the report's pages are
// produced (Report::printToDevices or produce) the viewer shows page 1 as soon as it is finished
// and reports the page change and the status text, "Página 1 de …" until the run knows the page
// count. Pages already finished can be shown while the rest are laid out; asking for a page not
// finished yet (the last page, a typed number) lays out up to it at once under the busy cursor, and
// printing first finishes the whole run. Navigation and printing asked for while a band is being
// laid out (from a handler) are ignored, and so is a jump to the page already shown; a number
// outside the pages goes to the nearest one. Detaching the report, or destroying the viewer, stops
// a run that is still going on. Zoom: page width, whole page, or a percentage from 25 to 250 of the actual
// size (other percentages are brought to the nearest bound). The report must outlive the viewer
// or be detached with setReport(nullptr) first.
//
// The mouse wheel scrolls the page and goes on into the next page at its foot (and into the
// previous one at its top); with Ctrl held it zooms in or out around the point under the mouse.
// Every change of zoom, whoever asked for it, is told by zoomChanged(). Marks (found texts, for
// instance) are painted over the pages as translucent boxes, and a notice (a report without rows
// says so) across the top of the page shown; neither reaches printed pages or files.
#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>

namespace phmap::report {

class Report;

class Viewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    static constexpr int MinZoomPercentage = 25;
    static constexpr int MaxZoomPercentage = 250;

    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    Report* report() const { return m_report; }
    void setReport(Report* report);

    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);
    QColor pageColor() const { return m_pageColor; }
    void setPageColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_zoomPercentage; }
    /// Switches to ZoomSetting::Percentage.
    void setZoomPercentage(int percentage);
    /// Device pixels per micrometre at the current zoom.
    qreal scale() const;
    /// The magnification shown now as a percentage of the actual size, whatever the setting.
    int effectivePercentage() const;
    /// Zooms to `percentage` keeping the page point under `viewportPos` where it is.
    void zoomAround(int percentage, const QPoint& viewportPos);
    /// The next step of the zoom ladder above (`steps` > 0) or below the magnification shown,
    /// kept within the viewer's bounds.
    int steppedPercentage(int steps) const;

    /// A box to mark on a page (0-based page index, micrometres); `current` is marked stronger.
    struct Mark {
        int pageIndex = 0;
        QRect rectUm;
        bool current = false;
    };
    void setMarks(const QList<Mark>& marks);
    QList<Mark> marks() const { return m_marks; }
    /// Scrolls so that a box of the page shown (micrometres) is in view.
    void ensureVisibleUm(const QRect& rectUm);

    /// A line shown across the top of every page on the screen; empty for none.
    void setNotice(const QString& notice);
    QString notice() const { return m_notice; }

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int pageNumber);
    /// The number (1-based) of the page shown; 0 when nothing is shown.
    int absolutePageNo() const { return m_page; }
    /// Pages that can be shown now: all of them once the report is complete.
    int pageCount() const;
    QString status() const { return m_status; }
    bool isBusy() const;

    /// Prints the pages shown through the print dialog, once the run is over; ignored while busy
    /// or with no pages. The dialog offers the report's print file name (Report::printFileName).
    void print();

signals:
    void pageChanged(int absolutePageNo);
    void statusChanged(const QString& status);
    /// The zoom setting or percentage changed (by a call or by Ctrl with the wheel).
    void zoomChanged();
    /// Laying out the pages still to come failed in a step from the event loop: the run is
    /// dropped and `message` says why.
    void productionFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// Stops listening to the report's run and drops the pages it has not laid out yet.
    void detachFromRun();
    void onProductionStarted();
    void onPagesAdded();
    void onProductionFinished();
    /// Lays out up to page `pageNumber` (all pages for -1) when the run has not got there yet.
    void waitForPages(int pageNumber);
    QString statusFor(int pageNumber) const;
    void setStatus(const QString& status);
    void showPage(int pageNumber);
    void updateScrollBars();
    QSize pagePixelSize() const;
    /// Where the page's top-left corner is in the viewport.
    QPoint pageOrigin() const;

    QPointer<Report> m_report;
    QMetaObject::Connection m_started, m_added, m_finished, m_failed;
    int m_page = 0;
    int m_deadSpace = 30;
    QColor m_pageColor;
    QColor m_background;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    QString m_status;
    QList<Mark> m_marks;
    QString m_notice;
    int m_wheelRemainder = 0; // wheel angle not yet turned into a zoom step
};

} // namespace phmap::report
