/*
 * Drives a selection screen: it fills its controls from two list datasets and the user's stored
 * settings, then turns the choices into a report for the preview or the printer. FormShow opens
 * the lists, sets the defaults and lays the remembered choices over them; it has to run before the
 * window appears, which setVisible or prepareToShow sees to. runReport is the single path for both
 * outputs: it checks the date, stores the choices, opens the master query and hands over the
 * report. The report reads the same controls back through the situation, destination and
 * emission-date getters.
 */
#include "reports/ph_map/screen/selection_screen.h"

#include "forms/event_loop_errors.h"
#include "forms/form_style.h"
#include "forms/output_file.h"
#include "forms/preview_window.h"
#include "forms/radio_group_focus.h"
#include "forms/silent_abort.h"
#include "forms/user_settings.h"
#include "platform/base/date_time.h"
#include "platform/base/error.h"
#include "platform/data/query.h"
#include "platform/report/report.h"
#include "reports/ph_map/emission_date_setting.h"
#include "reports/ph_map/ph_map_report.h"
#include "reports/ph_map/report_datasets.h"
#include "reports/ph_map/screen/date_edit.h"
#include "reports/ph_map/screen/lookup_combo_box.h"
#include "session/global_library.h"
#include "ui_selection_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

namespace phmap {
namespace {

data::Connection* mainConnection()
{
    // Reached from the constructor's initialiser list when no connection was passed, so this error
    // means the screen is never built. The pointer is null before the start routine has set it and
    // after LibExit has cleared it.
    if (!Global_Library)
        throw Error(QStringLiteral("Global_Library does not exist: the module has not been started"));
    return Global_Library->DBXConnection;
}

// A field of the current row of an open list dataset; a closed or empty list reads as 0 or "",
// as a field of no row does.
double currentFloat(data::Dataset& dataset, const QString& field)
{
    return dataset.isActive() && !dataset.isEmpty() ? dataset.fieldByName(field).asFloat() : 0;
}

QString currentString(data::Dataset& dataset, const QString& field)
{
    return dataset.isActive() && !dataset.isEmpty() ? dataset.fieldByName(field).asString() : QString();
}

// What the user chose last on this screen, kept per user.
const QString LineKey = QStringLiteral("TF_RMapaRegistroPHV12/ProductionLine");
const QString ByDestinationKey = QStringLiteral("TF_RMapaRegistroPHV12/StatusByDestination");
const QString DestinationKey = QStringLiteral("TF_RMapaRegistroPHV12/Destination");
const QString SituationKey = QStringLiteral("TF_RMapaRegistroPHV12/Situation");
const QString SignaturesKey = QStringLiteral("TF_RMapaRegistroPHV12/Signatures");

// Three outcomes: true, false, or nothing when the entry is missing or holds other text such as
// "1" or "True", because the comparison is exact. Callers leave the control as it is in the third
// case.
std::optional<bool> readBool(const QSettings& settings, const QString& key)
{
    const QString text = settings.value(key).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<double> readNumber(const QSettings& settings, const QString& key)
{
    bool ok = false;
    const double value = settings.value(key).toString().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Shows the remembered key when the list still holds it; otherwise the list keeps `fallback`.
void restoreKey(LookupComboBox* list, std::optional<double> remembered, double fallback)
{
    // The callers have just set the list to `fallback`, so there is nothing to do when the two
    // keys agree.
    if (!remembered || *remembered == fallback)
        return;
    list->setKeyValue(*remembered);
    // Both conditions are needed: the list must report the key back and also have an entry
    // selected for it. A remembered key whose row has since gone fails here, and the list returns
    // to `fallback`.
    if (list->keyValue() != *remembered || list->currentIndex() < 0)
        list->setKeyValue(fallback);
}

} // namespace

TF_RMapaRegistroPHV12::TF_RMapaRegistroPHV12(data::Connection* connection, QWidget* parent)
    : TCF_Print_Form7(parent),
      m_ui(std::make_unique<Ui::SelectionScreen>()),
      m_connection(connection ? connection : mainConnection())
{
    // The base names the window after itself; setupUi keeps a name already set.
    setObjectName(QStringLiteral("TF_RMapaRegistroPHV12"));
    m_ui->setupUi(this);
    setFixedSize(560, 329);

    // The radio group's item index is the id of its button; no item is chosen at creation.
    rgSituacaoItems = new QButtonGroup(m_ui->rgSituacao);
    rgSituacaoItems->setObjectName(QStringLiteral("rgSituacaoItems"));
    rgSituacaoItems->addButton(m_ui->rgSituacaoItem0, 0);
    rgSituacaoItems->addButton(m_ui->rgSituacaoItem1, 1);
    rgSituacaoItems->addButton(m_ui->rgSituacaoItem2, 2);
    FormStyle::setColour(m_ui->rgSituacao, Qt::black);

    m_ui->cmbDestino->hide();

    // Each radio group is one stop of the tab order, entered on its chosen button.
    RadioGroupFocus::install({m_ui->rdgProcedencia, m_ui->rdgDestino});
    RadioGroupFocus::install(rgSituacaoItems->buttons());

    // The two captions are right-aligned labels that size themselves to their text: on a
    // workstation whose font is wider than the form was drawn with, they grow to the left and
    // keep their right edge beside the control they name.
    for (QLabel* label : {m_ui->Label1, m_ui->Label2}) {
        // QRect::right() is x + width - 1, hence the + 1 below. A caption drawn at x = 20 and 80
        // wide has right() = 99; if its text needs 100, the new x is 99 + 1 - 100 = 0 and the
        // right edge stays at 99.
        const QRect design = label->geometry();
        const QSize text = label->sizeHint();
        const int width = qMax(design.width(), text.width());
        const int height = qMax(design.height(), text.height());
        label->setGeometry(design.right() + 1 - width, design.center().y() - height / 2, width, height);
    }

    // The datasets come first because the report is built on a reference to them, and the lists
    // below take their rows from them too.
    m_datasets = std::make_unique<ReportDatasets>(m_connection, this);
    m_report = std::make_unique<PhMapReport>(*m_datasets, *this, this);

    m_ui->DBLookupComboBoxLinha->setListSource(&m_datasets->cdsLinhaProducao(), QStringLiteral("ID_LINHA_PRODUCAO"),
                                               QStringLiteral("DESCRICAO"));
    m_ui->cmbDestino->setListSource(&m_datasets->cdsDestino(), QStringLiteral("ID_DESTINO_ABATE"),
                                    QStringLiteral("DESCRICAO"));

    connect(m_ui->DBLookupComboBoxLinha, &LookupComboBox::closeUp, this, &TF_RMapaRegistroPHV12::DBLookupComboBoxLinhaCloseUp);
    // clicked is emitted for the user's action but not by setChecked, so code that sets these
    // buttons itself has to call showDestinationList afterwards, as FormShow does.
    connect(m_ui->rdgProcedencia, &QRadioButton::clicked, this, &TF_RMapaRegistroPHV12::rdgProcedenciaClick);
    connect(m_ui->rdgDestino, &QRadioButton::clicked, this, &TF_RMapaRegistroPHV12::rdgDestinoClick);
}

TF_RMapaRegistroPHV12::~TF_RMapaRegistroPHV12()
{
    // The report refers to the datasets and to this screen as its owner: it goes first.
    m_report.reset();
    m_datasets.reset();
}

ReportDatasets& TF_RMapaRegistroPHV12::datasets() const { return *m_datasets; }
PhMapReport& TF_RMapaRegistroPHV12::report() const { return *m_report; }

void TF_RMapaRegistroPHV12::setVisible(bool visible)
{
    // Only a real change from hidden to shown, or back, does any work; repeated calls pass
    // straight to the base. If FormShow throws, the base is not reached and the window stays
    // hidden. The flag set by prepareToShow covers one showing and is cleared here, so a later
    // showing loads the lists and settings again.
    if (visible && !isVisible()) {
        if (!m_formShowDone)
            FormShow();
        m_formShowDone = false;
    } else if (!visible && isVisible()) {
        rememberChoices();
    }
    TCF_Print_Form7::setVisible(visible);
}

void TF_RMapaRegistroPHV12::prepareToShow()
{
    FormShow();
    // Set only once FormShow has returned: after a failure the next showing still runs it.
    m_formShowDone = true;
}

void TF_RMapaRegistroPHV12::FormShow()
{
    m_ui->cxDateEditDataAbate->setSelectedDate(QDate::currentDate());

    m_datasets->openLines();
    data::ClientDataset& lines = m_datasets->cdsLinhaProducao();
    m_ui->DBLookupComboBoxLinha->setKeyValue(currentFloat(lines, QStringLiteral("ID_LINHA_PRODUCAO")));

    rgSituacaoItems->button(2)->setChecked(true);

    // The user's last choices take the place of the defaults where they are still valid; the
    // date always opens on today.
    const auto settings = UserSettings::open();
    restoreKey(m_ui->DBLookupComboBoxLinha, readNumber(*settings, LineKey),
               currentFloat(lines, QStringLiteral("ID_LINHA_PRODUCAO")));
    const std::optional<double> situation = readNumber(*settings, SituationKey);
    // The exact comparison guards the lookup below: button() returns null for an id outside the
    // group, and a stored 1.5 is ignored instead of being cut to 1.
    if (situation && (*situation == 0 || *situation == 1 || *situation == 2))
        rgSituacaoItems->button(int(*situation))->setChecked(true);

    // Has to follow the restoring of the line, since the setting is read for the company in the
    // line list's current row.
    readEmissionDateSetting();

    m_datasets->openDestinations();
    data::ClientDataset& destinations = m_datasets->cdsDestino();
    const double firstDestination = currentFloat(destinations, QStringLiteral("ID_DESTINO_ABATE"));
    m_ui->cmbDestino->setKeyValue(firstDestination);
    restoreKey(m_ui->cmbDestino, readNumber(*settings, DestinationKey), firstDestination);
    // With no stored value the design state stands, including the visibility of the destination
    // list.
    if (const std::optional<bool> byDestination = readBool(*settings, ByDestinationKey)) {
        (*byDestination ? m_ui->rdgDestino : m_ui->rdgProcedencia)->setChecked(true);
        showDestinationList();
    }
    if (const std::optional<bool> signatures = readBool(*settings, SignaturesKey))
        m_ui->chkExibirAssinatura->setChecked(*signatures);
}

void TF_RMapaRegistroPHV12::rememberChoices() const
{
    const auto settings = UserSettings::open();
    // With no entry selected, the value stored earlier is kept instead of being overwritten by a
    // key that stands for nothing. The destination and the situation below follow the same rule.
    if (m_ui->DBLookupComboBoxLinha->currentIndex() >= 0)
        settings->setValue(LineKey, m_ui->DBLookupComboBoxLinha->keyValue());
    settings->setValue(ByDestinationKey, m_ui->rdgDestino->isChecked());
    if (m_ui->cmbDestino->currentIndex() >= 0)
        settings->setValue(DestinationKey, m_ui->cmbDestino->keyValue());
    if (situationIndex() >= 0)
        settings->setValue(SituationKey, situationIndex());
    settings->setValue(SignaturesKey, m_ui->chkExibirAssinatura->isChecked());
}

QString TF_RMapaRegistroPHV12::pdfFileName() const
{
    // Parts that have no value are left out together with their separator: with no line and an
    // empty date the name is just "Checagem de pH.pdf". The ISO date contains no slashes, which a
    // file name could not hold.
    QStringList parts{tr("Checagem de pH")};
    if (!m_ui->DBLookupComboBoxLinha->currentText().isEmpty())
        parts << m_ui->DBLookupComboBoxLinha->currentText();
    if (!m_ui->cxDateEditDataAbate->isEmpty())
        parts << m_ui->cxDateEditDataAbate->selectedDate().toString(Qt::ISODate);
    return parts.join(QStringLiteral(" - ")) + QStringLiteral(".pdf");
}

void TF_RMapaRegistroPHV12::readEmissionDateSetting()
{
    // An empty or closed line list gives company 0. If the read throws, ImprimiDataEmissao keeps
    // its previous value.
    const double company = currentFloat(m_datasets->cdsLinhaProducao(), QStringLiteral("CODIGO_EMPRESA"));
    ImprimiDataEmissao = EmissionDateSetting::read(*m_connection, company);
}

void TF_RMapaRegistroPHV12::DBLookupComboBoxLinhaCloseUp()
{
    // This is called from a signal, and an exception must not travel through Qt's event loop, so
    // the error is dealt with here.
    EventLoopErrors::run(this, [this] { readEmissionDateSetting(); });
}

void TF_RMapaRegistroPHV12::showDestinationList()
{
    m_ui->cmbDestino->setVisible(m_ui->rdgDestino->isChecked());
}

void TF_RMapaRegistroPHV12::rdgProcedenciaClick()
{
    showDestinationList();
}

void TF_RMapaRegistroPHV12::rdgDestinoClick()
{
    showDestinationList();
}

QDate TF_RMapaRegistroPHV12::slaughterDate() const
{
    DateEdit* date = m_ui->cxDateEditDataAbate;
    // Text that is not a date is refused before the test for emptiness, so a mistyped date ends in
    // an error message and is not taken for an empty one.
    if (!date->hasValidText())
        throw Error(date->invalidTextMessage());
    if (date->isEmpty())
        return dateTimeEpoch().addDays(qint64(EmptyDateValue));
    return date->selectedDate();
}

bool TF_RMapaRegistroPHV12::confirmEmptyDate()
{
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         tr("A data do abate está vazia: nenhuma meia carcaça será encontrada. "
                            "Emitir o relatório assim mesmo?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("emptyDateQuestion"));
    // "No" is the default, so pressing Enter does not issue a report without rows by accident.
    question.setDefaultButton(QMessageBox::No);
    question.button(QMessageBox::Yes)->setText(tr("&Sim"));
    question.button(QMessageBox::No)->setText(tr("&Não"));
    // Any result other than Yes, such as closing the box, counts as a no.
    if (question.exec() == QMessageBox::Yes)
        return true;
    // Back to the field, to type the date.
    m_ui->cxDateEditDataAbate->setFocus(Qt::OtherFocusReason);
    return false;
}

void TF_RMapaRegistroPHV12::B_VisualizaClick()
{
    runReport(Output::Screen);
}

void TF_RMapaRegistroPHV12::B_ImprimeClick()
{
    runReport(Output::Printer);
}

void TF_RMapaRegistroPHV12::runReport(Output output)
{
    TCF_Print_Form7::B_VisualizaClick();
    const QDate date = slaughterDate();
    // Declining leaves before anything has changed: the choices are not stored and the master
    // query is not reopened.
    if (m_ui->cxDateEditDataAbate->isEmpty() && !confirmEmptyDate())
        throw SilentAbort();
    // Stored before the query runs, so the choices are kept even when opening the dataset fails.
    rememberChoices();

    m_report->setSignaturesVisible(m_ui->chkExibirAssinatura->isChecked());

    // openMaster closes cds_Relatorio, binds the four values in order and opens it again; a
    // failure leaves it closed.
    m_datasets->openMaster(m_ui->DBLookupComboBoxLinha->keyValue(), date, situationIndex(), destinationSwitch());

    // The destination's name is passed even when status is judged by origin; the flag beside it
    // tells statusCaption which case applies.
    m_report->setStatusCaption(PhMapReport::statusCaption(
        m_ui->rdgDestino->isChecked(), currentString(m_datasets->cdsDestino(), QStringLiteral("DESCRICAO"))));

    report::Report& ppRelatorio = m_report->report();
    ppRelatorio.setPrintFileName(OutputFile::suggestedPath(pdfFileName()));
    if (output == Output::Screen) {
        ppRelatorio.setDeviceType(report::Report::ScreenDevice);
        PreviewOptions options;
        options.fileName = pdfFileName();
        // The report itself is one blank page then; the preview says why.
        if (m_datasets->cdsRelatorio().isEmpty())
            options.noRowsNotice = tr("Nenhuma meia carcaça encontrada");
        openPreview(ppRelatorio, this, options);
    } else {
        ppRelatorio.setDeviceType(report::Report::PrinterDevice);
        ppRelatorio.printToDevices();
        // The name is read back after printing, because the suggested path set above need not be
        // the file finally written.
        OutputFile::remember(ppRelatorio.printedFileName());
    }
}

int TF_RMapaRegistroPHV12::situationIndex() const
{
    // checkedId() gives the ids 0 to 2 assigned in the constructor, or -1 when no button is
    // checked; rememberChoices relies on the negative value to skip storing.
    return rgSituacaoItems->checkedId();
}

double TF_RMapaRegistroPHV12::destinationSwitch() const
{
    // 0 stands for judging by origin, even though the hidden list still holds a destination. An
    // empty destination list also yields 0 through currentFloat.
    if (!m_ui->rdgDestino->isChecked())
        return 0;
    return currentFloat(m_datasets->cdsDestino(), QStringLiteral("ID_DESTINO_ABATE"));
}

bool TF_RMapaRegistroPHV12::imprimiDataEmissao() const
{
    return ImprimiDataEmissao;
}

} // namespace phmap
