#pragma once
// A flat button of the screens' tool bars and navigation groups. It never takes the focus (a click
// leaves the focus where it was), clicks at once on Alt with its underlined letter, and calls its
// OnClick handler with itself as sender. The handler is a replaceable notify event, so a base
// window can take over the handler a derived screen attached and put a guard in its place.
// Failures of the handler go to EventLoopErrors. Owned by its Qt parent.
#include "forms/notify_event.h"

#include <QToolButton>

namespace phmap {

class FlatButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatButton(QWidget* parent = nullptr);

    const NotifyEvent& OnClick() const { return m_onClick; }
    void setOnClick(NotifyEvent handler) { m_onClick = std::move(handler); }

protected:
    bool event(QEvent* event) override;

private:
    void dispatchClick();

    NotifyEvent m_onClick;
};

} // namespace phmap
