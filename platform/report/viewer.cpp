/*
 * Shows one page of a report in a scrolling viewport and follows the report while its pages are
 * still being produced. Page numbers are 1-based here, with 0 for no page shown; navigation goes
 * through gotoPage(), which first has waitForPages() produce what is needed. scale() gives pixels
 * per micrometre for the zoom setting, and page size, scroll ranges, painting and marks derive
 * from it. A change of zoom, dead space or viewport size must therefore be followed by
 * updateScrollBars().
 */
#include "platform/report/viewer.h"

#include "platform/report/page_painter.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>

namespace phmap::report {

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Both colours are copied once, so a later palette change does not alter them.
    m_pageColor = palette().color(QPalette::Base);
    m_background = palette().color(QPalette::Dark);
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

Viewer::~Viewer()
{
    // Nobody is left to show the pages still being laid out; and nothing may reach this viewer,
    // or the window around it, while they are dropped.
    detachFromRun();
}

// Disconnects before cancelling, so signals sent while production is dropped find no slot here.
// Disconnecting a connection that was never made does nothing, so this also works before the first
// report is set.
void Viewer::detachFromRun()
{
    disconnect(m_started);
    disconnect(m_added);
    disconnect(m_finished);
    disconnect(m_failed);
    if (m_report)
        m_report->cancelProduction();
}

void Viewer::setReport(Report* report)
{
    if (m_report == report)
        return;
    detachFromRun();
    m_report = report;
    // With 0 here, onPagesAdded() knows that it has to show page 1.
    m_page = 0;
    if (report) {
        m_started = connect(report, &Report::productionStarted, this, &Viewer::onProductionStarted);
        m_added = connect(report, &Report::pagesAdded, this, &Viewer::onPagesAdded);
        m_finished = connect(report, &Report::productionFinished, this, &Viewer::onProductionFinished);
        m_failed = connect(report, &Report::productionFailed, this, &Viewer::productionFailed);
        if (report->hasDocument())
            showPage(1);
    }
    updateScrollBars();
    viewport()->update();
}

void Viewer::setDeadSpace(int pixels)
{
    m_deadSpace = qMax(0, pixels);
    updateScrollBars();
    viewport()->update();
}

void Viewer::setPageColor(const QColor& color)
{
    m_pageColor = color;
    viewport()->update();
}

void Viewer::setBackgroundColor(const QColor& color)
{
    m_background = color;
    viewport()->update();
}

// The scroll ranges are renewed before the signal goes out, so zoomAround() and listeners can set
// positions that are valid at the new scale.
void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged();
}

// Also leaves the fitting modes, since the percentage counts only under ZoomSetting::Percentage.
void Viewer::setZoomPercentage(int percentage)
{
    m_zoomPercentage = qBound(MinZoomPercentage, percentage, MaxZoomPercentage);
    setZoomSetting(ZoomSetting::Percentage);
}

// Pixels per micrometre. The page size comes from the finished pages, before that from the page
// setup, and without a report it is 210 by 297 mm. The qMax(1, ...) keeps the result above zero
// when the dead space is wider than the viewport, because zoomAround() and others divide by it. A
// viewport 1000 pixels wide with a dead space of 20 fits the page width into 960 pixels.
qreal Viewer::scale() const
{
    const QSize pageUm = m_report && m_report->finishedPageCount() > 0 ? m_report->document().pageSizeUm()
                         : m_report ? m_report->pageSetup().sizeUm()
                                    : QSize(210000, 297000);
    const qreal actual = PagePainter::scaleFor(*viewport());
    const qreal fitWidth = qMax(1, viewport()->width() - 2 * m_deadSpace) / qreal(pageUm.width());
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        return fitWidth;
    case ZoomSetting::WholePage:
        return qMin(fitWidth, qMax(1, viewport()->height() - 2 * m_deadSpace) / qreal(pageUm.height()));
    case ZoomSetting::Percentage:
        break;
    }
    return actual * m_zoomPercentage / 100.0;
}

// Works back from the scale in use, so a fitted page has a percentage to step from as well.
int Viewer::effectivePercentage() const
{
    return qRound(scale() / PagePainter::scaleFor(*viewport()) * 100.0);
}

int Viewer::steppedPercentage(int steps) const
{
    // The steps people know from other programs: close together near actual size.
    static constexpr std::array<int, 13> Ladder{25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250};
    const int now = effectivePercentage();
    int result = now;
    if (steps > 0) {
        for (int i = 0; i < steps; ++i) {
            // Strictly above the current value: 100 goes to 110, and so does a fitted 105. Past
            // 250 the next step is the maximum.
            const auto next = std::upper_bound(Ladder.begin(), Ladder.end(), result);
            result = next == Ladder.end() ? MaxZoomPercentage : *next;
        }
    } else {
        for (int i = 0; i > steps; --i) {
            // lower_bound finds the first step not below the value, so the one before it is
            // strictly lower: 105 goes to 100, and 100 to 90.
            auto below = std::lower_bound(Ladder.begin(), Ladder.end(), result);
            result = below == Ladder.begin() ? MinZoomPercentage : *std::prev(below);
        }
    }
    return qBound(MinZoomPercentage, result, MaxZoomPercentage);
}

// Top left corner of the page in the viewport. A page that fits with its dead space is centred
// horizontally: 600 pixels in a viewport of 1000 start at 200. Vertically it always follows the
// scroll bar.
QPoint Viewer::pageOrigin() const
{
    const QSize page = pagePixelSize();
    const int x = page.width() + 2 * m_deadSpace <= viewport()->width()
        ? (viewport()->width() - page.width()) / 2
        : m_deadSpace - horizontalScrollBar()->value();
    return QPoint(x, m_deadSpace - verticalScrollBar()->value());
}

void Viewer::zoomAround(int percentage, const QPoint& viewportPos)
{
    const qreal before = scale();
    // Must be taken before the zoom changes, as pageOrigin() depends on the old scale and scroll
    // positions.
    const QPointF pointUm = QPointF(viewportPos - pageOrigin()) / before;
    setZoomPercentage(percentage);
    const qreal after = scale();
    // The same page point under the same viewport point: solve the origin for the scroll bars.
    const QPointF wanted = QPointF(viewportPos) - pointUm * after;
    // Inverts pageOrigin(): with a dead space of 20, a wanted origin of -180 needs the bar at 200.
    // The bars limit the value to their range, so near the page edges the point may shift.
    horizontalScrollBar()->setValue(qRound(m_deadSpace - wanted.x()));
    verticalScrollBar()->setValue(qRound(m_deadSpace - wanted.y()));
}

void Viewer::setMarks(const QList<Mark>& marks)
{
    m_marks = marks;
    viewport()->update();
}

void Viewer::setNotice(const QString& notice)
{
    m_notice = notice;
    viewport()->update();
}

void Viewer::ensureVisibleUm(const QRect& rectUm)
{
    const qreal s = scale();
    // QRect's right and bottom are inclusive, so the far edge lies one micrometre further.
    const QRect r(QPoint(qFloor(rectUm.left() * s), qFloor(rectUm.top() * s)),
                  QPoint(qCeil((rectUm.right() + 1) * s), qCeil((rectUm.bottom() + 1) * s)));
    const QPoint origin = pageOrigin();
    const QRect inView = r.translated(origin);
    const QRect view = viewport()->rect();
    const int margin = 20;
    QScrollBar* v = verticalScrollBar();
    // Scrolls only when needed, and then centres the rectangle: a centre at 900 in a view centred
    // on 300 moves the bar by 600.
    if (inView.top() < view.top() + margin || inView.bottom() > view.bottom() - margin)
        v->setValue(v->value() + inView.center().y() - view.center().y());
    QScrollBar* h = horizontalScrollBar();
    if (inView.left() < view.left() || inView.right() > view.right())
        h->setValue(h->value() + inView.center().x() - view.center().x());
}

void Viewer::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch (120) is one step of the zoom ladder; touchpads send smaller parts of it.
        m_wheelRemainder += delta;
        // Division truncates towards zero, so both directions work alike: 150 gives one step and
        // keeps 30, -150 gives -1 and keeps -30.
        const int steps = m_wheelRemainder / 120;
        if (steps != 0) {
            m_wheelRemainder -= steps * 120;
            zoomAround(steppedPercentage(steps), event->position().toPoint());
        }
        event->accept();
        return;
    }
    QScrollBar* v = verticalScrollBar();
    // Turning the wheel further at the foot of a page moves on to the top of the next one. On the
    // last page the number stays the same and the event goes on to normal scrolling.
    if (delta < 0 && v->value() == v->maximum() && m_page > 0 && !isBusy()) {
        const int before = m_page;
        nextPage(); // lays out the next page first while the rest are still being laid out
        if (m_page != before) {
            v->setValue(0);
            event->accept();
            return;
        }
    }
    // Going back lands at the foot of the earlier page, so reading backwards is continuous.
    if (delta > 0 && v->value() == 0 && m_page > 1 && !isBusy()) {
        priorPage();
        v->setValue(v->maximum());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

int Viewer::pageCount() const
{
    return m_report ? m_report->finishedPageCount() : 0;
}

bool Viewer::isBusy() const { return m_report && m_report->isBusy(); }

void Viewer::firstPage() { gotoPage(1); }
void Viewer::priorPage() { gotoPage(m_page - 1); }
void Viewer::nextPage() { gotoPage(m_page + 1); }
void Viewer::lastPage()
{
    if (isBusy())
        return;
    // The last page number is known only when production has ended, so pageCount() is read after
    // this.
    waitForPages(-1);
    gotoPage(pageCount());
}

// Produces pages until pageNumber exists, or all of them when it is not positive. Returns at once
// when nothing is being produced or the page is already there.
void Viewer::waitForPages(int pageNumber)
{
    if (!m_report || !m_report->isProducing() || (pageNumber > 0 && pageNumber <= pageCount()))
        return;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Restores the cursor on every way out, an exception from production included.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    if (pageNumber > 0)
        m_report->produceUntil(pageNumber);
    else
        m_report->finishProduction();
}

void Viewer::gotoPage(int pageNumber)
{
    if (isBusy() || pageCount() == 0)
        return;
    // Waiting comes before the clamp: with 3 pages finished, a request for page 5 would otherwise
    // end on page 3. The count is read again afterwards because production may have changed it.
    waitForPages(pageNumber);
    if (pageCount() == 0)
        return;
    pageNumber = qBound(1, pageNumber, pageCount());
    if (pageNumber == m_page)
        return;
    showPage(pageNumber);
}

void Viewer::showPage(int pageNumber)
{
    m_page = pageNumber;
    viewport()->update();
    emit pageChanged(m_page);
    setStatus(statusFor(m_page));
}

// The total is left open while pages are still being produced; onProductionFinished() sets the
// status again with the count.
QString Viewer::statusFor(int pageNumber) const
{
    if (m_report && m_report->isProducing())
        return QStringLiteral("Página %1 de …").arg(pageNumber);
    return QStringLiteral("Página %1 de %2").arg(pageNumber).arg(pageCount());
}

void Viewer::print()
{
    if (isBusy() || pageCount() == 0)
        return;
    // The print dialog needs the final page count for its range.
    waitForPages(-1);
    if (!m_report || !m_report->hasDocument())
        return;
    QString written;
    ReportOutput::printWithDialog(m_report->document(), m_report->pageSetup().documentName, this,
                                  m_report->printFileName(), &written);
    // The name is empty unless the pages went to a PDF file, so a cancelled or paper print passes
    // on an empty name.
    m_report->setPrintedFileName(written);
}

void Viewer::onProductionStarted()
{
    m_page = 0;
    setStatus(QStringLiteral("Gerando páginas..."));
}

void Viewer::onPagesAdded()
{
    // Only the first pages to arrive change the view; later ones leave the reader on the page
    // being read. The scroll bars come first, as the page size is now the document's own.
    if (m_page == 0 && pageCount() > 0) {
        updateScrollBars();
        showPage(1);
    }
}

// Keeps the page being read if it still exists, otherwise shows page 1, or reports an unfinished
// report when there are no pages.
void Viewer::onProductionFinished()
{
    updateScrollBars();
    if (pageCount() > 0 && m_page > 0 && m_page <= pageCount()) {
        // The page shown came before the count: its status and its page numbers change now.
        setStatus(statusFor(m_page));
        viewport()->update();
    } else if (pageCount() > 0) {
        showPage(1);
    } else {
        m_page = 0;
        viewport()->update();
        setStatus(QStringLiteral("Relatório não concluído"));
    }
}

// Sends statusChanged only for a new text.
void Viewer::setStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(m_status);
}

QSize Viewer::pagePixelSize() const
{
    const QSize pageUm = m_report && m_report->finishedPageCount() > 0 ? m_report->document().pageSizeUm()
                                                                        : QSize(210000, 297000);
    const qreal s = scale();
    return QSize(qCeil(pageUm.width() * s), qCeil(pageUm.height() * s));
}

void Viewer::updateScrollBars()
{
    const QSize content = pagePixelSize() + QSize(2 * m_deadSpace, 2 * m_deadSpace);
    const QSize view = viewport()->size();
    // The range is what does not fit: content of 1400 pixels in a view of 1000 scrolls from 0 to
    // 400, and content that fits gets an empty range.
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, qMax(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void Viewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void Viewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), m_background);
    if (m_page < 1 || m_page > pageCount() || isBusy())
        return;
    const QSize page = pagePixelSize();
    // The same origin as pageOrigin() gives. The two must stay equal, or zooming around a point
    // and scrolling to a rectangle would miss their place.
    const int x = page.width() + 2 * m_deadSpace <= viewport()->width()
        ? (viewport()->width() - page.width()) / 2
        : m_deadSpace - horizontalScrollBar()->value();
    const int y = m_deadSpace - verticalScrollBar()->value();
    painter.fillRect(QRect(QPoint(x, y), page), m_pageColor);
    // From here on the painter's origin is the page's corner, so the page, the marks and the
    // notice all use page coordinates.
    painter.translate(x, y);
    PagePainter(m_report->document()).paint(painter, m_page - 1, scale());
    const qreal s = scale();
    painter.setPen(Qt::NoPen);
    for (const Mark& mark : std::as_const(m_marks)) {
        // Marks count pages from 0, m_page from 1.
        if (mark.pageIndex != m_page - 1)
            continue;
        const QRectF r(mark.rectUm.left() * s, mark.rectUm.top() * s, mark.rectUm.width() * s, mark.rectUm.height() * s);
        // The colours are translucent because the marks are painted over the page and its text
        // must show through.
        painter.setBrush(mark.current ? QColor(255, 140, 0, 110) : QColor(255, 230, 0, 110));
        painter.drawRect(r.adjusted(-1, -1, 1, 1));
    }
    if (!m_notice.isEmpty()) {
        // A third of the way down the page, in the window's font at twice its size.
        QFont font = this->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, page.height() / 3, page.width(), page.height() / 3),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_notice);
    }
}

} // namespace phmap::report
