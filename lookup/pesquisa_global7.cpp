/*
 * Runs one modal lookup per call of Open: wrap and open the caller's SELECT, fill the search
 * controls from the result's fields, show the dialog, then read one field of the current row.
 * Searching and title clicks both take the statement back from the query, change their own part
 * and reopen the dataset, so each keeps what the other did. Every reopening also passes through
 * cdsMainAfterOpen, which decides the visible columns again.
 */
#include "lookup/pesquisa_global7.h"

#include "lookup/wait_cursor.h"
#include "platform/base/error.h"
#include "platform/data/dataset_model.h"
#include "platform/data/query.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace phmap {

namespace {

bool isRowId(const QString& name) { return name.toUpper() == QLatin1String("ROWID"); }

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(data::Connection* connection, QWidget* parent)
    : LookupDialogBase(connection, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    resize(506, 360);

    // Built before cdsMainAfterOpen is connected further down: Qt calls slots in the order they
    // were connected, and hiding columns needs the columns of the new result.
    DataSource1 = new data::DatasetModel(cdsMain, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the table itself would shift the menu by the header's height.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    mainLayout->addWidget(DBGrid1, 1);

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal7::DBGrid1DblClick);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runForUser([this, column] { DBGrid1TitleClick(column); }); });
    // After the model has rebuilt its columns for the new result.
    connect(cdsMain, &data::Dataset::afterOpen, this, &TF_PesquisaGlobal7::cdsMainAfterOpen);
    followCurrentRow(DBGrid1);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

QAbstractItemView* TF_PesquisaGlobal7::grid() const { return DBGrid1; }

QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    // The result set lives only for this call, whatever way it ends.
    auto closeResult = qScopeGuard([this] { cdsMain->close(); });

    cdsMain->close();
    LookupStatement statement;
    statement.wrapForSingleChoice(SQL, OrderField);
    setStatement(statement.lines());
    cdsMain->open();

    if (Style == pgStyle::pgWordSearch) {
        B_LocalizaAction->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        int rowIdEntry = -1;
        for (const data::Field* field : cdsMain->fields()) {
            ComboBox1->addItem(field->fieldName());
            if (isRowId(field->fieldName()))
                rowIdEntry = ComboBox1->count() - 1;
        }
        // Selected while the ROWID entry is still present, because DefaultField counts it. With
        // ROWID, COD, NAME and DefaultField 3, index 2 selects NAME, and removing entry 0 then
        // leaves NAME current at index 1.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // The row address may be returned but is never searched.
        if (rowIdEntry >= 0)
            ComboBox1->removeItem(rowIdEntry);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        searchModeFlag = 1;
    } else {
        B_LocalizaAction->setVisible(false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        searchModeFlag = 0;
    }

    FormShow();
    const int modalResult = exec();
    // A search that failed can leave the dataset closed even though the user pressed OK, so that
    // case also returns a null value.
    if (modalResult != QDialog::Accepted || !cdsMain->isActive())
        return {};
    // ResultField is checked only after acceptance; a cancelled call returns before a wrong number
    // can throw. The value returned below is built before the scope guard closes the dataset.
    const int column = ResultField - 1;
    if (column < 0 || column >= cdsMain->fieldCount())
        throw Error(QStringLiteral("%1: the result has no column %2").arg(objectName()).arg(ResultField));
    return cdsMain->field(column).value();
}

void TF_PesquisaGlobal7::FormShow()
{
    if (searchModeFlag == 1) {
        // A search text left from an earlier call is ready to be overtyped.
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

// The inner block ends the wait cursor before the row check runs.
void TF_PesquisaGlobal7::B_LocalizaClick()
{
    {
        WaitCursor wait;
        LookupStatement statement(query->sql());
        buildSearchCondition(statement);
        setStatement(statement.lines());
        reopen();
    }
    checkRowsAfterSearch();
}

// The header passes the logical column, which hidden columns do not shift: with ROWID hidden at 0,
// clicking the first visible title gives 1, the matching field index. The sort is ascending on
// every click.
void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    if (!cdsMain->isActive() || column < 0 || column >= cdsMain->fieldCount())
        return;
    const QString fieldName = cdsMain->field(column).fieldName();
    WaitCursor wait;
    LookupStatement statement(query->sql());
    statement.applySort(fieldName);
    setStatement(statement.lines());
    reopen();
}

void TF_PesquisaGlobal7::DBGrid1DblClick() { B_OK->click(); }

// Sets the state of every column both ways, so a column hidden for an earlier ROWID result becomes
// visible again when the next result has ordinary data there.
void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    for (int column = 0; column < cdsMain->fieldCount(); ++column)
        DBGrid1->setColumnHidden(column, isRowId(cdsMain->field(column).fieldName()));
}

} // namespace phmap
