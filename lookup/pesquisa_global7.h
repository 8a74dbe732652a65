#pragma once
// TF_PesquisaGlobal7: the general-purpose modal lookup. A caller hands it a SELECT of its own; the
// dialog wraps it as a subquery, shows its rows, lets the user narrow them by a condition on one
// column and re-sort them by clicking a column title, and returns one column's value of the row
// the user accepts.
//
// One instance serves the whole life of the module (created at start-up, destroyed at unload); each
// Open sets the column list, operator and result afresh, while the search text, the case mode and
// the Find button's state carry over to the next call. The result set is open only during Open.
//
// Safety: the search text reaches the database only as the bound parameter; column names enter the
// statement only as quoted identifiers, including the caller's sort field.
#include "lookup/lookup_dialog_base.h"
#include "lookup/pg_style.h"

#include <QVariant>

class QTableView;

namespace phmap::data {
class DatasetModel;
}

namespace phmap {

class TF_PesquisaGlobal7 : public LookupDialogBase {
    Q_OBJECT
public:
    /// `connection` is the session's main connection (not owned; may be set later with
    /// setConnection). `parent` owns the dialog when given.
    explicit TF_PesquisaGlobal7(data::Connection* connection = nullptr, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    /// Shows the dialog modally over the rows of `SQL` and returns the value of column
    /// `ResultField` (1-based over all result columns, a ROWID column counted) of the accepted row,
    /// typed as the column is; a null QVariant when the user cancels or accepts an empty grid.
    /// `DefaultField` (1-based over all result columns) and `DefaultOperator` (1-based in the
    /// operator list) preselect the search; `OrderField` names a result column for the first sort,
    /// empty for the statement's own order. Throws phmap::DatabaseError when the statement cannot
    /// be opened (the dialog is then not shown), phmap::Error when `ResultField` names no column.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

protected:
    void B_LocalizaClick() override;
    QAbstractItemView* grid() const override;

private:
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();
    void cdsMainAfterOpen();
    void FormShow();

    QTableView* DBGrid1 = nullptr;
    data::DatasetModel* DataSource1 = nullptr;
};

} // namespace phmap
