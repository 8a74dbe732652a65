#pragma once
// TNumEdit: a single-line edit for a floating-point number with a fixed number of decimal places.
//
// While it has the focus the user edits the plain number (digits, one decimal separator, a leading
// minus), kept numeric by a character filter that also holds the decimal part to `Decimals` places
// and turns the minus key into a sign toggle. Without the focus the control paints the value
// itself: `Decimals` places, grouped with thousands separators when `ShowSeparator` is set, placed
// as `Alignment` says. The value is never stored: it is read from the text each time, so whatever
// the text holds (typed, pasted or set) has a value. On leaving, the value can be held to
// [`MinValue`, `MaxValue`]; the focus stays until it is in range.
//
// Separators are the process locale's (FormatSettings). The text is not a published property:
// callers go through `Value`. It speaks through signals (entered, exited, keyDown, outOfRange);
// a derived control may change or cancel a typed character before the filter (KeyPress).
// Owned by its Qt parent.
#include <QLineEdit>

namespace phmap {

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE setTextAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE setValue)

public:
    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    /// Left, right (the default) or centre: QLineEdit's own alignment, which the unfocused
    /// display follows too. Writing a new value through this property re-aligns the text and,
    /// with the focus, selects the whole text.
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void setTextAlignment(Qt::Alignment alignment);

    /// Decimal places, 0 to 255 (default 2). Writing rewrites the text as the fixed form of the
    /// current value with the new count; with the focus the whole text is selected.
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    /// The range checked on leaving; no range while both are 0 (the default), and both bounds
    /// apply as soon as either is non-zero. Writing stores the bound, nothing else.
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }

    /// Group the unfocused display with thousands separators (default on). Writing repaints.
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    /// The value read from the text. Writing sets the text to the fixed form of the value; with
    /// the focus the whole text is selected.
    double Value() const;
    void setValue(double value);

    /// What the control paints while it has no focus: the grouped form of the value when
    /// `ShowSeparator` is set, else the fixed form.
    QString paintedText() const;

    /// The width the control needs for `text` to fit in it, in its font and style (the field
    /// refuses what does not fit, since it never scrolls its text sideways).
    int widthFor(const QString& text) const;

    /// Left edge, in pixels, of text `textWidth` pixels wide placed in `area` by `alignment`.
    static int textLeft(Qt::Alignment alignment, const QRect& area, int textWidth);

signals:
    /// The focus entered the control (after the text became the fixed form).
    void entered();
    /// The focus left the control with the value in range.
    void exited();
    /// A key went down while the control has the focus, before any character processing.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    /// The value was out of range on leaving; the focus stays. With no receiver connected the
    /// default beep sounds instead.
    void outOfRange();

protected:
    /// Sees each typed character before the filter and may change it or cancel it (set it to
    /// QChar()). The control's own does nothing.
    virtual void KeyPress(QChar& key);

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The text belongs to the value: callers set it through setValue().
    using QLineEdit::setText;

    bool inRange() const;
    QRect textArea() const;
    bool fits(const QString& text) const;

    int m_decimals = 2;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_showSeparator = true;
    bool m_entered = false;          // focus entered and not yet left through the exit checks
    bool m_selectOnNextPress = false;
};

} // namespace phmap
