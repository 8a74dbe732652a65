// The start and stop routines and the entry points, run in process. The test's own QApplication
// plays the part of a Qt host's: the module must use it and leave it alone.
#include "module/module_api.h"
#include "module/module_application.h"
#include "module/module_references.h"
#include "lookup/pesquisa_global7.h"
#include "lookup/pesquisa_global7_report.h"
#include "platform/base/error.h"
#include "platform/base/format_settings.h"
#include "platform/data/connection.h"
#include "session/global_library.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

// Fixture for the entry points called directly in the test process. They work on globals such as
// Global_Library and the two search forms, so what one test starts would be seen by the next
// unless TearDown() takes it down.
class ModuleLifecycleTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too. Several tests leave the module started, and libExit() does
    // nothing when it is already down. The date pattern is global as well, so it goes back to the
    // value the start routine sets.
    void TearDown() override
    {
        module::libExit();
        FormatSettings::setShortDatePattern(QStringLiteral("dd/mm/yyyy"));
    }

    // A database file that does not exist: the logon fails after DBSyncXE has filled the
    // connection, which is what these tests look at.
    QTemporaryDir dir;
    QByteArray missingServer() const { return "standin:" + dir.filePath(QStringLiteral("absent.db")).toUtf8(); }
};

TEST_F(ModuleLifecycleTest, startsAtTheFirstCallAndLibExitTakesItDownOnce)
{
    // A pattern other than the module's own, so that the later check for dd/mm/yyyy proves that
    // the start routine set it.
    FormatSettings::setShortDatePattern(QStringLiteral("yyyy-mm-dd"));
    module::libExit(); // before the start routine: nothing to take down
    ASSERT_FALSE(ModuleApplication::isStarted());
    ASSERT_EQ(Global_Library, nullptr);

    // The error comes from the logon, after the start routine has run. That is why the module
    // counts as started below although the call failed.
    EXPECT_THROW(module::dbSyncXE(0, 0, "SERVER NAME=" + missingServer() + "\r\n"), Error);

    ASSERT_TRUE(ModuleApplication::isStarted());
    ASSERT_NE(Global_Library, nullptr);
    EXPECT_EQ(Global_Library->objectName(), QStringLiteral("Global_Library"));
    EXPECT_EQ(Global_Library->parent(), qApp);
    // The test made the application object, so the module must not claim it. The checks after each
    // libExit() depend on this.
    EXPECT_FALSE(ModuleApplication::ownsQApplication());
    EXPECT_EQ(FormatSettings::shortDatePattern(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_FALSE(Global_Library->DBXConnection->isOpen());
    EXPECT_FALSE(Global_Library->SQLconectionThreads->isOpen());

    ASSERT_NE(F_PesquisaGlobal7, nullptr);
    ASSERT_NE(F_PesquisaGlobal7Report, nullptr);
    EXPECT_EQ(F_PesquisaGlobal7->objectName(), QStringLiteral("F_PesquisaGlobal7"));
    EXPECT_EQ(F_PesquisaGlobal7Report->objectName(), QStringLiteral("F_PesquisaGlobal7Report"));
    EXPECT_FALSE(F_PesquisaGlobal7->isVisible());
    EXPECT_FALSE(F_PesquisaGlobal7Report->isVisible());

    // Reverse order of creation, each reference already clear when its object goes.
    QStringList destroyed;
    // Connects to the object's destroyed signal. The name is copied now, while the object is
    // whole, and the reference is read only when the signal fires. The handler writes into the
    // local list, so the objects must be gone before the test returns.
    const auto watch = [&destroyed](QObject* object, std::function<bool()> referenceSet) {
        QObject::connect(object, &QObject::destroyed, [&destroyed, referenceSet, name = object->objectName()] {
            destroyed.append(referenceSet() ? name + QStringLiteral(" (reference still set)") : name);
        });
    };
    watch(F_PesquisaGlobal7, [] { return F_PesquisaGlobal7 != nullptr; });
    watch(F_PesquisaGlobal7Report, [] { return F_PesquisaGlobal7Report != nullptr; });
    watch(Global_Library, [] { return Global_Library != nullptr; });

    // A QPointer clears itself when its object is deleted. It tells a real deletion from a global
    // that was merely set to null.
    QPointer<TGlobal_Library> library = Global_Library;
    module::libExit();
    // An entry with the "reference still set" suffix would break this comparison, so order and
    // cleared references are checked together.
    EXPECT_EQ(destroyed, QStringList({QStringLiteral("F_PesquisaGlobal7"), QStringLiteral("F_PesquisaGlobal7Report"),
                                      QStringLiteral("Global_Library")}));
    EXPECT_EQ(Global_Library, nullptr);
    EXPECT_EQ(F_PesquisaGlobal7, nullptr);
    EXPECT_EQ(F_PesquisaGlobal7Report, nullptr);
    EXPECT_TRUE(library.isNull());
    EXPECT_FALSE(ModuleApplication::isStarted());
    EXPECT_NE(QCoreApplication::instance(), nullptr) << "the host's application object was deleted";

    // A second call finds nothing to take down and must leave the application object alone.
    module::libExit();
    EXPECT_EQ(Global_Library, nullptr);
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}

TEST_F(ModuleLifecycleTest, aReportScreenBeforeDBSyncXEFailsOnTheClosedConnection)
{
    // The server clock is read before the mode is looked at, so a modeless call fails as well.
    for (const bool modal : {true, false}) {
        // Each entry point starts the module when it is the first one called, so Global_Library
        // exists afterwards even though the call throws.
        EXPECT_THROW(module::exFRMapaRegistroPHV12(0, modal), Error) << "modal " << modal;
        ASSERT_NE(Global_Library, nullptr);
        EXPECT_FALSE(Global_Library->DBXConnection->isOpen());
    }
}

TEST_F(ModuleLifecycleTest, aCompanySwitchBeforeDBSyncXEFailsOnTheClosedConnection)
{
    // The switch needs an open connection, and only DBSyncXE logs on. The call therefore starts
    // the module and then fails.
    EXPECT_THROW(module::setEmpresa(12), Error);
    ASSERT_NE(Global_Library, nullptr);
    EXPECT_FALSE(Global_Library->DBXConnection->isOpen());
}

TEST_F(ModuleLifecycleTest, aRefusedLogonDoesNotShowThePassword)
{
    try {
        module::dbSyncXE(0, 0, "SERVER NAME=" + missingServer() + "\nUSER NAME=ZUNTA\nPASSWORD=Segredo42\n");
        // Reached only when no error was thrown. Without it the test would pass with nothing
        // checked.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("Segredo42"))) << e.what();
    }
}

// A block and what the main connection should hold after it. An empty user or company means that
// the block set nothing.
struct BlockCase {
    const char* name;
    const char* block;       ///< "%s" stands for the server name
    const char* user;
    const char* company;     ///< "DEFAULT COMPANY" entry of the connection; "" for none
};

class ParameterBlockToConnectionTest : public ModuleLifecycleTest,
                                       public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ParameterBlockToConnectionTest, fillsTheMainConnection)
{
    const BlockCase& c = GetParam();
    // A value from an earlier block must not survive a block that leaves the name out.
    EXPECT_THROW(module::dbSyncXE(0, 0, "SERVER NAME=" + missingServer() + "\nUSER NAME=EARLIER\nDEFAULT COMPANY=99\n"), Error);

    QByteArray block(c.block);
    block.replace("%s", missingServer());
    // The logon fails again on the absent file, but the connection has been filled by then and can
    // be inspected.
    EXPECT_THROW(module::dbSyncXE(0, 0, block.constData()), Error);

    data::Connection& connection = *Global_Library->DBXConnection;
    EXPECT_EQ(connection.database(), QString::fromUtf8(missingServer()));
    EXPECT_EQ(connection.userName(), QString::fromUtf8(c.user));
    EXPECT_EQ(connection.param(QStringLiteral("DEFAULT COMPANY")), QString::fromUtf8(c.company));
    // The driver and the connection name are the same for all blocks; none of them names either.
    EXPECT_EQ(connection.param(QStringLiteral("DriverID")), QStringLiteral("Ora"));
    EXPECT_EQ(connection.connectionName(), QStringLiteral("OracleConnection"));
}

// Names are compared without regard to case, so "USER NAME=FIRST" followed by "user name=SECOND"
// is a duplicate and FIRST stays. Blanks count on both sides of the equals sign: "USER NAME= ZUNTA
// " keeps its blanks in the value, while "USER NAME = ZUNTA" has a name ending in a blank, matches
// nothing and leaves the user empty.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ParameterBlockToConnectionTest,
    ::testing::Values(
        BlockCase{"crLf", "SERVER NAME=%s\r\nUSER NAME=ZUNTA\r\nPASSWORD=pw\r\nDEFAULT COMPANY=12\r\n", "ZUNTA", "12"},
        BlockCase{"lowerCaseNames", "server name=%s\nuser name=ZUNTA\ndefault company=12", "ZUNTA", "12"},
        BlockCase{"lfOnly", "SERVER NAME=%s\nUSER NAME=ZUNTA\nDEFAULT COMPANY=7\n", "ZUNTA", "7"},
        BlockCase{"crOnly", "SERVER NAME=%s\rUSER NAME=ZUNTA\rDEFAULT COMPANY=7\r", "ZUNTA", "7"},
        BlockCase{"blanksKeptInValues", "SERVER NAME=%s\nUSER NAME= ZUNTA \nDEFAULT COMPANY= 3\n", " ZUNTA ", " 3"},
        BlockCase{"firstNameWins", "SERVER NAME=%s\nUSER NAME=FIRST\nuser name=SECOND\n", "FIRST", ""},
        BlockCase{"blankAroundEqualsSetsNothing", "SERVER NAME=%s\nUSER NAME = ZUNTA\nDEFAULT COMPANY = 5\n", "", ""},
        BlockCase{"emptyCompanyLeavesNoEntry", "SERVER NAME=%s\nUSER NAME=ZUNTA\nDEFAULT COMPANY=\n", "ZUNTA", ""},
        BlockCase{"missingNames", "SERVER NAME=%s\n", "", ""}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

} // namespace
