#pragma once
// What the two lookup dialogs share: the tool bar (OK, Cancel, Find), the search panel (column,
// operator, search text, case mode), the two popup menus with their keys, the data chain (a query
// on the session's main connection feeding the in-memory dataset `cdsMain`) and the search rules
// up to the statement's re-execution. Each dialog adds its grid and its own search and Open.
//
// Keys: F3 runs the search anywhere (even with the Find button disabled); Enter in the search box
// runs the search and then moves the focus to the grid; Enter anywhere else accepts the current
// row; Esc cancels. One Enter is one action: the search box takes its Enter before the dialog-wide
// Enter shortcut can see it.
//
// Ownership: widgets, menus, the query and cdsMain are Qt children of the dialog. The connection is
// not owned; it must outlive every Open.
#include "lookup/lookup_statement.h"

#include <QDialog>
#include <functional>

class QAbstractItemView;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace phmap::data {
class ClientDataset;
class Connection;
class Query;
} // namespace phmap::data

namespace phmap {

class LookupDialogBase : public QDialog {
    Q_OBJECT
public:
    ~LookupDialogBase() override;

    data::Connection* connection() const;
    /// The connection the statements run on (the session's main connection). Not owned.
    void setConnection(data::Connection* connection);

    /// The comparison rule of the search (see LookupStatement::Predicado).
    static SearchPredicate Predicado(const QString& operador, const QString& valor)
    {
        return LookupStatement::Predicado(operador, valor);
    }

protected:
    LookupDialogBase(data::Connection* connection, QWidget* parent);

    /// The search (Find button, F3, Enter in the search box). May throw; the callers that run it
    /// for the user show the error.
    virtual void B_LocalizaClick() = 0;
    /// The grid the focus goes to after a search started with Enter.
    virtual QAbstractItemView* grid() const = 0;

    void B_OKClick();
    void B_CancelaClick();

    SearchCase caseMode() const;

    /// Keeps the grid's current row and cdsMain's current row the same, in both directions.
    /// Call once the grid has its model.
    void followCurrentRow(QAbstractItemView* view);

    /// Gives the query new lines, remembering the search value to bind on every execution.
    void setStatement(const QStringList& lines);
    /// Closes cdsMain, binds the remembered search value when the statement carries the search
    /// parameter, and opens it again (the whole statement is re-executed).
    void reopen();
    /// Applies the search condition of the panel's current choices to the statement (marker
    /// scan, case mode, trimming, the comparison with the bound parameter).
    void buildSearchCondition(LookupStatement& statement);

    /// After a search: with exactly one row, accept it at once; with more, go back to the first
    /// row; with none, leave the empty grid.
    void checkRowsAfterSearch();

    /// Runs a user action; a failure is shown in an error box with its text, and the dialog stays.
    void runForUser(const std::function<void()>& action);

    // The parts the two dialogs reach; the rest of the dialog is private below.
    QVBoxLayout* mainLayout = nullptr;
    QToolButton* B_OK = nullptr;
    QAction* B_LocalizaAction = nullptr;  // the tool bar's handle on B_Localiza, for showing/hiding
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;

    data::Query* query = nullptr;
    data::ClientDataset* cdsMain = nullptr;

    /// The search-mode flag: 1 with the search panel, 0 for the plain list.
    int searchModeFlag = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();
    void selectCurrentRowInGrid();

    QWidget* Panel_ToolBar = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    data::Connection* m_connection = nullptr;
    QAbstractItemView* m_followedView = nullptr;
    QString m_searchValue;  // bound to the search parameter on every execution
};

} // namespace phmap
