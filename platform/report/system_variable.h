#pragma once
// Values the engine knows: the print date (the day of the run, in the module's short date
// format), the page number, the page count and the page description "Página n de m". Page
// numbers are filled in once the whole report is laid out, so they are right on every page.
#include "platform/base/format_settings.h"
#include "platform/report/element.h"

namespace phmap::report {

class SystemVariable : public Element {
public:
    enum class Kind { PrintDate, PageNumber, PageCount, PageDescription };

    explicit SystemVariable(Kind kind = Kind::PrintDate, const QRect& geometryUm = {})
        : Element(geometryUm), m_kind(kind) {}

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }

    /// The words of the page description.
    /// "Página n de m"; with a count of 0 (not known yet) the total is left out.
    static QString pageDescription(int page, int count)
    {
        if (count <= 0)
            return QStringLiteral("Página %1 de").arg(page);
        return QStringLiteral("Página %1 de %2").arg(page).arg(count);
    }

    int render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const override
    {
        if (m_kind == Kind::PrintDate) {
            out.push_back(textItem(context, boxUm, FormatSettings::formatDate(context.printDate)));
        } else {
            PageItem item = textItem(context, boxUm, QString());
            item.variable = m_kind == Kind::PageNumber ? PageVariable::PageNumber
                : m_kind == Kind::PageCount           ? PageVariable::PageCount
                                                      : PageVariable::PageDescription;
            out.push_back(item);
        }
        return boxUm.height();
    }

private:
    Kind m_kind;
};

} // namespace phmap::report
