/*
 * Checks how command lines are split and quoted, and how programs are started, waited for and
 * asked for their exit codes through the Win32-style calls. The splitting tests work on strings
 * alone, while the others start real programs. Small shell scripts written into a temporary folder
 * record their arguments, environment or working folder in a file, which the test reads back once
 * the script has ended or the file has appeared. Program paths use the Windows form and have to
 * reach the child as host paths.
 */
#include "platform/win32/Processes.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Timing.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct SplitCase
{
    std::wstring line;
    std::vector<std::wstring> arguments;
};

TEST(Processes, CommandLineSplitsByTheWindowsRules)
{
    const SplitCase cases[] = {
        {L"", {}},
        {L"   ", {}},
        {L"fxc /Tfx_2_0 /nologo", {L"fxc", L"/Tfx_2_0", L"/nologo"}},
        // A quoted program keeps its blanks and backslashes.
        {L"\"C:\\Program Files\\fxc\" a", {L"C:\\Program Files\\fxc", L"a"}},
        // A quoted part inside an argument: the switch and the path are one argument.
        {L"fxc /Fo\"Z:\\a b\\x.fxo\" \"Z:\\c d\\y.fx\"", {L"fxc", L"/FoZ:\\a b\\x.fxo", L"Z:\\c d\\y.fx"}},
        // Backslashes are plain unless a quotation mark follows.
        {L"p a\\\\b \"c\\\\\" d\\\"e", {L"p", L"a\\\\b", L"c\\", L"d\"e"}},
        {L"p \"\" x", {L"p", L"", L"x"}},
        {L"p \"say \"\"hi\"\"\"", {L"p", L"say \"hi\""}},
        {L"p\ta\t\tb", {L"p", L"a", L"b"}},
    };
    for (const SplitCase& c : cases)
    {
        EXPECT_EQ(win32::SplitCommandLine(c.line), c.arguments) << std::string(c.line.begin(), c.line.end());
    }
}

// Starts the command line, waits without a limit and answers the exit code.
DWORD RunToEnd(const std::wstring& line)
{
    // CreateProcessW takes a writable command line, so the constant argument is copied first.
    std::wstring buffer = line;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info))
    {
        ADD_FAILURE() << "not started";
        // Host exit codes lie between 0 and 255, so this value also fails the caller's comparison.
        return 0xDEAD;
    }
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0xDEAD;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    // The thread and process handles are separate and each needs its own close, even though
    // nothing here uses the thread.
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    return code;
}

TEST(Processes, ExitCodesOfProgramsFoundOnThePath)
{
    // Neither name has a folder, so the program has to be found by a search.
    EXPECT_EQ(RunToEnd(L"true"), 0u);
    EXPECT_EQ(RunToEnd(L"false"), 1u);
}

TEST(Processes, MissingProgramStartsNothing)
{
    // One name goes through the search and one is a full path; both must end in the same error.
    for (const wchar_t* line : {L"menagerie-no-such-program /x", L"Z:\\menagerie\\no\\such\\program"})
    {
        std::wstring buffer = line;
        STARTUPINFOW startup{};
        PROCESS_INFORMATION info{};
        // Filled with a value that is not null, so the null check below shows that the failed call
        // cleared the field itself.
        info.hProcess = INVALID_HANDLE_VALUE;
        EXPECT_FALSE(
            CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(info.hProcess, nullptr);
        EXPECT_EQ(info.hThread, nullptr);
    }
}

// A program in a folder with a blank receives quoted program paths as single host paths, and no
// shell sees the line: its metacharacters arrive unchanged.
TEST(Processes, QuotedPathsArriveAsSingleHostArguments)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "with blank");
    const std::filesystem::path script =
        folder.Write("with blank/echoargs", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname "
                                            "\"$0\")/args.txt\"\n");
    // The script is started as a program of its own, which needs the execute permission.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    const std::wstring root = folder.ProgramPath();
    // After the program come four arguments. The marks inside the /Fo argument vanish but keep its
    // blank, the mixed separators all arrive as slashes, and the single quotes are ordinary
    // characters that stay in the text.
    const std::wstring line = L"\"" + root + L"\\with blank\\echoargs\" /Fo\"" + root + L"\\out dir/x.fxo\" \"" + root +
                              L"\\src\\y.fx\" ';$(x)' plain";
    // The wait inside RunToEnd means that args.txt is complete when it is read below.
    EXPECT_EQ(RunToEnd(line), 0u);

    const std::string host = folder.Path().string();
    EXPECT_EQ(testsupport::ReadFile(folder.Path() / "with blank" / "args.txt"),
              "/Fo" + host + "/out dir/x.fxo\n" + host + "/src/y.fx\n';$(x)'\nplain\n");
}

TEST(Processes, TimedWaitAndExitCodeWhileRunning)
{
    // The checks up to STILL_ACTIVE rely on the child still running, so they have to come within
    // this second.
    std::wstring line = L"sleep 1";
    STARTUPINFOW startup{};
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    DWORD code = 0;
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The thread handle waits for the same end.
    EXPECT_EQ(WaitForSingleObject(info.hThread, INFINITE), WAIT_OBJECT_0);
    // The end stays signalled: a second wait, now on the other handle, returns at once.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
}

TEST(Processes, EnvironmentBlockAndCurrentDirectory)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "work");
    const std::filesystem::path script =
        folder.Write("envtest", "#!/bin/sh\nprintf '%s|%s' \"$MENAGERIE_VALUE\" \"$(pwd)\" > result.txt\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Every entry ends in a null character, and the one that c_str adds after the last entry
    // closes the block. The nulls are appended as single characters because a wide literal
    // converted to a string would be cut at its first null.
    const std::wstring environment = std::wstring(L"MENAGERIE_VALUE=seven") + L'\0' + L"PATH=/usr/bin:/bin" + L'\0';
    std::wstring line = L"\"" + folder.ProgramPath() + L"\\envtest\"";
    const std::wstring work = folder.ProgramPath() + L"\\work";
    STARTUPINFOW startup{};
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                               const_cast<wchar_t*>(environment.c_str()), work.c_str(), &startup, &info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    // result.txt is a relative name in the script, so finding it in the work folder already shows
    // where the child ran. canonical resolves links in the expected path to match what pwd prints.
    EXPECT_EQ(testsupport::ReadFile(folder.Path() / "work" / "result.txt"),
              "seven|" + std::filesystem::canonical(folder.Path() / "work").string());
}
} // namespace

TEST(Processes, QuotedArgumentsSplitBackUnchanged)
{
    // Quoting must be the inverse of splitting. An empty argument needs marks to exist at all, and
    // in the path with a blank the final backslash must be doubled or it would turn the closing
    // mark into a plain character. The argument stands second because a quoted program name is
    // split by its own rule, which leaves backslashes alone.
    for (const wchar_t* argument : {L"", L"plain", L"with blank", L"Z:\\Program Files\\game\\", L"say \"hi\"",
                                    L"a\\\\\"b", L"tail\\\\", L"\\\"", L"\t"})
    {
        const std::wstring line = L"program " + win32::QuoteArgument(argument);
        EXPECT_EQ(win32::SplitCommandLine(line), (std::vector<std::wstring>{L"program", argument}))
            << std::string(line.begin(), line.end());
    }
}

// The shell's start of a program: a program file with its parameters in the working folder
// given, on its own (nobody waits for it).
TEST(Processes, ShellExecuteStartsProgramFilesOnly)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "with blank");
    // The script writes under another name and renames at the end, so args.txt appears only when
    // its content is complete.
    const std::filesystem::path script =
        folder.Write("with blank/report", "#!/bin/sh\nprintf '%s|' \"$@\" > args.part\nmv args.part args.txt\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::wstring program = folder.ProgramPath() + L"\\with blank\\report";
    const std::wstring work = folder.ProgramPath();

    // The returned handle is really a number: values above 32 mean success, lower ones are error
    // codes.
    const auto code = [](HINSTANCE result) { return reinterpret_cast<std::intptr_t>(result); };
    // The program exists here, so it is the verb "print" that gets refused.
    EXPECT_EQ(code(ShellExecuteW(nullptr, L"print", program.c_str(), nullptr, work.c_str(), 10)), SE_ERR_NOASSOC);
    EXPECT_EQ(code(ShellExecuteW(nullptr, nullptr, L"Z:\\menagerie\\no\\such\\program", nullptr, nullptr, 10)),
              SE_ERR_FNF);
    EXPECT_EQ(code(ShellExecuteW(nullptr, nullptr, nullptr, nullptr, nullptr, 10)), SE_ERR_FNF);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "args.txt")) << "nothing was started";

    EXPECT_GT(code(ShellExecuteW(nullptr, L"open", program.c_str(), L"one \"two words\" ';$(x)'", work.c_str(), 10)),
              32);
    const std::filesystem::path report = folder.Path() / "args.txt";
    // No handle comes back to wait on, so the file is polled every 10 ms, for about 15 seconds at
    // most. A report that never comes fails the comparison below.
    for (int i = 0; i < 1500 && !std::filesystem::exists(report); ++i)
    {
        Sleep(10);
    }
    EXPECT_EQ(testsupport::ReadFile(report), "one|two words|';$(x)'|");
}
