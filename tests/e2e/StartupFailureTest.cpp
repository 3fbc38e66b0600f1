// Starts with damaged files: every failure names the file and the reason, a start that cannot
// go on ends with a failure code, and what can run on does, with its log.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// A copy of the staged run folder whose files a test may damage. The program is linked into it
// (copied where links are refused), so that it takes its data from the copy.
class RunCopy
{
public:
    RunCopy() { e2e::CopyRunFolder(Folder()); }

    std::filesystem::path Folder() const { return m_root.Path() / "run"; }
    std::filesystem::path Home() const { return m_root.Path() / "home"; }
    std::string Read(const std::string& relative) const { return testsupport::ReadFile(Folder() / relative); }
    void Write(const std::string& relative, const std::string& bytes) const { m_root.Write("run/" + relative, bytes); }

    // A run of the copied program in the copy, with a home of its own.
    std::unique_ptr<e2e::ProgramRun> Start() const
    {
        std::filesystem::create_directories(Home());
        auto run = std::make_unique<e2e::ProgramRun>(Home(), Folder());
        run->SetExecutable(Folder() / e2e::Executable().filename());
        EXPECT_TRUE(run->Start());
        return run;
    }

private:
    testsupport::TempFolder m_root;
};

std::string LogOfRun(const e2e::ProgramRun& run, const char* name)
{
    return testsupport::ReadFile(run.LogFolder() / name);
}

std::size_t OccurrencesOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

// How a start went: whether it reached the main menu, whether the program ended by itself before
// (a start that failed), and how it ended.
struct StartOutcome
{
    bool reachedMenu = false;
    bool endedByItself = false;
    e2e::RunResult result;

    // Reached the menu and ended cleanly when asked to.
    bool RanToTheMenu() const { return reachedMenu && result.exited && result.exitCode == 0; }
};

// Runs until the main menu is reached or the program ends by itself, and then asks a program still
// running to end.
StartOutcome RunToTheMainMenu(e2e::ProgramRun& run)
{
    StartOutcome outcome;
    const auto reached = [&]
    { return e2e::TextHolds(LogOfRun(run, "console.log"), "Perform state change to state mainmenu succeed"); };
    run.WaitFor([&] { return reached() || !run.Running(); }, 20s);
    outcome.reachedMenu = reached();
    outcome.endedByItself = !run.Running();
    if (!outcome.endedByItself)
    {
        run.Signal(SIGTERM);
    }
    outcome.result = run.Wait(e2e::kProgramWait);
    return outcome;
}

// Runs until the main menu is reached, then asks the program to end; false when it never got
// there or did not end cleanly.
bool RunsToTheMainMenu(e2e::ProgramRun& run)
{
    return RunToTheMainMenu(run).RanToTheMenu();
}
} // namespace

TEST(StartupFailure, ADamagedLanguageTableIsNamedAndTheStartEndsAsAFailure)
{
    struct Case
    {
        const char* name;
        std::string contents; // empty: a folder takes the file's place
        const char* reason;
    };
    const Case cases[] = {
        {"eight-bit text", "folder\tlabel\ttextual\nerror\twarning\tWarning\n",
         "it does not begin with the byte-order mark FF FE"},
        {"only the byte-order mark", "\xFF\xFE", "the file holds nothing after its byte-order mark"},
        {"a folder in its place", "", "the file cannot be opened"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunCopy copy;
        std::filesystem::remove(copy.Folder() / "text/en.txt");
        if (c.contents.empty())
        {
            std::filesystem::create_directory(copy.Folder() / "text/en.txt");
        }
        else
        {
            copy.Write("text/en.txt", c.contents);
        }
        auto run = copy.Start();
        const e2e::RunResult result = run->Wait(e2e::kProgramWait);
        ASSERT_TRUE(result.exited) << "the program must end by itself";
        EXPECT_EQ(result.exitCode, 1);
        const std::string errors = LogOfRun(*run, "error.log");
        EXPECT_TRUE(e2e::TextHolds(errors, "Language file \"text\\en.txt\" cannot be used: ")) << errors;
        EXPECT_TRUE(e2e::TextHolds(errors, c.reason)) << errors;
        EXPECT_LT(errors.find("Language file"), errors.find("Failed to initialize language system!")) << errors;
    }
}

TEST(StartupFailure, ADamagedDataTypeFileIsNamedAsSuch)
{
    const std::string whole = testsupport::ReadFile(std::filesystem::path(MENAGERIE_RUN_DIR) / "init/datatypes.ini");
    const std::size_t resolutions = whole.find("resolutions");
    ASSERT_NE(resolutions, std::string::npos);
    const std::size_t lastType = whole.rfind("string_vector", resolutions);
    ASSERT_NE(lastType, std::string::npos);
    struct Case
    {
        const char* name;
        std::string contents;
        const char* named; // in the first error line
    };
    const Case cases[] = {
        {"a zero byte inside", whole.substr(0, 200) + std::string(1, '\0') + whole.substr(200),
         "is damaged: it holds a zero byte at offset 200"},
        {"cut inside a type name", whole.substr(0, lastType + 8), "has the unknown data type \"string_v\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunCopy copy;
        copy.Write("init/datatypes.ini", c.contents);
        auto run = copy.Start();
        const StartOutcome outcome = RunToTheMainMenu(*run);
        const bool ran = outcome.RanToTheMenu();
        const std::string errors = LogOfRun(*run, "error.log");
        // Types lost with the damage may leave the economy or the focus system without their
        // settings, which ends the start; otherwise the game runs on.
        EXPECT_TRUE(ran || e2e::TextHolds(errors, "ECOSIM.Init() failed!") ||
                    e2e::TextHolds(errors, "FOCUSSYSTEM().Initialize() failed!"))
            << LogOfRun(*run, "console.log");
        if (!ran)
        {
            // A start that failed ends by itself, at once, as a failure.
            EXPECT_TRUE(outcome.endedByItself) << LogOfRun(*run, "console.log");
            EXPECT_TRUE(outcome.result.exited);
            EXPECT_EQ(outcome.result.exitCode, 1);
        }
        const std::string first = errors.substr(0, errors.find('\n'));
        EXPECT_TRUE(e2e::TextHolds(first, "datatypes.ini")) << errors;
        EXPECT_TRUE(e2e::TextHolds(first, c.named)) << errors;
        if (e2e::TextHolds(errors, "Resolution.ini: The number of resolution arguments"))
        {
            // Where the screen sizes suffer from it, the type file is named as the cause.
            EXPECT_TRUE(e2e::TextHolds(errors, "\"datatypes.ini\" gives the parameter \"resolutions\" no data type"))
                << errors;
        }
    }
}

TEST(StartupFailure, ADamagedOptionFileKeepsEveryOptionAtItsDefaultLoggingIncluded)
{
    const std::string whole = testsupport::ReadFile(std::filesystem::path(MENAGERIE_RUN_DIR) / "init/options.ini");
    const std::size_t logging = whole.find("[Logging]");
    ASSERT_NE(logging, std::string::npos);
    struct Case
    {
        const char* name;
        std::string contents;
        const char* reason; // null: nothing to see in the file
    };
    const Case cases[] = {
        {"cut inside the logging option", whole.substr(0, whole.find("Defaultvalue", logging) + 7),
         "the option \"Logging\" has no default value"},
        {"a zero byte before the logging option",
         whole.substr(0, logging) + std::string(1, '\0') + whole.substr(logging), "it holds a zero byte"},
        {"cut before the logging option", whole.substr(0, logging), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunCopy copy;
        copy.Write("init/options.ini", c.contents);
        auto run = copy.Start();
        // The console log goes on to the end: the lost "Logging" option reads as its default, on.
        EXPECT_TRUE(RunsToTheMainMenu(*run)) << LogOfRun(*run, "console.log");
        EXPECT_TRUE(e2e::TextHolds(LogOfRun(*run, "console.log"), "Main menu left for state "));
        const std::string errors = LogOfRun(*run, "error.log");
        if (c.reason)
        {
            EXPECT_TRUE(e2e::TextHolds(errors, "Options file \"init\\options.ini\" is damaged (")) << errors;
            EXPECT_TRUE(e2e::TextHolds(errors, c.reason)) << errors;
        }
    }
}

TEST(StartupFailure, AnUnknownStartStateIsReportedOnce)
{
    RunCopy copy;
    std::string text = testsupport::ReadFile(std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/menagerie.def.src");
    const std::size_t state = text.find("startstate=");
    ASSERT_NE(state, std::string::npos);
    text.replace(state, text.find('\n', state) - state, "startstate=nowhere");
    copy.Write("version.src", text);
    const std::string pack = std::string(MENAGERIE_PACKDEF) + " " + (copy.Folder() / "version.src").string() + " " +
                             (copy.Folder() / "menagerie.def").string() + " > /dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);

    auto run = copy.Start();
    ASSERT_TRUE(run->WaitFor(
        [&] { return e2e::TextHolds(LogOfRun(*run, "console.log"), "Unknown State nowhere ticked"); }, 20s));
    // Fifty ticks a second for a while: still one line.
    std::this_thread::sleep_for(1s);
    run->Signal(SIGTERM);
    const e2e::RunResult result = run->Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(OccurrencesOf(LogOfRun(*run, "console.log"), "Unknown State nowhere ticked"), 1u);
}

TEST(StartupFailure, AChangedDataFileEndsTheStartOutsideDeveloperMode)
{
    struct Case
    {
        const char* name;
        bool developer;
        bool starts;
    };
    const Case cases[] = {{"release", false, false}, {"developer", true, true}};
    for (const Case& c : cases)
    {
        RunCopy copy;
        if (c.developer)
        {
            // Repacked (with its hash value) before the data file changes.
            std::string text =
                testsupport::ReadFile(std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/menagerie.def.src");
            const std::size_t developer = text.find("developer=0");
            ASSERT_NE(developer, std::string::npos);
            text.replace(developer, 11, "developer=1");
            copy.Write("version.src", text);
            const std::string pack = std::string(MENAGERIE_PACKDEF) + " " + (copy.Folder() / "version.src").string() +
                                     " " + (copy.Folder() / "menagerie.def").string() + " > /dev/null";
            ASSERT_EQ(std::system(pack.c_str()), 0);
        }
        copy.Write("init/terrain.ini", copy.Read("init/terrain.ini") + "// edited\n");
        auto run = copy.Start();
        if (c.starts)
        {
            EXPECT_TRUE(RunsToTheMainMenu(*run)) << c.name;
            continue;
        }
        const e2e::RunResult result = run->Wait(e2e::kProgramWait);
        ASSERT_TRUE(result.exited) << c.name;
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(e2e::TextHolds(LogOfRun(*run, "error.log"), "Security check within menagerie.def failed!"))
            << LogOfRun(*run, "error.log");
    }
}
