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
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace Ui {
class SelectionScreen;
}

namespace phmap {

namespace data {
class Connection;
}

class DateEdit;
class LookupComboBox;
class PhMapReport;
class ReportDatasets;

class TF_RMapaRegistroPHV12 : public TCF_Print_Form7, public ReportOwner {
    Q_OBJECT
public:
    /// `connection` null means Global_Library's DBXConnection (phmap::Error when there is none).
    explicit TF_RMapaRegistroPHV12(data::Connection* connection = nullptr, QWidget* parent = nullptr);
    ~TF_RMapaRegistroPHV12() override;

    /// Show handler: today's date, the first production line of the session's company, "Todas",
    /// the company's emission-date setting, the first destination. A database error propagates.
    void FormShow(QObject* sender);
    /// The production-line list closed: re-reads the emission-date setting of the company of the
    /// line now chosen. Errors propagate to the event loop's message box.
    void DBLookupComboBoxLinhaCloseUp(QObject* sender);
    /// Either radio button of GroupBox1 was clicked: the destination list is shown exactly when
    /// "Destino" is chosen. Hiding it keeps the destination chosen in it.
    void rdgProcedenciaClick(QObject* sender);
    void rdgDestinoClick(QObject* sender);
    /// Runs the report for B_Visualiza (preview window) or B_Imprime (printer), told apart by the
    /// sender: signature lines, master query with the current choices, status caption, output.
    void B_VisualizaClick(QObject* sender);

    /// Runs FormShow now, for the showing that follows; that showing then does not run it again.
    void prepareToShow();

    // ReportOwner: what the report reads while its pages are produced.
    int situationIndex() const override;
    double destinationSwitch() const override;
    bool imprimiDataEmissao() const override;

    ReportDatasets& datasets() const;
    PhMapReport& report() const;

    /// Print "Emissão:" and the print date in the report's page footer. Set by FormShow and by
    /// DBLookupComboBoxLinhaCloseUp from the company of the line chosen.
    bool ImprimiDataEmissao = false;

    // Components, named as the form knows them.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    LookupComboBox* DBLookupComboBoxLinha = nullptr;
    DateEdit* cxDateEditDataAbate = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* rdgProcedencia = nullptr;
    QRadioButton* rdgDestino = nullptr;
    LookupComboBox* cmbDestino = nullptr;
    QGroupBox* rgSituacao = nullptr;
    QButtonGroup* rgSituacaoItems = nullptr;
    QCheckBox* chkExibirAssinatura = nullptr;

    void setVisible(bool visible) override;

private:
    void readEmissionDateSetting();
    /// Keeps the line, "Status Apurado Conforme", the destination, "Situação" and "Exibir
    /// Assinaturas" for the user (UserSettings); FormShow restores them.
    void rememberChoices() const;
    /// "Checagem de pH - <line> - <slaughter date, yyyy-mm-dd>.pdf": what "Salva PDF" offers.
    QString pdfFileName() const;
    void showDestinationList();
    /// The slaughter date to bind: the field's date, or the date whose day number is
    /// EmptyDateValue when the field is empty.
    QDate slaughterDate() const;

    std::unique_ptr<Ui::SelectionScreen> m_ui;
    data::Connection* m_connection;
    std::unique_ptr<ReportDatasets> m_datasets;
    std::unique_ptr<PhMapReport> m_report;
    bool m_formShowDone = false;
};

} // namespace phmap
