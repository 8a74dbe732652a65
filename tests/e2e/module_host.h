#pragma once
// The test process as the module's host: libphmap.so loaded with dlopen, its four exports looked
// up by name and called as the host calls them. The library stays loaded until the process ends,
// as with the host, which unloads it only when it shuts down; the module itself is started and
// taken down by the exports (each test connects, opens screens and calls LibExit).
//
// Everything else happens as a person would do it: the test finds the module's windows among the
// application's top-level widgets by object name and works their controls.
#include <QByteArray>

class ModuleHost {
public:
    /// The process-wide host; loads the module on first use (a failure to load aborts the test).
    static ModuleHost& instance();

    void dbSyncXE(const QByteArray& block);
    void setEmpresa(double company);
    /// Ex_F_RMapaRegistroPHV12; a modal call returns when the screen is gone.
    void exFRMapaRegistroPHV12(bool modal);
    void libExit();

private:
    ModuleHost();
    struct Exports;
    Exports* m_exports;
};
