#pragma once
// TF_RMapaRegistroPHV12: the screen "Mapa Registro de pH - V12", on which the user chooses what
// the pH registration map covers (production line, slaughter date, status judged by origin or for
// an export destination, situations listed, signature lines) and then previews or prints it.
//
// The screen holds the report's datasets and the report itself, and is the report's owner: while
// pages are produced the report asks it, through ReportOwner, for the situation index, the
// destination switch and ImprimiDataEmissao, which it answers from its controls.
//
// Lifecycle: created with the controls' design state ("Procedência" chosen, destination list
// hidden, signatures unchecked) and every dataset closed; no statement runs. FormShow runs each
// time the window goes from hidden to shown, before Qt shows it, so that a database error leaves
// the window hidden and reaches whoever showed it (ShowScreen passes it on to the host); the
// module runs it ahead with prepareToShow(). From then on each "&Visualiza" or "&Imprime" binds
// the current choices anew. The two list datasets stay open for the life of the screen. The
// choices are remembered for the user when a report runs and when the screen closes; FormShow
// restores those still valid over its defaults (the date always opens on today).
//
// Statements run on the connection given at creation (the main connection of Global_Library by
// default), which must outlive the screen. Owned by whoever creates it: the module destroys a
// modal screen before Ex_F_RMapaRegistroPHV12 returns, and a modeless one when the user closes it.
#include "forms/print_form.h"
#include "reports/ph_map/report_owner.h"

#include <memory>

class QButtonGroup;

namespace Ui {
class SelectionScreen;
}

namespace phmap {

namespace data {
class Connection;
}

class PhMapReport;
class ReportDatasets;

class TF_RMapaRegistroPHV12 : public TCF_Print_Form7, public ReportOwner {
    Q_OBJECT
public:
    /// `connection` null means Global_Library's DBXConnection (phmap::Error when there is none).
    explicit TF_RMapaRegistroPHV12(data::Connection* connection = nullptr, QWidget* parent = nullptr);
    ~TF_RMapaRegistroPHV12() override;

    /// Runs FormShow now, for the showing that follows; that showing then does not run it again.
    void prepareToShow();

    // ReportOwner: what the report reads while its pages are produced.
    int situationIndex() const override;
    double destinationSwitch() const override;
    bool imprimiDataEmissao() const override;

    ReportDatasets& datasets() const;
    PhMapReport& report() const;

    void setVisible(bool visible) override;

public slots:
    /// Show handler: today's date, the first production line of the session's company, "Todas",
    /// the company's emission-date setting, the first destination. A database error propagates.
    void FormShow();
    /// The production-line list closed: re-reads the emission-date setting of the company of the
    /// line now chosen. Errors go to the event loop's message box.
    void DBLookupComboBoxLinhaCloseUp();
    /// Either radio button of GroupBox1 was clicked: the destination list is shown exactly when
    /// "Destino" is chosen. Hiding it keeps the destination chosen in it.
    void rdgProcedenciaClick();
    void rdgDestinoClick();

protected:
    /// "&Visualiza": the report in the preview window; "&Imprime": the report on the printer.
    void B_VisualizaClick() override;
    void B_ImprimeClick() override;

private:
    enum class Output { Screen, Printer };
    /// Signature lines, master query with the current choices, status caption, output. Asks
    /// first when the date is empty; a "no" ends the action silently.
    void runReport(Output output);
    void readEmissionDateSetting();
    /// Keeps the line, "Status Apurado Conforme", the destination, "Situação" and "Exibir
    /// Assinaturas" for the user (UserSettings); FormShow restores them.
    void rememberChoices() const;
    /// "Checagem de pH - <line> - <slaughter date, yyyy-mm-dd>.pdf": what "Salva PDF" and
    /// printing to a file offer.
    QString pdfFileName() const;
    void showDestinationList();
    /// The slaughter date to bind: the field's date, or the date whose day number is
    /// EmptyDateValue when the field is empty.
    QDate slaughterDate() const;
    /// An empty date finds nothing: the user says whether to report all the same.
    bool confirmEmptyDate();

    std::unique_ptr<Ui::SelectionScreen> m_ui;
    QButtonGroup* rgSituacaoItems = nullptr;
    data::Connection* m_connection;
    std::unique_ptr<ReportDatasets> m_datasets;
    std::unique_ptr<PhMapReport> m_report;
    /// Print "Emissão:" and the print date in the report's page footer. Set by FormShow and by
    /// DBLookupComboBoxLinhaCloseUp from the company of the line chosen.
    bool ImprimiDataEmissao = false;
    bool m_formShowDone = false;
};

} // namespace phmap
