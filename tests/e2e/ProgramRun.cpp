/*
 * Stages copies of the program's folder and runs the program as a child process whose environment,
 * home and output files belong to one test. The constructor only records paths and variables;
 * Start turns them into a process, and from then on Running, Wait, Signal and the destructor share
 * the process id and the flag that says whether its exit status was collected. Progress is judged
 * by polling the console log the program writes under its home. When a wait runs out, the report
 * is made while the process still lives, because its threads can't be read afterwards.
 */
#include "ProgramRun.h"

#include "TempFolder.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e
{
std::filesystem::path Executable()
{
    return std::filesystem::path(MENAGERIE_RUN_DIR) / "menagerie";
}

// The target should not hold earlier copies: neither the link nor the copies replace an existing
// file, and the copy calls throw on one.
std::filesystem::path CopyRunFolder(const std::filesystem::path& target)
{
    std::filesystem::create_directories(target);
    for (const auto& entry : std::filesystem::directory_iterator(MENAGERIE_RUN_DIR))
    {
        const std::filesystem::path to = target / entry.path().filename();
        if (entry.path() == Executable())
        {
            // A link can be refused, for example across file systems; the error code keeps that
            // from throwing, so the full copy can take over.
            std::error_code refused;
            std::filesystem::create_hard_link(entry.path(), to, refused);
            if (refused)
            {
                std::filesystem::copy_file(entry.path(), to);
            }
            continue;
        }
        std::filesystem::copy(entry.path(), to, std::filesystem::copy_options::recursive);
    }
    return target / Executable().filename();
}

std::filesystem::path CopyRunFolderStartingIn(const std::filesystem::path& root, const std::string& state,
                                              const std::string& level)
{
    const std::filesystem::path executable = CopyRunFolder(root / "run");
    std::string text = testsupport::ReadFile(std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/menagerie.def.src");
    const std::size_t start = text.find("startstate=");
    if (start == std::string::npos)
    {
        return {};
    }
    // The count runs up to the newline, which stays in place. With "startstate=ab" at offset 10
    // the newline is at 23, so 13 characters are replaced by the two new lines. On a last line
    // without a newline the count is huge and replace stops at the end of the text.
    text.replace(start, text.find('\n', start) - start, "startstate=" + state + "\nstartlevel=" + level);
    std::ofstream(root / "version.src", std::ios::binary) << text;
    const std::string pack = std::string(MENAGERIE_PACKDEF) + " " + (root / "version.src").string() + " " +
                             (root / "run" / "menagerie.def").string() + " > /dev/null";
    return std::system(pack.c_str()) == 0 ? executable : std::filesystem::path();
}

// These values are defaults: SetEnv writes into the same map, so a later call before Start
// replaces them, as a windowed run does with the video driver.
ProgramRun::ProgramRun(const std::filesystem::path& home, const std::filesystem::path& workingFolder)
    : m_home(home), m_workingFolder(workingFolder)
{
    m_env["HOME"] = home.string();
    m_env["XDG_DOCUMENTS_DIR"] = (home / "Documents").string();
    m_env["XDG_DATA_HOME"] = (home / "share").string();
    m_env["XDG_CONFIG_HOME"] = (home / "config").string();
    m_env["XDG_RUNTIME_DIR"] = home.string();
    m_env["SDL_VIDEODRIVER"] = "offscreen";
    m_env["SDL_AUDIODRIVER"] = "dummy";
    // OpenAL Soft plays into nothing: no run opens a real sound device.
    m_env["ALSOFT_DRIVERS"] = "null";
}

namespace
{
// A readable user file of the user "player": the staged default profile under that user's name
// (the name comes from the file's title).
void PlaceFixtureUser(const std::filesystem::path& home)
{
    std::error_code failed;
    const std::filesystem::path documents = home / "Documents";
    if (std::filesystem::exists(documents, failed) && !std::filesystem::is_directory(documents, failed))
    {
        return; // a test of a home that cannot hold the user folders
    }
    const std::filesystem::path settings = documents / "Menagerie" / "Settings";
    std::filesystem::create_directories(settings, failed);
    if (failed)
    {
        return;
    }
    // One .usr file of whatever name is enough to leave the folder alone, so a test can bring its
    // own user. Other files, such as a config.ini written earlier, don't count.
    for (const auto& entry : std::filesystem::directory_iterator(settings, failed))
    {
        if (entry.path().extension() == ".usr")
        {
            return;
        }
    }
    std::filesystem::copy_file(std::filesystem::path(MENAGERIE_RUN_DIR) / "init" / "default.usr",
                               settings / "player-2.usr", failed);
}
} // namespace

bool ProgramRun::Start()
{
    if (m_fixtureUser)
    {
        PlaceFixtureUser(m_home);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Names in m_env are left out here so that none appears twice with two values. The display
        // variables are dropped as well, which keeps a run off the tester's desktop unless SetEnv
        // names one.
        if (!m_env.count(name) && name != "DISPLAY" && name != "WAYLAND_DISPLAY")
        {
            env.push_back(entry);
        }
    }
    for (const auto& [name, value] : m_env)
    {
        env.push_back(name + "=" + value);
    }
    // These pointers lead into the strings of env, so env has to be complete by now: another
    // push_back could move the strings and leave the pointers dangling.
    std::vector<char*> envp;
    for (auto& entry : env)
    {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const std::string exe = m_executable.string();
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added, so the folder changes before the error file is
    // opened. A relative home would then be looked up inside the working folder, not where
    // StderrFile reads it.
    posix_spawn_file_actions_addchdir_np(&actions, m_workingFolder.c_str());
    const std::string errorFile = (m_home / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The child must not hold the test runner's output pipe.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno. On failure m_pid keeps
    // its -1, and Running and Signal treat that as no process.
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
    {
        return false;
    }
    m_pid = pid;
    return true;
}

ProgramRun::~ProgramRun()
{
    // A failed assertion must not leave the program running behind the test.
    if (Running())
    {
        // SIGKILL can't be ignored by the program, so the blocking waitpid that follows ends and
        // leaves no zombie.
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

bool ProgramRun::ReachMainMenu(std::chrono::milliseconds timeout)
{
    const std::filesystem::path console = LogFolder() / "console.log";
    const bool reached = WaitFor(
        [&] { return testsupport::FileContains(console, "Perform state change to state mainmenu succeed"); }, timeout);
    // Running also collects the exit status, so a program that ended early is not reported here
    // and Wait can still return its result.
    if (!reached && Running())
    {
        ReportStuck("did not reach the main menu");
    }
    return reached;
}

namespace
{
// The last lines of a text.
std::string Tail(const std::string& text, std::size_t lines)
{
    std::size_t at = text.size();
    for (std::size_t found = 0; at > 0 && found <= lines; --at)
    {
        if (text[at - 1] == '\n')
        {
            ++found;
        }
    }
    return text.substr(at);
}

std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> chunk{};
        // fgets stops at a newline or a full buffer, so longer lines arrive in pieces and are
        // joined again by the appending.
        while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe))
        {
            output += chunk.data();
        }
        pclose(pipe);
    }
    return output;
}
} // namespace

void ProgramRun::ReportStuck(const std::string& what)
{
    std::ostringstream report;
    report << "=== The program (pid " << m_pid << ") " << what << ".\n=== End of its console log:\n"
           << Tail(testsupport::ReadFile(LogFolder() / "console.log"), 30) << "=== Its error stream:\n"
           << Tail(testsupport::ReadFile(StderrFile()), 30);
    if (m_pid > 0 && Running())
    {
        const std::string stacks =
            CommandOutput("gdb -p " + std::to_string(m_pid) + " -batch -nx -ex 'thread apply all bt' 2>&1 </dev/null");
        report << "=== Its threads:\n" << (stacks.empty() ? "(gdb is not available)\n" : stacks);
    }
    std::cerr << report.str() << std::flush;
}

void ProgramRun::Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void ProgramRun::Signal(int signal)
{
    // Once the status is collected the system may give the same id to another process, so no
    // signal is sent after that.
    if (m_pid > 0 && !m_reaped)
    {
        kill(m_pid, signal);
    }
}

bool ProgramRun::Running()
{
    if (m_pid <= 0 || m_reaped)
    {
        return false;
    }
    int status = 0;
    // With WNOHANG the call returns 0 while the child is alive and its id once it has ended. That
    // second answer comes only once, so the result is stored at this point.
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid)
    {
        m_reaped = true;
        m_result.exited = WIFEXITED(status);
        // An exit with code 3 gives exited true and 3; an end by a signal gives exited false and
        // -1.
        m_result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

RunResult ProgramRun::Wait(std::chrono::milliseconds timeout)
{
    // The predicate does the reaping, so m_result is filled when the wait succeeds. If nothing was
    // started, Running is false at once and the default result comes back.
    if (!WaitFor([this] { return !Running(); }, timeout))
    {
        ReportStuck("did not end within " + std::to_string(timeout.count()) + " ms");
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        // The status was collected just above without Running, so the flag is set by hand;
        // otherwise the destructor would wait for and signal an id that is no longer ours.
        m_reaped = true;
        return RunResult{};
    }
    return m_result;
}
} // namespace e2e
