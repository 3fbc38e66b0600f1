// What a player is told when a file or folder the start needs is missing, damaged or cannot be
// made: one error line and one box naming the path as the system writes it, what is wrong, and
// whether the program ends (exit code 1) or goes on with defaults; nothing of the player's is
// overwritten unseen.
#include "ProgramRun.h"
#include "StartSetting.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
using namespace std::string_literals;
using e2e::Occurrences;
using e2e::Setting;
using e2e::WriteFile;
} // namespace

TEST(StartFault, EachFailureNamesItsPathWhatIsWrongAndWhatHappensNext)
{
    const std::string damagedText = "noaudio\n\x01\x02 broken\0tail"s;
    struct Case
    {
        const char* name;
        std::function<void(const Setting&)> damage;
        // The path named, relative to the setting's root.
        std::string path;
        const char* what;
        bool ends;
        // Where the error line goes: the boot log (before the user folders exist) or the user's.
        bool bootLog;
        // Text the message has always had, kept in front of the path.
        const char* kept;
    };
    const Case cases[] = {
        {"version file damaged",
         [](const Setting& s)
         { WriteFile(s.run / "menagerie.def", std::string("COMP\x05\x00\x00\x00\x00\x00\x00\x00garbage", 20)); },
         "run/menagerie.def", "the file is damaged", true, true, "Version.def could not be opened!"},
        {"version file missing", [](const Setting& s) { std::filesystem::remove(s.run / "menagerie.def"); },
         "run/menagerie.def", "the file does not exist", true, true, "menagerie.def not found!"},
        {"user folder cannot be made", [](const Setting& s) { WriteFile(s.home / "Documents", "not a folder"); },
         "home/Documents", "the folder cannot be created or written", true, true,
         "Unable to find or create the user data directory!"},
        {"data folder missing", [](const Setting& s) { std::filesystem::remove_all(s.run / "init"); }, "run/init",
         "the folder does not exist", true, false, ""},
        {"start options damaged", [&](const Setting& s) { WriteFile(s.run / "settings" / "config.ini", damagedText); },
         "run/settings/config.ini", "the file is damaged", false, true, ""},
        {"user configuration damaged", [&](const Setting& s) { WriteFile(s.Settings() / "config.ini", damagedText); },
         "home/Documents/Menagerie/Settings/config.ini", "the file is damaged", false, false, ""},
    };
    for (const Case& c : cases)
    {
        Setting s;
        e2e::CopyRunFolder(s.run);
        std::filesystem::create_directories(s.home);
        c.damage(s);
        e2e::ProgramRun run(s.home, s.run);
        run.SetExecutable(s.run / e2e::Executable().filename());
        ASSERT_TRUE(run.Start()) << c.name;
        if (!c.ends)
        {
            ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << c.name;
            run.Signal(SIGTERM);
        }
        const e2e::RunResult result = run.Wait(e2e::kProgramWait);
        ASSERT_TRUE(result.exited) << c.name;
        EXPECT_EQ(result.exitCode, c.ends ? 1 : 0) << c.name;

        const std::string path = (s.root.Path() / c.path).lexically_normal().string();
        const std::string next = c.ends ? "The program ends." : "The program goes on with the default settings.";
        const std::string line = path + ": " + c.what;
        const std::string errors = testsupport::ReadFile(c.bootLog ? s.BootLog() : run.LogFolder() / "error.log");
        EXPECT_EQ(Occurrences(errors, line), 1u) << c.name << ": " << errors;
        EXPECT_TRUE(e2e::TextHolds(errors, next)) << c.name << ": " << errors;
        EXPECT_TRUE(e2e::TextHolds(errors, c.kept)) << c.name << ": " << errors;
        // The box (on the console without a display) says it too, once.
        const std::string shown = testsupport::ReadFile(run.StderrFile());
        EXPECT_EQ(Occurrences(shown, line), 1u) << c.name << ": " << shown;
    }
}

TEST(StartFault, ADamagedUserConfigurationIsKeptAsideBeforeTheDefaultsAreWritten)
{
    const std::string damaged = "Logging=1\nFullscreen=\x03\x04\nMyOwnKey=kept\n";
    for (const bool older : {false, true})
    {
        Setting s;
        e2e::CopyRunFolder(s.run);
        WriteFile(s.Settings() / "config.ini", damaged);
        if (older)
        {
            WriteFile(s.Settings() / "config.ini.damaged", "an older damaged copy");
        }
        // The second start finds a whole file and says nothing.
        for (int start = 0; start < 2; ++start)
        {
            // The last run's log must not be taken for this one's.
            std::filesystem::remove_all(s.home / "Documents" / "Menagerie" / "log");
            e2e::ProgramRun run(s.home, s.run);
            run.SetExecutable(s.run / e2e::Executable().filename());
            ASSERT_TRUE(run.Start());
            ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait));
            run.Signal(SIGTERM);
            ASSERT_TRUE(run.Wait(e2e::kProgramWait).exited);
            EXPECT_EQ(Occurrences(testsupport::ReadFile(run.LogFolder() / "error.log"), "config.ini"),
                      start == 0 ? 1u : 0u)
                << older << start;
            EXPECT_EQ(testsupport::ReadFile(s.Settings() / "config.ini.damaged"), damaged) << older << start;
            const std::string written = testsupport::ReadFile(s.Settings() / "config.ini");
            EXPECT_TRUE(e2e::TextHolds(written, "logging=1")) << written;
            EXPECT_FALSE(e2e::TextHolds(written, "\x03")) << written;
        }
    }
}
