// The Oracle rules the module's statements rely on, one expression at a time, with the values
// worked out by hand as the server gives them (session set up: the decimal character is a comma).
#include "tests/platform/standin/standin_fixture.h"

namespace phmap::standin::testing {
namespace {

// One row of kExpressions. Texts are UTF-8 because several hold accented letters, and the name
// must suit GoogleTest: letters, digits or underscores, with no repeats in the table.
struct ExpressionCase {
    const char* name;
    const char* expression;
    const char* expected;  ///< "<null>" for NULL
};

class ExpressionTest : public StandinFixture, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(ExpressionTest, givesTheServersValue)
{
    // Both sides go through fromUtf8, so accented results such as AÇÃO are compared as characters.
    // NULL has to appear as the text "<null>", which lets one string comparison cover it.
    EXPECT_EQ(scalar(QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().expected));
}

// ZUNTA.HORAS takes days and returns hours with the minutes as two decimals: 1 + 2.5/24 days is 26
// h 30 min, hence 26.30, shown as 26.3. 29 min 59.6 s rounds to 30 minutes, hence 0.3. The
// totalHoursText row carries this on: the picture restores the second decimal as 26,30 and REPLACE
// turns the comma into a colon. In the TO_CHAR rows the picture '00' is three characters wide with
// its sign position, so 123 overflows to three hashes.
const ExpressionCase kExpressions[] = {
    {"decodeMatchesNullWithNull", "DECODE(NULL, NULL, 'igual', 'diferente')", "igual"},
    {"decodeFallsToDefault", "DECODE(3, 1, 'um', 2, 'dois', 'outro')", "outro"},
    {"decodeWithoutDefaultIsNull", "DECODE(3, 1, 'um')", "<null>"},
    {"decodeSideCodeOfNullIsB", "DECODE(NULL, 1, 'A', 'B')", "B"},
    {"concatenationSkipsNull", "'a' || NULL || 'b'", "ab"},
    {"concatenationOfNullsIsNull", "NVL(NULL || '', 'nulo')", "nulo"},
    {"emptyLiteralIsNull", "CASE WHEN '' IS NULL THEN 'nulo' ELSE 'texto' END", "nulo"},
    {"emptyLiteralNeverEqualsItself", "CASE WHEN '' = '' THEN 'igual' ELSE 'desconhecido' END", "desconhecido"},
    {"numberConcatenatedUsesDecimalComma", "'pH ' || 5.8", "pH 5,8"},
    {"fractionHasNoLeadingZero", "'' || 0.5", ",5"},
    {"wholeNumberHasNoDecimals", "'' || 6.0", "6"},
    {"negativeFractionKeepsItsSign", "'' || -0.5 || '/' || -0.5", "-,5/-,5"},
    {"negativeWholeNumber", "'' || -42 || '/' || (0 - 42)", "-42/-42"},
    {"sixteenDigitWholeNumber", "'' || 1234567890123456", "1234567890123456"},
    {"numbersJoinedTwice", "5.85 || ' ' || 5.85 || ' ' || 585", "5,85 5,85 585"},
    {"pictureZeroZeroLeavesSignBlank", "TO_CHAR(5,'00')", " 05"},
    {"pictureFourDigits", "TO_CHAR(12,'0000')", " 0012"},
    {"pictureNegative", "TO_CHAR(-5,'00')", "-05"},
    {"pictureOverflowIsHashes", "TO_CHAR(123,'00')", "###"},
    {"pictureNinesPadWithBlanks", "TO_CHAR(7,'999')", "   7"},
    {"fillModeDecimalCharacter", "TO_CHAR(26.3,'FM999900D00')", "26,30"},
    {"fillModeKeepsTwoIntegerDigits", "TO_CHAR(5,'FM999900D00')", "05,00"},
    {"hoursAsHoursAndMinutes", "ZUNTA.HORAS(1 + 2.5/24)", "26.3"},
    {"hoursRoundToTheMinute", "ZUNTA.HORAS(29/1440 + 59.6/86400)", "0.3"},
    {"totalHoursText", "REPLACE(TO_CHAR(ZUNTA.HORAS(ZUNTA.DIFERENCA_DATA_HORA(SYSDATE + 1 + 2.5/24, SYSDATE)), 'FM999900D00'), ',', ':')", "26:30"},
    {"dateDifferenceInDays", "ZUNTA.DIFERENCA_DATA_HORA(SYSDATE + 1.5, SYSDATE)", "1.5"},
    {"upperConvertsAccentedLetters", "UPPER('ação é útil')", "AÇÃO É ÚTIL"},
    {"lowerConvertsAccentedLetters", "LOWER('MATURAÇÃO')", "maturação"},
    {"upperOfNumberUsesDecimalComma", "UPPER(5.8)", "5,8"},
    {"likeIsCaseSensitive", "CASE WHEN 'Abc' LIKE 'a%' THEN 1 ELSE 0 END", "0"},
    {"likeMatchesSameCase", "CASE WHEN 'Abc' LIKE 'A_c' THEN 1 ELSE 0 END", "1"},
    {"likeAccentsAreLetters", "CASE WHEN 'MATURAÇÃO' LIKE '%ÇÃO' THEN 1 ELSE 0 END", "1"},
    {"likeWithEscape", "CASE WHEN '10%' LIKE '10\\%' ESCAPE '\\' THEN 1 ELSE 0 END", "1"},
    {"trimRemovesBlanks", "TRIM('  x y  ')", "x y"},
    {"trimOfBlanksIsNull", "NVL(TRIM('   '), 'nulo')", "nulo"},
    {"replaceWithNullRemoves", "REPLACE('a,b,c', ',')", "abc"},
    {"replaceCommaByColon", "REPLACE('26,30', ',', ':')", "26:30"},
    {"replaceAccentedLettersEverywhere", "REPLACE('ação, ação', 'çã', 'c')", "aco, aco"},
    {"replaceInTheTextOfANumber", "REPLACE(26.3, ',', ':')", "26:3"},
    {"replaceLeavingNothingIsNull", "NVL(REPLACE('aa', 'a'), 'nulo')", "nulo"},
    {"nvlTakesSecondWhenNull", "NVL(NULL, 3)", "3"},
    {"divisionIsExact", "7/2", "3.5"},
    {"textTakesPartInArithmetic", "'5,5' + 1", "6.5"},
    {"comparisonConvertsTextToNumber", "CASE WHEN 10 > '9' THEN 1 ELSE 0 END", "1"},
    {"nvlOfNumberAndNumericText", "NVL(NULL, 2) + 1", "3"},
    {"caseWithoutMatchIsNull", "CASE WHEN 1 = 2 THEN 'x' END", "<null>"},
    {"substrCountsFromOne", "SUBSTR('MATURAÇÃO', 7)", "ÇÃO"},
    {"dualHasOneRow", "(SELECT COUNT(*) FROM DUAL)", "1"},
};

INSTANTIATE_TEST_SUITE_P(Dialect, ExpressionTest, ::testing::ValuesIn(kExpressions),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares two sessions of one database: one just opened, and the one behind scalar(), which
// already answers with the comma.
TEST_F(StandinFixture, decimalCharacterIsAFullStopUntilTheNlsSetUp)
{
    // Opened directly so that no NLS set-up has run in it; scalar() could not show the initial
    // full stop.
    auto plain = Session::open(m_path, QStringLiteral("zunta"), QStringLiteral("Segredo1"));
    EXPECT_EQ(text(plain->execute(QStringLiteral("SELECT 'v=' || 5.25 X FROM DUAL"), {}).rows[0][0]), QStringLiteral("v=5.25"));
    EXPECT_EQ(scalar(QStringLiteral("'v=' || 5.25")), QStringLiteral("v=5,25"));
}

TEST_F(StandinFixture, aKeptStatementFollowsTheSessionsDecimalCharacter)
{
    // The same text is translated once and kept; the NLS set-up in between must still show.
    auto s = Session::open(m_path, QStringLiteral("zunta"), QStringLiteral("Segredo1"));
    // Kept in one variable so that both executions send identical text, which is what makes the
    // second one meet the kept translation.
    const QString sql = QStringLiteral("SELECT 'v=' || 5.25 || USER X FROM DUAL");
    // This first run has to come before the set-up, so that the translation is made while the full
    // stop is in force. USER comes back in capitals although the session was opened with a
    // lower-case name.
    EXPECT_EQ(text(s->execute(sql, {}).rows[0][0]), QStringLiteral("v=5.25ZUNTA"));
    s->execute(QStringLiteral("SET ROLE ZUNTA_USER IDENTIFIED BY ") + testRolePassword(), {});
    // Has to run on the same session s: the decimal character is a session setting, and a fresh
    // session would start again with the full stop.
    s->execute(QStringLiteral("BEGIN ZUNTA.SET_NLS_PARAMETERS; END;"), {});
    // A translation with the number's text fixed inside it would still give 5.25 here.
    EXPECT_EQ(text(s->execute(sql, {}).rows[0][0]), QStringLiteral("v=5,25ZUNTA"));
}

TEST_F(StandinFixture, emptyTextBindIsNull)
{
    // A default QString is null, while the next line binds one that is empty but not null. Qt
    // tells the two apart; the server's rule does not, so both must arrive as NULL.
    EXPECT_EQ(scalar(QStringLiteral("NVL(:v, 'nulo')"), {{QStringLiteral("V"), QString()}}), QStringLiteral("nulo"));
    EXPECT_EQ(scalar(QStringLiteral("NVL(:v, 'nulo')"), {{QStringLiteral("v"), QStringLiteral("")}}), QStringLiteral("nulo"));
    // The limit of the rule: a single blank is real text and must be neither trimmed nor taken for
    // NULL.
    EXPECT_EQ(scalar(QStringLiteral("NVL(:v, 'nulo')"), {{QStringLiteral("v"), QStringLiteral(" ")}}), QStringLiteral(" "));
}

TEST_F(StandinFixture, bindNamesMatchWithoutCaseAndARepeatedNameIsOneBind)
{
    // One value serves both placeholders, although their case differs from each other and from the
    // bind's name: 2.5 + 2.5 = 5.
    EXPECT_EQ(scalar(QStringLiteral(":Valor + :VALOR"), {{QStringLiteral("valor"), 2.5}}), QStringLiteral("5"));
    // The counterpart: :b is a different name and has no value, so the statement fails with 1008
    // (not all variables bound) and does not read :b as NULL.
    EXPECT_EQ(errorCode(QStringLiteral("SELECT :a + :b X FROM DUAL"), {{QStringLiteral("a"), 1.0}}), 1008);
}

struct ErrorCase {
    const char* name;
    // A complete statement, not an expression, since many of these errors depend on the FROM or
    // WHERE clause or on the kind of statement.
    const char* statement;
    int code;
    const char* messagePart;  ///< the message names the construct
};

class ErrorTest : public StandinFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorTest, failsWithTheServersError)
{
    QString message;
    // Must come before the check of the message, because this call is what fills it.
    EXPECT_EQ(errorCode(QString::fromUtf8(GetParam().statement), {}, &message), GetParam().code) << message.toStdString();
    // Checked beside the code because many rows share code 900; without the text, a WITH clause
    // refused for some unrelated reason would still pass. The search is case-sensitive.
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().messagePart))) << message.toStdString();
}

// Code 900 is expected for Oracle constructs refused by name, such as CONNECT BY, WITH and RIGHT
// JOIN, so the message part must name the construct. '5.8' + 1 fails because the session reads the
// comma as its decimal character. In the (+) rows, H made optional to both C and L gives 1417, and
// C and H made optional to each other gives 1416. In columnInsertedTwice the repeat is written in
// lower case, so names have to be compared without case.
const ErrorCase kErrors[] = {
    {"unknownTable", "SELECT * FROM ZUNTA_PEC.NAO_EXISTE", 942, "table or view does not exist"},
    {"internalTableIsUnreachable", "SELECT * FROM \"STANDIN$USER\"", 942, "does not exist"},
    {"unknownColumn", "SELECT C.NADA FROM ZUNTA_MAT.CAMARA C", 904, "\"C\".\"NADA\""},
    {"firstUnknownColumnOfAComparison", "SELECT 1 FROM DUAL WHERE NADA_A = NADA_B", 904, "NADA_A"},
    {"ambiguousColumn", "SELECT DESCRICAO FROM ZUNTA_MAT.CAMARA C, ZUNTA_PCP.LINHA_PRODUCAO L", 918, "ambiguously"},
    {"invalidNumber", "SELECT '5x' + 1 X FROM DUAL", 1722, "invalid number"},
    {"numberWithFullStopAfterNls", "SELECT '5.8' + 1 X FROM DUAL", 1722, "invalid number"},
    {"divisionByZero", "SELECT 1/0 X FROM DUAL", 1476, "divisor"},
    {"trailingSemicolon", "SELECT 1 X FROM DUAL;", 911, "invalid character"},
    {"hierarchicalQuery", "SELECT 1 FROM DUAL CONNECT BY 1 = 1", 900, "CONNECT BY"},
    {"withClause", "WITH a AS (SELECT 1 FROM DUAL) SELECT * FROM a", 900, "WITH"},
    {"unsupportedFunction", "SELECT XMLAGG(DUMMY) FROM DUAL", 900, "XMLAGG"},
    {"unknownFunction", "SELECT SOUNDEX(DUMMY) FROM DUAL", 904, "SOUNDEX"},
    {"rightJoin", "SELECT 1 FROM ZUNTA_MAT.CAMARA C RIGHT JOIN ZUNTA_PEC.DIA D ON 1 = 1", 900, "RIGHT JOIN"},
    {"windowFrameOffsetOfTheRow", "SELECT COUNT(*) OVER (ORDER BY DUMMY ROWS LENGTH(DUMMY) PRECEDING) FROM DUAL", 900, "window frame offset"},
    {"distinctWindow", "SELECT COUNT(DISTINCT DUMMY) OVER () FROM DUAL", 900, "DISTINCT in an analytic function"},
    {"outerJoinInsideOr",
     "SELECT 1 FROM ZUNTA_MAT.CAMARA C, ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.ID_CAMARA (+) = C.ID_CAMARA OR C.ID_CAMARA = 1",
     1719, "OR"},
    {"tableInnerToTwoTables",
     "SELECT 1 FROM ZUNTA_MAT.CAMARA C, ZUNTA_PCP.LINHA_PRODUCAO L, ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H"
     " WHERE H.ID_CAMARA (+) = C.ID_CAMARA AND H.ID_LINHA_PRODUCAO (+) = L.ID_LINHA_PRODUCAO",
     1417, "at most one"},
    {"tablesOuterJoinedToEachOther",
     "SELECT 1 FROM ZUNTA_MAT.CAMARA C, ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.ID_CAMARA (+) = C.ID_CAMARA AND C.ID_CAMARA (+) = H.ID_CAMARA",
     1416, "each other"},
    {"procedureInAQuery", "SELECT ZUNTA.PKG_ZUNTA.SET_EMPRESA(1) FROM DUAL", 6553, "SET_EMPRESA"},
    {"functionCalledAsProcedure", "BEGIN ZUNTA.HORAS(1); END;", 6550, "HORAS"},
    {"unknownProcedure", "BEGIN ZUNTA.NAO_EXISTE; END;", 6550, "ZUNTA.NAO_EXISTE"},
    {"rollbackIsRefused", "ROLLBACK", 900, "ROLLBACK"},
    {"ddlIsRefused", "DROP TABLE ZUNTA_PEC.DIA", 900, "DROP"},
    {"columnInsertedTwice", "INSERT INTO ZUNTA_MAT.CAMARA (ID_CAMARA, DESCRICAO, id_camara) VALUES (1, 'A', 2)", 957, "duplicate"},
    {"columnSetTwice", "UPDATE ZUNTA_MAT.CAMARA SET DESCRICAO = 'A', NUMERO_CAMARA = 1, DESCRICAO = 'B'", 957, "duplicate"},
};

INSTANTIATE_TEST_SUITE_P(Dialect, ErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Adds a small data set to the base fixture for the join, window, ordering and data-change tests.
// Their expected lists are worked out from exactly these rows, so a row added here changes counts
// and totals in many of them.
class JoinAndWindowTest : public StandinFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the inserts below go through run().
        StandinFixture::SetUp();
        // The rows are chosen for their gaps. Of three companies only number 2 has parameters, so
        // an outer join has both matched and unmatched rows. Chambers 1 and 2 share NORTE, which
        // gives a group of two and a pair of peers, 3 is alone with SUL, and 4 has a NULL
        // description. The tables must be empty beforehand, since a second ID_CAMARA 1 fails with
        // code 1.
        for (const char* sql : {
                 "INSERT INTO ZUNTA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (1, 'S1')",
                 "INSERT INTO ZUNTA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (2, 'S2')",
                 "INSERT INTO ZUNTA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (3, 'S3')",
                 "INSERT INTO ZUNTA_PEC.PARAMETROS (CODIGO_EMPRESA, OBSERVACAO_CHECAGEM_PH) VALUES (2, 'obs 2')",
                 "INSERT INTO ZUNTA_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (1, 'NORTE')",
                 "INSERT INTO ZUNTA_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (2, 'NORTE')",
                 "INSERT INTO ZUNTA_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (3, 'SUL')",
                 "INSERT INTO ZUNTA_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (4, NULL)",
             })
            run(QString::fromUtf8(sql));
    }

    // Returns column c, counted from zero, top to bottom as text with NULL as "<null>", so a whole
    // column can be compared in one check, row order included. The caller must pass an index that
    // exists.
    QStringList column(const Result& r, int c)
    {
        QStringList out;
        for (const QVariantList& row : r.rows)
            out << text(row[c]);
        return out;
    }
};

TEST_F(JoinAndWindowTest, outerJoinKeepsRowsWithoutMatchWhicheverSideIsListedFirst)
{
    // The (+) marks P as the side filled with NULLs, yet P is listed first in FROM. Joining in
    // list order from P would lose companies 1 and 3, which have no parameters.
    const Result r = run(QStringLiteral("SELECT EMP.CODIGO_EMPRESA, P.OBSERVACAO_CHECAGEM_PH FROM ZUNTA_PEC.PARAMETROS P, ZUNTA_FIS.EMPRESA EMP"
                                        " WHERE P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA ORDER BY EMP.CODIGO_EMPRESA"));
    EXPECT_EQ(column(r, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(r, 1), (QStringList{"<null>", "obs 2", "<null>"}));
}

TEST_F(JoinAndWindowTest, outerJoinsToSeveralTablesInAChainAndToNoTableAllKeepTheirRows)
{
    // P is outer-joined to E, X to C and Y to X in turn, Z to no table at all.
    const Result r = run(QStringLiteral(
        "SELECT C.ID_CAMARA, E.CODIGO_EMPRESA, P.OBSERVACAO_CHECAGEM_PH, X.DESCRICAO, Y.ID_CAMARA, Z.ID_CAMARA"
        " FROM ZUNTA_MAT.CAMARA Z, ZUNTA_MAT.CAMARA Y, ZUNTA_MAT.CAMARA C, ZUNTA_PEC.PARAMETROS P, ZUNTA_MAT.CAMARA X,"
        " ZUNTA_FIS.EMPRESA E"
        " WHERE P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA AND X.ID_CAMARA (+) = C.ID_CAMARA + 1"
        " AND Y.ID_CAMARA (+) = X.ID_CAMARA + 1 AND Z.ID_CAMARA (+) = 3 AND C.ID_CAMARA <= 2 ORDER BY 1, 2"));
    // Two chambers (ID_CAMARA <= 2) times three companies make six rows, ordered by chamber and
    // then company.
    EXPECT_EQ(column(r, 1), (QStringList{"1", "2", "3", "1", "2", "3"}));
    EXPECT_EQ(column(r, 2), (QStringList{"<null>", "obs 2", "<null>", "<null>", "obs 2", "<null>"}));
    // X is the chamber after C: number 2 (NORTE) for C = 1 and number 3 (SUL) for C = 2.
    EXPECT_EQ(column(r, 3), (QStringList{"NORTE", "NORTE", "NORTE", "SUL", "SUL", "SUL"}));
    // Y is one further than X, so 3 and then 4. Y therefore depends on X being joined already,
    // although the FROM clause lists Y before X.
    EXPECT_EQ(column(r, 4), (QStringList{"3", "3", "3", "4", "4", "4"}));
    // Z is tied to the constant 3 and not to another table, so the same chamber appears in each
    // row.
    EXPECT_EQ(column(r, 5), (QStringList{"3", "3", "3", "3", "3", "3"}));
}

TEST_F(JoinAndWindowTest, outerJoinConditionOnTheInnerTableStaysInTheJoin)
{
    // A constant test on the inner table with (+) filters the match, not the row.
    const Result r = run(QStringLiteral("SELECT EMP.CODIGO_EMPRESA, P.OBSERVACAO_CHECAGEM_PH FROM ZUNTA_FIS.EMPRESA EMP, ZUNTA_PEC.PARAMETROS P"
                                        " WHERE EMP.CODIGO_EMPRESA = P.CODIGO_EMPRESA (+) AND P.OBSERVACAO_CHECAGEM_PH (+) = 'outra'"
                                        " ORDER BY 1"));
    EXPECT_EQ(column(r, 0), (QStringList{"1", "2", "3"}));
    // No parameters row has the text 'outra', so even company 2, which does have one, shows NULL.
    // Applied after the join as an ordinary filter, the condition would have removed all three
    // rows.
    EXPECT_EQ(column(r, 1), (QStringList{"<null>", "<null>", "<null>"}));
}

TEST_F(JoinAndWindowTest, countOverPartitionOrderedByItsKeyCountsTheWholePartition)
{
    const Result r = run(QStringLiteral("SELECT ID_CAMARA, COUNT(*) OVER (PARTITION BY DESCRICAO ORDER BY DESCRICAO) N"
                                        " FROM ZUNTA_MAT.CAMARA ORDER BY ID_CAMARA"));
    // With ORDER BY and no frame given, a window runs to the last peer of the current row, and
    // rows with equal keys are peers. Both NORTE rows therefore count 2, not 1 and 2; the NULL
    // description forms a partition of its own.
    EXPECT_EQ(column(r, 1), (QStringList{"2", "2", "1", "1"}));
}

TEST_F(JoinAndWindowTest, windowsOrderedOnlyByPartitionKeysCoverTheWholePartition)
{
    // Every row of a partition is a peer of the others, so the frame is the whole partition; a
    // MAX or MIN of a partition key is the key itself, the NULL partition included. An ORDER BY
    // key outside the partition still makes the frame run.
    const Result r = run(QStringLiteral(
        "SELECT ID_CAMARA,"
        " SUM(ID_CAMARA) OVER (PARTITION BY DESCRICAO ORDER BY DESCRICAO DESC) S,"
        " MAX(DESCRICAO) OVER (PARTITION BY ID_CAMARA, DESCRICAO ORDER BY DESCRICAO, ID_CAMARA) MX,"
        " MIN(ID_CAMARA) OVER (PARTITION BY DESCRICAO, ID_CAMARA) MN,"
        " MAX(ID_CAMARA) OVER (PARTITION BY DESCRICAO ORDER BY ID_CAMARA) RUNNING,"
        " COUNT(*) OVER (PARTITION BY DESCRICAO ORDER BY DESCRICAO, ID_CAMARA) RUNNING_N"
        " FROM ZUNTA_MAT.CAMARA ORDER BY ID_CAMARA"));
    // Chambers 1 and 2 add up to 3 on both of their rows; SUL gives 3 and the NULL partition 4 by
    // themselves.
    EXPECT_EQ(column(r, 1), (QStringList{"3", "3", "3", "4"}));
    EXPECT_EQ(column(r, 2), (QStringList{"NORTE", "NORTE", "SUL", "<null>"}));
    EXPECT_EQ(column(r, 3), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(column(r, 4), (QStringList{"1", "2", "3", "4"}));
    // The counterpart to the whole-partition columns: ID_CAMARA is not a partition key here, so
    // the two NORTE rows are no longer peers and count 1, then 2.
    EXPECT_EQ(column(r, 5), (QStringList{"1", "2", "1", "1"}));
    // The column type has to survive as well: MAX of a text partition key must still be reported
    // as text, with a NULL among its values.
    EXPECT_EQ(r.columns[2].kind, ColumnKind::Text);
}

TEST_F(JoinAndWindowTest, orderByColumnsOfATableKeyedByThePartitionCoverTheWholePartition)
{
    // Partitioned by a table's primary key, every column of that table has one value per
    // partition, so ordering by one leaves all rows peers. Ordering by another table's column, by
    // an expression, or by a column of a table whose key is not partitioned on still runs.
    const Result r = run(QStringLiteral(
        "SELECT C.ID_CAMARA, E.CODIGO_EMPRESA,"
        " COUNT(*) OVER (PARTITION BY C.ID_CAMARA ORDER BY C.DESCRICAO) WHOLE,"
        " SUM(E.CODIGO_EMPRESA) OVER (PARTITION BY C.ID_CAMARA ORDER BY C.DESCRICAO DESC) WHOLE_SUM,"
        " COUNT(*) OVER (PARTITION BY C.ID_CAMARA ORDER BY E.SIF) OTHER_TABLE,"
        " COUNT(*) OVER (PARTITION BY C.ID_CAMARA ORDER BY C.DESCRICAO || E.SIF) EXPRESSION,"
        " COUNT(*) OVER (PARTITION BY E.CODIGO_EMPRESA ORDER BY C.DESCRICAO) KEY_NOT_PARTITIONED"
        " FROM ZUNTA_MAT.CAMARA C, ZUNTA_FIS.EMPRESA E WHERE C.ID_CAMARA <= 3 ORDER BY 1, 2"));
    // Three chambers times three companies give nine rows. Each chamber's partition holds three
    // rows with one DESCRICAO, all of them peers, hence 3 throughout; the sum below is 1 + 2 + 3 =
    // 6 for the same reason.
    EXPECT_EQ(column(r, 2), (QStringList{"3", "3", "3", "3", "3", "3", "3", "3", "3"}));
    EXPECT_EQ(column(r, 3), (QStringList{"6", "6", "6", "6", "6", "6", "6", "6", "6"}));
    // SIF differs for each company within a chamber's partition, so the count runs 1, 2, 3.
    // Treating this key like a column of C would wrongly give 3 everywhere.
    EXPECT_EQ(column(r, 4), (QStringList{"1", "2", "3", "1", "2", "3", "1", "2", "3"}));
    EXPECT_EQ(column(r, 5), (QStringList{"1", "2", "3", "1", "2", "3", "1", "2", "3"}));
    // Here each partition is one company with three chambers ordered by description: the two NORTE
    // chambers are peers and count 2, then SUL counts 3. In the output order, chambers 1 and 2
    // fill the first six rows.
    EXPECT_EQ(column(r, 6), (QStringList{"2", "2", "2", "2", "2", "2", "3", "3", "3"}));
}

TEST_F(JoinAndWindowTest, partitionAggregatesSeeTheRowsLeftByTheBlocksJoinsAndFilters)
{
    // Removes company 3, so a window that still counted it would show 3 instead of 2. The name is
    // in capitals while the statement writes :fora.
    const QList<Bind> outside = {{QStringLiteral("FORA"), 3}};
    const Result r = run(QStringLiteral(
        "SELECT E.CODIGO_EMPRESA,"
        " COUNT(P.OBSERVACAO_CHECAGEM_PH) OVER (PARTITION BY NVL(P.OBSERVACAO_CHECAGEM_PH, 'x')) N,"
        " COUNT(*) OVER () T, SUM(E.CODIGO_EMPRESA) OVER (PARTITION BY P.CODIGO_EMPRESA) S, COUNT(*) OVER () T2"
        " FROM ZUNTA_FIS.EMPRESA E, ZUNTA_PEC.PARAMETROS P"
        " WHERE P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA AND E.CODIGO_EMPRESA <> :fora ORDER BY 1"), outside);
    EXPECT_EQ(column(r, 0), (QStringList{"1", "2"}));
    // COUNT of a column skips NULL: company 1 falls in the 'x' partition with no text to count,
    // giving 0, and company 2 counts its own text.
    EXPECT_EQ(column(r, 1), (QStringList{"0", "1"}));
    EXPECT_EQ(column(r, 2), (QStringList{"2", "2"}));
    EXPECT_EQ(column(r, 3), (QStringList{"1", "2"})) << "the empresa without parameters is alone in the NULL partition";
    // Two identical windows in one select list must agree, with another window standing between
    // them.
    EXPECT_EQ(column(r, 4), column(r, 2));

    // No chamber has a number above 4. A plain COUNT(*) would still return one row holding 0, but
    // a window function adds no rows, so the result must be empty.
    EXPECT_TRUE(run(QStringLiteral("SELECT COUNT(*) OVER () N FROM ZUNTA_MAT.CAMARA WHERE ID_CAMARA > :ultima"),
                    {{QStringLiteral("ULTIMA"), 4}})
                    .rows.empty());

    // Over a subquery, alone and as a branch of a compound query.
    const Result fromSubquery = run(QStringLiteral("SELECT N, COUNT(*) OVER (PARTITION BY D) C FROM"
                                                   " (SELECT DESCRICAO D, ID_CAMARA N FROM ZUNTA_MAT.CAMARA) WHERE N <> 3 ORDER BY N"));
    // The filter on N acts before the window: without chamber 3 there remain two NORTE rows and
    // the NULL one.
    EXPECT_EQ(column(fromSubquery, 1), (QStringList{"2", "2", "1"}));
    const Result compound = run(QStringLiteral("SELECT COUNT(*) OVER (PARTITION BY D) C FROM (SELECT DESCRICAO D FROM ZUNTA_MAT.CAMARA)"
                                               " UNION ALL SELECT 9 FROM DUAL ORDER BY 1"));
    // The branch gives 2, 2 for NORTE and 1 each for SUL and NULL; the final ORDER BY sorts these
    // together with the 9 from the other branch.
    EXPECT_EQ(column(compound, 0), (QStringList{"1", "1", "2", "2", "9"}));

    // In a grouped block the window runs over the groups.
    const Result grouped = run(QStringLiteral("SELECT DESCRICAO, COUNT(*) N, SUM(COUNT(*)) OVER () T FROM ZUNTA_MAT.CAMARA"
                                              " GROUP BY DESCRICAO ORDER BY 1"));
    EXPECT_EQ(column(grouped, 1), (QStringList{"2", "1", "1"}));
    // The inner COUNT(*) is worked out per group and the window then adds up the groups: 2 + 1 + 1
    // = 4 on each of the three rows.
    EXPECT_EQ(column(grouped, 2), (QStringList{"4", "4", "4"}));
    // An aggregate inside another window makes the block one group, whatever the window around it.
    for (const char* oneGroup : {"SELECT RANK() OVER (ORDER BY SUM(ID_CAMARA)) R, COUNT(*) OVER () N FROM ZUNTA_MAT.CAMARA",
                                 "SELECT ROW_NUMBER() OVER (ORDER BY MAX(ID_CAMARA)) R, COUNT(*) OVER () N FROM ZUNTA_MAT.CAMARA",
                                 "SELECT 1 R, COUNT(*) OVER (PARTITION BY MAX(ID_CAMARA)) N FROM ZUNTA_MAT.CAMARA"}) {
        const Result r = run(QString::fromUtf8(oneGroup));
        EXPECT_EQ(column(r, 0), QStringList{"1"}) << oneGroup;
        // N counts groups, not chambers: the aggregate inside a window's ORDER BY or PARTITION BY
        // folds the four rows into one, so 4 here would mean the windows ran over the ungrouped
        // rows.
        EXPECT_EQ(column(r, 1), QStringList{"1"}) << oneGroup;
    }
}

TEST_F(JoinAndWindowTest, orderedWindowCountsUpToTheLastPeerAndSumOverAllIsTheTotal)
{
    const Result r = run(QStringLiteral("SELECT ID_CAMARA, COUNT(*) OVER (ORDER BY DESCRICAO) RUNNING, SUM(ID_CAMARA) OVER () TOTAL"
                                        " FROM ZUNTA_MAT.CAMARA ORDER BY ID_CAMARA"));
    // NORTE, NORTE are peers (2), SUL follows (3), NULL sorts last (4).
    EXPECT_EQ(column(r, 1), (QStringList{"2", "2", "3", "4"}));
    // An empty OVER () has no order and so no running frame: each row sees 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(column(r, 2), (QStringList{"10", "10", "10", "10"}));
}

TEST_F(JoinAndWindowTest, nullsSortLastGoingUpAndFirstGoingDown)
{
    // Neither query says NULLS FIRST or NULLS LAST, so this pins the default: NULL ranks above any
    // value in both directions. ID_CAMARA settles the order of the two NORTE rows.
    EXPECT_EQ(column(run(QStringLiteral("SELECT DESCRICAO FROM ZUNTA_MAT.CAMARA ORDER BY DESCRICAO, ID_CAMARA")), 0),
              (QStringList{"NORTE", "NORTE", "SUL", "<null>"}));
    EXPECT_EQ(column(run(QStringLiteral("SELECT DESCRICAO FROM ZUNTA_MAT.CAMARA ORDER BY DESCRICAO DESC, ID_CAMARA")), 0),
              (QStringList{"<null>", "SUL", "NORTE", "NORTE"}));
}

TEST_F(JoinAndWindowTest, distinctWithOrderByKeepsOneRowPerValueNullsIncludedInTheRequestedOrder)
{
    // A second NULL description, so that DISTINCT has two NULLs to merge; with the fixture's
    // single one the next checks could not show it.
    run(QStringLiteral("INSERT INTO ZUNTA_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (5, NULL)"));
    EXPECT_EQ(column(run(QStringLiteral("SELECT DISTINCT DESCRICAO FROM ZUNTA_MAT.CAMARA ORDER BY DESCRICAO")), 0),
              (QStringList{"NORTE", "SUL", "<null>"}));
    EXPECT_EQ(column(run(QStringLiteral("SELECT DISTINCT C.DESCRICAO FROM ZUNTA_MAT.CAMARA C ORDER BY C.DESCRICAO DESC")), 0),
              (QStringList{"<null>", "SUL", "NORTE"}));
    // NULLS FIRST overrides the ascending default seen two checks earlier, and the sort key is
    // given by position instead of by name.
    EXPECT_EQ(column(run(QStringLiteral("SELECT DISTINCT DESCRICAO FROM ZUNTA_MAT.CAMARA ORDER BY 1 NULLS FIRST")), 0),
              (QStringList{"<null>", "NORTE", "SUL"}));
    // Window values are taken before duplicates go.
    const Result r = run(QStringLiteral("SELECT DISTINCT DESCRICAO D, COUNT(*) OVER (PARTITION BY DESCRICAO) N"
                                        " FROM ZUNTA_MAT.CAMARA ORDER BY D DESC NULLS LAST"));
    EXPECT_EQ(column(r, 0), (QStringList{"SUL", "NORTE", "<null>"}));
    // Were duplicates removed before the window ran, each partition would hold one row and every
    // count would be 1. The 2 for NULL comes from chambers 4 and 5.
    EXPECT_EQ(column(r, 1), (QStringList{"1", "2", "2"}));
    // Rows equal on the sort key but not elsewhere all stay.
    EXPECT_EQ(column(run(QStringLiteral("SELECT DISTINCT DESCRICAO, ID_CAMARA FROM ZUNTA_MAT.CAMARA ORDER BY DESCRICAO")), 0),
              (QStringList{"NORTE", "NORTE", "SUL", "<null>", "<null>"}));
}

TEST_F(JoinAndWindowTest, groupingWithoutAggregatesKeepsOneRowPerGroupAndKeyOrderAmongTies)
{
    const Result r = run(QStringLiteral("SELECT C.DESCRICAO, E.SIF FROM ZUNTA_MAT.CAMARA C, ZUNTA_FIS.EMPRESA E"
                                        " GROUP BY C.DESCRICAO, E.SIF ORDER BY E.SIF DESC"));
    // Nine groups come from three descriptions times three SIF values, chambers 1 and 2 merging
    // under NORTE. The query orders by SIF alone; within one SIF the groups are expected in the
    // order of the other key with NULL first, although an ascending ORDER BY on that column would
    // put NULL last.
    EXPECT_EQ(column(r, 0), (QStringList{"<null>", "NORTE", "SUL", "<null>", "NORTE", "SUL", "<null>", "NORTE", "SUL"}));
    EXPECT_EQ(column(r, 1), (QStringList{"S3", "S3", "S3", "S2", "S2", "S2", "S1", "S1", "S1"}));
    // A key left out of the select list still tells groups apart.
    EXPECT_EQ(column(run(QStringLiteral("SELECT DESCRICAO FROM ZUNTA_MAT.CAMARA GROUP BY DESCRICAO, ID_CAMARA ORDER BY 1")), 0),
              (QStringList{"NORTE", "NORTE", "SUL", "<null>"}));
}

TEST_F(JoinAndWindowTest, ansiJoinsAndSetOperatorsWork)
{
    // The IS NULL test acts after the left join, so it keeps the companies that found no
    // parameters, 1 and 3. UNION then adds the 9, and ORDER BY sorts the combined result.
    const Result r = run(QStringLiteral("SELECT E.CODIGO_EMPRESA FROM ZUNTA_FIS.EMPRESA E LEFT JOIN ZUNTA_PEC.PARAMETROS P"
                                        " ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA WHERE P.CODIGO_EMPRESA IS NULL"
                                        " UNION SELECT 9 FROM DUAL ORDER BY 1"));
    EXPECT_EQ(column(r, 0), (QStringList{"1", "3", "9"}));
}

TEST_F(JoinAndWindowTest, dataChangesFollowTheColumnTypes)
{
    // The value is given as text and has to be stored as the number 12; rowsAffected must count
    // the one matching row.
    EXPECT_EQ(run(QStringLiteral("UPDATE ZUNTA_MAT.CAMARA SET NUMERO_CAMARA = '12' WHERE ID_CAMARA = 1")).rowsAffected, 1);
    EXPECT_EQ(text(run(QStringLiteral("SELECT NUMERO_CAMARA FROM ZUNTA_MAT.CAMARA WHERE ID_CAMARA = 1")).rows[0][0]), QStringLiteral("12"));
    // NUMBER(4,2) keeps two decimals, VARCHAR2(1) one character.
    run(QStringLiteral("INSERT INTO ZUNTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, LIMITE_PH) VALUES (1, 5.876)"));
    // Reads the table without a WHERE clause and takes its first row, so this insert must stay the
    // only successful one before it. 5.876 is rounded to 5.88, not cut to 5.87.
    EXPECT_EQ(text(run(QStringLiteral("SELECT LIMITE_PH FROM ZUNTA_PEC.DESTINO_ABATE")).rows[0][0]), QStringLiteral("5.88"));
    // This insert and the next use new ids, 2 and 3, so the error can come only from the value and
    // not from a duplicate key.
    EXPECT_EQ(errorCode(QStringLiteral("INSERT INTO ZUNTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, TIPO_DESTINO) VALUES (2, 'DD')")), 12899);
    // Four digits with two decimals leave two before the decimal point, up to 99.99. Extra
    // decimals are rounded away, but 123 has too many whole digits and is refused.
    EXPECT_EQ(errorCode(QStringLiteral("INSERT INTO ZUNTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, LIMITE_PH) VALUES (3, 123)")), 1438);
    // The fixture already holds chamber 1, so the key is a duplicate and gives code 1.
    EXPECT_EQ(errorCode(QStringLiteral("INSERT INTO ZUNTA_MAT.CAMARA (ID_CAMARA) VALUES (1)")), 1);
    // Comes last because it removes chambers 1 and 2, which the checks above rely on.
    EXPECT_EQ(run(QStringLiteral("DELETE FROM ZUNTA_MAT.CAMARA WHERE DESCRICAO = 'NORTE'")).rowsAffected, 2);
}

} // namespace
} // namespace phmap::standin::testing
