// phmap-render's command line: what a user may type, and the mistakes that must stop the tool
// with a clear message before it touches the database.
#include "platform/base/error.h"
#include "tools/render/render_options.h"

#include <gtest/gtest.h>

namespace phmap {
namespace {

// Gives `parse` the arguments alone, without a program name in front. Runs of blanks count as one,
// and no argument can contain a blank.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// Only a connection and an output are given, so every other field checked here shows its default.
// The optional fields must stay unset, which keeps "not given" distinct from a typed number.
TEST(RenderOptions, shouldTakeDefaultsOfTheSelectionScreen)
{
    const RenderOptions o = RenderOptions::parse(words("--block b.txt --pdf out.pdf"));
    EXPECT_EQ(o.blockFile, QStringLiteral("b.txt"));
    EXPECT_EQ(o.situation, 2);
    EXPECT_FALSE(o.line.has_value());
    EXPECT_FALSE(o.date.has_value());
    EXPECT_FALSE(o.destination.has_value());
    EXPECT_FALSE(o.company.has_value());
    EXPECT_FALSE(o.signatures);
    EXPECT_EQ(o.output, RenderOptions::Output::Pdf);
    EXPECT_EQ(o.outputPath, QStringLiteral("out.pdf"));
}

TEST(RenderOptions, shouldReadEveryChoice)
{
    // The two literals are joined by the compiler; the blank at the end of the first keeps "0" and
    // "--destination" separate words.
    const RenderOptions o = RenderOptions::parse(
        words("--block b --config c.ini --company 12 --line 3 --date 2025-03-03 --situation 0 "
              "--destination 7 --signatures --png pages"));
    EXPECT_EQ(o.configFile, QStringLiteral("c.ini"));
    EXPECT_EQ(o.company.value(), 12.0);
    EXPECT_EQ(o.line.value(), 3.0);
    EXPECT_EQ(o.date.value(), QDate(2025, 3, 3));
    // Differs from the default of 2, so it proves that the option was read.
    EXPECT_EQ(o.situation, 0);
    EXPECT_EQ(o.destination.value(), 7.0);
    EXPECT_TRUE(o.signatures);
    EXPECT_EQ(o.output, RenderOptions::Output::Png);
    EXPECT_EQ(o.outputPath, QStringLiteral("pages"));
}

TEST(RenderOptions, shouldStopAtHelpOrVersionWithoutCheckingTheRest)
{
    // Situation 9 and the date "never" are mistakes on an ordinary command line, and both lines
    // also lack a connection and an output. Getting the flag back instead of a UsageError shows
    // that help and version are settled before those checks.
    EXPECT_TRUE(RenderOptions::parse(words("--help --situation 9")).help);
    EXPECT_TRUE(RenderOptions::parse(words("--version --date never")).version);
}

TEST(RenderOptions, shouldTakeTheConnectionUnderEitherName)
{
    // Both spellings fill the same field. --print is there because exactly one output has to be
    // chosen.
    EXPECT_EQ(RenderOptions::parse(words("--connection c.txt --print")).blockFile, QStringLiteral("c.txt"));
    EXPECT_EQ(RenderOptions::parse(words("--block b.txt --print")).blockFile, QStringLiteral("b.txt"));
}

// A command line with one mistake and a piece of the message it must produce; the rest of the line
// is valid, so no other check can answer first.
struct BadCommandLine {
    const char* name;
    const char* arguments;
    const char* messagePart;
};

class RenderOptionsRejects : public testing::TestWithParam<BadCommandLine> {};

TEST_P(RenderOptionsRejects, shouldNameTheMistake)
{
    try {
        // The result is dropped on purpose, since only the exception matters. An exception of
        // another type is not caught here, and GoogleTest reports it as a failure.
        RenderOptions::parse(words(GetParam().arguments));
        FAIL() << "accepted: " << GetParam().arguments;
    } catch (const UsageError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().messagePart))) << e.what();
    }
}

// The date rows cover different slips: 2025-02-30 has the right shape but is no calendar day,
// while 2026-12-10xyz begins with a valid date and must not be accepted for its first ten
// characters.
INSTANTIATE_TEST_SUITE_P(
    , RenderOptionsRejects,
    testing::Values(BadCommandLine{"unknownOption", "--block b --pdf x --colour red", "Unknown option 'colour'"},
                    BadCommandLine{"strayWord", "--block b --pdf x extra", "unexpected argument \"extra\""},
                    BadCommandLine{"noConnection", "--pdf x", "--connection FILE is required"},
                    BadCommandLine{"connectionTwiceUnderBothNames", "--block a --connection b --pdf x", "more than once"},
                    BadCommandLine{"noOutput", "--block b", "exactly one of"},
                    BadCommandLine{"twoOutputs", "--block b --pdf x --print", "exactly one of"},
                    BadCommandLine{"missingValue", "--block b --pdf", "Missing value after '--pdf'"},
                    BadCommandLine{"situationOutOfRange", "--block b --pdf x --situation 3", "0, 1 or 2"},
                    BadCommandLine{"situationNotANumber", "--block b --pdf x --situation all", "0, 1 or 2"},
                    BadCommandLine{"lineNotANumber", "--block b --pdf x --line abc", "--line expects a number"},
                    BadCommandLine{"dateInScreenFormat", "--block b --pdf x --date 03/03/2025", "YYYY-MM-DD"},
                    BadCommandLine{"impossibleDate", "--block b --pdf x --date 2025-02-30", "YYYY-MM-DD"},
                    BadCommandLine{"dateWithTrailingText", "--block b --pdf x --date 2026-12-10xyz", "YYYY-MM-DD"},
                    BadCommandLine{"dateWithAStatementAfterIt", "--block b --pdf x --date 2026-12-10;", "YYYY-MM-DD"},
                    BadCommandLine{"dateWithTime", "--block b --pdf x --date 2026-12-10T10:00", "YYYY-MM-DD"},
                    BadCommandLine{"destinationZero", "--block b --pdf x --destination 0", "judge by origin"}),
    [](const testing::TestParamInfo<BadCommandLine>& info) { return std::string(info.param.name); });

} // namespace
} // namespace phmap
