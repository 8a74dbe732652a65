#include "platform/report/report.h"

#include "platform/report/group.h"
#include "platform/report/layout_engine.h"
#include "platform/report/report_output.h"

#include <cassert>

namespace phmap::report {

Report::Report(QObject* parent) : QObject(parent) {}

Report::~Report() = default;

Group& Report::addGroup(const QString& breakField)
{
    return *m_groups.emplace_back(std::make_unique<Group>(breakField));
}

const Document& Report::produce()
{
    if (m_busy) {
        static const Document none;
        return m_document ? *m_document : none;
    }
    m_busy = true;
    m_document.reset();
    emit productionStarted();
    // The flag and the notification must follow every way out, a handler's exception included.
    struct Finish {
        Report* report;
        ~Finish()
        {
            report->m_busy = false;
            emit report->productionFinished();
        }
    } finish{this};
    if (m_beforePrint)
        m_beforePrint();
    LayoutEngine engine(*this);
    m_document = std::make_unique<Document>(engine.run());
    return *m_document;
}

void Report::printToDevices()
{
    if (m_busy)
        return;
    produce();
    if (m_deviceType == PrinterDevice)
        ReportOutput::printWithDialog(*m_document, m_pageSetup.documentName, nullptr);
}

const Document& Report::document() const
{
    assert(m_document);
    return *m_document;
}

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
