#pragma once
// TF_PesquisaGlobal7Report: the report screens' lookup. The twin of TF_PesquisaGlobal7 with the
// same search rules, but the caller fills the parameter record `parametrosPesquisa` instead of
// passing arguments, the user may tick several rows, the rows can be narrowed to active or
// inactive records, and Open returns the chosen keys as texts.
//
// One instance serves the whole life of the module (created at start-up, destroyed at unload).
// Each Open: the record is read, the statement built and opened, the first search runs as the
// dialog shows (one row found is accepted at once), the user chooses, the keys are collected, the
// record is reset and the result set closed. The search text carries over between calls.
//
// Open never raises: a statement the database refuses, or one with more columns than the grid
// binds, ends it without a message and without a list, as the report screens expect.
#include "lookup/lookup_dialog_base.h"
#include "lookup/parametros_pesquisa.h"

#include <QStringList>
#include <optional>

class QCheckBox;
class QTableView;

namespace phmap {

class LookupGridModel;

class TF_PesquisaGlobal7Report : public LookupDialogBase {
    Q_OBJECT
public:
    /// `connection` is the session's main connection (not owned; may be set later with
    /// setConnection). `parent` owns the dialog when given.
    explicit TF_PesquisaGlobal7Report(data::Connection* connection = nullptr, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    /// Fill before every Open; reset by the dialog (see TParametrosPesquisa).
    TParametrosPesquisa parametrosPesquisa;
    /// 0-based position among the data columns (SEL not counted) of the column Open returns.
    int ResultField = 0;

    /// Shows the dialog modally and returns, after OK, the texts of the ResultField column: in
    /// multiple mode the ticked rows in grid order (the only row when there is one; an empty list
    /// when several rows and none ticked), in single mode the current row (an empty text on an
    /// empty grid). Without OK, or when opening fails: no list (std::nullopt).
    std::optional<QStringList> Open();

    /// FormCloseQuery: closing without OK resets the parameter record; closing is always allowed.
    void done(int result) override;

protected:
    void B_LocalizaClick() override;
    QAbstractItemView* grid() const override;

private:
    void FormCreate();
    void FormShow();
    void MontarConsulta();
    void LimparParametros();
    void chkAtivosClick();
    void chkInativosClick();
    void situationBoxClicked();
    void setSituationBox(QCheckBox* box, bool checked);
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    /// Walks every row in grid order setting SEL to `newTick(current tick)`, then returns to the
    /// row that was current.
    void setAllTicks(const std::function<bool(bool)>& newTick);
    QStringList collectResult(bool multiple) const;

    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QTableView* cxGrid1 = nullptr;
    LookupGridModel* cxGrid1DBTableView1 = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    bool vAtualizandoCheck = false;  // a search run by a situation box never auto-accepts
    bool m_situationShown = false;   // pnlAtivo is in use for this Open
    bool m_multiple = false;         // multiple selection for this Open
};

} // namespace phmap
