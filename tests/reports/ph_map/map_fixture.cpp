/*
 * Builds a throw-away database for one test, fills it with a slaughter day and runs the pH map
 * report on it through a real connection. The constructor opens a transaction and writes the rows
 * every test needs; the set and add methods write the rest into that transaction. connect()
 * commits it, logs on and creates the datasets and the report, and run() calls connect() itself if
 * the test has not. Rows therefore belong before the first connect() or run(), and lots before the
 * items that refer to them.
 */
#include "tests/reports/ph_map/map_fixture.h"

#include "platform/base/date_time.h"
#include "platform/base/error.h"
#include "platform/data/connection.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "reports/ph_map/ph_map_report.h"
#include "reports/ph_map/report_datasets.h"
#include "session/global_library.h"


namespace phmap {

namespace {
// Test-only credentials of a throw-away database; the role password has the installation's shape.
test::DatabaseRecipe recipe()
{
    // The user is given the same company that the constructor writes rows for and that connect()
    // names as the default.
    test::DatabaseRecipe r;
    r.rolePassword = QStringLiteral("FIXTUREROLE0000000000000000001");
    r.users = {{QStringLiteral("QUALIDADE"), QStringLiteral("fixture"), {MapFixture::Company}}};
    return r;
}

double days(const QDateTime& at) { return toDateTimeValue(at); }
} // namespace

MapFixture::MapFixture() : m_database(recipe())
{
    // One transaction for the whole day, committed by connect(): hundreds of rows otherwise cost a
    // file sync each.
    m_database.begin();
    exec(QStringLiteral("INSERT INTO \"ZUNTA_FIS.EMPRESA\" (CODIGO_EMPRESA, SIF, CIDADE, UF) VALUES (?, ?, ?, ?)"),
         {Company, QStringLiteral("1234"), QStringLiteral("Campo Verde"), QStringLiteral("MT")});
    // This row must exist from the start, because setRemark() and setEmissionSetting() are plain
    // updates that would change nothing without it. The emission setting begins at 0.
    exec(QStringLiteral("INSERT INTO \"ZUNTA_PEC.PARAMETROS\" (CODIGO_EMPRESA, OBSERVACAO_CHECAGEM_PH, "
                        "DATA_EMISSAO_RELATORIO) VALUES (?, ?, ?)"),
         {Company, QStringLiteral("Conferir a calibração do pHmetro."), 0});
    exec(QStringLiteral("INSERT INTO \"ZUNTA_PCP.LINHA_PRODUCAO\" (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA, "
                        "TIPO_PROCESSO, SIF, LOCAL_PRODUCAO) VALUES (?, ?, ?, 1, 'M', NULL, NULL)"),
         {Line, Company, QStringLiteral("ABATE BOVINOS")});
}

MapFixture::~MapFixture()
{
    // Released in the reverse order of creation: the report works on the datasets, and the
    // datasets on the connection that the library owns.
    m_report.reset();
    m_datasets.reset();
    // Cleared only while it still points to this fixture's library, so a reference that something
    // else has set since is left alone.
    if (Global_Library == m_library.get())
        Global_Library = nullptr;
    m_library.reset();
}

QString MapFixture::path() const { return m_database.path(); }

void MapFixture::exec(const QString& sql, const QVariantList& binds)
{
    m_database.write(sql, binds);
}

void MapFixture::setRemark(const QString& remark)
{
    exec(QStringLiteral("UPDATE \"ZUNTA_PEC.PARAMETROS\" SET OBSERVACAO_CHECAGEM_PH = ? WHERE CODIGO_EMPRESA = ?"),
         {remark, Company});
}

// Takes a QVariant so that a test can store NULL, which an invalid QVariant() stands for, as well
// as a number.
void MapFixture::setEmissionSetting(const QVariant& value)
{
    exec(QStringLiteral("UPDATE \"ZUNTA_PEC.PARAMETROS\" SET DATA_EMISSAO_RELATORIO = ? WHERE CODIGO_EMPRESA = ?"),
         {value, Company});
}

// The id is written to both ID_CAMARA and CODIGO_CAMARA; only the number is chosen separately.
void MapFixture::addChamber(double id, double number, const QString& description)
{
    exec(QStringLiteral("INSERT INTO \"ZUNTA_MAT.CAMARA\" (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO) "
                        "VALUES (?, ?, ?, ?)"),
         {id, id, number, description});
}

// The limits are QVariants so that a destination can leave any of them NULL.
void MapFixture::addDestination(double id, const QString& description, const QVariant& classification,
                                const QVariant& minPh, const QVariant& maxPh, const QVariant& minPhMatured,
                                const QVariant& maxPhMatured)
{
    exec(QStringLiteral("INSERT INTO \"ZUNTA_PEC.DESTINO_ABATE\" (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, "
                        "CLASSIFICACAO_RASTREABILIDADE, MINIMO_PH, LIMITE_PH, MINIMO_PH_MATURADO, LIMITE_PH_MATURADO) "
                        "VALUES (?, ?, 'D', ?, ?, ?, ?, ?)"),
         {id, description, classification, minPh, maxPh, minPhMatured, maxPhMatured});
}

void MapFixture::addLot(double id, double sequence, const QVariant& destination)
{
    exec(QStringLiteral("INSERT INTO \"ZUNTA_PEC.LOTE_ABATE\" (ID_LOTE_ABATE, SEQUENCIA, ID_DESTINO_ABATE) "
                        "VALUES (?, ?, ?)"),
         {id, sequence, destination});
}

void MapFixture::addOpening(double id, double chamber, int maturation, const QTime& closingTime)
{
    // The chamber closes on the evening or at another time of the day before Day and opens 20
    // hours 30 minutes later. Closed at 18:00, it opens at 14:30 on Day; closed before 03:30, it
    // would open while it is still the day before.
    const QDateTime closing(Day.addDays(-1), closingTime);
    const QDateTime opening = closing.addSecs(20 * 3600 + 30 * 60);
    exec(QStringLiteral("INSERT INTO \"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA\" (ID_HISTORICO_ABERTURA_CAMARA, "
                        "ID_LINHA_PRODUCAO, ID_CAMARA, ID_ENTIDADE_FUNCIONARIO, DATA_ABATE, DATA_FECHAMENTO_CAMARA, "
                        "DATA_ABERTURA_CAMARA, SEQUENCIA_FECHAMENTO, SEQUENCIA_ABERTURA, MATURACAO) "
                        "VALUES (?, ?, ?, NULL, ?, ?, ?, 1, 1, ?)"),
         {id, Line, chamber, days(QDateTime(Day, QTime(0, 0))), days(closing), days(opening), maturation});
}

// Writes one side together with the slaughter record it hangs on. Each call creates a new record,
// so two sides given the same sequence still belong to two records.
void MapFixture::addItem(double id, double opening, double lot, double sequence, const QVariant& side,
                         const QVariant& ph, const QVariant& status, const QVariant& itemDestination,
                         const QVariant& document, const QString& earTag)
{
    // Stays NULL when no document is given, and then no DIA row is written either. Otherwise the
    // number is the document followed by the sequence: "D" with sequence 7 gives "D7".
    QVariant day;
    if (!document.isNull()) {
        day = ++m_dayIds;
        exec(QStringLiteral("INSERT INTO \"ZUNTA_PEC.DIA\" (ID_DIA, NUMERO_DIA) VALUES (?, ?)"),
             {day, document.toString() + QString::number(sequence)});
    }
    const int record = ++m_recordIds;
    exec(QStringLiteral("INSERT INTO \"ZUNTA_PEC.REGISTRO_ABATE\" (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_DIA, "
                        "SEQUENCIA_ABATE, NUMERO_BRINCO) VALUES (?, ?, ?, ?, ?)"),
         {record, lot, day, sequence, earTag + QString::number(sequence)});
    // An item without a destination of its own takes that of its lot, which must have been added
    // already. If the lot's destination is NULL, the item's is NULL as well.
    QVariant destination = itemDestination;
    if (destination.isNull())
        destination = m_database.read(QStringLiteral("SELECT ID_DESTINO_ABATE FROM \"ZUNTA_PEC.LOTE_ABATE\" WHERE ID_LOTE_ABATE = ?"),
                                      {lot});
    exec(QStringLiteral("INSERT INTO \"ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" (ID_HIST_ABERTURA_CAMARA_ITEM, "
                        "ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE, BANDA, VALOR_PH, RESULTADO_CLASSIFICACAO, "
                        "ID_DESTINO_ABATE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {id, opening, record, side, ph, status, destination});
}

void MapFixture::connect()
{
    // The session opened below reaches the database by its path, so the rows have to be committed
    // before it can see them.
    m_database.commit();
    // Has to be in place before open(), since the role's password is needed when the session logs
    // on.
    m_database.useAsRolePasswordSetting();
    m_library = std::make_unique<TGlobal_Library>();
    // The shared lookups (the company logo) find the session through the module-wide reference.
    Global_Library = m_library.get();
    data::Connection& connection = *m_library->DBXConnection;
    connection.setDatabase(QStringLiteral("standin:") + path());
    connection.setUserName(m_database.user().name);
    connection.setPassword(m_database.user().password);
    connection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    connection.open();
    m_datasets = std::make_unique<ReportDatasets>(&connection);
    m_report = std::make_unique<PhMapReport>(*m_datasets, m_owner);
    // A fixed print date keeps the printed texts the same on whatever day the tests run.
    m_report->report().setPrintDate(QDate(2025, 3, 4));
}

ReportDatasets& MapFixture::datasets() { return *m_datasets; }
PhMapReport& MapFixture::report() { return *m_report; }

// Situation and destination are read from m_owner at each call, so a test sets them beforehand.
// The document returned belongs to the report and must not be used after the fixture is gone.
const report::Document& MapFixture::run(bool signatures)
{
    if (!m_report)
        connect();
    m_report->setSignaturesVisible(signatures);
    m_datasets->openMaster(Line, Day, m_owner.situation, m_owner.destination);
    // A destination of 0 means that none is chosen; the caption is told so by the flag, apart from
    // the name.
    m_report->setStatusCaption(PhMapReport::statusCaption(m_owner.destination != 0, m_owner.destinationName));
    m_document = &m_report->report().produce();
    return *m_document;
}

// Needs an earlier run(), which sets m_document. The texts of the pages are joined in page order,
// without a mark where one page ends.
QStringList MapFixture::allTexts() const
{
    QStringList texts;
    for (int page = 0; page < m_document->pageCount(); ++page)
        texts << m_document->texts(page);
    return texts;
}

} // namespace phmap
