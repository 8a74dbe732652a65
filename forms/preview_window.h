#pragma once
// TCF_Preview7: the window in which a produced report is looked at before, or instead of,
// printing it.
//
// It hosts the report engine's page viewer (ppViewer1) between a tool bar and a status line
// (L_Status). The tool bar (ToolBar1) holds "&Sair", "&Imprime" and "Salva PDF", then the page
// navigator (PageNavigator: first, previous, the page field NumEdit1 with "de N", next, last) and
// the zoom list (ZoomControl); the find bar (FindBar) opens under the pages. The window's actions
// are shared by the buttons, the context menu PopupMenu1 and the keys, which work from any
// control: Ctrl+P print, Ctrl+G page field, Ctrl+Z zoom list, Esc close (the designed menu), then
// Ctrl+Home / Ctrl+End the top of the first / the foot of the last page, Ctrl+Page Up / Ctrl+Page
// Down the previous / next page, Ctrl+plus / Ctrl+minus zoom, Ctrl+F find (F3, Shift+F3 next and
// previous match), Ctrl+S "Salva PDF". The keys in the tooltips and the menu say so. Page Up,
// Page Down and Space move a screenful and turn the page at its ends; Home and End go to the top
// and the foot of the page; the mouse wheel scrolls on from one page into the next, and with Ctrl
// zooms.
//
// openPreview() is the one way a preview is opened: it creates the window, calls Execute (which
// attaches the report and shows the window maximised and modal) and releases the window once the
// user has closed it. The report is not produced by Execute: the focus lands on the page field
// when the window opens, and that first entry asks the report for its pages, once per showing.
// Printing and "Salva PDF" lay out what is still missing first, so they always get every page.
// The zoom in force is shown in the list and remembered for the user.
//
// Not a TCF_Global_Form7: no Enter rule, no key preview. The report must outlive the window.
#include "platform/report/text_search.h"

#include <QDialog>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace phmap {

class FindBar;
class FlatButton;
class PageNavigator;
class ZoomControl;

namespace report {
class Report;
class Viewer;
}

/// What the opener tells the preview about the report it shows.
struct PreviewOptions {
    /// The name "Salva PDF" and printing to a file offer (no folder: OutputFile chooses it).
    QString fileName;
    /// Said on the page and in the status line when the report found nothing to show; empty when
    /// it did.
    QString noRowsNotice;
};

class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget* parent = nullptr);
    ~TCF_Preview7() override;

    /// Set before Execute.
    void setOptions(const PreviewOptions& options);

    /// Attaches `report` to the viewer and shows the window modally, maximised; returns when the
    /// window closes. The caller has set the report's device type to the screen.
    void Execute(report::Report* report);

    /// The file "Salva PDF" and printing to a file offer now, folder included.
    QString offeredFile() const;

public slots:
    // Handlers, named after their control and event. A slot that can fail shows its error.
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void B_ImprimeClick();
    void B_SairClick();
    void B_SalvaPDFClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildActions();
    void buildToolBar();
    void buildMenu();
    /// Page Up, Page Down, Space, Home, End and Ctrl+Home / Ctrl+End on the viewer; false for any
    /// other key.
    bool pageKey(int key, Qt::KeyboardModifiers modifiers);
    void gotoPage(int page);
    void AdrockComboBox1Change();
    void showZoomInForce();
    void restoreZoom();
    void search();
    void findNext(bool forward);
    void showMatch();
    void closeFindBar();
    /// Lays out what the report still lacks, under the busy cursor.
    void finishReport();

    bool Executed = false;
    PreviewOptions m_options;

    report::Viewer* ppViewer1 = nullptr;
    QFrame* ToolBar1 = nullptr;
    FlatButton* B_Sair = nullptr;
    FlatButton* B_Imprime = nullptr;
    FlatButton* B_SalvaPDF = nullptr;
    PageNavigator* m_navigator = nullptr;
    ZoomControl* m_zoom = nullptr;
    FindBar* m_findBar = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* m_firstPage = nullptr;
    QAction* m_priorPage = nullptr;
    QAction* m_nextPage = nullptr;
    QAction* m_lastPage = nullptr;

    QList<report::TextMatch> m_matches;
    int m_match = -1;
};

/// Opens a preview of `report` (its device already set to the screen): a new TCF_Preview7 owned
/// by `parent` (the application when null), shown modally until the user closes it, then
/// released (deleteLater), also when showing it fails.
void openPreview(report::Report& report, QWidget* parent, const PreviewOptions& options = {});

} // namespace phmap
