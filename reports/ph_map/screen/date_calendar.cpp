/*
 * Adds a button for today to Qt's month calendar and enlarges both size hints to fit it. The
 * constructor puts the button in the calendar's own box layout, and the hints then measure that
 * button, so it must exist before either is asked for.
 */
#include "reports/ph_map/screen/date_calendar.h"

#include <QBoxLayout>
#include <QPushButton>

namespace phmap {
namespace {

QLocale calendarLocale()
{
    const QLocale workstation;
    return workstation.language() == QLocale::C ? QLocale(QLocale::Portuguese, QLocale::Brazil) : workstation;
}

} // namespace

DateCalendar::DateCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("calendar"));
    setLocale(calendarLocale());
    setFirstDayOfWeek(locale().firstDayOfWeek());

    m_today = new QPushButton(tr("Hoje"), this);
    m_today->setObjectName(QStringLiteral("todayButton"));
    // Keeps Enter in a surrounding dialog from pressing this button.
    m_today->setAutoDefault(false);
    auto* box = qobject_cast<QBoxLayout*>(layout());
    Q_ASSERT(box); // QCalendarWidget lays its navigation bar and weeks out in a box
    if (box)
        box->addWidget(m_today, 0, Qt::AlignHCenter);
    connect(m_today, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        setSelectedDate(today);
        // setSelectedDate() does not emit clicked, which the date field's drop-down waits for to
        // close.
        emit clicked(today);
    });
}

int DateCalendar::buttonRoom() const
{
    // A layout may report a negative spacing, which would shrink the room.
    const int spacing = layout() ? qMax(0, layout()->spacing()) : 0;
    return m_today->sizeHint().height() + spacing;
}

QSize DateCalendar::sizeHint() const
{
    const QSize weeks = QCalendarWidget::sizeHint();
    return QSize(qMax(weeks.width(), m_today->sizeHint().width()), weeks.height() + buttonRoom());
}

QSize DateCalendar::minimumSizeHint() const
{
    const QSize weeks = QCalendarWidget::minimumSizeHint();
    return QSize(qMax(weeks.width(), m_today->sizeHint().width()), weeks.height() + buttonRoom());
}

} // namespace phmap
