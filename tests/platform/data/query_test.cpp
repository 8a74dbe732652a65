// Query and ClientDataset over a scripted server: the text sent, the binds and their types as the
// server receives them, the type mapping of results, and the close/re-bind/re-open cycle.
#include "platform/data/query.h"

#include "fake_session.h"
#include "platform/base/error.h"

#include <QDate>
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace phmap::data;
using namespace phmap::data::testing;

namespace {

// Opens the connection before each test, with no after-connect handler, so server.calls starts
// empty and holds only what the test itself sends. The query is declared last because it points at
// the connection, which in turn needs the server.
class QueryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.setObjectName(QStringLiteral("DBXConnection"));
        connection.setDatabase(QStringLiteral("standin:/tmp/none.db"));
        connection.setUserName(server.user);
        connection.setPassword(server.password);
        connection.open();
        query.setObjectName(QStringLiteral("Q_Test"));
    }
    // Needs at least one statement to have been sent. The reference points into server.calls, so
    // it should not be held across another open() or execute(), which may move the list's
    // contents.
    const FakeServer::Call& lastCall() const { return server.calls.last(); }

    FakeServer server;
    Connection connection{QStringLiteral("OracleConnection")};
    Query query{&connection};
};

TEST_F(QueryFixture, sendsTheLinesJoinedWithLineBreaksByteForByte)
{
    // The empty line and the one of three spaces are there to show that neither is dropped or
    // trimmed.
    const QStringList lines{"select /*PRG#8431*/ *", " from(", "", "   ", "select 1 x from dual)"};
    query.setSql(lines);
    query.open();
    // One line feed between lines and none after the last.
    EXPECT_EQ(lastCall().statement, QStringLiteral("select /*PRG#8431*/ *\n from(\n\n   \nselect 1 x from dual)"));
    EXPECT_EQ(query.sql(), lines);
}

TEST_F(QueryFixture, typedBindsReachTheServerWithTheirTypes)
{
    query.setSql({"select * from t where a = :ID_DESTINO_ABATE and s = :SITUACAO",
                  " and d = :data_abate and n = :nome and f = :id_destino_abate"});
    ASSERT_EQ(query.params().size(), 4);  // the repeated name is one parameter
    // Names match whatever their case. The whole number 7 must still arrive as a double, since the
    // setter decides the type and not the value.
    query.setFloat(QStringLiteral("id_destino_abate"), 7);
    query.setInteger(QStringLiteral("situacao"), 2);
    query.setDate(QStringLiteral("DATA_ABATE"), QDate(2025, 3, 3));
    query.setText(QStringLiteral("Nome"), QStringLiteral("Câmara 1"));
    query.open();

    const auto& binds = lastCall().binds;
    // Stops here if the count is wrong, as the indexes below would run past the list. The binds
    // come in order of first occurrence, not in the order of the setters.
    ASSERT_EQ(binds.size(), 4);
    EXPECT_EQ(binds[0].name, QStringLiteral("ID_DESTINO_ABATE"));
    EXPECT_EQ(binds[0].value.typeId(), QMetaType::Double);
    EXPECT_EQ(binds[0].value.toDouble(), 7.0);
    EXPECT_EQ(binds[1].value.typeId(), QMetaType::LongLong);
    EXPECT_EQ(binds[1].value.toLongLong(), 2);
    EXPECT_EQ(binds[2].value.typeId(), QMetaType::QDate);
    EXPECT_EQ(binds[2].value.toDate(), QDate(2025, 3, 3));
    EXPECT_EQ(binds[3].value.typeId(), QMetaType::QString);
    EXPECT_EQ(binds[3].value.toString(), QStringLiteral("Câmara 1"));
}

TEST_F(QueryFixture, emptyTextGoesAsAnEmptyStringAndNullAsNull)
{
    query.setSql({"select * from t where a = :a and b = :b"});
    // A null QString is still a bound text: it goes out as an empty string, not as null.
    query.setText(QStringLiteral("a"), QString());
    // The declared type is enough to send the parameter; having no value, it goes as null.
    query.declareParam(QStringLiteral("b"), ParamType::Float);  // declared, never bound
    query.execute();
    const auto& binds = lastCall().binds;
    EXPECT_FALSE(binds[0].value.isNull());
    EXPECT_EQ(binds[0].value.typeId(), QMetaType::QString);
    EXPECT_TRUE(binds[0].value.toString().isEmpty());
    EXPECT_TRUE(binds[1].value.isNull());
}

TEST_F(QueryFixture, parameterWithoutTypeOrValueFailsBeforeSending)
{
    query.setSql({"select * from t where a = :a"});
    EXPECT_THROW(query.open(), phmap::Error);
    // The missing type is noticed before the statement leaves, so the server has recorded nothing.
    EXPECT_TRUE(server.calls.isEmpty());
    EXPECT_FALSE(query.isActive());
}

TEST_F(QueryFixture, bindingANameNotInTheStatementThrows)
{
    query.setSql({"select * from t where a = :a"});
    // A misspelt name is reported at once and does not quietly add a parameter the statement
    // lacks.
    EXPECT_THROW(query.setFloat(QStringLiteral("b"), 1), phmap::Error);
}

// One conversion: the value given to setValue() and the one the server must receive, compared by
// type as well as by value.
struct SetValueCase {
    const char* name;
    // Unknown means that the test leaves the parameter undeclared.
    ParamType declared;
    QVariant given;
    QVariant sent;
};

// Takes the parameter through WithParamInterface because QueryFixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class QuerySetValue : public QueryFixture, public ::testing::WithParamInterface<SetValueCase> {};

TEST_P(QuerySetValue, convertsToTheDeclaredType)
{
    const auto& c = GetParam();
    query.setSql({"select * from t where a = :p"});
    // With no declaration the parameter takes the type of the value given to it.
    if (c.declared != phmap::data::ParamType::Unknown)
        query.declareParam(QStringLiteral("P"), c.declared);
    query.setValue(QStringLiteral("p"), c.given);
    query.execute();
    const QVariant sent = lastCall().binds.at(0).value;
    // Checked apart from the value because QVariant compares numbers of different types by value:
    // an integer 12 would pass for 12.0.
    EXPECT_EQ(sent.typeId(), c.sent.typeId());
    EXPECT_EQ(sent, c.sent);
}

// A float accepts both a comma and a full stop as decimal mark, so "12.5" is 12.5 and not 125. An
// integer is rounded, 1.6 to 2, and is sent as 64 bits. A date loses its time of day, and its text
// is read day first.
const SetValueCase setValueCases[] = {
    {"floatFromLocaleText", ParamType::Float, QStringLiteral("5,8"), 5.8},
    {"floatFromFullStopText", ParamType::Float, QStringLiteral("12.5"), 12.5},
    {"floatFromInteger", ParamType::Float, 12, 12.0},
    {"integerFromFloat", ParamType::Integer, 1.6, qint64(2)},
    {"integerFromText", ParamType::Integer, QStringLiteral("2"), qint64(2)},
    {"dateFromDateTime", ParamType::Date, QDateTime(QDate(2025, 3, 3), QTime(10, 0)), QDate(2025, 3, 3)},
    {"dateFromDayMonthYearText", ParamType::Date, QStringLiteral("03/03/2025"), QDate(2025, 3, 3)},
    {"textFromNumber", ParamType::Text, 12, QStringLiteral("12")},
    {"undeclaredTakesTheValuesType", ParamType::Unknown, QDate(2025, 1, 2), QDate(2025, 1, 2)},
    {"undeclaredDouble", ParamType::Unknown, 3.5, 3.5},
};

INSTANTIATE_TEST_SUITE_P(Conversions, QuerySetValue, ::testing::ValuesIn(setValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryFixture, valueThatDoesNotConvertThrows)
{
    query.setSql({"select * from t where a = :p"});
    query.declareParam(QStringLiteral("p"), ParamType::Float);
    EXPECT_THROW(query.setValue(QStringLiteral("p"), QStringLiteral("ABC")), phmap::Error);
    // Declaring the name again replaces its type, so the same parameter now expects a date.
    query.declareParam(QStringLiteral("p"), ParamType::Date);
    // The text fits the pattern, but February has no 31st; it is refused and not carried over into
    // March.
    EXPECT_THROW(query.setValue(QStringLiteral("p"), QStringLiteral("31/02/2025")), phmap::Error);
}

TEST_F(QueryFixture, declarationMadeBeforeTheLinesAppliesToThem)
{
    // No statement has this name yet; the declaration is kept until setSql() brings in a parameter
    // it fits, here in lower case.
    query.declareParam(QStringLiteral("SITUACAO"), ParamType::Integer);
    query.setSql({"select * from t where s = :situacao"});
    EXPECT_EQ(query.params().at(0).type, ParamType::Integer);
    query.setValue(QStringLiteral("SITUACAO"), QStringLiteral("1"));
    query.execute();
    // The text "1" went out as a 64-bit integer, which shows that the early declaration governed
    // the conversion.
    EXPECT_EQ(lastCall().binds.at(0).value, QVariant(qint64(1)));
}

TEST_F(QueryFixture, editingTheLinesKeepsValuesOfNamesStillThere)
{
    // The lookup dialog replaces the sort line and re-opens with the same search value.
    query.setSql({"SELECT * FROM (", "select 1 from dual", ")", "/* Clausula WHERE */",
                  "WHERE Upper(\"NOME\") LIKE :PESQUISA", "/* Clausula ORDER BY */"});
    // Bound once only; the second open() below has to find this value still in place.
    query.setText(QStringLiteral("pesquisa"), QStringLiteral("BOI%"));
    query.open();
    QStringList lines = query.sql();
    // Adds to a copy of the lines; the query sees the change only through setSql().
    lines << "ORDER BY \"NOME\"";
    query.setSql(lines);
    EXPECT_FALSE(query.isActive());  // changing the lines closes the query
    query.open();
    EXPECT_EQ(lastCall().binds.at(0).value.toString(), QStringLiteral("BOI%"));
    query.setSql({"select 1 from dual"});
    // The new text has no binds, so the parameter and its value are dropped.
    EXPECT_TRUE(query.params().isEmpty());
    // setSql() alone sends nothing, so the last recorded statement is still the sorted one.
    EXPECT_TRUE(lastCall().statement.endsWith(QLatin1String("ORDER BY \"NOME\"")));
}

TEST_F(QueryFixture, resultColumnsAreMappedAndValuesConverted)
{
    phmap::standin::Result result;
    // The precision and scale of a number choose the field type: (10, 0) gives Int64, (4, 0)
    // Int16, while (5, 2) and (0, -127) give Float.
    result.columns = {number("ID", 10, 0), number("LOTE", 4, 0), number("VALOR_PH", 5, 2),
                      number("TOTAL", 0, -127), text("BANDA", 1), date("DATA_ABATE")};
    // Numbers are supplied as doubles whatever their column, so the whole-number columns need
    // converting on the way in. The second row has nulls to take through the same conversion.
    result.rows = {{1.0, 12.0, 5.61, 3.0, QStringLiteral("A"), QDateTime(QDate(2025, 3, 3), QTime(0, 0))},
                   {2.0, QVariant(), QVariant(), 0.0, QVariant(), QVariant()}};
    // The key must occur in the statement exactly as written, which "select * from itens" does.
    server.results.append({QStringLiteral("from itens"), result});
    query.setSql({"select * from itens"});
    query.open();

    ASSERT_EQ(query.fieldCount(), 6);
    EXPECT_EQ(query.fieldByName(QStringLiteral("id")).dataType(), FieldType::Int64);
    EXPECT_EQ(query.fieldByName(QStringLiteral("LOTE")).dataType(), FieldType::Int16);
    EXPECT_EQ(query.fieldByName(QStringLiteral("VALOR_PH")).dataType(), FieldType::Float);
    EXPECT_EQ(query.fieldByName(QStringLiteral("TOTAL")).dataType(), FieldType::Float);
    EXPECT_EQ(query.fieldByName(QStringLiteral("BANDA")).size(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("DATA_ABATE")).dataType(), FieldType::DateTime);
    // Int16 describes the field only; its value is held as a 64-bit integer, converted from the
    // double 12.0.
    EXPECT_EQ(query.fieldByName(QStringLiteral("LOTE")).value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(query.fieldByName(QStringLiteral("VALOR_PH")).asString(), QStringLiteral("5,61"));
    EXPECT_EQ(query.recordCount(), 2);
    query.next();
    // The null comes through the conversion as null and does not turn into 0.
    EXPECT_TRUE(query.fieldByName(QStringLiteral("LOTE")).isNull());
}

TEST_F(QueryFixture, closeRebindReopenRunsWithTheNewValues)
{
    query.setSql({"select * from t where id = :id"});
    for (int id : {1, 2, 3}) {
        // Needed on each pass: open() on an open query sends nothing, so a new value would not
        // reach the server. On the first pass there is nothing to close yet.
        query.close();
        query.setFloat(QStringLiteral("ID"), id);
        query.open();
    }
    ASSERT_EQ(server.calls.size(), 3);
    // The third statement carries the third value, so none was left over from an earlier pass.
    EXPECT_EQ(server.calls[2].binds.at(0).value.toDouble(), 3.0);
    query.open();  // already open: nothing is sent
    EXPECT_EQ(server.calls.size(), 3);
}

TEST_F(QueryFixture, serverErrorPropagatesAndLeavesTheQueryClosed)
{
    // The key is a piece of the statement below, so the error comes back from the server after the
    // text was sent.
    server.failures.append({QStringLiteral("nada"), {942, QStringLiteral("table or view does not exist")}});
    query.setSql({"select * from nada"});
    try {
        query.open();
        FAIL() << "no error";
    } catch (const phmap::DatabaseError& e) {
        EXPECT_EQ(e.code(), 942);
    }
    EXPECT_FALSE(query.isActive());
}

TEST_F(QueryFixture, closedOrMissingConnectionIsAnError)
{
    query.setSql({"select 1 from dual"});
    connection.close();
    // The query does not reopen its connection; it reports the closed one.
    EXPECT_THROW(query.open(), phmap::Error);
    // Built without a connection at all, it fails only when executed, not when its lines are set.
    Query orphan;
    orphan.setSql({"select 1 from dual"});
    EXPECT_THROW(orphan.execute(), phmap::Error);
    auto shortLived = std::make_unique<Connection>(QStringLiteral("OracleConnection"));
    Query outliving(shortLived.get());
    outliving.setSql({"select 1 from dual"});
    // Destroys the connection while the query still refers to it. The query has to notice this and
    // throw instead of following a pointer to a dead object.
    shortLived.reset();
    EXPECT_THROW(outliving.execute(), phmap::Error);
}

TEST_F(QueryFixture, executeReturnsRowsAffected)
{
    phmap::standin::Result result;
    // A result with a row count and no columns, as for a statement that changes rows; execute()
    // returns the count.
    result.rowsAffected = 3;
    server.results.append({QStringLiteral("update"), result});
    query.setSql({"update t set a = 1"});
    EXPECT_EQ(query.execute(), 3);
}

TEST_F(QueryFixture, clientDatasetCopiesTheProvidersResultAndClosesIt)
{
    phmap::standin::Result result;
    result.columns = {number("ID_LINHA_PRODUCAO", 10, 0), text("DESCRICAO", 30)};
    result.rows = {{1.0, QStringLiteral("Linha 1")}, {2.0, QStringLiteral("Linha 2")}};
    server.results.append({QStringLiteral("linha"), result});
    query.setSql({"select * from linha where empresa = :empresa"});
    ClientDataset cds;
    // Opening the ClientDataset runs this query, copies its rows and closes it again; the binds
    // are still set on the query itself.
    cds.setProvider(&query);

    for (double empresa : {1.0, 2.0}) {
        // Only the copy has to be closed: the provider was already closed at the end of the last
        // open(), so the next one sends the statement again with the new value.
        cds.close();
        query.setFloat(QStringLiteral("empresa"), empresa);
        cds.open();
        EXPECT_EQ(server.calls.last().binds.at(0).value.toDouble(), empresa);
    }
    // The rows stay readable in the copy although the query they came from is closed.
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(cds.recordCount(), 2);
    cds.last();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("Linha 2"));
    // Edits stay in the copy.
    cds.edit();
    cds.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("x"));
    cds.post();
    // Two calls, one for each pass of the loop; the edit and the post sent nothing.
    EXPECT_EQ(server.calls.size(), 2);
}

TEST_F(QueryFixture, clientDatasetWithoutProviderOrWithAFailingOneStaysClosed)
{
    ClientDataset cds;
    // With no provider there is nothing to copy from, so open() throws.
    EXPECT_THROW(cds.open(), phmap::Error);
    server.failures.append({QStringLiteral("falha"), {1722, QStringLiteral("invalid number")}});
    query.setSql({"select falha from dual"});
    cds.setProvider(&query);
    // The provider's error passes through with its own type, and both datasets end up closed, with
    // no half-filled copy.
    EXPECT_THROW(cds.open(), phmap::DatabaseError);
    EXPECT_FALSE(cds.isActive());
    EXPECT_FALSE(query.isActive());
}

} // namespace
