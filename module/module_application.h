#pragma once
// The module's application object and its start and stop routines.
//
// The module owns its objects through the process's QApplication: the host's when it has one,
// otherwise one the module creates and, at LibExit, deletes again. The start routine creates the
// application object when needed, installs Qt's pt_BR translations unless the host translates
// Qt's texts itself, then creates Global_Library, then the two lookup dialogs, and sets the
// short date pattern "dd/mm/yyyy"; finish() (LibExit) takes them down in reverse order.
//
// When the start routine runs: at the first export call, not inside dlopen. Creating a
// QApplication from a load-time constructor would run under the dynamic loader's lock, where Qt
// loads its platform plugin (a nested dlopen) and starts threads (the X11 event reader) that may
// need that same lock for their thread-local storage; it would also run on whatever thread loaded
// the library and before a Qt host has had the chance to create its own application object.
// Deferring it to the first export runs it on the host's user-interface thread, which the module's
// windows must belong to, with the host fully set up, and a failure reaches the host as an
// exception from that export rather than as a failed load. The integration field maps have no
// such needs and are still built at load. From the host's side nothing differs: no export can see
// the module before its first call.
class QWidget;

namespace phmap {

class ModuleApplication {
public:
    /// Runs the start routine unless it has run since the last finish(). On failure whatever it
    /// created is taken down again and the error is raised (phmap::Error when the host's
    /// application object cannot own widgets).
    static void ensureStarted();
    static bool isStarted();
    /// True while the module runs on a QApplication it created itself.
    static bool ownsQApplication();

    /// LibExit: destroys F_PesquisaGlobal7, then F_PesquisaGlobal7Report, then Global_Library (closing its connections), then
    /// the windows handed to adoptWindow() that are still alive, then the QApplication if the
    /// module created it. Each reference is cleared before its object is destroyed. Does nothing
    /// when the start routine has not run (a second LibExit).
    static void finish();

    /// Hands a top-level window to the application object: it is destroyed at finish() unless it
    /// is gone by then. For screens the module shows without waiting for them (modeless).
    static void adoptWindow(QWidget* window);
};

} // namespace phmap
