#pragma once
// TCF_Print_Form7: the base of report selection screens.
//
// A small window whose tool bar holds "&Visualiza" (show the report), "&Imprime" (print it) and
// "&Sair" (close). A derived screen adds its selection controls and, in its constructor, attaches
// its own click handlers to B_Visualiza and B_Imprime (FlatButton::setOnClick); one handler may
// serve both and tell them apart by the sender. FormCreate then takes those handlers over and
// puts a guard in front of them: the guard takes the focus off the current control (so its exit
// handler runs before the action reads the values) and drops, silently, a click on either button
// while an action of this window is still running (one shared flag). A failing action clears the
// flag and its error is shown by the event loop; the window stays usable.
//
// FormCreate runs once, by itself just before the window is first shown (after the derived
// constructor has attached its handlers); a screen may call it earlier. A handler attached after
// FormCreate replaces the guard for that button.
//
// Print_PopupMenu offers the same three actions with shortcuts but is attached to nothing here;
// a screen that wants it adds its actions to a widget (see attach in the tests).
#include "forms/global_form.h"
#include "forms/notify_event.h"

#include <memory>

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;

namespace phmap {

class FlatButton;
class TCF_Preview7;

namespace report {
class Report;
}

class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Print_Form7(QWidget* parent = nullptr);
    ~TCF_Print_Form7() override;

    /// Takes over the handlers attached to B_Visualiza and B_Imprime and installs the guard.
    /// Runs once; later calls do nothing.
    void FormCreate();

    /// The base's own handlers: they do nothing. A derived screen attaches its own instead.
    void B_VisualizaClick(QObject* sender);
    void B_ImprimeClick(QObject* sender);
    /// Closes the window.
    void B_SairClick(QObject* sender);
    /// The menu items click their buttons, so a menu choice goes through the button's handler,
    /// guard included, and the handler sees the button as sender.
    void Visualiza1Click(QObject* sender);
    void Imprime1Click(QObject* sender);
    void Sair1Click(QObject* sender);
    /// Opens PrintDialog1; its answer is not used.
    void B_ConfiguraClick(QObject* sender);
    /// Closes the window.
    void ToolButton6Click(QObject* sender);

    /// Shows `report` in a new preview window (stored in CF_Preview7) and returns when the user
    /// closes it; the window is released afterwards. The caller has set the report's device to
    /// the screen. The first argument is not used.
    void Preview(QObject* sender, report::Report& report);

    /// The printer dialog (page range allowed), created on first use and owned by the window.
    QPrintDialog* PrintDialog1();

    FlatButton* B_Visualiza = nullptr;
    FlatButton* B_Imprime = nullptr;
    QWidget* Template_Separator2 = nullptr;
    FlatButton* B_Sair = nullptr;
    QMenu* Print_PopupMenu = nullptr;
    QAction* Visualiza1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void VisualizaProtegidoClick(QObject* sender);
    void ImprimeProtegidoClick(QObject* sender);
    void runGuarded(QObject* sender, const NotifyEvent& action);

    bool BotaoClicado = false;
    NotifyEvent EventoVisualizaFilho;
    NotifyEvent EventoImprimeFilho;
    bool m_created = false;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog* m_printDialog = nullptr;
};

} // namespace phmap
