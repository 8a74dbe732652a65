#pragma once
// The report "Checagem de pH das Carcaças" (`ppRelatorio`): an A4 page header with the logo and
// the choices made, one group per cooling chamber (header with the chamber's times and lots, one
// items block per chamber opening in three columns, a footer with the totals by status, the
// pH-check remark, the legend and the signature lines) and a page footer.
//
// The six band events re-query the dependent datasets from the master's current row and colour the
// status cells; they ask the ReportOwner for the situation index, the destination switch and
// ImprimiDataEmissao each time they run. Before each run the owner opens the master dataset
// (ReportDatasets::openMaster), sets the signature lines and the status caption here, and then
// produces the pages (report().produce()), previews them or prints them.
//
// Owned by the selection screen or by phmap-render; the datasets and the owner must outlive it.
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

namespace phmap {

namespace report {
class Report;
class Element;
}

class ReportDatasets;
class ReportOwner;

class PhMapReport : public QObject {
    Q_OBJECT
public:
    /// Returns the company's logo, or a null image when it has none (LogotipoEmpresa).
    using LogoSource = std::function<QImage()>;

    PhMapReport(ReportDatasets& datasets, ReportOwner& owner, QObject* parent = nullptr);
    ~PhMapReport() override;

    /// `ppRelatorio`, for producing, previewing and printing.
    report::Report& report() const;
    /// An element of the layout by its component name ("ppStatus", "ppShape18", ...), or nullptr.
    report::Element* element(const QString& name) const;

    /// `ppRegionAssinatura` visible or hidden from the next run on.
    void setSignaturesVisible(bool visible);
    bool signaturesVisible() const;
    /// The caption of `ppStatus`, see statusCaption().
    void setStatusCaption(const QString& caption);
    QString statusCaption() const;
    /// The caption of `ppStatus` for a run judged by origin (`byDestination` false) or for the
    /// export destination whose description is given.
    static QString statusCaption(bool byDestination, const QString& destinationDescription);

    /// Where ppRelatorioBeforePrint takes the logo from; by default LogotipoEmpresa on the session
    /// module. Asked at most once in the life of this report (the first run in which the logo is
    /// visible) that succeeds; its failures end the run.
    void setLogoSource(LogoSource source);

private:
    void ppRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppGroupHeaderBand1BeforePrint();
    void ppDetailBand1BeforePrint();
    void ppDetailBand5BeforePrint();
    void ppSummaryBand2BeforePrint();

    struct Private;
    std::unique_ptr<Private> const d;
};

} // namespace phmap
