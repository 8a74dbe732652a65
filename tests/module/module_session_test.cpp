// The entry points in process against the embedded server: the parameter block as the host
// writes it, the company it selects, the company switch, the clock check of a modal screen and
// the take-down.
#include "module/module_api.h"
#include "module/show_screen.h"
#include "platform/base/error.h"
#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "session/global_library.h"
#include "session/shared_lookups.h"
#include "tests/support/modal_driver.h"
#include "tests/support/test_database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>
#include <ostream>

using namespace phmap;

namespace {

class ModuleSessionTest : public ::testing::Test {
protected:
    // This body runs once the database member is built and before any test body, so the setting is
    // in place for the first connect.
    ModuleSessionTest() { database.useAsRolePasswordSetting(); }

    // Also reached after a refused login and after a test that has already called libExit, so the
    // cleanup relies on libExit accepting a repeated call.
    void TearDown() override { module::libExit(); }

    // Asks the server over the session's own connection instead of reading a value the module
    // keeps. Call it only after connect, because it dereferences Global_Library.
    double currentCompany()
    {
        data::Query query(Global_Library->DBXConnection);
        query.setSql({QStringLiteral("SELECT ZUNTA.PKG_ZUNTA.GET_EMPRESA FROM DUAL")});
        query.open();
        return query.field(0).asFloat();
    }

    // Each "%s" in this function's own copy becomes the server name; a block without one goes
    // through unchanged. The copy lives until dbSyncXE returns, which keeps constData valid for
    // the call.
    void connect(QByteArray block)
    {
        block.replace("%s", database.serverName().toUtf8());
        module::dbSyncXE(0, 0, block.constData());
    }

    // Destroyed only after TearDown, so the database object still exists when libExit closes the
    // session.
    test::TestDatabase database{test::DatabaseRecipe::companyLogos()};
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
            // FAIL returns from the test and throws nothing, so the catch below sees only what
            // connect raised.
            FAIL() << "the session opened";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), c.errorCode);
        }
        // A refused login still leaves Global_Library set, with its connection closed.
        EXPECT_FALSE(Global_Library->DBXConnection->isOpen());
        return;
    }
    connect(c.block);
    ASSERT_TRUE(Global_Library->DBXConnection->isOpen());
    EXPECT_EQ(currentCompany(), c.company);
}

// The last two rows differ by one blank. "PASSWORD= Segredo42" gives a password that starts with a
// blank, which the server rejects as wrong (1017). "PASSWORD = Segredo42" has the name "PASSWORD "
// with a trailing blank, which matches nothing, so no password is set (1005). A company that is
// not a number, is empty or is absent is expected to read as 0. Case names become part of the test
// names, so they must be unique and free of blanks.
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
    connect(database.block({QStringLiteral("DEFAULT COMPANY=12")}));
    EXPECT_EQ(LogotipoEmpresa()->pixelColor(0, 0), QColor(Qt::red));

    module::setEmpresa(13);
    EXPECT_EQ(currentCompany(), 13.0);
    const auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->pixelColor(0, 0), QColor(Qt::blue));

    // Company 99 has no logo, yet the switch succeeds; the result must be empty and not the blue
    // logo left from 13.
    module::setEmpresa(99);
    EXPECT_EQ(currentCompany(), 99.0);
    EXPECT_FALSE(LogotipoEmpresa().has_value());
}

TEST_F(ModuleSessionTest, aFailingCompanySwitchRaisesTheServersError)
{
    connect(database.block({QStringLiteral("DEFAULT COMPANY=12")}));
    // Set up after connect, so the statements that open the session are not the ones that fail.
    // The query after the catch runs on the same connection and must still find company 12.
    database.failStatement(1, 3113);
    try {
        module::setEmpresa(13);
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 3113);
    }
    EXPECT_EQ(currentCompany(), 12.0);
}

// The clock check of a modal call, with both clocks pinned: the server's SYSDATE and the local
// clock the module reads. The boundary is exact to the second on either side.
struct ClockCase {
    const char* name;
    QDateTime server;
    // Positive when the local clock is ahead: 10801 on a server time of 14:05:30 puts the local
    // clock at 17:05:31.
    qint64 localMinusServerSeconds;
    bool opens;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ModalClockCheckTest : public ModuleSessionTest, public ::testing::WithParamInterface<ClockCase> {
protected:
    // The pinned clock is not part of the fixture, so it is cleared here before the session is
    // closed; otherwise it would carry over into later tests.
    void TearDown() override
    {
        setLocalClock({});
        ModuleSessionTest::TearDown();
    }
};

TEST_P(ModalClockCheckTest, opensTheScreenOnlyWithinThreeHoursBothEndsIncluded)
{
    const ClockCase& c = GetParam();
    connect(database.block({QStringLiteral("DEFAULT COMPANY=12")}));
    database.pinClock(c.server);
    const QDateTime local = c.server.addSecs(c.localMinusServerSeconds);
    // Captures by value because the function stays installed until TearDown, when the locals of
    // the test body are gone.
    setLocalClock([local] { return toDateTimeValue(local); });

    // Whatever the call shows modally is closed as a person would: the screen with "&Sair", the
    // warning with its OK button.
    QString shown, warning;
    int warningButtons = 0;
    test::UiScript script;
    script.waitFor(QStringLiteral("the screen or the warning"), [] { return QApplication::activeModalWidget() != nullptr; })
        .act(QStringLiteral("close it"), [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Read before the click, since closing the window may destroy it.
            shown = modal->objectName();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warning = box->text();
                warningButtons = int(box->buttons().size());
                box->button(QMessageBox::Ok)->click();
            } else if (auto* sair = modal->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))) {
                sair->click();
            } else {
                // Any other modal window is closed too, so the call below returns and the name
                // check reports it instead of the test hanging.
                modal->close();
            }
        });
    // Must start before the modal call, which does not return until its window is closed; the
    // steps run from the event loop meanwhile. They write to this function's locals by reference.
    script.start();

    module::exFRMapaRegistroPHV12(0, true);
    if (c.opens) {
        EXPECT_EQ(shown.toStdString(), "TF_RMapaRegistroPHV12");
    } else {
        EXPECT_EQ(shown.toStdString(), "ClockWarning");
        EXPECT_EQ(warning.toStdString(), "Data/hora do servidor é muito diferente do computador local.");
        EXPECT_EQ(warningButtons, 1);
    }
    // Holds for both outcomes: a refused call leaves no screen behind, and an opened one is gone
    // by the time the call returns.
    EXPECT_TRUE(F_RMapaRegistroPHV12.isNull()) << "the modal screen outlived the call";
}

const QDateTime Afternoon(QDate(2025, 3, 3), QTime(14, 5, 30));
constexpr qint64 ThreeHours = 3 * 3600;

// The first four cases stay within one day, from 11:05:29 to 17:05:31. In the last, 22:30 plus
// three hours is 01:30 on the next day, so comparing times of day alone would see 21 hours instead
// of 3.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ModalClockCheckTest,
    ::testing::Values(ClockCase{"localExactlyThreeHoursAhead", Afternoon, ThreeHours, true},
                      ClockCase{"localThreeHoursAndOneSecondAhead", Afternoon, ThreeHours + 1, false},
                      ClockCase{"localExactlyThreeHoursBehind", Afternoon, -ThreeHours, true},
                      ClockCase{"localThreeHoursAndOneSecondBehind", Afternoon, -ThreeHours - 1, false},
                      ClockCase{"localExactlyThreeHoursAheadPastMidnight", QDateTime(QDate(2025, 3, 3), QTime(22, 30)),
                                ThreeHours, true}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleSessionTest, libExitClosesTheSessionOnceAndASecondCallChangesNothing)
{
    connect(database.block({QStringLiteral("DEFAULT COMPANY=12")}));
    // Taken while Global_Library is still set; a QPointer turns null when its object is destroyed,
    // which proves the connection was deleted and not just detached.
    QPointer<data::Connection> connection = Global_Library->DBXConnection;
    ASSERT_TRUE(connection->isOpen());

    module::libExit();
    EXPECT_EQ(Global_Library, nullptr);
    EXPECT_TRUE(connection.isNull());
    module::libExit();
    EXPECT_EQ(Global_Library, nullptr);
}

} // namespace
