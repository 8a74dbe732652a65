#include "platform/report/viewer.h"

#include "platform/report/page_painter.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>

namespace phmap::report {

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent)
{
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
    disconnect(m_started);
    disconnect(m_added);
    disconnect(m_finished);
    disconnect(m_failed);
    if (m_report)
        m_report->cancelProduction();
    m_report = report;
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

void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void Viewer::setZoomPercentage(int percentage)
{
    m_zoomPercentage = qBound(MinZoomPercentage, percentage, MaxZoomPercentage);
    setZoomSetting(ZoomSetting::Percentage);
}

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
    waitForPages(-1);
    gotoPage(pageCount());
}

void Viewer::waitForPages(int pageNumber)
{
    if (!m_report || !m_report->isProducing() || (pageNumber > 0 && pageNumber <= pageCount()))
        return;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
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
    waitForPages(-1);
    if (!m_report || !m_report->hasDocument())
        return;
    ReportOutput::printWithDialog(m_report->document(), m_report->pageSetup().documentName, this);
}

void Viewer::onProductionStarted()
{
    m_page = 0;
    setStatus(QStringLiteral("Gerando páginas..."));
}

void Viewer::onPagesAdded()
{
    if (m_page == 0 && pageCount() > 0) {
        updateScrollBars();
        showPage(1);
    }
}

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
    const int x = page.width() + 2 * m_deadSpace <= viewport()->width()
        ? (viewport()->width() - page.width()) / 2
        : m_deadSpace - horizontalScrollBar()->value();
    const int y = m_deadSpace - verticalScrollBar()->value();
    painter.fillRect(QRect(QPoint(x, y), page), m_pageColor);
    painter.translate(x, y);
    PagePainter(m_report->document()).paint(painter, m_page - 1, scale());
}

} // namespace phmap::report
