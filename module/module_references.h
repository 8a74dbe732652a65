#pragma once
// The module-wide references.
//
// The two lookup dialogs: the start routine sets them, after Global_Library; LibExit clears each
// before it destroys the dialog, first F_PesquisaGlobal7, then F_PesquisaGlobal7Report. Null
// outside that span. They do not own the dialogs: the module's application object
// (ModuleApplication) does, since a widget cannot be a child of QApplication. No screen of this
// module opens them; they are there for the screens of the client family that do.
//
// The preview window open now: openPreview (forms/preview_window.h) creates and releases every
// preview, so rather than a pointer stored beside it, which could outlive the window, this finds
// the one on the screen. The latest report screen is F_RMapaRegistroPHV12 (show_screen.h).
namespace phmap {

class TCF_Preview7;
class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;

extern TF_PesquisaGlobal7* F_PesquisaGlobal7;
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;

/// The preview window shown now (the one opened last when previews are nested); null when none is.
TCF_Preview7* CF_Preview7();

} // namespace phmap
