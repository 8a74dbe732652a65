/*
 * Feeds literal byte blocks to ParameterBlock::fromNulTerminated and compares the server, user,
 * password and company it returns, with no database involved. Reading and checking are separate
 * steps: the reader takes malformed lines and invalid bytes without raising, and
 * refuseInvalidText, called afterwards, throws for an entry that is not valid text. An entry that
 * is absent reads as an empty string.
 */
#include "module/parameter_block.h"
#include "platform/base/error.h"

#include <gtest/gtest.h>

using namespace phmap;

namespace {

struct Case {
    const char* name;
    const char* block;
    const char* server;
    const char* user;
    const char* password;
    const char* company;
};

class ParameterBlockTest : public ::testing::TestWithParam<Case> {};

// An empty expected value matches both a missing entry and one with nothing after the equals sign,
// since Qt compares null and empty strings as equal.
TEST_P(ParameterBlockTest, readsTheFourValues)
{
    const Case& c = GetParam();
    const auto block = ParameterBlock::fromNulTerminated(c.block);
    EXPECT_EQ(block.serverName(), QString::fromUtf8(c.server));
    EXPECT_EQ(block.userName(), QString::fromUtf8(c.user));
    EXPECT_EQ(block.password(), QString::fromUtf8(c.password));
    EXPECT_EQ(block.defaultCompany(), QString::fromUtf8(c.company));
}

// A line splits at its first equals sign, so "PASSWORD=a=b==c" yields "a=b==c". Blanks belong to
// whichever side they stand on: "SERVER NAME = db" has a name ending in a blank and sets nothing,
// while "PASSWORD= p" yields " p". The company stays text here, so "ABC" comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ParameterBlockTest,
    ::testing::Values(
        Case{"crLf", "SERVER NAME=db\r\nUSER NAME=u\r\nPASSWORD=p\r\nDEFAULT COMPANY=12\r\n", "db", "u", "p", "12"},
        Case{"lfOnly", "SERVER NAME=db\nUSER NAME=u\nPASSWORD=p\nDEFAULT COMPANY=12", "db", "u", "p", "12"},
        Case{"crOnly", "SERVER NAME=db\rUSER NAME=u\rPASSWORD=p\rDEFAULT COMPANY=12", "db", "u", "p", "12"},
        Case{"lowerCaseNames", "server name=db\nuser name=u\npassword=p", "db", "u", "p", ""},
        Case{"blanksAroundEqualsNameNothing", "SERVER NAME = db\nUSER NAME=u", "", "u", "", ""},
        Case{"blanksInValuesKept", "USER NAME=  u  \nPASSWORD= p", "", "  u  ", " p", ""},
        Case{"firstNameWins", "USER NAME=first\nuser name=second", "", "first", "", ""},
        Case{"valueKeepsLaterEquals", "PASSWORD=a=b==c", "", "", "a=b==c", ""},
        Case{"emptyLinesAndSeparatorsInARow", "\r\n\n\r\r\nUSER NAME=u\n\n\n", "", "u", "", ""},
        Case{"linesWithoutEqualsIgnored", "SERVER NAME\nhello\nUSER NAME=u", "", "u", "", ""},
        Case{"onlyBlanks", "   \n  \t ", "", "", "", ""},
        Case{"companyKeptAsGiven", "DEFAULT COMPANY=ABC", "", "", "", "ABC"},
        Case{"emptyBlock", "", "", "", "", ""},
        Case{"nonAsciiValue", "USER NAME=jos\xc3\xa9", "", "jos\xc3\xa9", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParameterBlock, nullPointerReadsAsEmptyBlock)
{
    const auto block = ParameterBlock::fromNulTerminated(nullptr);
    EXPECT_TRUE(block.serverName().isEmpty());
    // Shows that the entry is absent, which the empty value alone could not tell.
    EXPECT_FALSE(block.contains(QStringLiteral("SERVER NAME")));
}

// A value with bytes the locale's code set (UTF-8 here) has no character for would name another
// file, user or company: the entry is refused by name, its value never shown.
TEST(ParameterBlock, refusesAnEntryThatIsNotTextInTheLocale)
{
    struct Case {
        const char* block;
        const char* entry;  // nullptr: accepted
    };
    // In the first two blocks a lead byte is followed by a plain letter, which UTF-8 does not
    // allow. The password literal is split because "\xe9do" would take the d as another hex digit.
    for (const Case& c : {Case{"SERVER NAME=standin:/tmp/C\xe2mara.db\r\nUSER NAME=u\r\n", "SERVER NAME"},
                          Case{"USER NAME=u\nPASSWORD=segr\xe9" "do\n", "PASSWORD"},
                          Case{"SERVER NAME=standin:/tmp/C\xc3\xa2mara.db\r\nPASSWORD=segredo\r\n", nullptr}}) {
        SCOPED_TRACE(c.block);
        const auto block = ParameterBlock::fromNulTerminated(c.block);
        try {
            block.refuseInvalidText();
            // Reached only when nothing was thrown, so it fails for a block that names an entry.
            EXPECT_EQ(c.entry, nullptr) << "accepted";
        } catch (const Error& e) {
            ASSERT_NE(c.entry, nullptr) << e.what();
            EXPECT_EQ(e.message(), QStringLiteral("the entry %1 of the connection parameter block is not valid text in the locale's "
                                                  "code set (UTF-8)").arg(QString::fromLatin1(c.entry)));
            // "segr" is the readable start of the refused password, so this catches a message that
            // quotes the value.
            EXPECT_FALSE(e.message().contains(QStringLiteral("segr")));
        }
    }
}

TEST(ParameterBlock, stopsAtTheNul)
{
    // The array holds the bytes after the inner NUL too, so a reader that went past it would
    // return "secret" as the password.
    const char bytes[] = "USER NAME=u\0PASSWORD=secret";
    const auto block = ParameterBlock::fromNulTerminated(bytes);
    EXPECT_EQ(block.userName(), QStringLiteral("u"));
    EXPECT_TRUE(block.password().isEmpty());
}

} // namespace
