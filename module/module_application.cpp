#include "module/module_application.h"

#include "lookup/pesquisa_global7.h"
#include "lookup/pesquisa_global7_report.h"
#include "module/module_references.h"
#include "module/qt_translations.h"
#include "platform/base/error.h"
#include "platform/base/format_settings.h"
#include "platform/base/module_file.h"
#include "platform/base/runtime_dir_notice_filter.h"
#include "session/global_library.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <clocale>
#include <memory>
#include <string>
#include <utility>

namespace phmap {

TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;
TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;

namespace {

struct State {
    bool started = false;
    std::unique_ptr<QApplication> ownApplication;
    std::unique_ptr<QTranslator> qtTranslator; // Qt's pt_BR texts, when the module installed them
    // The lookup dialogs are top-level widgets, which cannot be children of the QApplication:
    // the application object owns them here instead.
    std::unique_ptr<TF_PesquisaGlobal7> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal7Report> pesquisaReport;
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
#if defined(Q_OS_WIN)
    // The module's Qt plugins (platforms, sqldrivers, styles) lie in its own folder, which need
    // not be the host program's: Qt looks beside the executable only.
    QCoreApplication::addLibraryPath(moduleFolderOf(reinterpret_cast<const void*>(&ModuleApplication::ensureStarted)));
#endif
    if (!QCoreApplication::instance()) {
        // QApplication sets the C library's locale from the environment; that locale belongs to
        // the host (its printf and strtod read numbers by it), so it is put back. Qt itself reads
        // the locale from the environment, not from the C library.
        const std::string hostLocale = std::setlocale(LC_ALL, nullptr);
        {
            const RuntimeDirNoticeFilter notice;
            s.ownApplication = std::make_unique<QApplication>(applicationArgc, applicationArgv);
        }
        std::setlocale(LC_ALL, hostLocale.c_str());
    }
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
        s.qtTranslator = QtTranslations::installUnlessHostTranslates();

        Global_Library = new TGlobal_Library(&app);

        // Their statements run on the session's main connection, so they come after it.
        s.pesquisa = std::make_unique<TF_PesquisaGlobal7>(Global_Library->DBXConnection);
        F_PesquisaGlobal7 = s.pesquisa.get();
        s.pesquisaReport = std::make_unique<TF_PesquisaGlobal7Report>(Global_Library->DBXConnection);
        F_PesquisaGlobal7Report = s.pesquisaReport.get();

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

    F_PesquisaGlobal7 = nullptr;
    s.pesquisa.reset();
    F_PesquisaGlobal7Report = nullptr;
    s.pesquisaReport.reset();

    delete std::exchange(Global_Library, nullptr);

    for (const QPointer<QWidget>& window : std::exchange(s.windows, {}))
        delete window.data();

    QtTranslations::remove(std::move(s.qtTranslator));

    s.ownApplication.reset();
}

void ModuleApplication::adoptWindow(QWidget* window)
{
    Q_ASSERT(window && !window->parent());
    state().windows.append(window);
}

} // namespace phmap
