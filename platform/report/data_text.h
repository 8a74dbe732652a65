#pragma once
// The value of a field of the current row on one line, through a display format (see
// DisplayFormat). Reads the pipeline of the report that owns its band unless given one of its
// own (a field of the master row printed inside a sub-report).
#include "platform/report/element.h"

namespace phmap::report {

class DataText : public Element {
public:
    explicit DataText(const QString& field = {}, const QRect& geometryUm = {})
        : Element(geometryUm), m_field(field) {}

    QString field() const { return m_field; }
    void setField(const QString& field) { m_field = field; }
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format) { m_format = format; }
    /// A numeric zero prints as nothing.
    bool blankWhenZero() const { return m_blankWhenZero; }
    void setBlankWhenZero(bool blank) { m_blankWhenZero = blank; }
    /// A pipeline other than the owning report's; nullptr (the default) for the owner's.
    Pipeline* pipeline() const { return m_pipeline; }
    void setPipeline(Pipeline* pipeline) { m_pipeline = pipeline; }

    /// The text this element prints for the current row of its pipeline.
    QString text(const Context& context) const;

    int render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const override;

private:
    QString m_field;
    QString m_format;
    bool m_blankWhenZero = false;
    Pipeline* m_pipeline = nullptr;
    mutable QString m_lastText; // shared with the cells that printed it
};

} // namespace phmap::report
