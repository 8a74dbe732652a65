#pragma once
// Multi-line text: the value of a field of the current row (or a fixed text when no field is
// set), wrapped at any character to the box's width, empty lines kept, growing downwards as far
// as its lines need (never shrinking below the design height). One that may not grow shows the
// lines that fit in its box.
#include "platform/report/element.h"

#include <QFont>
#include <QStringList>

namespace phmap::report {

class Memo : public Element {
public:
    explicit Memo(const QString& field = {}, const QRect& geometryUm = {})
        : Element(geometryUm), m_field(field) {}

    QString field() const { return m_field; }
    void setField(const QString& field) { m_field = field; }
    /// Printed when no field is set.
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    Pipeline* pipeline() const { return m_pipeline; }
    void setPipeline(Pipeline* pipeline) { m_pipeline = pipeline; }
    bool canGrow() const { return m_canGrow; }
    void setCanGrow(bool grow) { m_canGrow = grow; }

    /// The lines the text breaks into at a width in micrometres.
    static QStringList wrap(const QString& text, const QFont& font, int widthUm);

    int render(Context& context, const QRect& boxUm, std::vector<PageItem>& out) const override;

private:
    QString m_field;
    QString m_text;
    Pipeline* m_pipeline = nullptr;
    bool m_canGrow = true;
    struct Wrapped {
        QString text;
        QFont font;
        int widthUm = -1;
        QStringList lines;
        int lineHeightUm = 0;
    };
    mutable Wrapped m_wrapped;  ///< the last text wrapped, with what it was wrapped for
};

} // namespace phmap::report
