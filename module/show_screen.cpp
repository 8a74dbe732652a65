#include "module/show_screen.h"

#include "forms/preview_window.h"
#include "module/module_application.h"
#include "module/module_references.h"
#include "reports/ph_map/screen/selection_screen.h"
#include "session/shared_lookups.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <cmath>

namespace phmap {

QPointer<TF_RMapaRegistroPHV12> F_RMapaRegistroPHV12;

namespace {
LocalClock& localClockOverride()
{
    static LocalClock clock;
    return clock;
}
} // namespace

void setLocalClock(LocalClock clock) { localClockOverride() = std::move(clock); }

TCF_Preview7* CF_Preview7()
{
    // A preview is modal: the one open now is the active modal window, or below the dialogs it
    // opened itself (print, file); otherwise the last visible one.
    for (QWidget* w = QApplication::activeModalWidget(); w; w = w->parentWidget())
        if (auto* preview = qobject_cast<TCF_Preview7*>(w))
            return preview;
    TCF_Preview7* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<TCF_Preview7*>(w); preview && preview->isVisible())
            found = preview;
    return found;
}

QString clockWarningText()
{
    return QCoreApplication::translate("phmap::ShowScreen", "Data/hora do servidor é muito diferente do computador local.");
}

bool clocksAgree(DateTimeValue server, DateTimeValue local)
{
    constexpr double MillisecondsPerDay = 86400000.0;
    constexpr double Tolerance = 3 * 3600 * 1000.0; // 0.125 day
    const double difference = std::llround((local - server) * MillisecondsPerDay);
    return std::fabs(difference) <= Tolerance;
}

void ShowScreen(std::unique_ptr<TF_RMapaRegistroPHV12> screen, bool modal)
{
    Q_ASSERT(screen);
    const DateTimeValue server = DataHoraServidor();
    const LocalClock& localClock = localClockOverride();
    const DateTimeValue local = localClock ? localClock() : toDateTimeValue(QDateTime::currentDateTime());

    if (!modal) {
        // The show handler runs first, outside Qt's show machinery, so that its failure leaves
        // nothing half shown and the unique_ptr destroys the screen on the way out.
        screen->prepareToShow();
        screen->setAttribute(Qt::WA_DeleteOnClose);
        TF_RMapaRegistroPHV12* window = screen.release();
        ModuleApplication::adoptWindow(window);
        window->show();
        return;
    }

    if (!clocksAgree(server, local)) {
        QMessageBox warning(QMessageBox::Warning, QCoreApplication::translate("phmap::ShowScreen", "Aviso"),
                            clockWarningText(), QMessageBox::Ok);
        warning.setObjectName(QStringLiteral("ClockWarning"));
        warning.exec();
        return;
    }
    screen->prepareToShow();
    screen->exec();
}

void openReportScreen(bool modal)
{
    auto screen = std::make_unique<TF_RMapaRegistroPHV12>();
    F_RMapaRegistroPHV12 = screen.get();
    ShowScreen(std::move(screen), modal);
}

} // namespace phmap
