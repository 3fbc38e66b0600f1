// The named log-entry functions (their logs, conditions and argument orders, placeholders filled
// left to right), and the number, text and path conversions beside them.
#include "TempFolder.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/UtilsHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

namespace
{
// Shared by the three hook functions and the tests. The hooks are plain functions without an
// object to write to, so the list has to be global, and the fixture clears it around each test.
std::vector<std::wstring> g_lines;

// The message of a log line (its text after the file and line).
std::wstring Comment(const std::wstring& line)
{
    // The text between the marker and the closing quote is the message; the final 1 in the length
    // drops that quote. A line ending in COMMENT: "e x" gives e x, and a line without the marker
    // comes back whole, so a format change shows up in the failure output.
    const std::wstring marker = L"COMMENT: \"";
    const std::size_t pos = line.find(marker);
    return pos == std::wstring::npos ? line : line.substr(pos + marker.size(), line.size() - pos - marker.size() - 1);
}

// The three hooks differ only in the prefix they add, which lets one expected string check both
// the text and the log it went to.
void Console(std::wstring line)
{
    g_lines.push_back(L"console:" + Comment(line));
}
void Debug(std::wstring line)
{
    g_lines.push_back(L"debug:" + Comment(line));
}
void Error(std::wstring line)
{
    g_lines.push_back(L"error:" + Comment(line));
}

// Routes the console, debug and error logs into g_lines for each test. The log object is a
// singleton, so its hooks and switches would carry over to the next test if TearDown did not reset
// them.
class LogHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErrorImpl* log = ERROR();
        // Log files go below the temporary folder, so a test run leaves nothing in the working
        // folder.
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
        log->debugEnabled = true;
        log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&Console));
        log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&Debug));
        log->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&Error));
        // Drops whatever the setup itself may have logged, so a test counts only its own lines.
        g_lines.clear();
    }
    void TearDown() override
    {
        // The hooks are reset and the singletons destroyed after each test, so the next SetUp
        // starts with a fresh log object.
        UtilsHooks::Reset();
        DestroySingletons();
        g_lines.clear();
    }

    testsupport::TempFolder temp;
};
} // namespace

TEST_F(LogHelpersTest, EachFunctionWritesItsLogUnderItsCondition)
{
    ErrorImpl* log = ERROR();
    // Far longer than a usual fixed text buffer, and made only of placeholder characters: it must
    // arrive uncut, and none of its own # signs may be taken for a placeholder.
    const std::wstring longArgument(100000, L'#');
    const struct
    {
        const char* label;
        // The calls run later, inside the loops below. One of them holds longArgument by
        // reference, so that string must outlive the table.
        std::function<void()> call;
        std::wstring expected; // empty: nothing written
        bool console;          // written only while logging is on
    } cases[] = {
        {"ulong", [log] { LogConsoleULong(log, L"Size of the hashkeycache (in bytes): #", 1234u); },
         L"console:Size of the hashkeycache (in bytes): 1234", true},
        {"float", [log] { LogConsoleFloat(log, L"t # s", 1.5f); }, L"console:t 1.5 s", true},
        {"string", [log] { LogConsoleString(log, L"saved #", "Park #2"); }, L"console:saved Park #2", true},
        {"two placeholders, one argument", [log] { LogConsoleWString(log, L"a # b #", L"x"); }, L"console:a x b #",
         true},
        {"int2", [log] { LogConsoleInt2(log, L"# of #", -3, 7); }, L"console:-3 of 7", true},
        {"extra argument dropped", [log] { LogConsoleUInt2(log, L"only #", 1u, 2u); }, L"console:only 1", true},
        {"uint64", [log] { LogConsoleUInt64(log, L"#", 1ull << 40); }, L"console:1099511627776", true},
        {"text first", [log] { LogConsoleText(log, L"v", L"# and #"); }, L"console:v and #", true},
        {"control characters", [log] { LogConsoleWString(log, L"[#]", std::wstring(L"a\nb\0c", 5)); },
         std::wstring(L"console:[a\nb\0c]", 15), true},
        {"long argument", [log, &longArgument] { LogConsoleWString(log, L"# #", longArgument); },
         L"console:" + longArgument + L" #", true},
        {"debug text", [log] { LogDebugText(log, L"v", L"# and #"); }, L"debug:v and #", false},
        // A '#' inside an argument is kept; the next argument fills the next placeholder.
        {"debug string", [log] { LogDebugString(log, L"# # # #", "a#", L"b#", L"c"); }, L"debug:a# b# c #", false},
        {"debug wide then narrow",
         [log] { LogDebugWStringString(log, L"Targetlocation (#) for state (#) does not exist!", L"park#", "ingame"); },
         L"debug:Targetlocation (park#) for state (ingame) does not exist!", false},
        {"debug two held back", [log] { LogDebug2(log, true, L"# of #", L"a", L"b"); }, L"", false},
        {"debug two", [log] { LogDebug2(log, false, L"# of # #", L"a#", L"b"); }, L"debug:a# of b #", false},
        {"error held back", [log] { LogErrorWString(log, true, L"e #", L"x"); }, L"", false},
        {"error", [log] { LogErrorWString(log, false, L"e #", L"x"); }, L"error:e x", false},
    };
    // Every row runs with console logging on and then off. In the off pass the console rows must
    // write nothing, while the debug and error rows must behave as before, since debugEnabled
    // stays true from SetUp.
    for (const bool loggingOn : {true, false})
    {
        log->consoleEnabled = loggingOn;
        for (const auto& c : cases)
        {
            g_lines.clear();
            c.call();
            // An empty expected text means the row is held back by its own flag in both passes; a
            // console row needs the switch as well.
            const bool written = !c.expected.empty() && (loggingOn || !c.console);
            // This has to be an ASSERT, because the next check reads g_lines[0], which does not
            // exist when nothing was written.
            ASSERT_EQ(g_lines.size(), written ? 1u : 0u) << c.label << " logging " << loggingOn;
            if (written)
            {
                EXPECT_EQ(g_lines[0], c.expected) << c.label;
            }
        }
    }
}

TEST_F(LogHelpersTest, NumbersAndTextsConvertAsStreamsDo)
{
    // The values cover what default stream output does with floats: six significant digits,
    // exponents and the sign of zero. For example, 123456789 becomes 1.23457e+08 and 1e7 becomes
    // 1e+07.
    for (const float value : {1.5f, 0.1f, 1e7f, 123456789.0f, -0.0f, 3.0e-12f})
    {
        std::wostringstream stream;
        stream << value;
        EXPECT_EQ(FloatToWString(value), stream.str()) << value;
    }
    EXPECT_EQ(FloatToWString(1.5f), L"1.5");
    EXPECT_EQ(ULongToWString(4294967295u), L"4294967295");

    const struct
    {
        const char* text;
        std::uint32_t number;
    } numbers[] = {{" 12abc", 12}, {"", 0}, {"abc", 0}, {"4294967295", 4294967295u}, {"99999999999", 0}};
    // Leading blanks are skipped and reading stops at the first non-digit, so " 12abc" gives 12.
    // Text without a number gives 0, and so does one too large for 32 bits: 4294967295 still fits,
    // 99999999999 does not.
    for (const auto& n : numbers)
    {
        EXPECT_EQ(StringToULong(n.text), n.number) << n.text;
    }
    // "-1" reads as a stream reads it into an unsigned number.
    std::istringstream minusOne("-1");
    std::uint32_t streamed = 0;
    minusOne >> streamed;
    // The expected value is taken from the stream at run time, so the check follows the standard
    // library in use instead of fixing one result for a negative number.
    EXPECT_EQ(StringToULong("-1"), minusOne.fail() ? 0u : streamed);

    // The text is read as a number, not as a word: "true" gives false, while " 1x" gives true
    // because the blank is skipped and reading stops after the 1.
    for (const auto& [text, value] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{"true", false},
                                      std::pair{"", false}, std::pair{" 1x", true}})
    {
        EXPECT_EQ(StringToBool(text), value) << text;
    }
    EXPECT_EQ(CStringToWString("zoo"), L"zoo");
    EXPECT_EQ(CStringToWString(nullptr), L"");
    EXPECT_EQ(FloatAbs(-2.5f), 2.5f);
    // Comparing with 0.0f would prove nothing, because -0.0f equals 0.0f; only the sign bit shows
    // that the sign was removed.
    EXPECT_FALSE(std::signbit(FloatAbs(-0.0f)));
    std::string narrow;
    // The function returns a reference to the caller's own string, which lets the call be used
    // inside an expression.
    EXPECT_EQ(&ToNarrowString(narrow, L"lion"), &narrow);
    EXPECT_EQ(narrow, "lion");
}

TEST_F(LogHelpersTest, ListsOfAnyLengthWiden)
{
    // The old entry shows that the output is replaced and not appended to. An empty input returns
    // false and still clears the list.
    std::vector<std::wstring> out = {L"old"};
    EXPECT_FALSE(StringListToWide(out, {}));
    EXPECT_TRUE(out.empty());

    // More entries than a 16-bit index counts.
    std::vector<std::string> in(70000);
    // Numbered entries make the last one unique: a 16-bit index would wrap at 65536 and never
    // reach entry69999.
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        in[i] = "entry" + std::to_string(i);
    }
    ASSERT_TRUE(StringListToWide(out, in));
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(out.front(), L"entry0");
    EXPECT_EQ(out.back(), L"entry69999");
}

TEST_F(LogHelpersTest, TheProgramPathNamesThisProgram)
{
    std::wstring path;
    GetProgramPath(path);
    // Position 0 from rfind means the path starts with the drive prefix Z:\, the form program
    // paths take here.
    EXPECT_EQ(path.rfind(L"Z:\\", 0), 0u) << std::string(path.begin(), path.end());
    EXPECT_NE(path.find(L"test_base_utils"), std::wstring::npos);
    EXPECT_LE(path.size(), 1024u);
}
