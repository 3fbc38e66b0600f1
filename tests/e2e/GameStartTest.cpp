// The game's own start: its systems come up after the framework's, the window takes the staged
// icon (or keeps the default one without it), the start state is reached by name, and the program
// ends with exit code 0.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace
{
using namespace std::chrono_literals;

// The staged run folder without its window icon; the program is linked into the copy so that it
// takes its data (and its icon) from there.
class RunCopyWithoutIcon
{
public:
    RunCopyWithoutIcon()
    {
        e2e::CopyRunFolder(Folder());
        std::filesystem::remove(Folder() / "Menagerie.ico");
        std::filesystem::create_directories(Home());
    }

    std::filesystem::path Folder() const { return m_root.Path() / "run"; }
    std::filesystem::path Home() const { return m_root.Path() / "home"; }

private:
    testsupport::TempFolder m_root;
};

std::string RunToMainMenuAndEnd(e2e::ProgramRun& run)
{
    const auto console = run.LogFolder() / "console.log";
    EXPECT_TRUE(run.Start());
    EXPECT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
    return testsupport::ReadFile(console);
}
} // namespace

TEST(GameStart, TheGameSystemsStartAndTheMainMenuIsReached)
{
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(MENAGERIE_RUN_DIR) / "Menagerie.ico"));
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    const std::string log = RunToMainMenuAndEnd(run);
    std::size_t at = 0;
    for (const char* line : {"Init AppAI.", "Init BuildSystem", "Init BUILDTOOLS.", "Init Ecosim.", "Init Statistic.",
                             "Init MarketingSystem.", "Init TERRAFORMSYSTEM.", "Init Dialogsystem.",
                             "Init Usermanager.", "Init AppQuestSystem.", "Init GUI.", "Main menu entered from state"})
    {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
    EXPECT_FALSE(e2e::TextHolds(log, "No window icon")) << log;
}

TEST(GameStart, WithoutItsIconTheWindowKeepsTheDefaultOne)
{
    RunCopyWithoutIcon copy;
    e2e::ProgramRun run(copy.Home(), copy.Folder());
    run.SetExecutable(copy.Folder() / e2e::Executable().filename());
    const std::string log = RunToMainMenuAndEnd(run);
    EXPECT_TRUE(e2e::TextHolds(log, "No window icon (Menagerie.ico, Game.ico): the default icon stays")) << log;
}
