/*
 * Runs the report lookup: Open reads the parameter record, opens the wrapped SELECT once to learn
 * its columns, binds them to the fixed grid and then starts a first search through FormShow. Each
 * search rebuilds the statement from the record, adds the condition and the situation line, and
 * reopens the dataset. The user's choice comes back as a list of strings, from the current row or
 * from the rows whose SEL is 1. The record must therefore stay filled until the result is
 * collected, and is reset after that or when the call ends without one.
 */
#include "lookup/pesquisa_global7_report.h"

#include "lookup/lookup_grid_model.h"
#include "lookup/wait_cursor.h"
#include "platform/base/error.h"
#include "platform/data/query.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace phmap {

namespace {

// The highlight of the selected row, whether or not the dialog has the focus.
const QColor kSelectedBackground(10, 36, 106);

QToolButton* makeTickButton(QWidget* parent, const QString& objectName, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(data::Connection* connection, QWidget* parent)
    : LookupDialogBase(connection, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    resize(526, 380);

    // Situation panel, under the search controls.
    pnlAtivo = new QWidget(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* situationLayout = new QHBoxLayout(pnlAtivo);
    situationLayout->setContentsMargins(4, 0, 4, 2);
    chkAtivos = new QCheckBox(tr("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    // Set before the toggled signals are connected below, so building the dialog does not start a
    // search.
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(tr("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situationLayout->addWidget(chkAtivos);
    situationLayout->addWidget(chkInativos);
    situationLayout->addStretch(1);
    mainLayout->addWidget(pnlAtivo);

    cxGrid1DBTableView1 = new LookupGridModel(cdsMain, this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(cxGrid1DBTableView1);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setMinimumSectionSize(20);
    QPalette palette = cxGrid1->palette();
    // Both colour groups are set because Qt switches to Inactive when the window loses activation,
    // which would otherwise change the highlight.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, kSelectedBackground);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->setPalette(palette);
    // Everything starts hidden; Open shows the columns that the current statement fills.
    for (int column = 0; column < LookupGridModel::kColumns; ++column)
        cxGrid1->setColumnHidden(column, true);
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(cxGrid1->viewport()->mapToGlobal(pos)); });
    mainLayout->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    auto* ticksLayout = new QHBoxLayout(pnlMultiplasSelecao);
    ticksLayout->setContentsMargins(2, 0, 2, 0);
    b_SelecionarTodos = makeTickButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                       tr("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos = makeTickButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                      tr("Desmarcar Todos"), QStyle::SP_DialogResetButton);
    b_InverterSelecao = makeTickButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                       tr("Inverter Seleção"), QStyle::SP_BrowserReload);
    ticksLayout->addWidget(b_SelecionarTodos);
    ticksLayout->addWidget(b_DesmarcarTodos);
    ticksLayout->addWidget(b_InverterSelecao);
    ticksLayout->addStretch(1);
    mainLayout->addWidget(pnlMultiplasSelecao);

    connect(chkAtivos, &QCheckBox::toggled, this, [this] { runForUser([this] { chkAtivosClick(); }); });
    connect(chkInativos, &QCheckBox::toggled, this, [this] { runForUser([this] { chkInativosClick(); }); });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { runForUser([this] { cxGrid1DBTableView1DblClick(); }); });
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { runForUser([this] { b_SelecionarTodosClick(); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { runForUser([this] { b_DesmarcarTodosClick(); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { runForUser([this] { b_InverterSelecaoClick(); }); });
    followCurrentRow(cxGrid1);

    FormCreate();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

QAbstractItemView* TF_PesquisaGlobal7Report::grid() const { return cxGrid1; }

void TF_PesquisaGlobal7Report::FormCreate() { LimparParametros(); }

void TF_PesquisaGlobal7Report::LimparParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

// Only a refusal resets the record here. On acceptance Open still has to collect the result and
// resets the record itself afterwards.
void TF_PesquisaGlobal7Report::done(int result)
{
    if (result != QDialog::Accepted)
        LimparParametros();
    LookupDialogBase::done(result);
}

// Gives a statement with fresh markers and no condition. Open uses it to learn the columns, and
// each search uses it as its starting point.
void TF_PesquisaGlobal7Report::MontarConsulta()
{
    cdsMain->close();
    LookupStatement statement;
    statement.wrapForReport(parametrosPesquisa.Sql);
    setStatement(statement.lines());
    reopen();
}

// Returns no list when the user cancels or an exception is caught, which differs from an empty
// list: that one means OK was pressed in multiple selection with no row chosen. The steps depend
// on each other: the bindings and search columns need an open result, and the first search needs
// the search columns.
std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    // The result set lives only for this call, whatever way it ends.
    auto closeResult = qScopeGuard([this] { cdsMain->close(); });
    try {
        // Copied into a member because the search, the double click and the result collection all
        // need the mode after this point, independent of a reset of the record.
        m_multiple = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(m_multiple);
        cxGrid1->setColumnHidden(LookupGridModel::grdColunSelecionado, !m_multiple);

        // Any mention of ATIVO (a column, a table, a condition) is taken as the active flag.
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        const QString activeFlag = parametrosPesquisa.nomeCampoAtivo;
        m_situationShown = !activeFlag.isEmpty();
        pnlAtivo->setVisible(m_situationShown);
        // Bindings from the previous call are dropped first; a shorter statement would otherwise
        // leave old field names on the columns it does not fill.
        cxGrid1DBTableView1->clearBindings();
        cxGrid1DBTableView1->setSituationShown(m_situationShown);
        if (m_situationShown)
            cxGrid1DBTableView1->bind(LookupGridModel::grdAtivo, activeFlag);

        MontarConsulta();

        B_LocalizaAction->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);

        ComboBox1->clear();
        int flagEntry = -1;
        int selEntry = -1;
        for (const data::Field* field : cdsMain->fields()) {
            const int i = field->index();
            ComboBox1->addItem(field->fieldName());
            const QString upper = field->fieldName().toUpper();
            if (upper == activeFlag)
                flagEntry = i;
            if (m_multiple && upper == QLatin1String("SEL"))
                selEntry = i;
            // Without multiple selection the tick column stays free, so field 0 goes to grid
            // column 1. That allows at most ten fields, the last at index 9 in column 10; with
            // multiple selection, field 0 goes to column 0 and eleven fit.
            const int gridColumn = m_multiple ? i : i + 1;
            if (gridColumn >= LookupGridModel::kColumns)
                throw Error(QStringLiteral("%1: the statement has more columns than the grid can show").arg(objectName()));
            cxGrid1DBTableView1->bind(gridColumn, field->fieldName());
        }
        // The flag entry leaves the list before the count below is taken, while the SEL entry
        // stays until later, so the count includes the tick column but not the flag.
        if (flagEntry >= 0)
            ComboBox1->removeItem(flagEntry);

        // Show the columns that hold data, never the flag column.
        const int n = ComboBox1->count();
        // With COD, NAME, ATIVO in single selection the count is 2: columns 1 and 2 are shown and
        // column 3, the flag, is hidden. With SEL, COD, NAME, ATIVO in multiple selection the
        // count is 3: columns 0 to 2 are shown and column 3 is hidden.
        for (int column = 0; column < LookupGridModel::grdAtivo; ++column)
            cxGrid1->setColumnHidden(column, m_multiple ? column >= n : (column < 1 || column > n));
        cxGrid1->setColumnHidden(LookupGridModel::grdAtivo, true);

        QHeaderView* header = cxGrid1->horizontalHeader();
        // More than three entries get widths fitted to their contents, which the user can drag;
        // fewer share the whole width of the grid.
        if (n > 3) {
            header->setSectionResizeMode(QHeaderView::Interactive);
            cxGrid1->resizeColumnsToContents();
            constexpr int kFirstDataColumn = 1;
            constexpr int kFirstDataMinimumWidth = 50;  // pixels
            if (header->sectionSize(kFirstDataColumn) < kFirstDataMinimumWidth)
                header->resizeSection(kFirstDataColumn, kFirstDataMinimumWidth);
        } else {
            header->setSectionResizeMode(QHeaderView::Stretch);
        }
        // Must follow the calls above, because setting a resize mode for the whole header
        // overrides the mode of each section, and a stretched tick column would ignore the width
        // of 41.
        if (m_multiple) {
            header->setSectionResizeMode(LookupGridModel::grdColunSelecionado, QHeaderView::Fixed);
            header->resizeSection(LookupGridModel::grdColunSelecionado, 41);
        }

        // The SEL entry is never a search column; the flag entry may have sat before it.
        if (selEntry >= 0)
            ComboBox1->removeItem(flagEntry >= 0 && flagEntry < selEntry ? selEntry - 1 : selEntry);

        // Here the default position counts the entries left after the removals, unlike a position
        // in the statement. With SEL, COD, NAME and DefaultField 2, the list holds COD and NAME,
        // and index 1 selects NAME.
        ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField - 1);
        ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator - 1);
        searchModeFlag = 1;

        // Clears an acceptance left from the previous call; the test after FormShow would
        // otherwise take it for a new one and skip the dialog.
        setResult(0);
        FormShow();  // may accept at once: one row found before the user acts
        // exec must not run after an early acceptance: it would clear the result and show a dialog
        // that has already been answered.
        if (result() != QDialog::Accepted)
            exec();
        if (result() != QDialog::Accepted)
            return std::nullopt;
        // Collected while the dataset is still open; the scope guard closes it only when Open
        // returns.
        QStringList keys = collectResult(m_multiple);
        LimparParametros();
        return keys;
    } catch (const std::exception&) {
        // Report screens expect Open to fail without a word: no list, parameters reset.
        LimparParametros();
        return std::nullopt;
    }
}

// Single selection gives exactly one string, empty if no result is open. Multiple selection gives
// one string per chosen row and may give none. It moves the dataset's current row without
// restoring it, which is harmless only because Open closes the dataset next.
QStringList TF_PesquisaGlobal7Report::collectResult(bool multiple) const
{
    QStringList keys;
    if (!cdsMain->isActive()) {
        // A failed search left no result: OK then chose nothing.
        if (!multiple)
            keys.append(QString());
        return keys;
    }
    // In multiple selection the SEL field comes first and shifts the others by one: a ResultField
    // of 0 reads field 0 in single selection and field 1 here.
    const int column = multiple ? ResultField + 1 : ResultField;
    if (column < 0 || column >= cdsMain->fieldCount())
        throw Error(QStringLiteral("%1: the result has no column %2").arg(objectName()).arg(column));
    // The reference is taken once and read again after each moveTo below, because a field gives
    // the value of the dataset's current row.
    const data::Field& value = cdsMain->field(column);
    if (!multiple) {
        keys.append(value.asString());
        return keys;
    }
    cdsMain->first();
    // A lone row counts as chosen whether or not it is ticked, so SEL is not read. With no rows
    // the loop below does not run and the list stays empty.
    if (cdsMain->recordCount() == 1) {
        keys.append(value.asString());
        return keys;
    }
    const data::Field& sel = cdsMain->fieldByName(QStringLiteral("SEL"));
    for (int row = 0; row < cdsMain->recordCount(); ++row) {
        cdsMain->moveTo(row);
        if (sel.asInteger() == 1)
            keys.append(value.asString());
    }
    return keys;
}

// Puts the boxes back to active only, then always searches. The active box is ticked before the
// inactive one is cleared, so at no moment are both empty, which would bring up the message
// instead of a search. If only the inactive box was left ticked, this runs three searches: with
// both, with active only, and the final one, which alone is followed by the row check.
void TF_PesquisaGlobal7Report::FormShow()
{
    vAtualizandoCheck = false;
    setSituationBox(chkAtivos, true);
    setSituationBox(chkInativos, false);
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::setSituationBox(QCheckBox* box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    {
        // The blocker keeps toggled from starting a second search through runForUser.
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    // Run here rather than from the box's signal, so that a failure ends Open.
    situationBoxClicked();
}

void TF_PesquisaGlobal7Report::chkAtivosClick() { situationBoxClicked(); }

void TF_PesquisaGlobal7Report::chkInativosClick() { situationBoxClicked(); }

// While the flag is set the search skips its row check, so changing a box cannot close the dialog
// by accepting a single row. The guard clears the flag even when the search throws; otherwise
// later searches would skip the check too.
void TF_PesquisaGlobal7Report::situationBoxClicked()
{
    vAtualizandoCheck = true;
    auto clear = qScopeGuard([this] { vAtualizandoCheck = false; });
    B_LocalizaClick();
}

// Starting from a fresh wrap is required, not just tidy: applySearch keeps whatever follows the
// ORDER BY marker, so an old situation line would survive and a second one would be added after
// it. The condition goes in first because the situation line continues it with AND. With both
// boxes empty the method returns before touching the dataset, and the previous rows stay on
// screen.
void TF_PesquisaGlobal7Report::B_LocalizaClick()
{
    if (m_situationShown && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        QMessageBox::information(this, tr("Informação"),
                                 tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                                 QMessageBox::Ok);
        return;
    }
    // The statement starts again from the caller's text: earlier conditions are gone.
    MontarConsulta();
    {
        WaitCursor wait;
        LookupStatement statement(query->sql());
        buildSearchCondition(statement);
        if (m_situationShown)
            statement.appendSituationLine(parametrosPesquisa.nomeCampoAtivo, chkAtivos->isChecked(),
                                          chkInativos->isChecked());
        setStatement(statement.lines());
        reopen();
    }
    if (!vAtualizandoCheck)
        checkRowsAfterSearch();
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    // The double-clicked row is ticked before OK, since the result is collected from the ticks;
    // rows ticked earlier are returned as well.
    if (m_multiple)
        cxGrid1DBTableView1->setTicked(cdsMain->recNo(), true);
    B_OK->click();
}

// Passes each row's present tick to `newTick` and writes back its answer, so one loop serves
// ticking, clearing and inverting. It covers all rows of the current result. The current row is
// noted first and restored at the end, so the user's position does not depend on how the ticks are
// written.
void TF_PesquisaGlobal7Report::setAllTicks(const std::function<bool(bool)>& newTick)
{
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    const int current = cdsMain->recNo();
    for (int row = 0; row < cdsMain->recordCount(); ++row)
        cxGrid1DBTableView1->setTicked(row, newTick(cxGrid1DBTableView1->isTicked(row)));
    cdsMain->moveTo(current);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick() { setAllTicks([](bool) { return true; }); }

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick() { setAllTicks([](bool) { return false; }); }

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick() { setAllTicks([](bool ticked) { return !ticked; }); }

} // namespace phmap
