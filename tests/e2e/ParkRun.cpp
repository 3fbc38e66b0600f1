/*
 * Puts a generated level into a run folder, starts the program there with a replay configured, and
 * reads its console log and the staged menu pictures. A level meant for the run has to be written
 * before StartParkWithReplay, which returns only when the log reports the ingame state or the wait
 * fails. ConsoleReaches does that waiting and serves later checks on the same run.
 */
#include "ParkRun.h"

#include "TempFolder.h"
#include "XDisplay.h"

#include <cstdlib>
#include <fstream>

namespace e2e
{
::testing::AssertionResult WriteObjectPark(const std::filesystem::path& runFolder)
{
    const std::filesystem::path level = runFolder / "levels" / "freeplay.loc";
    std::error_code ec;
    // The old level goes first, so the existence check below can only be met by a file the tool
    // has just written.
    std::filesystem::remove(level, ec);
    const std::string make = std::string(MENAGERIE_OBJECTPARK_TOOL) + " " + runFolder.string() + " " + level.string();
    if (std::system(make.c_str()) != 0 || !std::filesystem::exists(level))
    {
        return ::testing::AssertionFailure() << "the object park could not be written: " << make;
    }
    return ::testing::AssertionSuccess();
}

std::unique_ptr<ProgramRun> StartParkWithReplay(const std::filesystem::path& executable,
                                                const std::filesystem::path& runFolder,
                                                const std::filesystem::path& home, const std::string& record)
{
    const std::filesystem::path settings = home / "Documents" / "Menagerie" / "Settings";
    std::filesystem::create_directories(settings);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // Start.
    std::ofstream(settings / "config.ini") << "replay=" << record << "\neventlog=events.log\n";
    auto run = std::make_unique<ProgramRun>(home, runFolder);
    run->SetExecutable(executable);
    run->SetEnv("SDL_VIDEODRIVER", "x11");
    // Start drops an inherited DISPLAY, so the program sees only one that is set here.
    run->SetEnv("DISPLAY", std::getenv("DISPLAY"));
    if (!run->Start())
    {
        ADD_FAILURE() << "the program did not start";
        return nullptr;
    }
    if (!ConsoleReaches(*run, "Perform state change to state ingame succeed"))
    {
        ADD_FAILURE() << "the park was not entered:\n" << testsupport::ReadFile(run->LogFolder() / "console.log");
        return nullptr;
    }
    return run;
}

bool ConsoleReaches(ProgramRun& run, const std::string& text, int times)
{
    const std::filesystem::path console = run.LogFolder() / "console.log";
    return run.WaitFor(
        [&]
        {
            const std::string log = testsupport::ReadFile(console);
            int found = 0;
            // Stepping by one character counts overlapping matches too: "aa" is found twice in
            // "aaa".
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            {
                ++found;
            }
            return found >= times;
        },
        kProgramWait);
}

::testing::AssertionResult MenuPictureMiddle(const std::string& layer, const std::string& name, Colour& colour)
{
    const std::filesystem::path folder = std::filesystem::path(MENAGERIE_RUN_DIR) / "cast" / "menu" / layer;
    for (const char* extension : {".tga", ".png"})
    {
        RgbPicture picture;
        // A .tga that is missing, unreadable or empty falls through to the .png, and colour stays
        // untouched unless one can be read.
        if (std::filesystem::exists(folder / (name + extension)) &&
            ReadRgbPicture(folder / (name + extension), picture) && !picture.rgb.empty())
        {
            colour = MeanAround(picture, picture.width / 2, picture.height / 2);
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "no readable picture " << name << " in " << folder;
}
} // namespace e2e
