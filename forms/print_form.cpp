#include "forms/print_form.h"

#include "forms/flat_button.h"
#include "forms/preview_window.h"
#include "forms/silent_abort.h"

#include <QAction>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>

namespace phmap {
namespace {

FlatButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                       const QString& hint)
{
    auto* b = new FlatButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedSize(65, 26);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    b->setFont(font);
    QPalette palette = b->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128)); // navy
    b->setPalette(palette);
    return b;
}

QAction* makeItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    return a;
}

} // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget* parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("TCF_Print_Form7"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(481, 199);

    B_Visualiza = makeButton(ToolBar1, "B_Visualiza", QStringLiteral("&Visualiza"),
                             QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = makeButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o relatório"));
    auto* divider = new QWidget(ToolBar1);
    divider->setObjectName(QStringLiteral("Template_Separator2"));
    divider->setFixedSize(8, 26);
    Template_Separator2 = divider;
    B_Sair = makeButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"));
    addToToolBar(B_Visualiza);
    addToToolBar(B_Imprime);
    addToToolBar(Template_Separator2);
    addToToolBar(B_Sair);

    B_Visualiza->setOnClick([this](QObject* s) { B_VisualizaClick(s); });
    B_Imprime->setOnClick([this](QObject* s) { B_ImprimeClick(s); });
    B_Sair->setOnClick([this](QObject* s) { B_SairClick(s); });

    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    Visualiza1 = makeItem(Print_PopupMenu, "Visualiza1", QStringLiteral("&Visualiza"),
                          QKeySequence(Qt::CTRL | Qt::Key_I));
    Imprime1 = makeItem(Print_PopupMenu, "Imprime1", QStringLiteral("&Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = Print_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = makeItem(Print_PopupMenu, "Sair1", QStringLiteral("&Sair"),
                     QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(Visualiza1, &QAction::triggered, this, [this] { Visualiza1Click(Visualiza1); });
    connect(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });
}

TCF_Print_Form7::~TCF_Print_Form7()
{
    // The dialog refers to the printer: it goes first.
    delete m_printDialog;
}

void TCF_Print_Form7::FormCreate()
{
    if (m_created)
        return;
    m_created = true;
    EventoVisualizaFilho = B_Visualiza->OnClick();
    EventoImprimeFilho = B_Imprime->OnClick();
    B_Visualiza->setOnClick([this](QObject* s) { VisualizaProtegidoClick(s); });
    B_Imprime->setOnClick([this](QObject* s) { ImprimeProtegidoClick(s); });
    BotaoClicado = false;
}

void TCF_Print_Form7::showEvent(QShowEvent* event)
{
    FormCreate();
    TCF_Global_Form7::showEvent(event);
}

void TCF_Print_Form7::B_VisualizaClick(QObject*) {}
void TCF_Print_Form7::B_ImprimeClick(QObject*) {}
void TCF_Print_Form7::B_SairClick(QObject*) { close(); }
void TCF_Print_Form7::Visualiza1Click(QObject*) { B_Visualiza->click(); }
void TCF_Print_Form7::Imprime1Click(QObject*) { B_Imprime->click(); }
void TCF_Print_Form7::Sair1Click(QObject*) { B_Sair->click(); }
void TCF_Print_Form7::ToolButton6Click(QObject*) { close(); }

void TCF_Print_Form7::B_ConfiguraClick(QObject*)
{
    PrintDialog1()->exec();
}

QPrintDialog* TCF_Print_Form7::PrintDialog1()
{
    if (!m_printDialog) {
        m_printer = std::make_unique<QPrinter>();
        m_printDialog = new QPrintDialog(m_printer.get(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
        m_printDialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return m_printDialog;
}

void TCF_Print_Form7::Preview(QObject*, report::Report& report)
{
    // Owned by the application, not by this screen: the preview outlives nothing of ours.
    auto* preview = new TCF_Preview7(nullptr);
    CF_Preview7 = preview;
    struct Release {
        TCF_Preview7* window;
        // Destroyed once the messages already queued for it are handled, also after a failure.
        ~Release() { window->deleteLater(); }
    } release{preview};
    preview->Execute(&report);
}

void TCF_Print_Form7::VisualizaProtegidoClick(QObject* sender)
{
    runGuarded(sender, EventoVisualizaFilho);
}

void TCF_Print_Form7::ImprimeProtegidoClick(QObject* sender)
{
    runGuarded(sender, EventoImprimeFilho);
}

void TCF_Print_Form7::runGuarded(QObject* sender, const NotifyEvent& action)
{
    // The control being edited must finish (its exit handler runs now) before the action reads
    // the screen's values: the focus rests on the window itself while the action runs.
    if (QWidget* focused = focusWidget()) {
        focused->clearFocus();
        // A control that refuses to be left with what it holds (a number out of range, a date
        // that is no date) keeps the focus and has said why: the action does not run.
        if (focused->hasFocus())
            throw SilentAbort();
    }
    // Producing a report processes events, so a second click can arrive while the first action
    // runs; it is dropped, whichever of the two buttons it is for.
    if (BotaoClicado)
        throw SilentAbort();
    BotaoClicado = true;
    struct ClearFlag {
        bool& flag;
        ~ClearFlag() { flag = false; }
    } clearFlag{BotaoClicado};
    if (action)
        action(sender);
}

} // namespace phmap
