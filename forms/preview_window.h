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
// Beyond that design, what users of today's programs expect: the mouse wheel scrolls on from one
// page into the next, Ctrl+wheel and Ctrl+plus / Ctrl+minus zoom around the mouse or the centre,
// the page keys (Page Up, Page Down, Home, End, with Ctrl the first and last page) work wherever
// the focus is in the window; "Salva PDF" (Ctrl+S) writes the report to a PDF file chosen in the
// file dialog; Ctrl+F opens a find bar over the pages' text (Enter and F3 next, Shift+F3 previous,
// Esc closes it); the zoom chosen is remembered for the user (UserSettings).
//
// Lifecycle: the opener creates the window, stores it in CF_Preview7, sets the report's device to
// the screen, calls Execute, and releases the window afterwards (deleteLater). The report must
// outlive the window or be detached first. Not a TCF_Global_Form7: no Enter rule, no key preview.
#include "platform/report/text_search.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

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

    /// The file name "Salva PDF" offers (no folder); "Report.pdf" unless set. Characters that no
    /// file name may hold become "-".
    void setPdfFileName(const QString& fileName);
    QString pdfFileName() const;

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
    /// Writes the report shown to a PDF file chosen in the file dialog, in the folder used last.
    /// A failure to write raises phmap::IoError (shown by the event loop).
    void B_SalvaPDFClick(QObject* sender);

    /// The find bar: opened by Ctrl+F with its text selected; typing shows the first match of the
    /// document and marks every match; next and previous go round the document.
    void openFindBar();
    void closeFindBar();
    void findNext(bool forward = true);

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

    FlatButton* B_SalvaPDF = nullptr;
    QAction* SalvaPDF1 = nullptr;  // Ctrl+S
    QAction* Localizar1 = nullptr; // Ctrl+F
    QAction* FindNext1 = nullptr;  // F3
    QAction* FindPrior1 = nullptr; // Shift+F3
    QAction* ZoomIn1 = nullptr;    // Ctrl+plus
    QAction* ZoomOut1 = nullptr;   // Ctrl+minus
    QFrame* FindBar = nullptr;
    QLineEdit* FindText = nullptr;
    QLabel* FindStatus = nullptr;
    QToolButton* FindPrior = nullptr;
    QToolButton* FindNext = nullptr;
    QToolButton* FindClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildMenu();
    void buildFindBar();
    /// Page Up, Page Down, Home, End and Ctrl+Home / Ctrl+End on the viewer; false for any other
    /// key.
    bool pageKey(int key, Qt::KeyboardModifiers modifiers);
    /// Widens the page field (and moves what follows it) so that the document's largest page
    /// number fits in it, typed and grouped, in the field's font.
    void fitPageField();
    void search();
    void showMatch();
    void zoomStep(int steps);
    void rememberZoom();
    void restoreZoom();

    bool Executed = false;
    QString m_pdfFileName;
    QList<report::TextMatch> m_matches;
    int m_match = -1;
};

/// The preview window that is open now, if any: set by whoever opens one.
extern QPointer<TCF_Preview7> CF_Preview7;

} // namespace phmap
