#include "forms/global_form.h"

#include "forms/enter_rule.h"
#include "platform/data/dataset.h"
#include "ui_global_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QToolBar>

namespace phmap {
namespace {

constexpr int kToolStripHeight = 37;   // pixels, white margin, tool bar and rule together
constexpr int kTopMargin = 5;
constexpr int kToolBarHeight = 30;
constexpr int kRuleHeight = 3;

void paintWhite(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Button, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The character a key press types, as the Enter rule sees it: Enter (with or without Shift)
// types a carriage return; Ctrl+Enter types a line feed and Alt+Enter types nothing.
QChar typedCharacter(const QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return {};
        return QChar(u'\r');
    }
    const QString text = e->text();
    return text.isEmpty() ? QChar() : text.front();
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::GlobalForm>())
{
    m_ui->setupUi(this);
    QToolBar* ToolBar1 = m_ui->ToolBar1;

    paintWhite(m_ui->Panel_ToolBar);
    paintWhite(m_ui->Panel_TopToolBar);
    paintWhite(ToolBar1);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; }"));
    m_ui->Bevel_Panel->setStyleSheet(
        QStringLiteral("QFrame#Bevel_Panel { background: white; border: none;"
                       " border-bottom: 1px solid palette(dark); }"));

    auto* separator = new QWidget(ToolBar1);
    separator->setObjectName(QStringLiteral("Template_Separator1"));
    separator->setFixedSize(4, 26);
    ToolBar1->addWidget(separator);

    auto* Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    paintWhite(Panel_Separator_1);
    m_panelSeparatorAction = ToolBar1->addWidget(Panel_Separator_1);

    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFixedSize(615, 335);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    // Key preview: the window sees each key typed in any of its controls before the control does.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7() = default;

void TCF_Global_Form7::addToToolBar(QWidget* item)
{
    m_ui->ToolBar1->insertWidget(m_panelSeparatorAction, item);
}

void TCF_Global_Form7::FormKeyPress(QObject* /*sender*/, QChar& key)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() != this)
        focused = nullptr;
    const EnterRule::Decision d = EnterRule::decide(this, focused, key);
    switch (d.action) {
    case EnterRule::Action::PassThrough:
        return;
    case EnterRule::Action::MoveFocus:
        key = QChar();
        if (d.target)
            d.target->setFocus(Qt::TabFocusReason);
        return;
    case EnterRule::Action::NextGridColumn: {
        QAbstractItemModel* model = d.grid->model();
        const int row = d.grid->currentIndex().isValid() ? d.grid->currentIndex().row() : 0;
        if (row < model->rowCount())
            d.grid->setCurrentIndex(model->index(row, d.column));
        return;
    }
    }
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    // A key travels up from the focused control to its parents while they ignore it; the rule
    // runs once, when the key first reaches the control that has the focus (or this window
    // itself when no control has it).
    QWidget* focused = QApplication::focusWidget();
    auto* target = static_cast<QWidget*>(watched);
    const bool first = focused ? target == focused && focused->window() == this
                               : target == this;
    if (!first)
        return QDialog::eventFilter(watched, event);
    QChar key = typedCharacter(static_cast<QKeyEvent*>(event));
    if (key.isNull())
        return QDialog::eventFilter(watched, event);
    FormKeyPress(this, key);
    return key.isNull();
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The strip spans the window's width whatever size a derived screen gives the window.
    const int w = width();
    m_ui->Panel_ToolBar->setGeometry(0, 0, w, kToolStripHeight);
    m_ui->Panel_TopToolBar->setGeometry(0, 0, w, kTopMargin);
    m_ui->ToolBar1->setGeometry(0, kTopMargin, w, kToolBarHeight);
    m_ui->Bevel_Panel->setGeometry(0, kToolStripHeight - kRuleHeight, w, kRuleHeight);
}

void TCF_Global_Form7::showEvent(QShowEvent* event)
{
    if (!m_centred && !isMaximized()) {
        m_centred = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TCF_Global_Form7::SetFlagField(data::Dataset& dataset, const QStringList& fieldNames,
                                    data::ProviderFlags flags)
{
    for (const QString& name : fieldNames) {
        data::Field& field = dataset.fieldByName(name);
        field.setProviderFlags(flags);
        field.setRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(data::Dataset& dataset, const QStringList& keyNames)
{
    if (keyNames.isEmpty())
        return;
    for (data::Field* field : dataset.fields()) {
        if (keyNames.contains(field->fieldName(), Qt::CaseSensitive))
            field->setProviderFlags(data::ProviderFlag::InUpdate | data::ProviderFlag::InWhere
                                    | data::ProviderFlag::InKey);
        else
            field->setProviderFlags(field->providerFlags() & ~data::ProviderFlags(data::ProviderFlag::InWhere));
    }
}

} // namespace phmap
