/*
 * Builds the search dialog's widgets and turns buttons, keys and menu actions into three outcomes:
 * accept, cancel or search. A derived dialog's search passes its statement to
 * buildSearchCondition, gives the resulting lines to setStatement, calls reopen and lets
 * checkRowsAfterSearch decide whether to accept at once. That order matters, because reopen binds
 * the value that buildSearchCondition stored. User-started searches go through runForUser, so a
 * failure ends in a message box. Once followCurrentRow has been called, the grid and cdsMain move
 * each other's current row, with row comparisons on both sides to stop the echo.
 */
#include "lookup/lookup_dialog_base.h"

#include "lookup/wait_cursor.h"
#include "platform/data/query.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace phmap {

namespace {

// Matches both Enter keys when pressed alone. The keypad's Enter arrives with KeypadModifier set,
// so that flag is masked out first; Shift+Enter or Ctrl+Enter still gives false.
bool isEnterKey(const QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// The bar becomes the button's Qt parent and frees it, but the caller must still pass the button
// to addWidget to give it a place in the bar.
QToolButton* makeToolButton(QToolBar* bar, const QString& objectName, const QString& caption)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(65, 26);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    return button;
}

} // namespace

// Creates everything except the grid, which belongs to the derived dialog. grid() and
// B_LocalizaClick() are pure virtual here, so the constructor may store them in handlers but must
// not call them.
LookupDialogBase::LookupDialogBase(data::Connection* connection, QWidget* parent)
    : QDialog(parent), m_connection(connection)
{
    setWindowTitle(tr("Pesquisa "));

    // The query has to exist before cdsMain, which takes it as provider: opening cdsMain is what
    // runs the statement.
    query = new data::Query(connection, this);
    query->setObjectName(QStringLiteral("query"));
    cdsMain = new data::ClientDataset(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    cdsMain->setProvider(query);

    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    // Tool bar on a white strip.
    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto* toolBarLayout = new QHBoxLayout(Panel_ToolBar);
    toolBarLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar2 = new QToolBar(Panel_ToolBar);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    toolBarLayout->addWidget(ToolBar2);
    B_OK = makeToolButton(ToolBar2, QStringLiteral("B_OK"), tr("&OK"));
    B_Cancela = makeToolButton(ToolBar2, QStringLiteral("B_Cancela"), tr("&Cancela"));
    B_Localiza = makeToolButton(ToolBar2, QStringLiteral("B_Localiza"), tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    // The search box starts empty and textChanged fires on changes alone, so the matching disabled
    // state must be set by hand here.
    B_Localiza->setEnabled(false);
    ToolBar2->addWidget(B_OK);
    ToolBar2->addWidget(B_Cancela);
    ToolBar2->addSeparator();
    // This returned action is kept because a tool bar manages the visibility of its widgets
    // through their actions; hiding the button directly would not hold.
    B_LocalizaAction = ToolBar2->addWidget(B_Localiza);
    mainLayout->addWidget(Panel_ToolBar);

    // Search panel: column, operator, text, case mode.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    ComboBox2->addItems(LookupStatement::operators());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(196);
    // The three radio buttons share this box as parent, which is what makes them mutually
    // exclusive in Qt without a button group.
    auto* caseBox = new QWidget(Panel1);
    auto* caseLayout = new QVBoxLayout(caseBox);
    caseLayout->setContentsMargins(0, 0, 0, 0);
    caseLayout->setSpacing(0);
    RadioMaiuscula = new QRadioButton(tr("&Maiúsculas"), caseBox);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(tr("Mi&núsculas"), caseBox);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(tr("&Idêntico"), caseBox);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    RadioMaiuscula->setChecked(true);
    caseLayout->addWidget(RadioMaiuscula);
    caseLayout->addWidget(RadioMinuscula);
    caseLayout->addWidget(RadioIdentico);
    panelLayout->addWidget(ComboBox1, 0, Qt::AlignTop);
    panelLayout->addWidget(ComboBox2, 0, Qt::AlignTop);
    panelLayout->addWidget(Word_Search, 0, Qt::AlignTop);
    panelLayout->addStretch(1);
    panelLayout->addWidget(caseBox);
    mainLayout->addWidget(Panel1);

    // Menus. PopupMenu1's keys work anywhere in the dialog, so its actions also belong to the
    // dialog; Localizar1 lives only in the search box's menu and its Enter is taken by the event
    // filter below, ahead of OK1's Enter.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(tr("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addAction(tr("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    // Return and the keypad's Enter are separate keys to Qt, so a single shortcut would leave one
    // of them dead.
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = PopupMenu1->addAction(tr("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    addActions({Pesquisar1, OK1, Cancela1});

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(tr("Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
    // Without the custom policy the line edit would show its own cut-and-paste menu instead of
    // PopupMenu2.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });
    Word_Search->installEventFilter(this);

    connect(B_OK, &QToolButton::clicked, this, &LookupDialogBase::B_OKClick);
    connect(B_Cancela, &QToolButton::clicked, this, &LookupDialogBase::B_CancelaClick);
    // Wrapped in runForUser because B_LocalizaClick may throw, and an exception must not travel
    // out of a slot into Qt's event loop.
    connect(B_Localiza, &QToolButton::clicked, this, [this] { runForUser([this] { B_LocalizaClick(); }); });
    connect(OK1, &QAction::triggered, this, &LookupDialogBase::OK1Click);
    connect(Cancela1, &QAction::triggered, this, &LookupDialogBase::Cancela1Click);
    connect(Pesquisar1, &QAction::triggered, this, &LookupDialogBase::Pesquisar1Click);
    connect(Localizar1, &QAction::triggered, this, &LookupDialogBase::Localizar1Click);
    connect(Word_Search, &QLineEdit::textChanged, this, &LookupDialogBase::Word_SearchChange);
}

LookupDialogBase::~LookupDialogBase() = default;

data::Connection* LookupDialogBase::connection() const { return m_connection; }

// Switches the query as well as the stored pointer. Nothing is re-executed here; the new
// connection matters from the next reopen.
void LookupDialogBase::setConnection(data::Connection* connection)
{
    m_connection = connection;
    query->setConnection(connection);
}

void LookupDialogBase::B_OKClick() { done(QDialog::Accepted); }

void LookupDialogBase::B_CancelaClick() { done(QDialog::Rejected); }

// Goes through the button, so Enter does nothing while B_OK is disabled: click() ignores a
// disabled button.
void LookupDialogBase::OK1Click() { B_OK->click(); }

void LookupDialogBase::Cancela1Click() { B_Cancela->click(); }

// Calls the handler rather than clicking the button: F3 searches even while the button is
// disabled (an empty search box).
void LookupDialogBase::Pesquisar1Click() { runForUser([this] { B_LocalizaClick(); }); }

void LookupDialogBase::Localizar1Click()
{
    runForUser([this] { B_LocalizaClick(); });
    // A search that finds one row may already have accepted and hidden the dialog through
    // checkRowsAfterSearch; then the focus is left alone. After a failed search the dialog is
    // still visible, so the grid gets the focus.
    if (isVisible())
        grid()->setFocus(Qt::OtherFocusReason);
}

void LookupDialogBase::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

// Qt offers a key as ShortcutOverride before it looks for shortcuts. Accepting that event makes
// the same key come back as an ordinary KeyPress, which the second branch turns into a search.
// Both branches are needed: without the first, OK1 would win the key; without the second, nothing
// would run.
bool LookupDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Word_Search) {
        if (event->type() == QEvent::ShortcutOverride && isEnterKey(static_cast<QKeyEvent*>(event))) {
            // The search box keeps its Enter: it must run the search, not accept the row.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event))) {
            Localizar1->trigger();
            // Consuming the key press keeps the line edit and the dialog from also acting on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

SearchCase LookupDialogBase::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return SearchCase::Lower;
    if (RadioIdentico->isChecked())
        return SearchCase::Identical;
    return SearchCase::Upper;
}

// Needs a view whose model is set, since it connects to the present selection model, and should
// run once, as a second call would connect everything twice. Example: the user clicks row 4 while
// recNo() is 1, so cdsMain moves to 4; an afterScroll that follows finds row 4 already current and
// stops.
void LookupDialogBase::followCurrentRow(QAbstractItemView* view)
{
    m_followedView = view;
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && cdsMain->isActive() && current.row() != cdsMain->recNo())
                    cdsMain->moveTo(current.row());
            });
    connect(cdsMain, &data::Dataset::afterScroll, this, &LookupDialogBase::selectCurrentRowInGrid);
    // Direct connections run in the order they were made. A LookupGridModel built over cdsMain
    // before this call therefore resets first, and the row is selected afterwards; the other way
    // round, the reset would wipe the selection.
    connect(cdsMain, &data::Dataset::afterOpen, this, &LookupDialogBase::selectCurrentRowInGrid);
}

void LookupDialogBase::selectCurrentRowInGrid()
{
    QAbstractItemView* view = m_followedView;
    if (!view || !view->model())
        return;
    const int row = cdsMain->recNo();
    // Covers a dataset without a current row and a model that does not yet hold that row.
    if (row < 0 || row >= view->model()->rowCount())
        return;
    if (view->currentIndex().isValid() && view->currentIndex().row() == row)
        return;
    // Picks the first visible column, so the current cell is one the user can see: with column 0
    // hidden it becomes 1. The search stops at the last column even if that is hidden too, and a
    // view that is not a table keeps column 0.
    int column = 0;
    const int columns = view->model()->columnCount();
    auto* table = qobject_cast<QTableView*>(view);
    while (table && column < columns - 1 && table->isColumnHidden(column))
        ++column;
    // This emits currentRowChanged, but the handler finds the row equal to recNo() and does not
    // move cdsMain again.
    view->selectionModel()->setCurrentIndex(view->model()->index(row, column),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Replaces the text without running it, and leaves m_searchValue as it was.
void LookupDialogBase::setStatement(const QStringList& lines) { query->setSql(lines); }

void LookupDialogBase::reopen()
{
    cdsMain->close();
    const QString parameter = LookupStatement::searchParameter();
    // Works on a local list, so binding a value cannot disturb the loop. A statement without the
    // search parameter, such as the plain list, matches nothing here and runs with no search value
    // bound.
    const QList<data::BoundParam> params = query->params();
    for (const data::BoundParam& param : params)
        if (param.name.compare(parameter, Qt::CaseInsensitive) == 0)
            query->setText(parameter, m_searchValue);
    cdsMain->open();
}

// Changes the caller's statement in place and keeps the value to bind. Later edits in the panel
// have no effect on reopen until this runs again.
void LookupDialogBase::buildSearchCondition(LookupStatement& statement)
{
    m_searchValue = statement.applySearch(ComboBox1->currentText(), caseMode(), ComboBox2->currentText(),
                                          Word_Search->text());
}

void LookupDialogBase::checkRowsAfterSearch()
{
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    // The whole result is in memory, so counting it costs nothing.
    if (cdsMain->recordCount() > 1) {
        // Going to the first row also moves the grid there, through followCurrentRow.
        cdsMain->first();
        return;
    }
    B_OK->click();
}

// Returns normally after a caught failure, once the user has closed the box, so code after the
// call still runs. The error text is read as UTF-8.
void LookupDialogBase::runForUser(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QString::fromUtf8(error.what()));
    }
}

} // namespace phmap
