/*
 * Starts the built program as a separate process and judges it from outside, by its exit code, its
 * log files and its standard error. One test lets the start succeed, waits for the main menu and
 * asks the program to quit; the others spoil the home or working folder beforehand and expect the
 * program to end by itself. A run is started, then waited for under a time limit, and its final
 * output is read after that, so the checks see what shutdown wrote too.
 */
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace
{
using namespace std::chrono_literals;

} // namespace

TEST(Startup, ReachesTheMainMenuAndExitsCleanlyWhenAskedToQuit)
{
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    // The signal must wait for the main menu: the check below for "Main menu left for state "
    // needs a menu that was entered.
    ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);

    const std::string log = testsupport::ReadFile(console);
    EXPECT_NE(log.find("COMMENT: \"LANGUAGE initialized\""), std::string::npos);
    EXPECT_NE(log.find("Main menu left for state "), std::string::npos) << "shutdown leaves the current state";
    EXPECT_NE(log.find("AIWEATHERSYSTEM initialized"), std::string::npos);
    // Read after the exit, so an error written while shutting down fails the test as well.
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}

TEST(Startup, MissingLanguageFileIsLoggedAndEndsInOrder)
{
    testsupport::TempFolder home;
    testsupport::TempFolder emptyWorkingFolder; // the version file, but no text folder
    // With the version file in place the start gets past the version check and fails at the
    // language file instead, which is the failure wanted here.
    std::filesystem::copy_file(std::filesystem::path(MENAGERIE_RUN_DIR) / "menagerie.def",
                               emptyWorkingFolder.Path() / "menagerie.def");
    e2e::ProgramRun run(home.Path(), emptyWorkingFolder.Path());
    ASSERT_TRUE(run.Start());
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited) << "the program must end by itself";
    EXPECT_EQ(result.exitCode, 1) << "a start that failed must not look like a run that ended as asked";
    EXPECT_TRUE(testsupport::FileContains(run.LogFolder() / "error.log",
                                          "Language file \"text\\en.txt\" cannot be used: the file does not exist"));
    EXPECT_TRUE(testsupport::FileContains(
        run.LogFolder() / "error.log", "Failed to initialize language system! Please check right working directory."));
    EXPECT_FALSE(testsupport::FileContains(run.LogFolder() / "console.log", "mainmenu"));
}

TEST(Startup, SecondRunStartsWithEmptyLogs)
{
    // Both passes share this home and so one log folder; a home for each pass would leave nothing
    // to empty.
    testsupport::TempFolder home;
    testsupport::TempFolder emptyWorkingFolder;
    std::filesystem::copy_file(std::filesystem::path(MENAGERIE_RUN_DIR) / "menagerie.def",
                               emptyWorkingFolder.Path() / "menagerie.def");
    for (int i = 0; i < 2; ++i)
    {
        e2e::ProgramRun run(home.Path(), emptyWorkingFolder.Path());
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.Wait(e2e::kProgramWait).exited);
    }
    const std::string errors = testsupport::ReadFile(home.Path() / "Documents" / "Menagerie" / "log" / "error.log");
    std::size_t count = 0;
    // Each pass fails in the same way and logs this text. A log that was appended to would hold it
    // twice; one emptied at the second start holds it once.
    for (std::size_t pos = errors.find("Failed to initialize"); pos != std::string::npos;
         pos = errors.find("Failed to initialize", pos + 1))
    {
        ++count;
    }
    EXPECT_EQ(count, 1u);
}

TEST(Startup, UnwritableDocumentsFolderStopsTheStartWithAMessage)
{
    testsupport::TempFolder home;
    // A file where the documents folder should be: no folder can be made below it.
    home.Write("Documents", "not a folder");
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(run.Start());
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited) << "the program must end by itself";
    EXPECT_EQ(result.exitCode, 1);
    // The logs belong below the documents folder, which cannot be made here, so the message is
    // looked for on standard error.
    EXPECT_TRUE(testsupport::FileContains(run.StderrFile(),
                                          "[PathManager Error!] Unable to find or create the user data directory!"))
        << testsupport::ReadFile(run.StderrFile());
}

TEST(Startup, MissingOrDamagedVersionFileIsReported)
{
    struct Case
    {
        const char* name;
        std::string contents; // empty: no file at all
        const char* message;
    };
    // The damaged contents carry an explicit length because they hold zero bytes: built from the
    // bare literal, the string would end at the first zero, after 5 characters instead of 20.
    const Case cases[] = {
        {"missing", "", "[Error] menagerie.def not found! Please try to reinstall application menagerie."},
        {"plain text", "lang=en\n", "[Version.Def] Version.def could not be opened!"},
        {"damaged container", std::string("COMP\x05\x00\x00\x00\x00\x00\x00\x00garbage", 20),
         "[Version.Def] Version.def could not be opened!"},
    };
    for (const auto& c : cases)
    {
        // New folders for each case, so that a version file written for one cannot be found by the
        // next.
        testsupport::TempFolder home;
        testsupport::TempFolder work;
        if (!c.contents.empty())
        {
            work.Write("menagerie.def", c.contents);
        }
        e2e::ProgramRun run(home.Path(), work.Path());
        ASSERT_TRUE(run.Start()) << c.name;
        const e2e::RunResult result = run.Wait(e2e::kProgramWait);
        ASSERT_TRUE(result.exited) << c.name;
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(testsupport::FileContains(run.StderrFile(), c.message))
            << c.name << ": " << testsupport::ReadFile(run.StderrFile());
    }
}
