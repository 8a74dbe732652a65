#include "module/module_application.h"

#include "platform/base/error.h"
#include "platform/base/format_settings.h"
#include "session/global_library.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>

namespace phmap {
namespace {

struct State {
    bool started = false;
    std::unique_ptr<QApplication> ownApplication;
    QList<QPointer<QWidget>> windows;
};

State& state()
{
    static State s;
    return s;
}

// QApplication keeps references to argc and argv for its whole life.
int applicationArgc = 1;
char applicationName[] = "phmap";
char* applicationArgv[] = {applicationName, nullptr};

// The start routine's step 1, the counterpart of finalising the widget library at LibExit.
QApplication& applicationObject(State& s)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Without a display Qt ends the process from inside QApplication's constructor, and the
    // process is the host's: refuse with an error the host can report instead.
    if (!QCoreApplication::instance() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        throw Error(QStringLiteral("No display for the module's screens: set DISPLAY, or QT_QPA_PLATFORM=offscreen to run without one"));
#endif
    if (!QCoreApplication::instance())
        s.ownApplication = std::make_unique<QApplication>(applicationArgc, applicationArgv);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        throw Error(QStringLiteral("The host's application object is not a QApplication: the module's screens cannot be created"));
    return *app;
}

} // namespace

void ModuleApplication::ensureStarted()
{
    State& s = state();
    if (s.started)
        return;
    try {
        QApplication& app = applicationObject(s);
        s.started = true;

        Global_Library = new TGlobal_Library(&app);

        // LOOKUP DIALOGS: F_PesquisaGlobal7 (TF_PesquisaGlobal7), then F_PesquisaGlobal7Report
        // (TF_PesquisaGlobal7Report), are created here, after Global_Library, once the lookup
        // part provides them; finish() destroys them first.

        FormatSettings::setShortDatePattern(QStringLiteral("dd/mm/yyyy"));
    } catch (...) {
        finish();
        s.ownApplication.reset();
        throw;
    }
}

bool ModuleApplication::isStarted()
{
    return state().started;
}

bool ModuleApplication::ownsQApplication()
{
    return state().ownApplication != nullptr;
}

void ModuleApplication::finish()
{
    State& s = state();
    if (!s.started)
        return;
    s.started = false;

    // LOOKUP DIALOGS: F_PesquisaGlobal7, then F_PesquisaGlobal7Report, each reference cleared
    // before its dialog is destroyed.

    delete std::exchange(Global_Library, nullptr);

    for (const QPointer<QWidget>& window : std::exchange(s.windows, {}))
        delete window.data();

    s.ownApplication.reset();
}

void ModuleApplication::adoptWindow(QWidget* window)
{
    Q_ASSERT(window && !window->parent());
    state().windows.append(window);
}

} // namespace phmap
