/*
 * Builds the modal preview window around one report::Viewer and ties its tool bar, find bar,
 * status strip and context menu to it. openPreview creates the window and Execute hands the viewer
 * the report, then waits until the window closes. The layout run starts when the page field first
 * gets the focus after a show, in NumEdit1Enter. Commands from buttons, menu and keys go to the
 * viewer, and its signals bring the page, count, status and zoom back to the controls, so the
 * viewer's state is the one that counts. Printing, saving and searching run under EventLoopErrors,
 * and saving and searching first finish a run still going on.
 */
#include "forms/preview_window.h"

#include "forms/beep.h"
#include "forms/button_pictures.h"
#include "forms/event_loop_errors.h"
#include "forms/find_bar.h"
#include "forms/flat_button.h"
#include "forms/form_style.h"
#include "forms/output_file.h"
#include "forms/page_navigator.h"
#include "forms/user_settings.h"
#include "forms/zoom_control.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/report/viewer.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>

namespace phmap {
namespace {

// Read by restoreZoom and written by showZoomInForce. Under another key the zoom a user has stored
// would no longer be found.
const QString ZoomKey = QStringLiteral("Preview/Zoom");

FlatButton* makeToolButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                           ButtonPictures::Picture picture)
{
    auto* b = new FlatButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(ButtonPictures::icon(picture, 24));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The tool bar is 55 high and its row keeps 2 free above and below, which leaves 51 for these
    // 50. A taller button needs a taller bar.
    b->setFixedSize(65, 50);
    b->setFont(FormStyle::formFont(8, true));
    FormStyle::setColour(b, FormStyle::navy(), QPalette::ButtonText);
    return b;
}

// An action of the window: its keys work from any control, and its tooltip names them.
QAction* windowAction(QWidget* window, const char* name, const QString& text, const QList<QKeySequence>& keys,
                      const QIcon& icon = {})
{
    auto* action = new QAction(icon, text, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(FormStyle::hintWithKeys(text, keys));
    // A window shortcut fires only for an action that belongs to a widget of the window. Without
    // this line the keys of an action shown in no button or menu would do nothing.
    window->addAction(action);
    return action;
}

using ViewerZoom = report::Viewer::ZoomSetting;

// The counterpart of applyZoom: the viewer's zoom in the terms of the zoom list. The percentage is
// filled in only for the Percentage setting, whose case leaves the switch for the last return.
ZoomControl::Zoom zoomOf(const report::Viewer& viewer)
{
    switch (viewer.zoomSetting()) {
    case ViewerZoom::PageWidth:
        return {ZoomControl::Setting::PageWidth};
    case ViewerZoom::WholePage:
        return {ZoomControl::Setting::WholePage};
    case ViewerZoom::Percentage:
        break;
    }
    return {ZoomControl::Setting::Percentage, viewer.zoomPercentage()};
}

// Only one of the two setters is called, because a percentage is a setting of its own in the
// viewer. A new ZoomControl::Setting needs a case here and in zoomOf, otherwise choosing it leaves
// the viewer as it was.
void applyZoom(report::Viewer& viewer, const ZoomControl::Zoom& zoom)
{
    switch (zoom.setting) {
    case ZoomControl::Setting::PageWidth:
        viewer.setZoomSetting(ViewerZoom::PageWidth);
        return;
    case ZoomControl::Setting::WholePage:
        viewer.setZoomSetting(ViewerZoom::WholePage);
        return;
    case ZoomControl::Setting::Percentage:
        viewer.setZoomPercentage(zoom.percentage);
        return;
    }
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(tr("Visualização"));
    // The flags replace the ones a dialog gets by default. The minimise and maximise buttons
    // matter because Execute opens the window maximised and the user must be able to restore it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(FormStyle::formFont());
    resize(941, 658);

    ppViewer1 = new report::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    // Set before zoomChanged is connected further down, so this starting value is not written to
    // the user's settings. FormShow puts the stored zoom in its place.
    ppViewer1->setZoomSetting(report::Viewer::ZoomSetting::PageWidth);
    // The viewer is scrolled from the page field; it is not a stop of the tab order.
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    // The order counts. The tool bar hands the page actions to the navigator, so they must exist
    // first, and buildMenu later sets tooltips on the navigator and the zoom control, so it has to
    // follow buildToolBar.
    buildActions();
    buildToolBar();
    m_findBar = new FindBar(this);

    auto* statusStrip = new QFrame(this);
    statusStrip->setObjectName(QStringLiteral("Panel1"));
    statusStrip->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), statusStrip);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(FormStyle::formFont(8, true));
    FormStyle::setColour(L_Status, Qt::black);
    auto* statusRow = new QHBoxLayout(statusStrip);
    statusRow->setContentsMargins(11, 0, 0, 0);
    statusRow->addWidget(L_Status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    // The only item with a stretch factor: the viewer takes the height that the bars do not need,
    // and gives some up while the find bar is shown.
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(m_findBar);
    layout->addWidget(statusStrip);

    buildMenu();

    connect(ppViewer1, &report::Viewer::pageChanged, this, &TCF_Preview7::ppViewer1PageChange);
    connect(ppViewer1, &report::Viewer::statusChanged, this, &TCF_Preview7::ppViewer1StatusChange);
    // Pages laid out from the event loop fail where no handler can catch it: shown here as a
    // handler's failure would be.
    connect(ppViewer1, &report::Viewer::productionFailed, this,
            [this](const QString& message) { EventLoopErrors::show(this, message); });
    // Whoever changed the zoom (the list, a key, Ctrl with the wheel), the list shows it and the
    // user's next window opens with it.
    connect(ppViewer1, &report::Viewer::zoomChanged, this, &TCF_Preview7::showZoomInForce);

    connect(m_navigator, &PageNavigator::pageRequested, this, &TCF_Preview7::gotoPage);
    connect(m_navigator, &PageNavigator::pageFieldEntered, this, &TCF_Preview7::NumEdit1Enter);
    connect(m_navigator, &PageNavigator::pageFieldKeyDown, this, &TCF_Preview7::NumEdit1KeyDown);
    connect(m_zoom, &ZoomControl::zoomChosen, this, &TCF_Preview7::AdrockComboBox1Change);
    // The zoom list and the find bar pass on their page keys, so scrolling works while either has
    // the focus. The bool that pageKey returns is dropped on this way.
    connect(m_zoom, &ZoomControl::pageKeyPressed, this, &TCF_Preview7::pageKey);
    connect(m_findBar, &FindBar::textEdited, this, &TCF_Preview7::search);
    connect(m_findBar, &FindBar::nextRequested, this, [this] { findNext(true); });
    connect(m_findBar, &FindBar::priorRequested, this, [this] { findNext(false); });
    connect(m_findBar, &FindBar::closeRequested, this, &TCF_Preview7::closeFindBar);
    connect(m_findBar, &FindBar::pageKeyPressed, this, &TCF_Preview7::pageKey);
}

TCF_Preview7::~TCF_Preview7() = default;

// Creates the four page actions that both the navigator's buttons and the context menu show. Each
// is a single object, so a change to its text, icon or shortcut appears in both places.
void TCF_Preview7::buildActions()
{
    using Picture = ButtonPictures::Picture;
    m_firstPage = windowAction(this, "FirstPage1", tr("Primeira página"), {QKeySequence(Qt::CTRL | Qt::Key_Home)},
                               ButtonPictures::icon(Picture::FirstPage, 16));
    m_priorPage = windowAction(this, "PriorPage1", tr("Página anterior"), {QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                               ButtonPictures::icon(Picture::PriorPage, 16));
    m_nextPage = windowAction(this, "NextPage1", tr("Próxima página"), {QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                              ButtonPictures::icon(Picture::NextPage, 16));
    m_lastPage = windowAction(this, "LastPage1", tr("Última página"), {QKeySequence(Qt::CTRL | Qt::Key_End)},
                              ButtonPictures::icon(Picture::LastPage, 16));
    connect(m_firstPage, &QAction::triggered, this, &TCF_Preview7::SpeedButton3Click);
    connect(m_priorPage, &QAction::triggered, this, &TCF_Preview7::SpeedButton4Click);
    connect(m_nextPage, &QAction::triggered, this, &TCF_Preview7::SpeedButton5Click);
    connect(m_lastPage, &QAction::triggered, this, &TCF_Preview7::SpeedButton6Click);
}

void TCF_Preview7::buildToolBar()
{
    // A row in a layout, not a QToolBar: in a narrow window a tool bar hides what does not fit
    // behind an extension button, which in a window of this kind opened nothing. The layout
    // keeps the window at least as wide as the controls.
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    // A style sheet on the tool bar makes its children ignore their palettes' text colours: the
    // navy of the two group titles has to be said here as well.
    ToolBar1->setStyleSheet(QStringLiteral("QFrame#ToolBar1 { border: none; border-bottom: 1px solid palette(dark); }"
                                           "QLabel#Label2, QLabel#Label3 { color: %1; }")
                                .arg(FormStyle::navy().name()));

    // The tooltips of these three buttons only name the keys. The shortcuts themselves belong to
    // Sair1, Imprime1 and SalvaPDF1 in buildMenu, so a changed key has to be changed in both
    // functions.
    B_Sair = makeToolButton(ToolBar1, "B_Sair", tr("&Sair"), FormStyle::hintWithKeys(tr("Fechar a janela"), {QKeySequence(Qt::Key_Escape)}),
                            ButtonPictures::Picture::Exit);
    B_Imprime = makeToolButton(ToolBar1, "B_Imprime", tr("&Imprime"),
                               FormStyle::hintWithKeys(tr("Imprimir o relatório"), {QKeySequence(Qt::CTRL | Qt::Key_P)}),
                               ButtonPictures::Picture::Print);
    B_SalvaPDF = makeToolButton(ToolBar1, "B_SalvaPDF", tr("Salva PDF"),
                                FormStyle::hintWithKeys(tr("Salvar o relatório em um arquivo PDF"), {QKeySequence(Qt::CTRL | Qt::Key_S)}),
                                ButtonPictures::Picture::SavePdf);
    // An empty widget as a gap of 8 between the buttons and the groups, since the row itself has
    // no spacing.
    auto* divider = new QWidget(ToolBar1);
    divider->setObjectName(QStringLiteral("ToolButton7"));
    divider->setFixedSize(8, 50);

    auto* groups = new QWidget(ToolBar1);
    groups->setObjectName(QStringLiteral("Panel4"));
    m_navigator = new PageNavigator(m_firstPage, m_priorPage, m_nextPage, m_lastPage, groups);
    m_zoom = new ZoomControl(groups);
    auto* groupRow = new QHBoxLayout(groups);
    groupRow->setContentsMargins(0, 0, 0, 1);
    groupRow->setSpacing(2);
    groupRow->addWidget(m_navigator);
    groupRow->addWidget(m_zoom);

    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(0);
    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);
    row->addWidget(B_SalvaPDF);
    row->addWidget(divider);
    row->addWidget(groups);
    // Takes the spare width, so the controls stay together on the left in a wide window.
    row->addStretch(1);

    connect(B_Sair, &QAbstractButton::clicked, this, &TCF_Preview7::B_SairClick);
    connect(B_Imprime, &QAbstractButton::clicked, this, &TCF_Preview7::B_ImprimeClick);
    connect(B_SalvaPDF, &QAbstractButton::clicked, this, &TCF_Preview7::B_SalvaPDFClick);
}

// The order of the steps decides where a key works. Items already in the menu when addActions runs
// become shortcuts of the whole window. ScreenUp1 and ScreenDown1 are added after it on purpose of
// their keys: as window shortcuts, Page Up, Page Down and Space would be taken before pageKey or a
// text field saw them. Items made by windowAction register themselves and may come at any point.
void TCF_Preview7::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* Imprime1 = FormStyle::addMenuItem(PopupMenu1, "Imprime1", tr("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* Irparapgina1 = FormStyle::addMenuItem(PopupMenu1, "Irparapgina1", tr("Ir para página ..."),
                                                   QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* Zoom1 = FormStyle::addMenuItem(PopupMenu1, "Zoom1", tr("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    QAction* Sair1 = FormStyle::addMenuItem(PopupMenu1, "Sair1", tr("Sair"), QKeySequence(Qt::Key_Escape));
    connect(Imprime1, &QAction::triggered, this, &TCF_Preview7::Imprime1Click);
    connect(Irparapgina1, &QAction::triggered, this, &TCF_Preview7::Irparapgina1Click);
    connect(Zoom1, &QAction::triggered, this, &TCF_Preview7::Zoom1Click);
    connect(Sair1, &QAction::triggered, this, &TCF_Preview7::Sair1Click);
    // The window's context menu: its shortcuts work whichever control has the focus.
    addActions(PopupMenu1->actions());
    m_navigator->setToolTip(FormStyle::hintWithKeys(tr("Ir para a página ..."), {Irparapgina1->shortcut()}));
    m_zoom->setToolTip(FormStyle::hintWithKeys(tr("Zoom"), {Zoom1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                                            QKeySequence(Qt::CTRL | Qt::Key_Minus)}));

    // Beyond the designed items: the keys of today's programs, listed so that they can be found.
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({m_firstPage, m_priorPage, m_nextPage, m_lastPage});
    // Page Up, Page Down and Space act wherever the focus is (pageKey); listed here to be known,
    // their keys live only while the menu is open.
    QAction* screenUp = FormStyle::addMenuItem(PopupMenu1, "ScreenUp1", tr("Subir uma tela"));
    screenUp->setShortcuts({QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::SHIFT | Qt::Key_Space)});
    QAction* screenDown = FormStyle::addMenuItem(PopupMenu1, "ScreenDown1", tr("Descer uma tela"));
    screenDown->setShortcuts({QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Space)});
    // The key is passed without modifiers whichever shortcut was used, so Shift+Space in the open
    // menu acts as a plain Page Up.
    connect(screenUp, &QAction::triggered, this, [this] { pageKey(Qt::Key_PageUp, Qt::NoModifier); });
    connect(screenDown, &QAction::triggered, this, [this] { pageKey(Qt::Key_PageDown, Qt::NoModifier); });
    PopupMenu1->addSeparator();
    // On many keyboards the plus sign is Shift with the equals key. Ctrl+= as a second shortcut
    // spares the user the Shift.
    QAction* zoomIn = windowAction(this, "ZoomIn1", tr("Aumentar o zoom"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut = windowAction(this, "ZoomOut1", tr("Diminuir o zoom"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    connect(zoomIn, &QAction::triggered, this,
            [this] { ppViewer1->zoomAround(ppViewer1->steppedPercentage(1), ppViewer1->viewport()->rect().center()); });
    connect(zoomOut, &QAction::triggered, this,
            [this] { ppViewer1->zoomAround(ppViewer1->steppedPercentage(-1), ppViewer1->viewport()->rect().center()); });
    PopupMenu1->addActions({zoomIn, zoomOut});
    PopupMenu1->addSeparator();
    QAction* find = windowAction(this, "Localizar1", tr("Localizar..."), {QKeySequence(Qt::CTRL | Qt::Key_F)});
    QAction* findNextAction = windowAction(this, "FindNext1", tr("Próxima ocorrência"), {QKeySequence(Qt::Key_F3)});
    QAction* findPrior = windowAction(this, "FindPrior1", tr("Ocorrência anterior"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    // The search runs at once on whatever text the bar holds, because closeFindBar has thrown the
    // earlier matches and marks away.
    connect(find, &QAction::triggered, this, [this] {
        m_findBar->open();
        search();
    });
    connect(findNextAction, &QAction::triggered, this, [this] { findNext(true); });
    connect(findPrior, &QAction::triggered, this, [this] { findNext(false); });
    PopupMenu1->addActions({find, findNextAction, findPrior});
    PopupMenu1->addSeparator();
    QAction* save = windowAction(this, "SalvaPDF1", tr("Salva PDF"), {QKeySequence(Qt::CTRL | Qt::Key_S)});
    // Goes through the button, so the menu item and Ctrl+S do nothing while the button is
    // disabled. Imprime1Click and Sair1Click work the same way.
    connect(save, &QAction::triggered, this, [this] { B_SalvaPDF->click(); });
    PopupMenu1->addAction(save);

    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the window's own coordinates, while popup expects those of the
    // screen.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

// To be called before Execute, which does not return until the window is closed. The options are
// kept because offeredFile needs the file name and ppViewer1StatusChange the notice later on.
void TCF_Preview7::setOptions(const PreviewOptions& options)
{
    m_options = options;
    ppViewer1->setNotice(options.noRowsNotice);
}

// Shows the report and returns when the window is closed; the report must live at least that long.
// It is given to the viewer before exec, because the focus reaching the page field makes
// NumEdit1Enter ask the viewer for it.
void TCF_Preview7::Execute(report::Report* report)
{
    ppViewer1->setReport(report);
    // Restored, the window sits in the middle of the screen; it opens maximised.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored. Running FormShow then would clear Executed, and the next focus in the page field would
// run the report a second time.
void TCF_Preview7::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Minimising the window gives a spontaneous hide, which is let through: the layout goes on in the
// background. Only a hide from the program, such as closing, cancels it.
void TCF_Preview7::hideEvent(QHideEvent* event)
{
    // Closed while later pages are still being laid out: that work stops now, before the opener
    // goes on with the datasets the band events use.
    if (!event->spontaneous())
        if (report::Report* report = ppViewer1->report())
            report->cancelProduction();
    QDialog::hideEvent(event);
}

// Clearing Executed lets the next focus in the page field start the run.
void TCF_Preview7::FormShow()
{
    Executed = false;
    restoreZoom();
}

// Starts the report on the first focus after a show and ignores later ones.
void TCF_Preview7::NumEdit1Enter()
{
    if (Executed)
        return;
    // Set before the run, not after it: should the focus leave and come back while the run or its
    // error message is on screen, the report is not started again. A failed run is therefore not
    // repeated until the window is shown anew.
    Executed = true;
    if (report::Report* report = ppViewer1->report())
        EventLoopErrors::run(this, [report] { report->printToDevices(); });
}

// Asked for page 9 while on page 3 of a document without a page 9, the viewer still reports 3, so
// the beep sounds and the field returns to 3. The field is set here directly, so it is put right
// even when the page did not change.
void TCF_Preview7::gotoPage(int page)
{
    ppViewer1->gotoPage(page);
    // The viewer stays where it is for a page it does not have: the field goes back to it.
    if (ppViewer1->absolutePageNo() != page)
        Beep::sound();
    m_navigator->setPage(ppViewer1->absolutePageNo());
}

// The page field keeps the focus while the arrows scroll the page by single steps; the scroll bars
// limit the values to their range. Other keys go to pageKey, and keyPressEvent leaves them alone
// afterwards.
void TCF_Preview7::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    switch (key) {
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        pageKey(key, modifiers);
        break;
    }
}

// Scrolls or turns the page for a page key and returns true, or returns false for a key it has no
// use for, which the caller may then pass on.
bool TCF_Preview7::pageKey(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    // Keys of the numeric pad carry an extra modifier. Left in, Ctrl with the pad's Home would not
    // equal Ctrl alone and would count as a plain Home.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    // "Ctrl" means Ctrl alone: with Shift or Alt held as well, the plain key's action applies.
    const bool ctrlAlone = mods == Qt::ControlModifier;
    // Page Up and Page Down act with any modifiers, but Space needs an exact match: Shift+Space
    // goes up, Space alone goes down, and Ctrl+Space is no page key.
    const bool up = key == Qt::Key_PageUp || (key == Qt::Key_Space && mods == Qt::ShiftModifier);
    const bool down = key == Qt::Key_PageDown || (key == Qt::Key_Space && mods == Qt::NoModifier);
    // A screenful is the height of the pages' area; the scroll bar's maximum is the foot of the page.
    if (up) {
        // At the top of a page the key turns to the previous one and shows its foot, so reading
        // backwards is continuous. The foot is also shown when the page was already the first. A
        // page that fits the window has the range 0 to 0, so there each press turns a page.
        if (vertical->value() == 0) {
            const int before = ppViewer1->absolutePageNo();
            ppViewer1->priorPage();
            if (ppViewer1->absolutePageNo() != before || before == 1)
                vertical->setValue(vertical->maximum());
        } else {
            // The scroll bar stops at its ends. From 250 with a page step of 600 the value becomes
            // 0, not -350, and only the next press turns the page.
            vertical->setValue(vertical->value() - vertical->pageStep());
        }
        return true;
    }
    if (down) {
        // The mirror of the upward case: at the foot the next page is asked for and shown from its
        // top.
        if (vertical->value() == vertical->maximum()) {
            ppViewer1->nextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + vertical->pageStep());
        }
        return true;
    }
    // Ctrl+Home and Ctrl+End are also the shortcuts of the first and last page actions. They
    // arrive here when the focused control claims the key ahead of the shortcut, and have the same
    // effect.
    switch (key) {
    case Qt::Key_Home:
        if (ctrlAlone)
            SpeedButton3Click();
        else
            vertical->setValue(0);
        return true;
    case Qt::Key_End:
        if (ctrlAlone)
            SpeedButton6Click();
        else
            vertical->setValue(vertical->maximum());
        return true;
    default:
        return false;
    }
}

void TCF_Preview7::keyPressEvent(QKeyEvent* event)
{
    // No control has the focus (the viewer takes none) or one that ignores the key: the page
    // keys still work. The page field and the find text acted on them already and pass them on.
    const bool actedOn = m_navigator->pageFieldHasFocus() || m_findBar->textHasFocus();
    // The test of actedOn must come first: pageKey scrolls as soon as it is called, so one Page
    // Down in the page field would otherwise move two screens.
    if (!actedOn && pageKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Preview7::SpeedButton3Click()
{
    ppViewer1->firstPage();
    ppViewer1->verticalScrollBar()->setValue(0);
}

// Unlike the first and last page buttons, these two leave the scroll position to the viewer.
void TCF_Preview7::SpeedButton4Click() { ppViewer1->priorPage(); }
void TCF_Preview7::SpeedButton5Click() { ppViewer1->nextPage(); }

void TCF_Preview7::SpeedButton6Click()
{
    EventLoopErrors::run(this, [this] { ppViewer1->lastPage(); });
    // The maximum is read after the page change, because it depends on the page now shown.
    ppViewer1->verticalScrollBar()->setValue(ppViewer1->verticalScrollBar()->maximum());
}

// Applies the choice and gives the focus back to the page field, where the arrow keys scroll the
// page again instead of moving through the list.
void TCF_Preview7::AdrockComboBox1Change()
{
    applyZoom(*ppViewer1, m_zoom->shownZoom());
    m_navigator->focusPageField();
}

// Reads the zoom back from the viewer rather than from the list, so the list and the stored
// setting agree with the viewer whichever control asked for the change.
void TCF_Preview7::showZoomInForce()
{
    const ZoomControl::Zoom zoom = zoomOf(*ppViewer1);
    m_zoom->showZoom(zoom);
    UserSettings::open()->setValue(ZoomKey, ZoomControl::savedForm(zoom));
}

void TCF_Preview7::restoreZoom()
{
    // The zoom the user had last, kept in the list's old wording before, is written back in
    // today's words by showZoomInForce.
    const std::optional<ZoomControl::Zoom> saved = ZoomControl::readSaved(UserSettings::open()->value(ZoomKey).toString());
    // When readSaved yields no zoom, a default-built one is applied.
    applyZoom(*ppViewer1, saved.value_or(ZoomControl::Zoom{}));
}

void TCF_Preview7::ppViewer1PageChange()
{
    m_navigator->setPage(ppViewer1->absolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange()
{
    // The status changes when the page count is known.
    const report::Report* report = ppViewer1->report();
    // True whenever no run is going on, which does not yet mean that there is a document; the
    // notice below asks for hasDocument as well. The test of the pointer comes first, so complete
    // also guarantees a report.
    const bool complete = report && !report->isProducing();
    m_navigator->setPageCount(ppViewer1->pageCount(), complete);
    QString status = ppViewer1->status();
    if (complete && report->hasDocument() && !m_options.noRowsNotice.isEmpty())
        status = tr("%1 - %2").arg(status, m_options.noRowsNotice);
    L_Status->setText(status);
}

// Lays out the remaining pages before returning, and returns at once when no run is going on.
// Errors pass to the caller, so callers wrap it in EventLoopErrors::run and test hasDocument
// before they use the pages.
void TCF_Preview7::finishReport()
{
    report::Report* report = ppViewer1->report();
    if (!report || !report->isProducing())
        return;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The destructor puts the cursor back also when finishProduction throws. Override cursors are
    // stacked, so each one set needs its own restore.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    report->finishProduction();
}

// Used for printing and for saving, so both offer the same file.
QString TCF_Preview7::offeredFile() const
{
    return OutputFile::suggestedPath(m_options.fileName.isEmpty() ? tr("Relatório.pdf") : m_options.fileName);
}

void TCF_Preview7::B_ImprimeClick()
{
    EventLoopErrors::run(this, [this] {
        report::Report* report = ppViewer1->report();
        if (!report)
            return;
        // The name must be set before print, which may need it for its offer. The file printed to
        // is known only afterwards, and is not remembered when print throws.
        report->setPrintFileName(offeredFile());
        ppViewer1->print();
        OutputFile::remember(report->printedFileName());
    });
}

void TCF_Preview7::B_SairClick() { close(); }
void TCF_Preview7::Imprime1Click() { B_Imprime->click(); }
void TCF_Preview7::Irparapgina1Click() { m_navigator->focusPageField(); }
void TCF_Preview7::Zoom1Click() { m_zoom->focusList(); }
void TCF_Preview7::Sair1Click() { B_Sair->click(); }

void TCF_Preview7::B_SalvaPDFClick()
{
    EventLoopErrors::run(this, [this] {
        report::Report* report = ppViewer1->report();
        // Without a report, with the viewer busy or before the first page exists there is nothing
        // to save, and the click has no effect.
        if (!report || ppViewer1->isBusy() || ppViewer1->pageCount() == 0)
            return;
        const QString offered = offeredFile();
        QFileDialog dialog(this, tr("Salva PDF"), QFileInfo(offered).absolutePath(), tr("Documentos PDF (*.pdf)"));
        dialog.setObjectName(QStringLiteral("SalvaPDFDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectFile(offered);
        // Cancelling returns before finishReport, so the user does not wait for pages that will
        // not be written.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString path = dialog.selectedFiles().constFirst();
        // The first page shows before the rest are laid out: the file gets every page, with its
        // page count, only once the run is over.
        finishReport();
        if (!report->hasDocument())
            return; // the run failed, and said so
        report::ReportOutput::writePdf(report->document(), path, report->pageSetup().documentName);
        // Reached only when writePdf has not thrown, so a path where writing failed is not
        // remembered.
        OutputFile::remember(path);
    });
}

// Matches, index and marks are cleared together: m_match is -1 while m_matches is empty, and
// otherwise a valid index into it.
void TCF_Preview7::closeFindBar()
{
    m_findBar->hide();
    m_matches.clear();
    m_match = -1;
    ppViewer1->setMarks({});
    m_navigator->focusPageField();
}

// Starts afresh on each change of the text. A run still going on is finished first, but not for a
// blank text, so opening an empty find bar costs no wait. If that run fails there is no document,
// the list stays empty and showMatch removes the old marks.
void TCF_Preview7::search()
{
    m_matches.clear();
    m_match = -1;
    report::Report* report = ppViewer1->report();
    if (report && report->isProducing() && !m_findBar->text().trimmed().isEmpty())
        EventLoopErrors::run(this, [this] { finishReport(); }); // the search covers every page
    if (report && report->hasDocument() && !ppViewer1->isBusy())
        m_matches = report::findText(report->document(), m_findBar->text());
    if (!m_matches.isEmpty())
        m_match = 0; // the first page that holds it
    showMatch();
}

// With the bar hidden, F3 in either direction opens it and shows the first match instead of moving
// on.
void TCF_Preview7::findNext(bool forward)
{
    if (!m_findBar->isVisible()) {
        m_findBar->open();
        search();
        return;
    }
    if (m_matches.isEmpty())
        return;
    const int n = int(m_matches.size());
    // Wraps around at both ends. With 3 matches, forward from 2 gives 3 % 3 = 0, and back from 0
    // gives (0 + 3 - 1) % 3 = 2. Adding n keeps the value from going negative, as -1 % 3 is -1 in
    // C++.
    m_match = forward ? (m_match + 1) % n : (m_match + n - 1) % n;
    showMatch();
}

// Marks every match and flags the current one. It also runs with no matches, when it empties the
// marks and reports index -1 of 0 to the find bar.
void TCF_Preview7::showMatch()
{
    QList<report::Viewer::Mark> marks;
    for (int i = 0; i < m_matches.size(); ++i)
        marks.append({m_matches[i].pageIndex, m_matches[i].rectUm, i == m_match});
    if (m_match >= 0) {
        const report::TextMatch& match = m_matches[m_match];
        // Matches count pages from 0 and the viewer from 1, so index 0 is page 1. The page is
        // changed first, because the rectangle to scroll to lies on it.
        ppViewer1->gotoPage(match.pageIndex + 1);
        ppViewer1->ensureVisibleUm(match.rectUm);
    }
    m_findBar->setResult(m_match, int(m_matches.size()));
    ppViewer1->setMarks(marks);
}

// Returns when the user has closed the window, so the report has to stay alive during the whole
// call.
void openPreview(report::Report& report, QWidget* parent, const PreviewOptions& options)
{
    auto* preview = new TCF_Preview7(parent);
    // Released on every path, also when Execute fails; deleteLater lets the messages already
    // queued for the window be handled first.
    struct Release {
        TCF_Preview7* window;
        ~Release() { window->deleteLater(); }
    } release{preview};
    preview->setOptions(options);
    preview->Execute(&report);
}

} // namespace phmap
