/*
 * Drives the shared log through real files in a temporary folder and reads them back to check line
 * format, switches, translation, placeholder filling, hooks and folder changes. The fixture
 * creates the log, then points it at its own folder, so each test starts with its own files. Tests
 * reach the same log through ERROR() or LOGSOURCE(), which is why state such as hooks and switches
 * has to be torn down between them.
 */
#include "base/utils/ErrorImpl.h"

#include "TempFolder.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/UtilsHooks.h"

#include <gtest/gtest.h>

namespace
{
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR()->consoleEnabled = true; // created first: construction picks its own folder
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
        ERROR()->debugEnabled = true;
    }
    // Runs before the temp member is destroyed, so the log goes away while the folder it writes to
    // is still held.
    void TearDown() override
    {
        UtilsHooks::Reset();
        DestroySingletons();
    }
    std::string Log(const char* name) const { return temp.Read(std::string("log/") + name); }

    testsupport::TempFolder temp;
};

// The replacement carries a '#' that the original text lacks. A test can therefore tell whether
// translation runs before the placeholders are filled: only then does the argument land in the new
// text.
bool TranslateGreeting(std::wstring& text)
{
    if (text == L"Greeting")
    {
        text = L"Hello #";
        return true;
    }
    return false;
}

// The callback wraps a plain function with no object to store into, so the lines go to a global
// that the test must clear first.
std::vector<std::wstring> g_hooked;
void Hook(std::wstring line)
{
    g_hooked.push_back(line);
}

TEST_F(LogTest, LineFormatNamesFileLineAndTextUnescaped)
{
    ErrorImpl* log = ERROR();
    log->SetSource("game/x \"quoted\".cpp", 42);
    log->LogConsole(L"say \"hi\"");
    EXPECT_EQ(Log("console.log"), "FILE: \"game/x \"quoted\".cpp\", LINE: 42, COMMENT: \"say \"hi\"\"\n");
}

// The source name is kept from one call to the next only while it is the same: a name that
// differs in its last character, in length or by a character above ASCII is taken anew.
TEST_F(LogTest, EachSourceNameIsTakenAsItStands)
{
    // The repeated names exercise the kept copy, and the near misses after them would show a
    // comparison that stops too early. Byte 0xE9 must widen to U+00E9; widening it as a signed
    // char would give a different character.
    ErrorImpl* log = ERROR();
    const struct
    {
        const char* source;
        const wchar_t* expected;
    } calls[] = {{"game/a.cpp", L"game/a.cpp"},
                 {"game/a.cpp", L"game/a.cpp"},
                 {"game/b.cpp", L"game/b.cpp"},
                 {"game/b.cppx", L"game/b.cppx"},
                 {"game/b.cp", L"game/b.cp"},
                 {"game/\xE9.cpp", L"game/\u00E9.cpp"},
                 {"game/\xE9.cpp", L"game/\u00E9.cpp"},
                 {"", L""},
                 {nullptr, L""}};
    std::uint32_t line = 1;
    for (const auto& call : calls)
    {
        log->SetSource(call.source, line);
        EXPECT_EQ(log->file, call.expected) << (call.source ? call.source : "null");
        // The line number changes on each call, even where the name repeats, so a kept name must
        // not keep its old line as well.
        EXPECT_EQ(log->line, line++);
    }
    log->file = L"game/changed.cpp";
    log->SetSource("game/a.cpp", 7);
    EXPECT_EQ(log->file, L"game/a.cpp") << "a name set by hand is replaced";
}

TEST_F(LogTest, SwitchesAndConditions)
{
    ErrorImpl* log = ERROR();
    log->consoleEnabled = false;
    log->LogConsole(L"hidden");
    // The condition works like an assertion: true means all is well and nothing is logged, false
    // writes the text. With debugEnabled off, a false condition still writes nothing to the debug
    // log, while the error log ignores that switch.
    LogDebug(log, true, L"not written: the condition holds");
    LogError(log, true, L"not written either");
    log->debugEnabled = false;
    LogDebug(log, false, L"debug off");
    LogError(log, false, L"always");
    EXPECT_EQ(Log("console.log"), "");
    EXPECT_EQ(Log("debug.log"), "");
    EXPECT_NE(Log("error.log").find("COMMENT: \"always\""), std::string::npos);
}

TEST_F(LogTest, DebugAndErrorTextsAreTranslatedConsoleTextsAreNot)
{
    UtilsHooks hooks;
    hooks.translateLogText = &TranslateGreeting;
    UtilsHooks::Install(hooks);
    LogConsoleFormat(LOGSOURCE(), L"Greeting");
    // "Greeting" first becomes "Hello #", then the argument fills the new placeholder, giving
    // "Hello keeper". The console line above keeps its text because it skips the translation hook.
    LogDebugWString(LOGSOURCE(), L"Greeting", L"keeper");
    LogErrorWString(LOGSOURCE(), false, L"Greeting", L"vet");
    EXPECT_NE(Log("console.log").find("COMMENT: \"Greeting\""), std::string::npos);
    EXPECT_NE(Log("debug.log").find("COMMENT: \"Hello keeper\""), std::string::npos);
    EXPECT_NE(Log("error.log").find("COMMENT: \"Hello vet\""), std::string::npos);
}

TEST_F(LogTest, PlaceholdersAreFilledInOrder)
{
    struct Case
    {
        std::wstring expected;
        std::wstring actual;
    };
    ErrorImpl* log = ERROR();
    // Spare placeholders stay in the text and spare arguments are dropped: "###" with 1 and 2
    // gives "12#", and "x # y" ignores its second argument.
    const Case cases[] = {
        {L"Size of the hashkeycache (in bytes): 1234",
         FormatLogText(log, L"Size of the hashkeycache (in bytes): #", std::uint32_t{1234})},
        {L"a 1 b #", FormatLogText(log, L"a # b #", 1)},
        {L"no placeholder", FormatLogText(log, L"no placeholder", 5)},
        {L"x a#b y", FormatLogText(log, L"x # y", std::wstring(L"a#b"))},
        // A '#' inside an argument is text: the next argument fills the next placeholder.
        {L"x a#b y c", FormatLogText(log, L"x # y #", std::wstring(L"a#b"), std::wstring(L"c"))},
        {L"x a#b y", FormatLogText(log, L"x # y", std::wstring(L"a#b"), std::wstring(L"c"))},
        {L"12#", FormatLogText(log, L"###", 1, 2)},
        {L"", FormatLogText(log, L"", 1, 2)},
        {L"t 1.5 s", FormatLogText(log, L"t # s", 1.5f)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST_F(LogTest, HooksSeeEveryLineAndNewFolderStartsEmpty)
{
    g_hooked.clear();
    ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&Hook));
    LogError(LOGSOURCE(), false, L"boom");
    // Asserted rather than expected, because the next line indexes the first element. The hook
    // receives the finished line with its COMMENT part, not just the bare text.
    ASSERT_EQ(g_hooked.size(), 1u);
    EXPECT_NE(g_hooked[0].find(L"COMMENT: \"boom\""), std::wstring::npos);

    // Pointing the log at another folder deletes that folder's old logs.
    temp.Write("other/error.log", "old run\n");
    SetLogFolder(temp.ProgramPath() + L"\\other\\");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "other" / "error.log"));
}

TEST_F(LogTest, MissingLogFolderIsCreated)
{
    SetLogFolder(temp.ProgramPath() + L"\\not\\yet\\there\\");
    ERROR()->LogConsole(L"kept");
    EXPECT_NE(temp.Read("not/yet/there/console.log").find("kept"), std::string::npos);
}
} // namespace
