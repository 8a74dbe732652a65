// Every statement the module sends, byte for byte, on a small slaughter day built for the case at
// hand; the expected rows are worked out by hand from the rules the report relies on.
#include "platform/standin/catalog.h"
#include "platform/standin/sqlite_file.h"
#include "platform/standin/translator.h"
#include "tests/platform/standin/module_statements.h"
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

namespace st = statements;

class ReportQueriesTest : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        const char* const rows[] = {
            "INSERT INTO ZUNTA_FIS.EMPRESA VALUES (1, 'SIF 1', 'Campo Grande', 'MS', NULL)",
            "INSERT INTO ZUNTA_FIS.EMPRESA VALUES (2, 'SIF 2', 'Barretos', 'SP', NULL)",
            "INSERT INTO ZUNTA_PEC.PARAMETROS VALUES (1, 'Observação pH', 1)",
            "INSERT INTO ZUNTA_PCP.LINHA_PRODUCAO VALUES (10, 1, 'LINHA B', 1, 'M', 'SIF L', 'Local L')",
            "INSERT INTO ZUNTA_PCP.LINHA_PRODUCAO VALUES (11, 1, 'LINHA A', 1, 'M', NULL, NULL)",
            "INSERT INTO ZUNTA_PCP.LINHA_PRODUCAO VALUES (12, 1, 'INATIVA', 0, 'M', NULL, NULL)",
            "INSERT INTO ZUNTA_PCP.LINHA_PRODUCAO VALUES (13, 1, 'DESOSSA', 1, 'D', NULL, NULL)",
            "INSERT INTO ZUNTA_PCP.LINHA_PRODUCAO VALUES (20, 2, 'LINHA C', 1, 'M', NULL, NULL)",
            "INSERT INTO ZUNTA_MAT.CAMARA VALUES (200, 300, 1, 'RESFRIAMENTO')",
            "INSERT INTO ZUNTA_MAT.CAMARA VALUES (201, 301, 2, 'RESFRIAMENTO')",
            "INSERT INTO ZUNTA_MAT.CAMARA VALUES (202, 302, 3, 'MATURAÇÃO')",
            "INSERT INTO ZUNTA_VEN.ENTIDADE VALUES (100, 5000, 'JOÃO')",
            "INSERT INTO ZUNTA_PEC.DESTINO_ABATE VALUES (1, 'UNIÃO EUROPEIA', 'D', 'E', NULL, 5.8, NULL, 5.99)",
            "INSERT INTO ZUNTA_PEC.DESTINO_ABATE VALUES (2, 'CHINA', 'D', 'C', 5.4, 6.0, 5.4, 6.2)",
            "INSERT INTO ZUNTA_PEC.DESTINO_ABATE VALUES (3, 'GRAXARIA', 'G', NULL, NULL, NULL, NULL, NULL)",
            "INSERT INTO ZUNTA_PEC.DIA VALUES (1, 'DOC-1')",
            "INSERT INTO ZUNTA_PEC.LOTE_ABATE VALUES (1001, 7, 1)",
            "INSERT INTO ZUNTA_PEC.LOTE_ABATE VALUES (1002, 8, NULL)",
            "INSERT INTO ZUNTA_PEC.LOTE_ABATE VALUES (1003, 9, 2)",
            "INSERT INTO ZUNTA_PEC.REGISTRO_ABATE VALUES (1, 1001, 1, 11, 'BRINCO-1')",
            "INSERT INTO ZUNTA_PEC.REGISTRO_ABATE VALUES (2, 1001, NULL, 12, 'BRINCO-2')",
            "INSERT INTO ZUNTA_PEC.REGISTRO_ABATE VALUES (3, 1002, 1, 13, 'BRINCO-3')",
            "INSERT INTO ZUNTA_PEC.REGISTRO_ABATE VALUES (4, 1003, 1, 14, 'BRINCO-4')",
            "INSERT INTO ZUNTA_PEC.REGISTRO_ABATE VALUES (5, 1001, 1, 15, 'BRINCO-5')",
            // Opening 500: closed 26 h 30 min before it opened, not matured, with an employee.
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA VALUES (500, 10, 200, 100, TO_DATE('03/03/2025', 'DD/MM/YYYY'),"
            " TO_DATE('03/03/2025 18:00:00', 'DD/MM/YYYY HH24:MI:SS'), TO_DATE('04/03/2025 20:30:00', 'DD/MM/YYYY HH24:MI:SS'),"
            " 1, 1, 0, NULL, NULL)",
            // Opening 501: another chamber with the same description, matured, no employee.
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA VALUES (501, 10, 201, NULL, TO_DATE('03/03/2025', 'DD/MM/YYYY'),"
            " TO_DATE('03/03/2025 18:00:00', 'DD/MM/YYYY HH24:MI:SS'), TO_DATE('05/03/2025 18:00:00', 'DD/MM/YYYY HH24:MI:SS'),"
            " 2, 2, 1, NULL, NULL)",
            // Opening 502: another day.
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA VALUES (502, 10, 202, NULL, TO_DATE('02/03/2025', 'DD/MM/YYYY'),"
            " NULL, NULL, 3, 3, 0, NULL, NULL)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (1, 500, 1, 1, 5.6, 'EX', 1)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (2, 500, 1, 2, 5.9, 'OM', 1)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (3, 500, 2, 1, NULL, 'NE', 1)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (4, 500, 2, 2, 5.7, NULL, 2)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (5, 500, 3, 1, 5.5, 'EX', NULL)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (8, 500, 5, NULL, 5.8, 'EX', 1)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (6, 501, 4, 1, 5.95, 'OM', 2)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (7, 501, 4, 2, 6.1, 'OM', 2)",
            "INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (9, 502, 4, 1, 5.6, 'EX', 2)",
        };
        for (const char* sql : rows)
            run(QString::fromUtf8(sql));
    }

    Result master(double destination, int situation)
    {
        return run(st::kChamberOpenings, {{QStringLiteral("ID_LINHA_PRODUCAO"), 10.0}, {QStringLiteral("DATA_ABATE"), QDate(2025, 3, 3)},
                                          {QStringLiteral("SITUACAO"), situation}, {QStringLiteral("ID_DESTINO_ABATE"), destination}});
    }
    QList<Bind> perOpening(double opening, double chamber, double destination, int situation)
    {
        return {{QStringLiteral("ID_DESTINO_ABATE"), destination}, {QStringLiteral("Id_Historico_Abertura_Camara"), opening},
                {QStringLiteral("id_camara"), chamber}, {QStringLiteral("SITUACAO"), situation}};
    }

    static int columnIndex(const Result& r, const char* name)
    {
        for (int i = 0; i < r.columns.size(); ++i)
            if (r.columns[i].name == QLatin1String(name))
                return i;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    static QStringList column(const Result& r, const char* name)
    {
        const int c = columnIndex(r, name);
        QStringList out;
        for (const QVariantList& row : r.rows)
            out << text(row[c]);
        return out;
    }
    static QStringList rowsAsText(const Result& r, std::initializer_list<const char*> names)
    {
        QStringList out;
        for (int i = 0; i < r.rows.size(); ++i) {
            QStringList cells;
            for (const char* n : names)
                cells << text(r.rows[i][columnIndex(r, n)]);
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(ReportQueriesTest, productionLinesPutTheSessionsCompanyFirst)
{
    EXPECT_EQ(column(run(st::kProductionLines), "ID_LINHA_PRODUCAO"), (QStringList{"11", "10", "20"}));
    run(st::kSetCompany, {{QStringLiteral("empresa"), 2.0}});
    EXPECT_EQ(column(run(st::kProductionLines), "DESCRICAO"), (QStringList{"LINHA C", "LINHA A", "LINHA B"}));
    EXPECT_EQ(column(run(st::kProductionLines), "CODIGO_EMPRESA"), (QStringList{"2", "1", "1"}));
}

TEST_F(ReportQueriesTest, productionLinesFollowTheUsersGrants)
{
    Database::addUser(m_path, QStringLiteral("operador"), QStringLiteral("Op2"), {2});
    Database::addUser(m_path, QStringLiteral("visitante"), QStringLiteral("Vi3"), {});
    EXPECT_EQ(column(connect(QStringLiteral("operador"), QStringLiteral("Op2"), 2)->execute(st::kProductionLines, {}), "DESCRICAO"),
              (QStringList{"LINHA C"}));
    EXPECT_TRUE(connect(QStringLiteral("visitante"), QStringLiteral("Vi3"), 1)->execute(st::kProductionLines, {}).rows.isEmpty());
}

TEST_F(ReportQueriesTest, destinationsOfTypeDByDescription)
{
    EXPECT_EQ(column(run(st::kDestinations), "DESCRICAO"), (QStringList{"CHINA", "UNIÃO EUROPEIA"}));
}

TEST_F(ReportQueriesTest, emissionDateSettingPerCompany)
{
    EXPECT_EQ(column(run(st::kEmissionDate, {{QStringLiteral("CODIGO_EMPRESA"), 1.0}}), "DATA_EMISSAO_RELATORIO"), (QStringList{"1"}));
    EXPECT_TRUE(run(st::kEmissionDate, {{QStringLiteral("CODIGO_EMPRESA"), 2.0}}).rows.isEmpty());
}

TEST_F(ReportQueriesTest, serverClockAndLogo)
{
    Database::pinClock(m_path, QDateTime(QDate(2025, 3, 3), QTime(14, 5, 30)));
    const Result clock = run(st::kServerClock);
    EXPECT_EQ(clock.columns[0].name, QStringLiteral("Data"));
    EXPECT_EQ(clock.rows[0][0].toDateTime(), QDateTime(QDate(2025, 3, 3), QTime(14, 5, 30)));

    const QByteArray bitmap("BM\x01\x02\x00\x03", 6);
    run(QStringLiteral("UPDATE ZUNTA_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1"), {{QStringLiteral("logo"), bitmap}});
    EXPECT_EQ(run(st::kCompanyLogo).rows[0][0].toByteArray(), bitmap);
    run(st::kSetCompany, {{QStringLiteral("empresa"), 2.0}});
    EXPECT_TRUE(run(st::kCompanyLogo).rows[0][0].isNull());
    run(st::kSetCompany, {{QStringLiteral("empresa"), 9.0}});
    EXPECT_TRUE(run(st::kCompanyLogo).rows.isEmpty());
}

TEST_F(ReportQueriesTest, masterListsEachOpeningOnceWithItsHeading)
{
    const Result r = master(0, 2);
    ASSERT_EQ(r.columns.size(), 24);
    EXPECT_EQ(rowsAsText(r, {"ID_HISTORICO_ABERTURA_CAMARA", "DESCRICAO_CAMARA", "TOTAL_HORAS", "DESC_MATURACA", "NOME_ENTIDADE",
                             "TOTAL_CABECAS_CAMARA", "SITUACAO_FILTRO", "USUARIO"}),
              // Chambers 200 and 201 share the description RESFRIAMENTO; each counts its own half
              // carcasses (6 and 2), not the 8 of both.
              (QStringList{"500|1 - RESFRIAMENTO|26:30|SEM MATURAÇÃO|JOÃO|6|Todas|ZUNTA",
                           "501|2 - RESFRIAMENTO|48:00|MATURAÇÃO|<null>|2|Todas|ZUNTA"}));
    EXPECT_EQ(column(r, "SIF").first(), QStringLiteral("Serviço de Inspeção Federal - SIF L - Local L"));
    EXPECT_EQ(column(r, "OBSERVACAO_CHECAGEM_PH").first(), QStringLiteral("Observação pH"));
    EXPECT_EQ(column(r, "DATA_ABERTURA_CAMARA").first(), QStringLiteral("2025-03-04 20:30:00"));
    const Column& hours = r.columns[columnIndex(r, "TOTAL_HORAS")];
    EXPECT_EQ(hours.size, 10);
    EXPECT_EQ(r.columns[columnIndex(r, "SIF")].size, 153);
    EXPECT_EQ(r.columns[columnIndex(r, "DESCRICAO_CAMARA")].size, 83);
    EXPECT_EQ(r.columns[columnIndex(r, "DESC_MATURACA")].size, 13);
    EXPECT_EQ(r.columns[columnIndex(r, "SITUACAO_FILTRO")].size, 12);
    EXPECT_EQ(r.columns[columnIndex(r, "MATURACAO")].precision, 1);
}

TEST_F(ReportQueriesTest, masterKeepsOnlyOpeningsWithAnItemInTheSituation)
{
    EXPECT_EQ(column(master(0, 0), "ID_HISTORICO_ABERTURA_CAMARA"), (QStringList{"500"}));
    EXPECT_EQ(column(master(0, 0), "SITUACAO_FILTRO"), (QStringList{"Conforme"}));
    EXPECT_EQ(column(master(0, 1), "ID_HISTORICO_ABERTURA_CAMARA"), (QStringList{"500", "501"}));
    EXPECT_EQ(column(master(0, 1), "SITUACAO_FILTRO").first(), QStringLiteral("Não Conforme"));
    // Judged for CHINA, the matured opening's 5.95 and 6.1 are inside 5.4 to 6.2.
    EXPECT_EQ(column(master(2, 0), "ID_HISTORICO_ABERTURA_CAMARA"), (QStringList{"500", "501"}));
}

TEST_F(ReportQueriesTest, masterUsesTheCompanysPlaceWhenTheLineHasNone)
{
    run(QStringLiteral("UPDATE ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA SET ID_LINHA_PRODUCAO = 11"));
    const Result r = run(st::kChamberOpenings, {{QStringLiteral("ID_LINHA_PRODUCAO"), 11.0}, {QStringLiteral("DATA_ABATE"), QDate(2025, 3, 3)},
                                                {QStringLiteral("SITUACAO"), 2}, {QStringLiteral("ID_DESTINO_ABATE"), 0.0}});
    EXPECT_EQ(column(r, "SIF").first(), QStringLiteral("Serviço de Inspeção Federal - SIF 1 - Campo Grande-MS"));
}

TEST_F(ReportQueriesTest, itemsOfAnOpening)
{
    const Result r = run(st::kItems, perOpening(500, 200, 0, 2));
    EXPECT_EQ(rowsAsText(r, {"LOTE", "SEQUENCIAL", "BANDA", "NUMERO_DIA", "VALOR_PH", "STATUS", "SEQUENCIA_ABATE",
                             "CLASSIFICACAO_RASTREABILIDADE", "TOTAL_CABECAS"}),
              (QStringList{"7|11|A|DOC-1|5.6|EX|11-A|E|2", "7|11|B|DOC-1|5.9|OM|11-B|E|2", "7|12|A|BRINCO-2|<null>|OM|12-A|E|2",
                           "7|12|B|BRINCO-2|5.7|<null>|12-B|E|1", "7|15|B|DOC-1|5.8|EX|15-B|E|2"}));
    ASSERT_EQ(r.columns.size(), 13);
    EXPECT_EQ(r.columns[11].name, QStringLiteral("MAX(T.LOTE)OVER(PARTITIONBYT.LOTE,T.SEQUENCIAL,T.BANDAORDERBYT.LOTE,T.SEQUENCIAL,T.BANDA)"));
    EXPECT_EQ(text(r.rows[0][11]), QStringLiteral("7"));
    EXPECT_EQ(r.columns[columnIndex(r, "LOTE")].precision, 6);
    EXPECT_EQ(r.columns[columnIndex(r, "VALOR_PH")].scale, 2);
    EXPECT_EQ(r.columns[columnIndex(r, "STATUS")].size, 4000);
    EXPECT_EQ(r.columns[columnIndex(r, "SEQUENCIA_ABATE")].size, 42);
    EXPECT_EQ(r.columns[columnIndex(r, "BANDA")].size, 1);
    EXPECT_EQ(r.columns[columnIndex(r, "NUMERO_DIA")].size, 20);
}

TEST_F(ReportQueriesTest, itemsBySituationAndDestination)
{
    EXPECT_EQ(column(run(st::kItems, perOpening(500, 200, 0, 0)), "SEQUENCIA_ABATE"), (QStringList{"11-A", "15-B"}));
    EXPECT_EQ(column(run(st::kItems, perOpening(500, 200, 0, 1)), "SEQUENCIA_ABATE"), (QStringList{"11-B", "12-A"}));
    // For UNIÃO EUROPEIA (at most 5.8, not matured): 5.8 is inside, 5.9 outside, no reading is "NE" shown as "OM".
    EXPECT_EQ(column(run(st::kItems, perOpening(500, 200, 1, 2)), "STATUS"), (QStringList{"EX", "OM", "OM", "EX", "EX"}));
    // Matured opening, UNIÃO EUROPEIA below 6.0: 5.95 passes, 6.1 does not.
    EXPECT_EQ(column(run(st::kItems, perOpening(501, 201, 1, 2)), "STATUS"), (QStringList{"EX", "OM"}));
    EXPECT_TRUE(run(st::kItems, perOpening(501, 200, 0, 2)).rows.isEmpty()) << "the opening is not in that chamber";
}

TEST_F(ReportQueriesTest, totalsCountEveryItemWhateverTheSituation)
{
    const Result r = run(st::kTotals, perOpening(500, 200, 0, 2).mid(0, 3));
    QStringList rows = rowsAsText(r, {"STATUS", "SITUACAO", "QUANTIDADE", "QTDE_TOTAL"});
    rows.sort();
    // The lot without destination counts here; the item without side does not; "NE" and "OM" stay two rows.
    EXPECT_EQ(rows, (QStringList{"<null>|Número de Carcaças Reprovadas:|1|5", "EX|Número de Carcaças Aprovadas:|2|5",
                                 "OM|Número de Carcaças Reprovadas:|1|5", "OM|Número de Carcaças Reprovadas:|1|5"}));
    EXPECT_EQ(r.columns[columnIndex(r, "SITUACAO")].size, 30);
}

TEST_F(ReportQueriesTest, legendListsTheItemsDestinationsWithTheirRanges)
{
    const Result plain = run(st::kLegend, {{QStringLiteral("ID_CAMARA"), 200.0}, {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 500.0}});
    EXPECT_EQ(rowsAsText(plain, {"DESCRICAO", "PH", "DESCRICAO_PH"}),
              (QStringList{"C - CHINA|>= 5,4 E <= 6|pH Aceito", "E - UNIÃO EUROPEIA|<= 5,8|pH Aceito"}));
    const Result matured = run(st::kLegend, {{QStringLiteral("ID_CAMARA"), 201.0}, {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 501.0}});
    EXPECT_EQ(rowsAsText(matured, {"DESCRICAO", "PH", "DESCRICAO_PH"}), (QStringList{"C - CHINA|>= 5,4 E <= 6,2|pH Aceito Maturacao"}));
}

TEST_F(ReportQueriesTest, lotsOfAnOpening)
{
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.LOTE_ABATE VALUES (1004, 3, 1)"));
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.REGISTRO_ABATE VALUES (6, 1004, NULL, 16, 'BRINCO-6')"));
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM VALUES (10, 500, 6, 1, 6.3, 'OM', 1)"));
    EXPECT_EQ(column(run(st::kLots, perOpening(500, 200, 0, 2)), "LOTE"), (QStringList{"3", "7"}));
    EXPECT_EQ(column(run(st::kLots, perOpening(500, 200, 0, 0)), "LOTE"), (QStringList{"7"}));
    EXPECT_TRUE(run(st::kLots, perOpening(501, 201, 0, 0)).rows.isEmpty());
    EXPECT_EQ(column(run(st::kLots, perOpening(501, 201, 2, 0)), "LOTE"), (QStringList{"9"}));
}

TEST_F(ReportQueriesTest, lookupDialogsWrapAStatementWithASearchAndASort)
{
    // The search dialog's wrapping: the caller's statement as a subquery, the condition after the
    // WHERE marker, the sort after the ORDER BY marker; the column side is upper-cased by the server.
    const QString search = QStringLiteral("SELECT * FROM (\nselect d.id_destino_abate, d.descricao from zunta_pec.destino_abate d\n)\n"
                                          "/* Clausula WHERE */\nWHERE Upper(\"DESCRICAO\") LIKE :p\n/* Clausula ORDER BY */\n"
                                          "ORDER BY \"DESCRICAO\"");
    EXPECT_EQ(column(run(search, {{QStringLiteral("p"), QStringLiteral("%IÃO%")}}), "DESCRICAO"), (QStringList{"UNIÃO EUROPEIA"}));
    EXPECT_EQ(column(run(search, {{QStringLiteral("p"), QStringLiteral("%")}}), "DESCRICAO"),
              (QStringList{"CHINA", "GRAXARIA", "UNIÃO EUROPEIA"}));
    EXPECT_TRUE(run(search, {{QStringLiteral("p"), QStringLiteral("%ião%")}}).rows.isEmpty()) << "accents typed in lower case stay lower case";

    const QString equals = QStringLiteral("SELECT * FROM (\nselect d.id_destino_abate, d.descricao from zunta_pec.destino_abate d\n)\n"
                                          "/* Clausula WHERE */\nWHERE \"ID_DESTINO_ABATE\" = :p\n/* Clausula ORDER BY */");
    EXPECT_EQ(column(run(equals, {{QStringLiteral("p"), QStringLiteral("2")}}), "DESCRICAO"), (QStringList{"CHINA"}));
    EXPECT_EQ(errorCode(equals, {{QStringLiteral("p"), QStringLiteral("dois")}}), 1722);

    // The multiple-selection dialog appends its situation test after the ORDER BY marker.
    const QString active = QStringLiteral("SELECT T.*  FROM (\nselect 0 sel, d.descricao, decode(d.tipo_destino, 'D', 1, 0) ativo"
                                          " from zunta_pec.destino_abate d\n) T \n/* Clausula WHERE */\n"
                                          "WHERE Upper(\"DESCRICAO\") LIKE :p\n/* Clausula ORDER BY */\n AND ATIVO = 0 ");
    const Result r = run(active, {{QStringLiteral("p"), QStringLiteral("%")}});
    EXPECT_EQ(column(r, "DESCRICAO"), (QStringList{"GRAXARIA"}));
    EXPECT_EQ(r.columns[0].name, QStringLiteral("SEL"));
}

struct JudgementCase {
    const char* name;
    double item;
    double destination;
    const char* expected;
};

class JudgementTest : public ReportQueriesTest, public ::testing::WithParamInterface<JudgementCase> {};

TEST_P(JudgementTest, classificationRoutine)
{
    EXPECT_EQ(scalar(QStringLiteral("ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(:i, :d)"),
                     {{QStringLiteral("i"), GetParam().item}, {QStringLiteral("d"), GetParam().destination}}),
              QString::fromUtf8(GetParam().expected));
}

const JudgementCase kJudgements[] = {
    {"insideTheRange", 1, 1, "EX"},
    {"onTheLimitIsInside", 8, 1, "EX"},
    {"aboveTheLimit", 2, 1, "OM"},
    {"belowTheMinimum", 1, 2, "EX"},
    {"noReading", 3, 2, "NE"},
    {"maturedRangeWhenMatured", 6, 1, "EX"},
    {"maturedRangeStillHasALimit", 7, 1, "OM"},
    {"destinationZeroMeansTheItemsOwn", 2, 0, "OM"},
    {"unknownItem", 99, 1, "<null>"},
    {"unknownDestination", 1, 99, "<null>"},
};

INSTANTIATE_TEST_SUITE_P(Routine, JudgementTest, ::testing::ValuesIn(kJudgements),
                         [](const auto& info) { return std::string(info.param.name); });

// The session remembers the routine's results across statements: a reading or a destination's
// limit changed in between must still give the new verdict.
TEST_F(ReportQueriesTest, classificationFollowsChangedData)
{
    const auto judge = [&] {
        return scalar(QStringLiteral("ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(:i, :d)"),
                      {{QStringLiteral("i"), 1.0}, {QStringLiteral("d"), 1.0}});
    };
    EXPECT_EQ(judge(), QStringLiteral("EX"));
    run(QStringLiteral("UPDATE ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM SET VALOR_PH = 6.5 WHERE ID_HIST_ABERTURA_CAMARA_ITEM = 1"));
    EXPECT_EQ(judge(), QStringLiteral("OM"));
    run(QStringLiteral("UPDATE ZUNTA_PEC.DESTINO_ABATE SET LIMITE_PH = 7 WHERE ID_DESTINO_ABATE = 1"));
    EXPECT_EQ(judge(), QStringLiteral("EX"));
}

// A DISTINCT over a join that reads some tables only to keep a row when they match is run with
// those tables in an EXISTS (and windows over a copy of the whole join). Each statement must give
// the rows worked out by hand, the same rows as when the server runs it as written (here: under
// an outer SELECT *, which the rewrite leaves alone), and be rewritten or not as stated.
struct MatchCase {
    const char* name;
    const char* statement;
    bool rewritten;
    std::initializer_list<const char*> rows;  ///< sorted, columns joined by |
};

class MatchTest : public ReportQueriesTest, public ::testing::WithParamInterface<MatchCase> {
protected:
    static QStringList sortedRows(const Result& r)
    {
        QStringList rows;
        for (const QVariantList& row : r.rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << text(v);
            rows << cells.join(u'|');
        }
        rows.sort();
        return rows;
    }
    bool rewritten(const QString& statement)
    {
        auto file = SqliteFile::open(m_path, SqliteFile::Mode::Existing);
        Catalog catalog;
        catalog.load(file->handle());
        return Translator(catalog, QStringLiteral("ZUNTA")).translate(statement).sql.join(u' ').contains(QStringLiteral("EXISTS ("));
    }
};

TEST_P(MatchTest, keepsTheRowsOfTheJoin)
{
    const QString statement = QString::fromUtf8(GetParam().statement);
    QStringList expected;
    for (const char* row : GetParam().rows)
        expected << QString::fromUtf8(row);
    EXPECT_EQ(sortedRows(run(statement)), expected);
    EXPECT_EQ(sortedRows(run(QStringLiteral("SELECT * FROM (") + statement + u')')), expected);
    EXPECT_EQ(rewritten(statement), GetParam().rewritten);
}

#define PHMAP_OPENINGS_AND_ITEMS                                                                               \
    " FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H, ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I"
#define PHMAP_ITEM_OF_OPENING " I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA"

const MatchCase kMatches[] = {
    // Chambers 200 and 201 share their description; 502's chamber has no item judged OM.
    {"twoChambersOfOneDescriptionAreOneRow",
     "SELECT DISTINCT v.DESCRICAO FROM (SELECT C.DESCRICAO, I.RESULTADO_CLASSIFICACAO ST" PHMAP_OPENINGS_AND_ITEMS
     ", ZUNTA_MAT.CAMARA C WHERE H.ID_CAMARA = C.ID_CAMARA AND" PHMAP_ITEM_OF_OPENING ") v WHERE v.ST = 'OM'",
     true, {"RESFRIAMENTO"}},
    // Only a condition on the kept table: the items only have to exist.
    {"conditionOnTheKeptTableOnly",
     "SELECT DISTINCT ID_CAMARA FROM (SELECT H.ID_CAMARA, H.MATURACAO" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING
     ") WHERE MATURACAO = 0",
     true, {"200", "202"}},
    // The count is of every item of the partition, those the filter drops included; openings
    // 501 and 502 have no employee and make one partition of three items.
    {"countOverAPartitionOfNullKeys",
     "SELECT DISTINCT v.ID_ENTIDADE_FUNCIONARIO, v.N FROM (SELECT H.ID_ENTIDADE_FUNCIONARIO,"
     " COUNT(*) OVER (PARTITION BY H.ID_ENTIDADE_FUNCIONARIO) N, I.VALOR_PH" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING
     ") v WHERE v.VALOR_PH > 5.8",
     true, {"100|6", "<null>|3"}},
    // A frame of the current row alone counts one row, whatever the partition holds: left as written.
    {"framedCountIsLeftAlone",
     "SELECT DISTINCT v.ID_ENTIDADE_FUNCIONARIO, v.N FROM (SELECT H.ID_ENTIDADE_FUNCIONARIO,"
     " COUNT(*) OVER (PARTITION BY H.ID_ENTIDADE_FUNCIONARIO ORDER BY H.ID_ENTIDADE_FUNCIONARIO ROWS CURRENT ROW) N,"
     " I.VALOR_PH" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING ") v WHERE v.VALOR_PH > 5.8",
     false, {"100|1", "<null>|1"}},
    // A sum over an outer-joined table's key, which is NULL where the join found no employee.
    {"sumByTheKeyOfAnOuterJoinedTable",
     "SELECT DISTINCT t.ID_CAMARA, t.NOME, t.TOTAL FROM (SELECT H.ID_CAMARA, E.NOME, SUM(I.VALOR_PH) OVER (PARTITION BY E.ID_ENTIDADE) TOTAL,"
     " I.RESULTADO_CLASSIFICACAO ST" PHMAP_OPENINGS_AND_ITEMS ", ZUNTA_VEN.ENTIDADE E"
     " WHERE H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+) AND" PHMAP_ITEM_OF_OPENING ") t WHERE t.ST = 'EX'",
     true, {"200|JOÃO|28.5", "202|<null>|17.65"}},
    // A running count depends on the rows the filter drops: left as written. By pH, NULL last.
    {"runningCountIsLeftAlone",
     "SELECT DISTINCT v.ID_CAMARA, v.N FROM (SELECT H.ID_CAMARA, COUNT(*) OVER (PARTITION BY H.ID_CAMARA ORDER BY I.VALOR_PH) N,"
     " I.RESULTADO_CLASSIFICACAO ST" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING ") v WHERE v.ST = 'EX'",
     false, {"200|1", "200|2", "200|4", "202|1"}},
    // An outer join into a table that would move into the EXISTS: left as written.
    {"outerJoinIntoTheTestedTablesIsLeftAlone",
     "SELECT DISTINCT v.ID_CAMARA FROM (SELECT H.ID_CAMARA, D.DESCRICAO" PHMAP_OPENINGS_AND_ITEMS ", ZUNTA_PEC.DESTINO_ABATE D"
     " WHERE I.ID_DESTINO_ABATE = D.ID_DESTINO_ABATE (+) AND" PHMAP_ITEM_OF_OPENING ") v WHERE v.DESCRICAO IS NULL",
     false, {"200"}},
    // A set operator after a DISTINCT of the rewritten shape: every branch keeps its rows.
    {"unionAfterADistinctKeepsEveryBranch",
     "SELECT DISTINCT ID_CAMARA FROM (SELECT H.ID_CAMARA, H.MATURACAO" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING
     ") WHERE MATURACAO = 0 UNION SELECT 999 FROM DUAL",
     false, {"200", "202", "999"}},
    {"unionAllAfterADistinctKeepsEveryBranch",
     "SELECT DISTINCT ID_CAMARA FROM (SELECT H.ID_CAMARA, H.MATURACAO" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING
     ") WHERE MATURACAO = 1 UNION ALL SELECT ID_CAMARA FROM ZUNTA_MAT.CAMARA WHERE ID_CAMARA = 201",
     false, {"201", "201"}},
    // Outputs that would read otherwise written in place of the view's column: left as written.
    // A text literal is compared blank-padded, a view's column is not.
    {"literalOutputIsLeftAlone",
     "SELECT DISTINCT v.ID_CAMARA FROM (SELECT H.ID_CAMARA, 'EX ' ST" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING
     ") v WHERE v.ST = 'EX'",
     false, {}},
    // A NULL column takes no type from its neighbours: '200' stays text.
    {"nullOutputIsLeftAlone",
     "SELECT DISTINCT v.ID_CAMARA FROM (SELECT H.ID_CAMARA, NULL X" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING
     ") v WHERE NVL(v.X, v.ID_CAMARA) = '200'",
     false, {}},
    // The view's 1/3 is a rounded value: three times it is not exactly 1.
    {"arithmeticOutputIsLeftAlone",
     "SELECT DISTINCT v.ID_CAMARA FROM (SELECT H.ID_CAMARA, 1 / 3 B" PHMAP_OPENINGS_AND_ITEMS " WHERE" PHMAP_ITEM_OF_OPENING
     ") v WHERE v.B * 3 = 1",
     false, {}},
    // (+) in a select item joins nothing; moved into the EXISTS it would outer-join the items.
    {"outerMarkerInASelectItemIsLeftAlone",
     "SELECT DISTINCT v.ID_CAMARA FROM (SELECT H.ID_CAMARA, I.RESULTADO_CLASSIFICACAO(+) ST" PHMAP_OPENINGS_AND_ITEMS
     ", ZUNTA_MAT.CAMARA C WHERE C.ID_CAMARA = H.ID_CAMARA) v WHERE v.ST = 'ZZ'",
     false, {}},
};

#undef PHMAP_OPENINGS_AND_ITEMS
#undef PHMAP_ITEM_OF_OPENING

INSTANTIATE_TEST_SUITE_P(Rewrite, MatchTest, ::testing::ValuesIn(kMatches), [](const auto& info) { return std::string(info.param.name); });

// The chamber openings of a day, every situation and way of judging, against the statement run
// as written.
TEST_F(MatchTest, masterMatchesTheStatementAsWritten)
{
    EXPECT_TRUE(rewritten(st::kChamberOpenings));
    for (double destination : {0.0, 1.0, 2.0})
        for (int situation : {0, 1, 2}) {
            const QList<Bind> binds = {{QStringLiteral("ID_LINHA_PRODUCAO"), 10.0}, {QStringLiteral("DATA_ABATE"), QDate(2025, 3, 3)},
                                       {QStringLiteral("SITUACAO"), situation}, {QStringLiteral("ID_DESTINO_ABATE"), destination}};
            const Result direct = run(st::kChamberOpenings, binds);
            const Result written = run(QStringLiteral("SELECT * FROM (") + st::kChamberOpenings + u')', binds);
            EXPECT_EQ(sortedRows(direct), sortedRows(written)) << destination << " " << situation;
            EXPECT_FALSE(direct.rows.isEmpty() && situation == 2);
        }
}

} // namespace
} // namespace phmap::standin::testing
