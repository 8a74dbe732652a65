// The entry points in process against the embedded server: the parameter block as the host
// writes it, the company it selects, the company switch and the take-down.
#include "module/module_api.h"
#include "platform/base/error.h"
#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "platform/standin/database.h"
#include "session/global_library.h"
#include "session/shared_lookups.h"
#include "tests/session/standin_database.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

class ModuleSessionTest : public ::testing::Test {
protected:
    void TearDown() override { module::libExit(); }

    double currentCompany()
    {
        data::Query query(Global_Library->DBXConnection);
        query.setSql({QStringLiteral("SELECT ZUNTA.PKG_ZUNTA.GET_EMPRESA FROM DUAL")});
        query.open();
        return query.field(0).asFloat();
    }

    void connect(QByteArray block)
    {
        block.replace("%s", database.serverName().toUtf8());
        module::dbSyncXE(0, 0, block.constData());
    }

    test::StandinDatabase database;
};

struct BlockCase {
    const char* name;
    const char* block;  ///< "%s" stands for the server name
    double company;     ///< selected when the session opens
    int errorCode;      ///< the server's error when it does not, else 0
};

class HostBlockTest : public ModuleSessionTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(HostBlockTest, opensTheSessionTheBlockDescribes)
{
    const BlockCase& c = GetParam();
    if (c.errorCode) {
        try {
            connect(c.block);
            FAIL() << "the session opened";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), c.errorCode);
        }
        EXPECT_FALSE(Global_Library->DBXConnection->isOpen());
        return;
    }
    connect(c.block);
    ASSERT_TRUE(Global_Library->DBXConnection->isOpen());
    EXPECT_EQ(currentCompany(), c.company);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, HostBlockTest,
    ::testing::Values(
        BlockCase{"crLf", "SERVER NAME=%s\r\nUSER NAME=ZUNTA\r\nPASSWORD=Segredo42\r\nDEFAULT COMPANY=12\r\n", 12, 0},
        BlockCase{"lowerCaseNames", "server name=%s\r\nuser name=ZUNTA\r\npassword=Segredo42\r\ndefault company=12", 12, 0},
        BlockCase{"lfOnly", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\nDEFAULT COMPANY=12\n", 12, 0},
        BlockCase{"crOnly", "SERVER NAME=%s\rUSER NAME=ZUNTA\rPASSWORD=Segredo42\rDEFAULT COMPANY=12\r", 12, 0},
        BlockCase{"firstNameWins",
                  "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\nPassword=Errada\nDEFAULT COMPANY=13\nDEFAULT COMPANY=12\n", 13, 0},
        BlockCase{"companyLetters", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\nDEFAULT COMPANY=ABC\n", 0, 0},
        BlockCase{"companyEmpty", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\nDEFAULT COMPANY=\n", 0, 0},
        BlockCase{"companyMissing", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\n", 0, 0},
        BlockCase{"blanksKeptInValues", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD= Segredo42\n", 0, 1017},
        BlockCase{"blankAroundEqualsSetsNothing", "SERVER NAME=%s\nUSER NAME=ZUNTA\nPASSWORD = Segredo42\n", 0, 1005}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleSessionTest, setEmpresaSwitchesTheCompanyAndTheLogo)
{
    connect(database.block("DEFAULT COMPANY=12"));
    EXPECT_EQ(LogotipoEmpresa()->pixelColor(0, 0), QColor(Qt::red));

    module::setEmpresa(13);
    EXPECT_EQ(currentCompany(), 13.0);
    const auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->pixelColor(0, 0), QColor(Qt::blue));

    module::setEmpresa(99);
    EXPECT_EQ(currentCompany(), 99.0);
    EXPECT_FALSE(LogotipoEmpresa().has_value());
}

TEST_F(ModuleSessionTest, aFailingCompanySwitchRaisesTheServersError)
{
    connect(database.block("DEFAULT COMPANY=12"));
    standin::Database::failStatement(database.path(), 1, 3113);
    try {
        module::setEmpresa(13);
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 3113);
    }
    EXPECT_EQ(currentCompany(), 12.0);
}

TEST_F(ModuleSessionTest, libExitClosesTheSessionOnceAndASecondCallChangesNothing)
{
    connect(database.block("DEFAULT COMPANY=12"));
    QPointer<data::Connection> connection = Global_Library->DBXConnection;
    ASSERT_TRUE(connection->isOpen());

    module::libExit();
    EXPECT_EQ(Global_Library, nullptr);
    EXPECT_TRUE(connection.isNull());
    module::libExit();
    EXPECT_EQ(Global_Library, nullptr);
}

} // namespace
