/*
 * Tests where the role password setting is read from and which values are refused. A table of
 * cases supplies an environment value, a settings file or both, then expects either the password
 * or an Error whose text holds a given part. A second fixture covers files that are absent or
 * unreadable, and the case of no setting at all. Both fixtures hold an EnvironmentGuard, so a test
 * starts with the two variables unset and the machine's own values come back afterwards.
 */
#include "session/role_password_setting.h"

#include "platform/base/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace phmap;

namespace {

// Keeps the two environment variables of the setting as they were before the test.
class EnvironmentGuard {
public:
    EnvironmentGuard()
    {
        for (const char* name : Names) {
            m_saved.append(qgetenv(name));
            // qgetenv gives an empty array both for an unset variable and for one set to nothing,
            // so this flag is needed to restore the right one of the two. Both lists follow the
            // order of Names.
            m_wasSet.append(qEnvironmentVariableIsSet(name));
            qunsetenv(name);
        }
    }
    ~EnvironmentGuard()
    {
        // The bound is the length of Names and must grow with it, or a further variable would be
        // unset and not restored.
        for (int i = 0; i < 2; ++i) {
            if (m_wasSet.at(i))
                qputenv(Names[i], m_saved.at(i));
            else
                qunsetenv(Names[i]);
        }
    }

private:
    static constexpr const char* Names[] = {"PHMAP_ROLE_PASSWORD", "PHMAP_CONFIG"};
    QList<QByteArray> m_saved;
    QList<bool> m_wasSet;
};

// A row fills in either expected or errorPart. With expected null the read must throw, and a null
// errorPart would then match any message, since every string contains the empty one.
struct Case {
    const char* name;
    const char* environment;  ///< PHMAP_ROLE_PASSWORD, nullptr for unset
    const char* file;         ///< content of the file PHMAP_CONFIG names, nullptr for no file
    const char* expected;     ///< the password read, or nullptr when the read must fail
    const char* errorPart;    ///< a part of the error text
    const char* secret;       ///< a text the error must not contain
};

class RolePasswordSettingTest : public ::testing::TestWithParam<Case> {
protected:
    EnvironmentGuard guard;
    QTemporaryDir dir;
};

TEST_P(RolePasswordSettingTest, readsOrRefusesTheSetting)
{
    const Case& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    // A null pointer leaves the variable unset, as the guard made it.
    if (c.environment)
        qputenv("PHMAP_ROLE_PASSWORD", c.environment);
    if (c.file) {
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        // Closing flushes the text to disk before read() opens the same path.
        file.close();
        qputenv("PHMAP_CONFIG", QFile::encodeName(path));
    }

    if (c.expected) {
        EXPECT_EQ(RolePasswordSetting::read(), QString::fromUtf8(c.expected));
        return;
    }
    try {
        RolePasswordSetting::read();
        // FAIL() records the failure and returns from the test, so a wrongly accepted value does
        // not reach the checks in the handler.
        FAIL() << "the setting was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.errorPart))) << e.what();
        // A refused password must not leak through the message, so rows with a secret also check
        // that its text is absent.
        if (c.secret)
            EXPECT_FALSE(e.message().contains(QString::fromUtf8(c.secret))) << e.what();
    }
}

// The lambda turns a row's name into part of the test's name, so names must be unique and made of
// letters, digits and underscores. In the accented row the literal is split before BC because B
// and C are hex digits, which the escape before them would otherwise take in. That row shows that
// a capital outside ASCII is refused too. A comment after a bare value is cut off, giving ABC,
// while a semicolon inside quotes stays in the value and makes it malformed.
INSTANTIATE_TEST_SUITE_P(
    Sources, RolePasswordSettingTest,
    ::testing::Values(
        Case{"fileNamedByPhmapConfig", nullptr, "[Session]\nRolePassword=ABC123XYZ\n", "ABC123XYZ", nullptr, nullptr},
        Case{"environmentOverridesTheFile", "FROMENV42", "[Session]\nRolePassword=FROMFILE\n", "FROMENV42", nullptr, nullptr},
        Case{"namesWithoutRegardToCaseBlanksTrimmedCrLf",
             nullptr, "; the installation's settings\r\n[session]\r\n  rolepassword = K9Z \r\n", "K9Z", nullptr, nullptr},
        Case{"onlyTheSessionSectionCounts", nullptr,
             "[Other]\nRolePassword=WRONG\n[Session]\nRolePassword=RIGHT1\n[Later]\nRolePassword=WRONG2\n", "RIGHT1", nullptr,
             nullptr},
        Case{"iniQuotesAreTakenOff", nullptr, "[Session]\nRolePassword=\"ABC\"\n", "ABC", nullptr, nullptr},
        Case{"commentAfterTheValue", nullptr, "[Session]\nRolePassword=ABC ; the test role\n", "ABC", nullptr, nullptr},
        Case{"keyOnlyInAnotherSection", nullptr, "[Other]\nRolePassword=ABC\n", nullptr, "has no RolePassword", nullptr},
        Case{"emptyValue", nullptr, "[Session]\nRolePassword=\n", nullptr, "is empty", nullptr},
        Case{"lowerCaseLetters", nullptr, "[Session]\nRolePassword=abcdef\n", nullptr, "malformed", "abcdef"},
        Case{"blankInside", nullptr, "[Session]\nRolePassword=ABC DEF\n", nullptr, "malformed", "ABC DEF"},
        Case{"statementTextAppended", nullptr, "[Session]\nRolePassword=\"ABC; DROP TABLE X\"\n", nullptr, "malformed", "DROP"},
        Case{"lineWithoutEquals", nullptr, "[Session]\nRolePassword\n", nullptr,
             "settings.ini (named by PHMAP_CONFIG): it is not INI text", nullptr},
        Case{"unclosedSection", nullptr, "[Session\nRolePassword=ABC\n", nullptr,
             "settings.ini (named by PHMAP_CONFIG): it is not INI text", nullptr},
        Case{"listOfValues", nullptr, "[Session]\nRolePassword=ABC,DEF\n", nullptr, "malformed", "DEF"},
        Case{"accentedCapital", nullptr, "[Session]\nRolePassword=\xc3\x81" "BC\n", nullptr, "malformed", "\xc3\x81" "BC"},
        Case{"malformedEnvironmentValue", "secret1", nullptr, nullptr, "PHMAP_ROLE_PASSWORD", "secret1"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class RolePasswordFileTest : public ::testing::Test {
protected:
    EnvironmentGuard guard;
    QTemporaryDir dir;

    // Gives the message of the Error thrown, or an empty string when the read succeeds, so the
    // callers' checks for text then fail.
    QString errorOf()
    {
        try {
            RolePasswordSetting::read();
        } catch (const Error& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(RolePasswordFileTest, aMissingFileNamedByPhmapConfigIsAnError)
{
    // Only the path is built; the file is not created.
    const QString path = dir.filePath(QStringLiteral("absent.ini"));
    qputenv("PHMAP_CONFIG", QFile::encodeName(path));
    const QString error = errorOf();
    EXPECT_TRUE(error.contains(QStringLiteral("does not exist"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("absent.ini"))) << error.toStdString();
}

TEST_F(RolePasswordFileTest, anUnreadableSettingsFileIsAnError)
{
    // A folder in the file's place cannot be read, whoever runs the test (root reads any file).
    const QString path = dir.filePath(QStringLiteral("phmap.ini"));
    ASSERT_TRUE(QDir().mkpath(path));
    qputenv("PHMAP_CONFIG", QFile::encodeName(path));
    const QString error = errorOf();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot read the settings file"))) << error.toStdString();
}

TEST_F(RolePasswordFileTest, noSettingAnywhereNamesWhereItWasLookedFor)
{
    const QStringList candidates = RolePasswordSetting::candidateFiles();
    // With both variables unset, a file at one of these places could supply a password and spoil
    // the test, so it stops here and names the file.
    for (const QString& path : candidates)
        ASSERT_FALSE(QFile::exists(path)) << "a stray settings file: " << path.toStdString();
    const QString error = errorOf();
    EXPECT_TRUE(error.startsWith(QStringLiteral("No role password setting"))) << error.toStdString();
    // Checked before first(), which must not be called on an empty list.
    ASSERT_FALSE(candidates.isEmpty());
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(candidates.first())));
}

} // namespace
