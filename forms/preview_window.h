#pragma once
// TCF_Preview7: the window in which a produced report is looked at before, or instead of,
// printing it.
//
// It hosts the report engine's page viewer (ppViewer1) between a tool bar (close, print, page
// navigation with the page field NumEdit1, zoom list) and a status line, with a context menu whose
// shortcuts work from any control (Ctrl+P print, Ctrl+G page field, Ctrl+Z zoom list, Esc close).
// Execute(report) attaches the report and shows the window maximised and modal; it returns when
// the user closes the window. The report is not produced by Execute: the focus lands on the page
// field when the window opens, and that first entry asks the report for its pages, once per
// showing. Leaving the page field, or Enter in it, jumps to the page typed; the page keys in the
// field scroll the page and turn to the next or previous page at its ends.
//
// Lifecycle: the opener creates the window, stores it in CF_Preview7, sets the report's device to
// the screen, calls Execute, and releases the window afterwards (deleteLater). The report must
// outlive the window or be detached first. Not a TCF_Global_Form7: no Enter rule, no key preview.
#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;

namespace phmap {

class FlatButton;
class TNumEdit;

namespace report {
class Report;
class Viewer;
}

class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget* parent = nullptr);
    ~TCF_Preview7() override;

    /// Attaches `report` to the viewer and shows the window modally, maximised; returns when the
    /// window closes. The caller has set the report's device type to the screen.
    void Execute(report::Report* report);

    // Handlers, named after their control and event.
    void FormShow();
    void NumEdit1Enter();
    /// Jumps to the page whose number the field holds; a value that is not a whole 32-bit number
    /// throws phmap::Error ("'1,5' is not a valid integer value") and nothing moves.
    void NumEdit1Exit();
    void NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void SpeedButton3Click(QObject* sender);
    void SpeedButton4Click(QObject* sender);
    void SpeedButton5Click(QObject* sender);
    void SpeedButton6Click(QObject* sender);
    void AdrockComboBox1Change();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void B_ImprimeClick(QObject* sender);
    void B_SairClick(QObject* sender);
    void Imprime1Click(QObject* sender);
    void Irparapgina1Click(QObject* sender);
    void Zoom1Click(QObject* sender);
    void Sair1Click(QObject* sender);

    // Components, named as the form knows them.
    QToolBar* ToolBar1 = nullptr;
    FlatButton* B_Sair = nullptr;
    FlatButton* B_Imprime = nullptr;
    QWidget* ToolButton7 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    FlatButton* SpeedButton3 = nullptr;
    FlatButton* SpeedButton4 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    FlatButton* SpeedButton5 = nullptr;
    FlatButton* SpeedButton6 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    report::Viewer* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildToolBar();
    void buildMenu();

    bool Executed = false;
};

/// The preview window that is open now, if any: set by whoever opens one.
extern QPointer<TCF_Preview7> CF_Preview7;

} // namespace phmap
