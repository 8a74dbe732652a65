#pragma once
// A small slaughter day on the embedded server, built in code for the case at hand, and the pieces
// a run of the pH map needs on top of it: the session (connection with its set-up), the report's
// datasets and the report, with an owner whose answers the test sets.
//
// The constructor creates the database (a test database, see tests/support) with one company (1),
// its parameter row and one production line (10); tests add chambers, destinations, lots, openings
// and items with the add...() helpers, then call connect() and run(). Rows are written straight
// into the file, as a DBA would load them; the module only ever reads them through its statements.
#include "reports/ph_map/report_owner.h"
#include "tests/support/test_database.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace phmap {

class TGlobal_Library;
class ReportDatasets;
class PhMapReport;
namespace report {
class Document;
}

class FixtureOwner : public ReportOwner {
public:
    int situation = 2;
    double destination = 0;
    bool emissionDate = false;
    /// Named in the status caption when `destination` is not 0.
    QString destinationName = QStringLiteral("CHINA");
    int situationIndex() const override { return situation; }
    double destinationSwitch() const override { return destination; }
    bool imprimiDataEmissao() const override { return emissionDate; }
};

class MapFixture {
public:
    static constexpr double Company = 1;
    static constexpr double Line = 10;
    static inline const QDate Day{2025, 3, 3};

    MapFixture();
    ~MapFixture();

    QString path() const;

    /// Any statement on the file, binds by position (doubles, texts, null QVariants).
    void exec(const QString& sql, const QVariantList& binds = {});

    void setRemark(const QString& remark);                 ///< OBSERVACAO_CHECAGEM_PH of company 1
    void setEmissionSetting(const QVariant& value);        ///< DATA_EMISSAO_RELATORIO of company 1
    void addChamber(double id, double number, const QString& description);
    /// A destination of type 'D'; limits may be null QVariants.
    void addDestination(double id, const QString& description, const QVariant& classification,
                        const QVariant& minPh = {}, const QVariant& maxPh = {},
                        const QVariant& minPhMatured = {}, const QVariant& maxPhMatured = {});
    void addLot(double id, double sequence, const QVariant& destination);
    /// An opening of line 10 on Day, closed the day before at `closing` and opened 20 h 30 min later.
    void addOpening(double id, double chamber, int maturation = 0, const QTime& closing = QTime(18, 0));
    /// One half carcass. `document` null means the animal has no document (ear tag shown);
    /// `status` and `side` may be null. The item's own destination defaults to the lot's.
    void addItem(double id, double opening, double lot, double sequence, const QVariant& side,
                 const QVariant& ph, const QVariant& status, const QVariant& itemDestination = {},
                 const QVariant& document = QStringLiteral("DOC"), const QString& earTag = QStringLiteral("BR"));

    /// Opens the session (role, language settings, company 1) as the module does.
    void connect();
    ReportDatasets& datasets();
    PhMapReport& report();
    FixtureOwner& owner() { return m_owner; }

    /// One run as a preview would do it: signatures, master query with the owner's choices, pages.
    const report::Document& run(bool signatures = false);
    /// Texts of every page, pages joined, one text per line.
    QStringList allTexts() const;

private:
    test::TestDatabase m_database;
    FixtureOwner m_owner;
    std::unique_ptr<TGlobal_Library> m_library;
    std::unique_ptr<ReportDatasets> m_datasets;
    std::unique_ptr<PhMapReport> m_report;
    const report::Document* m_document = nullptr;
    int m_dayIds = 0;
    int m_recordIds = 0;
};

} // namespace phmap
