#include "forms/preview_window.h"

#include "forms/button_pictures.h"
#include "forms/event_loop_errors.h"
#include "forms/flat_button.h"
#include "forms/num_edit.h"
#include "forms/num_edit_text.h"
#include "forms/user_settings.h"
#include "platform/base/error.h"
#include "platform/base/format_settings.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/report/viewer.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>
#include <QScreen>
#include <QScrollBar>
#include <QHideEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace phmap {

QPointer<TCF_Preview7> CF_Preview7;

namespace {

const QColor kNavy(0, 0, 128);

// The page keys move by this many line steps when they do not turn the page.
constexpr int kPageKeySteps = 10;

// The page field as designed; it only ever grows from here (fitPageField).
constexpr int kPageFieldLeft = 56;
constexpr int kPageFieldWidth = 34;

const QString ZoomKey = QStringLiteral("Preview/Zoom");
const QString PdfFolderKey = QStringLiteral("Preview/PdfFolder");

QFont formFont(int pointSize = 8, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"), pointSize);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget* w, const QColor& colour, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    w->setPalette(palette);
}

FlatButton* makeToolButton(QWidget* parent, const char* name, const QString& caption,
                           const QString& hint, ButtonPictures::Picture picture)
{
    auto* b = new FlatButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(ButtonPictures::icon(picture, 24));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(65, 50);
    b->setFont(formFont(8, true));
    setTextColour(b, kNavy, QPalette::ButtonText);
    return b;
}

FlatButton* makePageButton(QWidget* parent, const char* name, const QString& hint,
                           ButtonPictures::Picture picture, int x)
{
    auto* b = new FlatButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setIcon(ButtonPictures::icon(picture, 16));
    b->setIconSize(QSize(16, 16));
    b->setGeometry(x, 20, 25, 25);
    return b;
}

QFrame* makeGroup(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* group = new QFrame(parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    group->setLineWidth(1);
    group->setGeometry(geometry);
    return group;
}

QLabel* makeTitle(QFrame* group, const char* name, const QString& text)
{
    auto* label = new QLabel(text, group);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(2, 3, group->width() - 4, 14);
    setTextColour(label, kNavy);
    return label;
}

QAction* makeItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    return a;
}

// The value as the general floating-point format writes it: the digits alone for a whole
// number, the separator and the fraction otherwise, an exponent for very large values.
QString generalFormat(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), FormatSettings::decimalSeparator());
    return text.toUpper();
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(formFont());
    resize(941, 658);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolBar();
    layout->addWidget(ToolBar1);

    ppViewer1 = new report::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    ppViewer1->setZoomSetting(report::Viewer::ZoomSetting::PageWidth);
    // The viewer is scrolled from the page field; it is not a stop of the tab order.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ppViewer1, 1);

    buildFindBar();
    layout->addWidget(FindBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(formFont(8, true));
    setTextColour(L_Status, Qt::black);
    L_Status->setGeometry(11, 0, 900, 15);
    layout->addWidget(Panel1);

    buildMenu();

    // The page field and the zoom list do not see the page keys themselves: the window acts on
    // them first, wherever the focus is.
    AdrockComboBox1->installEventFilter(this);

    connect(ppViewer1, &report::Viewer::pageChanged, this, &TCF_Preview7::ppViewer1PageChange);
    connect(ppViewer1, &report::Viewer::statusChanged, this, &TCF_Preview7::ppViewer1StatusChange);
    // Pages laid out from the event loop fail where no handler can catch it: shown here as a
    // handler's failure would be.
    connect(ppViewer1, &report::Viewer::productionFailed, this,
            [this](const QString& message) { EventLoopErrors::show(this, message); });
}

TCF_Preview7::~TCF_Preview7() = default;

void TCF_Preview7::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // A style sheet on the tool bar makes its children ignore their palettes' text colours: the
    // navy of the two group titles has to be said here as well.
    ToolBar1->setStyleSheet(QStringLiteral(
        "QToolBar#ToolBar1 { border: none; border-bottom: 1px solid palette(dark); spacing: 0px; }"
        "QLabel#Label2, QLabel#Label3 { color: #000080; }"));

    B_Sair = makeToolButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"),
                            QStringLiteral("Fechar a janela"), ButtonPictures::Picture::Exit);
    B_Imprime = makeToolButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir o relatório"), ButtonPictures::Picture::Print);
    B_SalvaPDF = makeToolButton(ToolBar1, "B_SalvaPDF", QStringLiteral("Salva PDF"),
                                QStringLiteral("Salvar o relatório em um arquivo PDF"), ButtonPictures::Picture::SavePdf);
    ToolButton7 = new QWidget(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFixedSize(8, 50);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);

    Panel2 = makeGroup(Panel4, "Panel2", QRect(0, 0, 155, 49));
    Label2 = makeTitle(Panel2, "Label2", QStringLiteral("Paginação"));
    SpeedButton3 = makePageButton(Panel2, "SpeedButton3", QStringLiteral("Primeira página"),
                                  ButtonPictures::Picture::FirstPage, 4);
    SpeedButton4 = makePageButton(Panel2, "SpeedButton4", QStringLiteral("Página anterior"),
                                  ButtonPictures::Picture::PriorPage, 29);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    QFont pageFont = formFont();
    pageFont.setPixelSize(13);
    pageFont.setBold(true);
    NumEdit1->setFont(pageFont);
    NumEdit1->setGeometry(kPageFieldLeft, 21, kPageFieldWidth, 24);
    NumEdit1->setValue(1);
    SpeedButton5 = makePageButton(Panel2, "SpeedButton5", QStringLiteral("Próxima página"),
                                  ButtonPictures::Picture::NextPage, 92);
    SpeedButton6 = makePageButton(Panel2, "SpeedButton6", QStringLiteral("Última página"),
                                  ButtonPictures::Picture::LastPage, 117);

    Panel3 = makeGroup(Panel4, "Panel3", QRect(Panel2->width() + 2, 0, 138, 49));
    Label3 = makeTitle(Panel3, "Label3", QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"),
                               QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("150%")});
    // The list keeps its designed width unless the workstation's font needs more to show
    // "Largura da Página" whole; the group grows with it, and Panel4 has room to spare.
    const int zoomWidth = std::max(124, AdrockComboBox1->sizeHint().width());
    AdrockComboBox1->setGeometry(7, 21, zoomWidth, 22);
    Panel3->resize(zoomWidth + 14, Panel3->height());

    ToolBar1->addWidget(B_Sair);
    ToolBar1->addWidget(B_Imprime);
    ToolBar1->addWidget(B_SalvaPDF);
    ToolBar1->addWidget(ToolButton7);
    ToolBar1->addWidget(Panel4);

    B_Sair->setOnClick([this](QObject* s) { B_SairClick(s); });
    B_Imprime->setOnClick([this](QObject* s) { B_ImprimeClick(s); });
    B_SalvaPDF->setOnClick([this](QObject* s) { B_SalvaPDFClick(s); });
    SpeedButton3->setOnClick([this](QObject* s) { SpeedButton3Click(s); });
    SpeedButton4->setOnClick([this](QObject* s) { SpeedButton4Click(s); });
    SpeedButton5->setOnClick([this](QObject* s) { SpeedButton5Click(s); });
    SpeedButton6->setOnClick([this](QObject* s) { SpeedButton6Click(s); });

    // Handlers reached from the control's notifications: a failure is shown by the event loop.
    connect(NumEdit1, &TNumEdit::entered, this,
            [this] { EventLoopErrors::run(this, [this] { NumEdit1Enter(); }); });
    connect(NumEdit1, &TNumEdit::exited, this,
            [this] { EventLoopErrors::run(this, [this] { NumEdit1Exit(); }); });
    connect(NumEdit1, &TNumEdit::keyDown, this, [this](int key, Qt::KeyboardModifiers mods) {
        EventLoopErrors::run(this, [&] { NumEdit1KeyDown(key, mods); });
    });
    // A choice by the user (mouse, or the arrow keys on the closed list), not one made in code.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            [this] { EventLoopErrors::run(this, [this] { AdrockComboBox1Change(); }); });
}

void TCF_Preview7::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = makeItem(PopupMenu1, "Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = makeItem(PopupMenu1, "Irparapgina1", QStringLiteral("Ir para página ..."),
                            QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = makeItem(PopupMenu1, "Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Sair1 = makeItem(PopupMenu1, "Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));

    connect(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    connect(Irparapgina1, &QAction::triggered, this, [this] { Irparapgina1Click(Irparapgina1); });
    connect(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(Zoom1); });
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    // The window's context menu: its shortcuts work whichever control has the focus.
    addActions(PopupMenu1->actions());

    // Keys of today's programs, on the window but not in the designed menu.
    auto windowAction = [this](const char* name, const QList<QKeySequence>& keys) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    SalvaPDF1 = windowAction("SalvaPDF1", {QKeySequence(Qt::CTRL | Qt::Key_S)});
    Localizar1 = windowAction("Localizar1", {QKeySequence(Qt::CTRL | Qt::Key_F)});
    FindNext1 = windowAction("FindNext1", {QKeySequence(Qt::Key_F3)});
    FindPrior1 = windowAction("FindPrior1", {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    ZoomIn1 = windowAction("ZoomIn1", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = windowAction("ZoomOut1", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    connect(SalvaPDF1, &QAction::triggered, this, [this] { B_SalvaPDF->click(); });
    connect(Localizar1, &QAction::triggered, this, [this] { openFindBar(); });
    connect(FindNext1, &QAction::triggered, this, [this] { findNext(true); });
    connect(FindPrior1, &QAction::triggered, this, [this] { findNext(false); });
    connect(ZoomIn1, &QAction::triggered, this, [this] { zoomStep(1); });
    connect(ZoomOut1, &QAction::triggered, this, [this] { zoomStep(-1); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

void TCF_Preview7::Execute(report::Report* report)
{
    ppViewer1->setReport(report);
    // Restored, the window sits in the middle of the screen; it opens maximised.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TCF_Preview7::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TCF_Preview7::hideEvent(QHideEvent* event)
{
    // Closed while later pages are still being laid out: that work stops now, before the opener
    // goes on with the datasets the band events use.
    if (!event->spontaneous())
        if (report::Report* report = ppViewer1->report())
            report->cancelProduction();
    QDialog::hideEvent(event);
}

void TCF_Preview7::FormShow()
{
    Executed = false;
    {
        const QSignalBlocker quiet(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    restoreZoom();
}

void TCF_Preview7::NumEdit1Enter()
{
    if (Executed)
        return;
    if (report::Report* report = ppViewer1->report())
        report->printToDevices();
    Executed = true;
}

void TCF_Preview7::NumEdit1Exit()
{
    const QString text = generalFormat(NumEdit1->Value());
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    ppViewer1->gotoPage(page);
}

void TCF_Preview7::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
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

bool TCF_Preview7::pageKey(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    // "Ctrl" means Ctrl alone: with Shift or Alt held as well, the plain key's action applies.
    const bool ctrlAlone = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // The scroll bar's maximum is its range less the visible height: the bottom of the page.
    const int bottom = vertical->maximum();
    switch (key) {
    case Qt::Key_PageUp:
        if (vertical->value() == 0) {
            ppViewer1->priorPage();
            vertical->setValue(vertical->maximum());
        } else {
            vertical->setValue(vertical->value() - kPageKeySteps * vertical->singleStep());
        }
        return true;
    case Qt::Key_PageDown:
        if (vertical->value() == bottom) {
            ppViewer1->nextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + kPageKeySteps * vertical->singleStep());
        }
        return true;
    case Qt::Key_Home:
        if (ctrlAlone)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        return true;
    case Qt::Key_End:
        if (ctrlAlone)
            ppViewer1->lastPage();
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
    const QWidget* focused = focusWidget();
    const bool actedOn = focused == NumEdit1 || focused == FindText;
    if (!actedOn && pageKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TCF_Preview7::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == AdrockComboBox1) {
            // The closed zoom list would change the zoom on these keys; here they turn pages.
            if (pageKey(key->key(), key->modifiers()))
                return true;
        } else if (watched == FindText) {
            if (key->key() == Qt::Key_Escape) {
                closeFindBar();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                findNext(!(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
            // The field keeps the keys' usual effect on its caret as well, as the page field does.
            pageKey(key->key(), key->modifiers());
        }
    } else if (event->type() == QEvent::ShortcutOverride && watched == FindText
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Esc closes the find bar, not the window.
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::SpeedButton3Click(QObject*) { ppViewer1->firstPage(); }
void TCF_Preview7::SpeedButton4Click(QObject*) { ppViewer1->priorPage(); }
void TCF_Preview7::SpeedButton5Click(QObject*) { ppViewer1->nextPage(); }
void TCF_Preview7::SpeedButton6Click(QObject*) { ppViewer1->lastPage(); }

void TCF_Preview7::AdrockComboBox1Change()
{
    using Zoom = report::Viewer::ZoomSetting;
    const QString item = AdrockComboBox1->currentText();
    if (item == QStringLiteral("Largura da Página"))
        ppViewer1->setZoomSetting(Zoom::PageWidth);
    else if (item == QStringLiteral("Página Inteira"))
        ppViewer1->setZoomSetting(Zoom::WholePage);
    else if (item == QStringLiteral("Tamanho Normal"))
        ppViewer1->setZoomPercentage(100);
    else if (item.endsWith(QLatin1Char('%')))
        ppViewer1->setZoomPercentage(item.chopped(1).toInt());
    rememberZoom();
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::zoomStep(int steps)
{
    ppViewer1->zoomAround(ppViewer1->steppedPercentage(steps), ppViewer1->viewport()->rect().center());
    rememberZoom();
}

// The zoom is kept as the list's wording for the two fitted settings and as a percentage
// otherwise ("75%"), which is also an item of the list when the user chose one there.
void TCF_Preview7::rememberZoom()
{
    using Zoom = report::Viewer::ZoomSetting;
    QString value;
    switch (ppViewer1->zoomSetting()) {
    case Zoom::PageWidth: value = QStringLiteral("Largura da Página"); break;
    case Zoom::WholePage: value = QStringLiteral("Página Inteira"); break;
    case Zoom::Percentage: value = QStringLiteral("%1%").arg(ppViewer1->zoomPercentage()); break;
    }
    UserSettings::open()->setValue(ZoomKey, value);
}

void TCF_Preview7::restoreZoom()
{
    using Zoom = report::Viewer::ZoomSetting;
    const QString value = UserSettings::open()->value(ZoomKey).toString();
    bool ok = false;
    const int percentage = value.endsWith(QLatin1Char('%')) ? value.chopped(1).toInt(&ok) : 0;
    const QSignalBlocker quiet(AdrockComboBox1);
    if (value == QStringLiteral("Página Inteira")) {
        ppViewer1->setZoomSetting(Zoom::WholePage);
    } else if (ok && percentage >= report::Viewer::MinZoomPercentage
               && percentage <= report::Viewer::MaxZoomPercentage) {
        ppViewer1->setZoomPercentage(percentage);
    } else {
        // Nothing kept, or nothing usable: the design's page width.
        ppViewer1->setZoomSetting(Zoom::PageWidth);
        AdrockComboBox1->setCurrentIndex(0);
        return;
    }
    AdrockComboBox1->setCurrentIndex(AdrockComboBox1->findText(value));
}

void TCF_Preview7::fitPageField()
{
    const double largest = std::max(1, ppViewer1->pageCount());
    const QString typed = NumEditText::fixed(largest, 0, FormatSettings::decimalSeparator());
    const QString shown = NumEditText::grouped(largest, 0, FormatSettings::decimalSeparator(),
                                              FormatSettings::thousandSeparator());
    const int width = std::max({kPageFieldWidth, NumEdit1->widthFor(typed), NumEdit1->widthFor(shown)});
    const int extra = width - kPageFieldWidth;
    NumEdit1->setGeometry(kPageFieldLeft, NumEdit1->y(), width, NumEdit1->height());
    SpeedButton5->move(92 + extra, SpeedButton5->y());
    SpeedButton6->move(117 + extra, SpeedButton6->y());
    Panel2->resize(155 + extra, Panel2->height());
    Label2->resize(Panel2->width() - 4, Label2->height());
    Panel3->move(Panel2->width() + 2, 0);
    Panel4->setFixedWidth(std::max(543, Panel3->x() + Panel3->width()));
}

void TCF_Preview7::ppViewer1PageChange()
{
    fitPageField();
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange()
{
    fitPageField(); // the status changes when the page count is known

    L_Status->setText(ppViewer1->status());
}

void TCF_Preview7::B_ImprimeClick(QObject*) { ppViewer1->print(); }
void TCF_Preview7::B_SairClick(QObject*) { close(); }
void TCF_Preview7::Imprime1Click(QObject*) { B_Imprime->click(); }
void TCF_Preview7::Irparapgina1Click(QObject*) { NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TCF_Preview7::Zoom1Click(QObject*) { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TCF_Preview7::Sair1Click(QObject*) { B_Sair->click(); }

void TCF_Preview7::setPdfFileName(const QString& fileName)
{
    QString name = fileName;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char('-');
    m_pdfFileName = name;
}

QString TCF_Preview7::pdfFileName() const
{
    return m_pdfFileName.isEmpty() ? QStringLiteral("Report.pdf") : m_pdfFileName;
}

void TCF_Preview7::B_SalvaPDFClick(QObject*)
{
    report::Report* report = ppViewer1->report();
    if (!report || ppViewer1->isBusy() || ppViewer1->pageCount() == 0)
        return;
    const auto settings = UserSettings::open();
    QString folder = settings->value(PdfFolderKey).toString();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QFileInfo(report::ReportOutput::defaultPrintFileName()).absolutePath();
    QFileDialog dialog(this, QStringLiteral("Salva PDF"), folder, QStringLiteral("Documentos PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("SalvaPDFDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QDir(folder).filePath(pdfFileName()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // The first page shows before the rest are laid out: the file gets every page, with its
    // page count, only once the run is over.
    if (report->isProducing()) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        struct Restore {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        report->finishProduction();
    }
    if (!report->hasDocument())
        return; // the run failed, and said so
    report::ReportOutput::writePdf(report->document(), path, report->pageSetup().documentName);
    settings->setValue(PdfFolderKey, QFileInfo(path).absolutePath());
}

void TCF_Preview7::buildFindBar()
{
    FindBar = new QFrame(this);
    FindBar->setObjectName(QStringLiteral("FindBar"));
    FindBar->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* row = new QHBoxLayout(FindBar);
    row->setContentsMargins(6, 2, 6, 2);
    auto* caption = new QLabel(QStringLiteral("Localizar:"), FindBar);
    FindText = new QLineEdit(FindBar);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setPlaceholderText(QStringLiteral("número do brinco ou outro texto"));
    FindText->setClearButtonEnabled(true);
    FindText->setMinimumWidth(220);
    FindText->installEventFilter(this);
    auto makeButton = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(FindBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus); // the focus stays in the text
        return b;
    };
    FindPrior = makeButton("FindPrior", QStringLiteral("Anterior"), QStringLiteral("Ocorrência anterior (Shift+F3)"));
    FindNext = makeButton("FindNext", QStringLiteral("Próxima"), QStringLiteral("Próxima ocorrência (Enter, F3)"));
    FindStatus = new QLabel(FindBar);
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    FindClose = makeButton("FindClose", QStringLiteral("Fechar"), QStringLiteral("Fechar a busca (Esc)"));
    row->addWidget(caption);
    row->addWidget(FindText);
    row->addWidget(FindPrior);
    row->addWidget(FindNext);
    row->addWidget(FindStatus);
    row->addStretch(1);
    row->addWidget(FindClose);
    FindBar->hide();

    connect(FindText, &QLineEdit::textChanged, this, [this] { search(); });
    connect(FindPrior, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(FindNext, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(FindClose, &QToolButton::clicked, this, [this] { closeFindBar(); });
}

void TCF_Preview7::openFindBar()
{
    FindBar->show();
    FindText->setFocus(Qt::ShortcutFocusReason);
    FindText->selectAll();
    search();
}

void TCF_Preview7::closeFindBar()
{
    FindBar->hide();
    m_matches.clear();
    m_match = -1;
    ppViewer1->setMarks({});
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::search()
{
    m_matches.clear();
    m_match = -1;
    report::Report* report = ppViewer1->report();
    if (report && report->isProducing() && !FindText->text().trimmed().isEmpty())
        report->finishProduction(); // the search covers every page, so all of them are needed now
    if (report && report->hasDocument() && !ppViewer1->isBusy())
        m_matches = report::findText(report->document(), FindText->text());
    if (!m_matches.isEmpty())
        m_match = 0; // the first page that holds it
    showMatch();
}

void TCF_Preview7::findNext(bool forward)
{
    if (!FindBar->isVisible()) {
        openFindBar();
        return;
    }
    if (m_matches.isEmpty())
        return;
    const int n = int(m_matches.size());
    m_match = forward ? (m_match + 1) % n : (m_match + n - 1) % n;
    showMatch();
}

void TCF_Preview7::showMatch()
{
    QList<report::Viewer::Mark> marks;
    for (int i = 0; i < m_matches.size(); ++i)
        marks.append({m_matches[i].pageIndex, m_matches[i].rectUm, i == m_match});
    if (m_match >= 0) {
        const report::TextMatch& match = m_matches[m_match];
        ppViewer1->gotoPage(match.pageIndex + 1);
        ppViewer1->ensureVisibleUm(match.rectUm);
        FindStatus->setText(QStringLiteral("%1 de %2").arg(m_match + 1).arg(m_matches.size()));
    } else {
        FindStatus->setText(FindText->text().trimmed().isEmpty() ? QString() : QStringLiteral("Não encontrado"));
    }
    ppViewer1->setMarks(marks);
}

} // namespace phmap
