/*
 * Starts host programs behind the Win32 process calls and tracks how they end. CreateProcessW
 * splits the command line, turns drive paths in its arguments into host paths and spawns the
 * child. The two handles it returns share one ProcessState, through which the waits and
 * GetExitCodeProcess collect the child's status once, under its mutex. ShellExecuteW builds on
 * CreateProcessW and closes both handles at once, which leaves the reaping to the ProcessState
 * destructor. QuoteArgument writes arguments in the form SplitCommandLine reads back.
 */
#include "platform/win32/Processes.h"

#include "platform/win32/KernelObject.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/TextEncoding.h"
#include "platform/win32/Threads.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
// How often a timed wait looks whether the child has ended.
constexpr auto kPollInterval = std::chrono::milliseconds(2);

// What the handles of one child share; the child is reaped once, by whoever sees it end first.
struct ProcessState
{
    explicit ProcessState(pid_t pid) : pid(pid) {}
    // Runs when the last owner of the shared state is gone, so TryReap needs no lock here. The
    // thread copies the pid because it can outlive this object.
    ~ProcessState()
    {
        if (!reaped && !TryReap())
        {
            // Every handle is closed while the child still runs: reap it when it ends, so it never
            // lingers as a zombie.
            std::thread([pid = pid] { waitpid(pid, nullptr, 0); }).detach();
        }
    }

    // Records the status of an ended child.
    void Record(int status)
    {
        // A normal exit gives 0 to 255, since the wait status keeps only eight bits of the code. A
        // child killed by SIGKILL (9) reports 128 + 9 = 137.
        if (WIFEXITED(status))
        {
            exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        }
        else if (WIFSIGNALED(status))
        {
            exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
        }
        reaped = true;
    }

    // Without blocking; the caller holds the lock. True once the child has ended.
    bool TryReap()
    {
        if (reaped)
        {
            return true;
        }
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
        {
            Record(status);
        }
        else if (done < 0 && errno == ECHILD)
        {
            // Reaped elsewhere: the end is known, its code is not.
            exitCode = 0xFFFFFFFFu;
            reaped = true;
        }
        return reaped;
    }

    pid_t pid;
    // Guards reaped, reaping and exitCode; pid does not change after construction.
    std::mutex mutex;
    std::condition_variable ended;
    bool reaped = false;
    // One blocking waiter at a time calls waitpid; the others wait for it.
    bool reaping = false;
    DWORD exitCode = STILL_ACTIVE;
};

// The process handle and the thread handle of a child are both of this type and hold the same
// state, so the exit code stays available until both are closed.
class ProcessHandle final : public win32::KernelObject
{
public:
    explicit ProcessHandle(std::shared_ptr<ProcessState> state) : state(std::move(state)) {}
    std::shared_ptr<ProcessState> state;
};

// A handle other than null and INVALID_HANDLE_VALUE must point to a live KernelObject, since the
// cast reads the object's type. Another kind of object gives null, which lets WaitForProcess
// report that the handle is no process.
std::shared_ptr<ProcessState> ProcessStateOf(HANDLE object)
{
    if (!object || object == INVALID_HANDLE_VALUE)
    {
        return nullptr;
    }
    auto* handle = dynamic_cast<ProcessHandle*>(static_cast<win32::KernelObject*>(object));
    return handle ? handle->state : nullptr;
}

// The first infinite waiter blocks in waitpid; timed waits, and infinite ones that come while it
// blocks, go through the polling loop. A timeout of zero takes one look and returns.
DWORD Wait(ProcessState& state, DWORD milliseconds)
{
    std::unique_lock<std::mutex> lock(state.mutex);
    if (milliseconds == INFINITE && !state.reaped && !state.reaping)
    {
        state.reaping = true;
        // Unlocked so that timed waits and GetExitCodeProcess do not stall while waitpid blocks.
        // The reaping flag keeps them from calling waitpid meanwhile: they could meet ECHILD
        // before Record runs here and note an unknown exit code.
        lock.unlock();
        int status = 0;
        pid_t done = -1;
        // A signal can interrupt waitpid although the child has not ended, so EINTR starts the
        // wait again.
        do
        {
            done = waitpid(state.pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        lock.lock();
        if (done == state.pid)
        {
            state.Record(status);
        }
        else
        {
            state.TryReap();
        }
        state.reaping = false;
        state.ended.notify_all();
        return state.reaped ? WAIT_OBJECT_0 : WAIT_FAILED;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true)
    {
        if (state.reaped || (!state.reaping && state.TryReap()))
        {
            return WAIT_OBJECT_0;
        }
        const auto now = std::chrono::steady_clock::now();
        if (milliseconds != INFINITE && now >= deadline)
        {
            return WAIT_TIMEOUT;
        }
        auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(kPollInterval);
        if (milliseconds != INFINITE)
        {
            // The last sleep is cut to the time left: a timeout of 5 ms sleeps about 2, 2 and 1
            // ms.
            step = std::min(step, deadline - now);
        }
        state.ended.wait_for(lock, step);
    }
}

bool IsDrivePath(const std::wstring& text, std::size_t at)
{
    return text.size() >= at + 3 && std::iswalpha(text[at]) && text[at + 1] == L':' &&
           (text[at + 2] == L'\\' || text[at + 2] == L'/');
}

// A program path becomes its host path, also after a switch of letters ("/Fo" + path).
std::string HostArgument(const std::wstring& argument)
{
    if (IsDrivePath(argument, 0))
    {
        return win32::ResolvePath(argument);
    }
    if (!argument.empty() && (argument[0] == L'/' || argument[0] == L'-'))
    {
        std::size_t at = 1;
        // "/FoZ:\out\a.obj" stops at position 3, where "Z:\" begins, and becomes "/Fo" followed by
        // the host path. The scan ends at the first character that is no letter or digit, and at
        // least one must stand before the drive; otherwise the argument is passed on as text.
        while (at < argument.size() && std::iswalnum(argument[at]) && !IsDrivePath(argument, at))
        {
            ++at;
        }
        if (at > 1 && IsDrivePath(argument, at))
        {
            return win32::WideToUtf8(argument.substr(0, at)) + win32::ResolvePath(argument.substr(at));
        }
    }
    return win32::WideToUtf8(argument);
}

// The program file: a name without a folder stays a bare name for the PATH search.
std::string HostProgram(const std::wstring& program, bool& searchPath)
{
    searchPath = program.find_first_of(L"\\/:") == std::wstring::npos;
    return searchPath ? win32::WideToUtf8(program) : win32::ResolvePath(program);
}

// The block must not be null. It is a run of null-terminated strings closed by an empty one, so
// "A=1", "B=2" and "" give two entries. Narrow entries are copied byte for byte.
std::vector<std::string> EnvironmentEntries(const void* block, bool unicode)
{
    std::vector<std::string> entries;
    if (unicode)
    {
        for (const wchar_t* entry = static_cast<const wchar_t*>(block); *entry; entry += std::wcslen(entry) + 1)
        {
            entries.push_back(win32::WideToUtf8(entry));
        }
    }
    else
    {
        for (const char* entry = static_cast<const char*>(block); *entry; entry += std::strlen(entry) + 1)
        {
            entries.emplace_back(entry);
        }
    }
    return entries;
}

// The pointers refer into the strings, so texts must outlive the result and stay unchanged until
// the spawn is done. The null at the end is how posix_spawn finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
    {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Takes the code as a parameter because posix_spawn returns its error instead of setting errno.
DWORD ErrorFromErrno(int code)
{
    switch (code)
    {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}
} // namespace

namespace win32
{
// A blank line gives an empty list, while a quoted empty argument ("") after the program name
// still counts as a word.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine)
{
    std::vector<std::wstring> arguments;
    std::size_t at = 0;
    const std::size_t size = commandLine.size();
    const auto isBlank = [](wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\r'; };
    while (at < size && isBlank(commandLine[at]))
    {
        ++at;
    }
    if (at >= size)
    {
        return arguments;
    }
    // The program name: quotation marks group, backslashes are plain characters.
    std::wstring program;
    bool quoted = false;
    for (; at < size; ++at)
    {
        const wchar_t ch = commandLine[at];
        if (ch == L'"')
        {
            quoted = !quoted;
        }
        else if (!quoted && isBlank(ch))
        {
            break;
        }
        else
        {
            program += ch;
        }
    }
    arguments.push_back(program);
    while (true)
    {
        while (at < size && isBlank(commandLine[at]))
        {
            ++at;
        }
        if (at >= size)
        {
            break;
        }
        std::wstring argument;
        quoted = false;
        while (at < size && (quoted || !isBlank(commandLine[at])))
        {
            std::size_t backslashes = 0;
            while (at < size && commandLine[at] == L'\\')
            {
                ++backslashes;
                ++at;
            }
            if (at < size && commandLine[at] == L'"')
            {
                // Each pair of backslashes before a quotation mark gives one, and an odd one left
                // over makes the mark literal. Three and a mark give a backslash and a mark; two
                // and a mark give one backslash and leave the mark its grouping role.
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1)
                {
                    argument += L'"';
                }
                else if (quoted && at + 1 < size && commandLine[at + 1] == L'"')
                {
                    // Two quotation marks inside a quoted part stand for one.
                    argument += L'"';
                    ++at;
                }
                else
                {
                    quoted = !quoted;
                }
                ++at;
            }
            else
            {
                argument.append(backslashes, L'\\');
                if (at < size && (quoted || !isBlank(commandLine[at])))
                {
                    argument += commandLine[at];
                    ++at;
                }
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

bool WaitForProcess(HANDLE object, DWORD milliseconds, DWORD& result)
{
    // This reference keeps the state alive when another thread closes the handle during the wait.
    std::shared_ptr<ProcessState> state = ProcessStateOf(object);
    if (!state)
    {
        return false;
    }
    result = Wait(*state, milliseconds);
    return true;
}
} // namespace win32

// The program is applicationName or, without one, the first word of the command line. On success
// the caller owns both handles and must close them; on failure a given processInformation holds
// zeros.
BOOL CreateProcessW(const wchar_t* applicationName, wchar_t* commandLine, void*, void*, BOOL, DWORD creationFlags,
                    void* environment, const wchar_t* currentDirectory, STARTUPINFOW*,
                    PROCESS_INFORMATION* processInformation)
{
    if (processInformation)
    {
        *processInformation = PROCESS_INFORMATION{};
    }
    const std::vector<std::wstring> words = win32::SplitCommandLine(commandLine ? commandLine : L"");
    const std::wstring program = applicationName && *applicationName ? std::wstring(applicationName)
                                 : words.empty()                     ? std::wstring()
                                                                     : words.front();
    // A child started by posix_spawn runs at once, so a request for a suspended start is refused.
    if (!processInformation || program.empty() || (creationFlags & CREATE_SUSPENDED) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool searchPath = false;
    const std::string file = HostProgram(program, searchPath);
    std::vector<std::string> arguments;
    // The first word becomes argv[0] without path translation; only the later words go through
    // HostArgument.
    arguments.push_back(words.empty() ? file : win32::WideToUtf8(words.front()));
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        arguments.push_back(HostArgument(words[i]));
    }
    std::vector<char*> argv = Pointers(arguments);

    std::vector<std::string> environmentEntries;
    std::vector<char*> envp;
    if (environment)
    {
        environmentEntries = EnvironmentEntries(environment, (creationFlags & CREATE_UNICODE_ENVIRONMENT) != 0);
        envp = Pointers(environmentEntries);
    }

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // The change of folder takes place in the child before the program starts, so the parent's
    // working directory is left alone.
    if (currentDirectory && *currentDirectory)
    {
        const std::string folder = win32::ResolvePath(currentDirectory);
        if (posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0)
        {
            posix_spawn_file_actions_destroy(&actions);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    pid_t pid = 0;
    char** childEnvironment = environment ? envp.data() : environ;
    const int code = searchPath ? posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), childEnvironment)
                                : posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), childEnvironment);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0)
    {
        SetLastError(ErrorFromErrno(code));
        return FALSE;
    }
    auto state = std::make_shared<ProcessState>(pid);
    // Both handles share the state, so waiting on hThread also waits for the whole child. The cast
    // to KernelObject* stores the same pointer type that ProcessStateOf casts back to.
    processInformation->hProcess = static_cast<win32::KernelObject*>(new ProcessHandle(state));
    processInformation->hThread = static_cast<win32::KernelObject*>(new ProcessHandle(state));
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode)
{
    std::shared_ptr<ProcessState> state = ProcessStateOf(process);
    if (!state || !exitCode)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    // While another thread blocks in waitpid, the status is left for that thread to record, and
    // the code reads STILL_ACTIVE until it has done so.
    if (!state->reaping)
    {
        state->TryReap();
    }
    *exitCode = state->exitCode;
    return TRUE;
}

namespace win32
{
// The marks are added even when not needed, so an empty argument or one with blanks stays one
// word. For a\"b the single backslash before the mark is written as 1 * 2 + 1 = 3, which
// SplitCommandLine turns back into one backslash and a literal mark.
std::wstring QuoteArgument(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quotation mark: there each is doubled and the mark
        // escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing mark follows: the trailing backslashes are doubled.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}
} // namespace win32

HINSTANCE ShellExecuteW(HWND, const wchar_t* operation, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* directory, int)
{
    // A null or empty operation means "open"; the comparison is case-sensitive and other verbs are
    // refused.
    if (operation && *operation && std::wstring(operation) != L"open")
    {
        return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
    }
    if (!file || !*file)
    {
        return reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
    }
    // Quoted so that a path with blanks stays one word. The parameters are appended as they are,
    // so the caller must quote them where needed.
    std::wstring commandLine = win32::QuoteArgument(file);
    if (parameters && *parameters)
    {
        commandLine += L" ";
        commandLine += parameters;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(file, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &started))
    {
        // Callers see failure as a value of 32 or less. Apart from denied access, every error is
        // reported as a file not found.
        return reinterpret_cast<HINSTANCE>(GetLastError() == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF);
    }
    // Nobody waits for a program started through the shell: closing both handles hands it to
    // the reaper.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    // Any value above 32 means success.
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
}
