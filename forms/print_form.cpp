#include "forms/print_form.h"

#include "forms/event_loop_errors.h"
#include "forms/flat_button.h"
#include "forms/form_style.h"
#include "forms/preview_window.h"
#include "forms/silent_abort.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace phmap {
namespace {

FlatButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new FlatButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedSize(65, 26);
    b->setFont(FormStyle::formFont(8, true));
    FormStyle::setColour(b, FormStyle::navy(), QPalette::ButtonText);
    return b;
}

} // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget* parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("TCF_Print_Form7"));
    setWindowTitle(tr("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(481, 199);

    B_Visualiza = makeButton(this, "B_Visualiza", tr("&Visualiza"), tr("Exibir o relatório em vídeo"));
    B_Imprime = makeButton(this, "B_Imprime", tr("&Imprime"), tr("Imprimir o relatório"));
    auto* divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("Template_Separator2"));
    divider->setFixedSize(8, 26);
    B_Sair = makeButton(this, "B_Sair", tr("&Sair"), tr("Fechar a janela"));
    addToToolBar(B_Visualiza);
    addToToolBar(B_Imprime);
    addToToolBar(divider);
    addToToolBar(B_Sair);
    connect(B_Sair, &QAbstractButton::clicked, this, &TCF_Print_Form7::B_SairClick);

    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    QAction* Visualiza1 = FormStyle::addMenuItem(Print_PopupMenu, "Visualiza1", tr("&Visualiza"), QKeySequence(Qt::CTRL | Qt::Key_I));
    QAction* Imprime1 = FormStyle::addMenuItem(Print_PopupMenu, "Imprime1", tr("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Print_PopupMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction* Sair1 = FormStyle::addMenuItem(Print_PopupMenu, "Sair1", tr("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(Visualiza1, &QAction::triggered, this, &TCF_Print_Form7::Visualiza1Click);
    connect(Imprime1, &QAction::triggered, this, &TCF_Print_Form7::Imprime1Click);
    connect(Sair1, &QAction::triggered, this, &TCF_Print_Form7::Sair1Click);

    FormCreate();
}

TCF_Print_Form7::~TCF_Print_Form7()
{
    // The dialog refers to the printer: it goes first.
    delete m_printDialog;
}

void TCF_Print_Form7::FormCreate()
{
    // The guard stands between the buttons and the actions a derived screen overrides.
    connect(B_Visualiza, &QAbstractButton::clicked, this, &TCF_Print_Form7::VisualizaProtegidoClick);
    connect(B_Imprime, &QAbstractButton::clicked, this, &TCF_Print_Form7::ImprimeProtegidoClick);
    BotaoClicado = false;
}

void TCF_Print_Form7::attachPrintPopupMenu()
{
    addActions(Print_PopupMenu->actions());
}

void TCF_Print_Form7::B_VisualizaClick() {}
void TCF_Print_Form7::B_ImprimeClick() {}
void TCF_Print_Form7::B_SairClick() { close(); }
void TCF_Print_Form7::Visualiza1Click() { B_Visualiza->click(); }
void TCF_Print_Form7::Imprime1Click() { B_Imprime->click(); }
void TCF_Print_Form7::Sair1Click() { B_Sair->click(); }
void TCF_Print_Form7::ToolButton6Click() { close(); }

void TCF_Print_Form7::B_ConfiguraClick()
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

void TCF_Print_Form7::Preview(report::Report& report)
{
    // Owned by the application, not by this screen.
    openPreview(report, nullptr);
}

void TCF_Print_Form7::VisualizaProtegidoClick()
{
    EventLoopErrors::run(this, [this] { runGuarded(&TCF_Print_Form7::B_VisualizaClick); });
}

void TCF_Print_Form7::ImprimeProtegidoClick()
{
    EventLoopErrors::run(this, [this] { runGuarded(&TCF_Print_Form7::B_ImprimeClick); });
}

void TCF_Print_Form7::runGuarded(void (TCF_Print_Form7::*action)())
{
    // The control being edited must finish (its exit handler runs now) before the action reads
    // the screen's values: the focus rests on the window itself while the action runs.
    const QPointer<QWidget> left = focusWidget();
    if (left) {
        left->clearFocus();
        // A control that refuses to be left with what it holds (a number out of range, a date
        // that is no date) keeps the focus and has said why: the action does not run.
        if (left->hasFocus())
            throw SilentAbort();
    }
    // Producing a report processes events, so a second click can arrive while the first action
    // runs; it is dropped, whichever of the two buttons it is for.
    if (BotaoClicado)
        throw SilentAbort();
    BotaoClicado = true;
    struct Finish {
        TCF_Print_Form7* window;
        const QPointer<QWidget>& left;
        ~Finish()
        {
            window->BotaoClicado = false;
            // Back where the user was, once the preview or the print dialog has gone.
            if (left && left->window() == window && window->isVisible() && left->isVisible() && left->isEnabled()
                && !window->focusWidget())
                left->setFocus(Qt::OtherFocusReason);
        }
    } finish{this, left};
    (this->*action)();
}

} // namespace phmap
