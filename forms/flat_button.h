#pragma once
// A flat button of the screens' tool bars and navigation groups. It never takes the focus (a click
// leaves the focus where it was) and clicks at once on Alt with its underlined letter. It speaks
// through QAbstractButton::clicked; a receiver whose handler may fail runs it through
// EventLoopErrors. Owned by its Qt parent.
#include <QToolButton>

namespace phmap {

class FlatButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

} // namespace phmap
