#pragma once
// The module-wide references to the two lookup dialogs. The start routine sets them, after
// Global_Library; LibExit clears each before it destroys the dialog, first F_PesquisaGlobal7, then
// F_PesquisaGlobal7Report. Null outside that span. They do not own the dialogs: the module's
// application object (ModuleApplication) does, since a widget cannot be a child of QApplication.
// No screen of this module opens them; they are there for the screens of the client family
// that do.
namespace phmap {

class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;

extern TF_PesquisaGlobal7* F_PesquisaGlobal7;
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;

} // namespace phmap
