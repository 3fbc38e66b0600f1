#pragma once
// Runs the staged program as a child process with its own home, documents and data folders.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e
{
// How long a run may take to reach the main menu or to end. A run alone needs a few seconds, but
// the end-to-end tests start many programs at once beside the rest of the suite, and on a loaded
// two-core machine a start or a close has taken over 20 s. The waits return as soon as the
// program gets there, so passing runs are not slowed.
inline constexpr std::chrono::seconds kProgramWait{60};

// Whether a log's text holds the part.
inline bool TextHolds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::filesystem::path Executable();
// A copy of the staged run folder whose files a test may change, the program linked into it
// (copied where links are refused) so that it reads the copy's data; the copy's program.
std::filesystem::path CopyRunFolder(const std::filesystem::path& target);
// The same copy as root/run whose version file starts in the state at the level ("startstate",
// "startlevel"); the copy's program, empty when the version file cannot be packed.
std::filesystem::path CopyRunFolderStartingIn(const std::filesystem::path& root, const std::string& state,
                                              const std::string& level);

struct RunResult
{
    bool exited = false; // false: killed or timed out
    int exitCode = -1;
};

class ProgramRun
{
public:
    // home: a fresh folder that becomes HOME (and holds Documents and the XDG folders).
    ProgramRun(const std::filesystem::path& home, const std::filesystem::path& workingFolder);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    void SetEnv(const std::string& name, const std::string& value) { m_env[name] = value; }
    // The first start asks for a user name in a modal dialog; unless a test asks for that, Start
    // puts a user file ("player") into the home's settings folder when it holds none.
    void StartAsNewUser() { m_fixtureUser = false; }
    // Runs another copy of the program (one whose folder holds altered data) instead.
    void SetExecutable(const std::filesystem::path& executable) { m_executable = executable; }
    bool Start();
    // Waits until `predicate` holds or the timeout passes; polls every 20 ms.
    template <class Predicate> bool WaitFor(Predicate predicate, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end)
        {
            if (predicate())
            {
                return true;
            }
            Pause();
        }
        return predicate();
    }
    // Waits until the console log says the main menu was entered. When it does not, what the
    // program was doing is reported (see ReportStuck).
    bool ReachMainMenu(std::chrono::milliseconds timeout);
    void Signal(int signal);
    // Waits for the end; a program still running at the timeout is reported and killed.
    RunResult Wait(std::chrono::milliseconds timeout);
    bool Running();

    // What the program wrote to its error stream (console message boxes among it).
    std::filesystem::path StderrFile() const { return m_home / "stderr.txt"; }
    std::filesystem::path LogFolder() const { return m_home / "Documents" / "Menagerie" / "log"; }

    // Writes to the test's error stream why the run is stuck: the end of its console log, its
    // error stream and every thread's stack (through gdb, when installed).
    void ReportStuck(const std::string& what);

private:
    static void Pause();

    std::filesystem::path m_home;
    bool m_fixtureUser = true;
    std::filesystem::path m_workingFolder;
    std::filesystem::path m_executable = Executable();
    std::map<std::string, std::string> m_env;
    int m_pid = -1;
    bool m_reaped = false;
    RunResult m_result;
};
} // namespace e2e
