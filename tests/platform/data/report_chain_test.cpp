// The report's dataset chain through the data layer on a generated slaughter day: the statements
// exactly as the module stores them, their parameters found by the scanner as the form declares
// them, and the close / re-bind / re-open cycle of the dependent datasets for every chamber
// opening. A stale bind would show up as rows of another chamber or another situation.
#ifdef PHMAP_HAVE_STANDIN

#include "platform/base/error.h"
#include "platform/data/query.h"
#include "tests/platform/standin/module_statements.h"
#include "tests/support/test_database.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using namespace phmap::data;
namespace statements = phmap::standin::statements;

namespace {

// Both the generated day and the DATA_ABATE bind of the master query use this date. They have to
// stay equal, because the chain test needs openings on the day it asks for.
const QDate kSlaughterDay(2025, 3, 3);

// The database is built once for the suite, while each test gets its own connection. The tests
// here only read, apart from the session set-up, so sharing the data does not couple them.
class ReportChain : public ::testing::Test {
protected:
    // The seed, the date and the number of half carcasses are fixed, so the day does not depend on
    // when the test runs. The user and password must match what SetUp() gives the connection.
    static void SetUpTestSuite()
    {
        phmap::test::DatabaseRecipe recipe;
        recipe.rolePassword = rolePassword();
        recipe.users = {{QStringLiteral("OPERADOR"), QStringLiteral("Operador-1"), {1, 2}}};
        recipe.demo = true;
        recipe.demoSeed = 11;
        recipe.demoHalfCarcasses = 1200;
        recipe.demoDate = kSlaughterDay;
        database = new phmap::test::TestDatabase(recipe);
    }
    // Runs after the last test, when the fixture objects and their connections are already gone.
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }
    // Made up for this throw-away database only.
    static QString rolePassword() { return QStringLiteral("CHAINROLE0123456789ABCDEFGHIJ"); }

    // The hook has to be in place before open(), which is what runs it. A failing statement throws
    // out of open() and fails the test before its body starts.
    void SetUp() override
    {
        connection.setDatabase(database->serverName());
        connection.setUserName(QStringLiteral("OPERADOR"));
        connection.setPassword(QStringLiteral("Operador-1"));
        // The role comes first, since the schemas are reached through it. Company 1 is one of the
        // two that the recipe grants to OPERADOR.
        connection.setAfterConnect([](Connection& c) {
            Query q(&c);
            q.setSql({statements::kSetRolePrefix + rolePassword()});
            q.execute();
            q.setSql({statements::kSetNls});
            q.execute();
            q.setSql({statements::kSetCompany});
            q.setFloat(QStringLiteral("empresa"), 1);
            q.execute();
        });
        connection.open();
    }

    // Upper-casing comes before sorting, because a case-sensitive sort would put "id_camara" after
    // "SITUACAO". Duplicates are kept, so a parameter reported twice fails the comparison.
    static QStringList sorted(QStringList names)
    {
        for (QString& n : names)
            n = n.toUpper();
        names.sort();
        return names;
    }

    // One query + client dataset pair, as a form definition holds them.
    struct Pair {
        // The dataset keeps using the query as its provider. Since query is declared before cds,
        // it is destroyed after it.
        Pair(Connection* c, const QString& text) : query(c)
        {
            query.setSql(text.split(u'\n'));
            cds.setProvider(&query);
        }
        Query query;
        ClientDataset cds;
    };

    static inline phmap::test::TestDatabase* database = nullptr;
    Connection connection{QStringLiteral("OracleConnection")};
};

TEST_F(ReportChain, scannerFindsTheParametersTheFormsDeclare)
{
    // This query has no connection: setSql() alone fills the parameter list, and nothing is sent
    // to the server.
    const auto names = [](const QString& text) {
        Query q;
        q.setSql(text.split(u'\n'));
        QStringList n;
        for (const BoundParam& p : q.params())
            n << p.name;
        return sorted(n);
    };
    EXPECT_EQ(names(statements::kProductionLines), QStringList());
    EXPECT_EQ(names(statements::kDestinations), QStringList());
    EXPECT_EQ(names(statements::kChamberOpenings), sorted({"ID_DESTINO_ABATE", "SITUACAO", "id_linha_producao", "data_abate"}));
    EXPECT_EQ(names(statements::kItems), sorted({"ID_DESTINO_ABATE", "Id_Historico_Abertura_Camara", "id_camara", "SITUACAO"}));
    EXPECT_EQ(names(statements::kTotals), sorted({"ID_DESTINO_ABATE", "Id_Historico_Abertura_Camara", "id_camara"}));
    EXPECT_EQ(names(statements::kLegend), sorted({"ID_CAMARA", "ID_HISTORICO_ABERTURA_CAMARA"}));
    EXPECT_EQ(names(statements::kLots), sorted({"ID_DESTINO_ABATE", "Id_Historico_Abertura_Camara", "id_camara", "SITUACAO"}));
    EXPECT_EQ(names(statements::kEmissionDate), sorted({"codigo_empresa"}));
}

TEST_F(ReportChain, dependentDatasetsFollowEveryChamberOpening)
{
    Pair lines(&connection, statements::kProductionLines);
    lines.cds.open();
    ASSERT_FALSE(lines.cds.isEmpty());
    // The first production line drives the whole chain: its key selects the openings, and each
    // opening selects its items and totals.
    const double line = lines.cds.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();

    Pair master(&connection, statements::kChamberOpenings);
    // The statement spells this parameter id_linha_producao, so the bind also relies on names
    // matching without regard to case.
    master.query.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), line);
    master.query.setDate(QStringLiteral("DATA_ABATE"), kSlaughterDay);
    master.query.setInteger(QStringLiteral("SITUACAO"), 2);
    master.query.setFloat(QStringLiteral("ID_DESTINO_ABATE"), 0);
    master.cds.open();
    // At least two openings are needed, as a bind left over from the previous opening cannot show
    // with just one.
    ASSERT_GT(master.cds.recordCount(), 1);
    EXPECT_EQ(master.cds.fieldByName(QStringLiteral("DATA_ABATE")).dataType(), FieldType::DateTime);
    EXPECT_EQ(master.cds.fieldByName(QStringLiteral("TOTAL_HORAS")).dataType(), FieldType::String);
    EXPECT_EQ(master.cds.field(0).fieldName(), QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));

    Pair items(&connection, statements::kItems);
    Pair totals(&connection, statements::kTotals);
    int openings = 0;
    for (master.cds.first(); !master.cds.eof(); master.cds.next()) {
        const double opening = master.cds.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).asFloat();
        const double chamber = master.cds.fieldByName(QStringLiteral("ID_CAMARA")).asFloat();
        SCOPED_TRACE(QStringLiteral("opening %1").arg(opening).toStdString());
        int listed[3] = {};
        for (int situation : {0, 1, 2}) {
            // The dataset is closed before the new values are bound, and the open() below fetches
            // with them. Without the close, the rows of the previous situation could still be the
            // ones counted.
            items.cds.close();
            items.query.setFloat(QStringLiteral("Id_Historico_Abertura_Camara"), opening);
            items.query.setFloat(QStringLiteral("id_camara"), chamber);
            items.query.setInteger(QStringLiteral("SITUACAO"), situation);
            items.query.setFloat(QStringLiteral("ID_DESTINO_ABATE"), 0);
            items.cds.open();
            // The situation doubles as the array index, so the loop must stay within 0 to 2.
            listed[situation] = items.cds.recordCount();
            // Every row belongs to the opening bound now, and the situation filter held.
            for (items.cds.first(); !items.cds.eof(); items.cds.next()) {
                EXPECT_EQ(items.cds.fieldByName(QStringLiteral("ID_CAMARA")).asFloat(), chamber);
                const QString status = items.cds.fieldByName(QStringLiteral("STATUS")).asString();
                // Situation 0 lists just the EX rows and situation 1 the others. Situation 2 has
                // no status check, as it takes both.
                if (situation == 0)
                    EXPECT_EQ(status, QStringLiteral("EX"));
                if (situation == 1)
                    EXPECT_NE(status, QStringLiteral("EX"));
            }
        }
        totals.cds.close();
        totals.query.setFloat(QStringLiteral("ID_DESTINO_ABATE"), 0);
        totals.query.setFloat(QStringLiteral("Id_Historico_Abertura_Camara"), opening);
        totals.query.setFloat(QStringLiteral("id_camara"), chamber);
        totals.cds.open();
        double counted = 0;
        for (totals.cds.first(); !totals.cds.eof(); totals.cds.next())
            counted += totals.cds.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();

        EXPECT_GT(listed[2], 0);
        EXPECT_GT(listed[0], 0);
        // The bound is not an equality, so situation 2 may list rows that neither filter returns.
        // Counts of 3, 5 and 9 pass, while 3, 5 and 7 fail.
        EXPECT_LE(listed[0] + listed[1], listed[2]);
        EXPECT_GT(counted, 0);
        ++openings;
    }
    // Re-opening the dependent datasets inside the loop must not move the master's cursor, or
    // openings would be skipped or repeated.
    EXPECT_EQ(openings, master.cds.recordCount());
}

} // namespace

#endif
