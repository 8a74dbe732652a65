#pragma once
// TCF_Print_Form7: the base of report selection screens.
//
// A small window whose tool bar holds "&Visualiza" (show the report), "&Imprime" (print it) and
// "&Sair" (close). A derived screen adds its selection controls and overrides the two actions,
// B_VisualizaClick and B_ImprimeClick (the base's do nothing). The buttons reach the actions only
// through the guard (VisualizaProtegidoClick, ImprimeProtegidoClick): it takes the focus off the
// current control, so that its exit handler runs before the action reads the values; it stops,
// silently, when that control refuses to let the focus go (a number out of range, a date that is
// no date); and it drops, silently, a click on either button while an action of this window is
// still running (one shared flag). When the action ends the focus goes back to the control the
// user left. A failing action clears the flag and its error is shown by the event loop; the
// window stays usable.
//
// Print_PopupMenu offers the same three actions with shortcuts (Ctrl+I, Ctrl+P, Ctrl+F4) and is
// attached to nothing here; a screen that wants them calls attachPrintPopupMenu(). A menu item
// clicks its button, so it goes through the same guard.
//
// Controls keep their designed names as object names: B_Visualiza, B_Imprime,
// Template_Separator2, B_Sair, Print_PopupMenu with Visualiza1, Imprime1, N2, Sair1.
#include "forms/global_form.h"

#include <memory>

class QMenu;
class QPrintDialog;
class QPrinter;

namespace phmap {

class FlatButton;

namespace report {
class Report;
}

class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Print_Form7(QWidget* parent = nullptr);
    ~TCF_Print_Form7() override;

    /// Shows `report` in a new preview window owned by the application and returns when the
    /// user closes it (openPreview). The caller has set the report's device to the screen.
    void Preview(report::Report& report);

public slots:
    /// Closes the window.
    void B_SairClick();
    /// The menu items click their buttons, so that a menu choice goes through the guard.
    void Visualiza1Click();
    void Imprime1Click();
    void Sair1Click();
    /// Opens PrintDialog1; its answer is not used.
    void B_ConfiguraClick();
    /// Closes the window.
    void ToolButton6Click();

protected:
    /// The actions of the two report buttons, run by the guard; a derived screen overrides them.
    /// They may throw: the guard's caller shows the error.
    virtual void B_VisualizaClick();
    virtual void B_ImprimeClick();

    /// Makes Print_PopupMenu's shortcuts work in this window.
    void attachPrintPopupMenu();

    /// The printer dialog (page range allowed), created on first use and owned by the window.
    QPrintDialog* PrintDialog1();

private slots:
    void VisualizaProtegidoClick();
    void ImprimeProtegidoClick();

private:
    void FormCreate();
    void runGuarded(void (TCF_Print_Form7::*action)());

    FlatButton* B_Visualiza = nullptr;
    FlatButton* B_Imprime = nullptr;
    FlatButton* B_Sair = nullptr;
    QMenu* Print_PopupMenu = nullptr;
    bool BotaoClicado = false;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog* m_printDialog = nullptr;
};

} // namespace phmap
