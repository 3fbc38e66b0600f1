// The sounds of the world heard as a new player hears them, through the staged program and
// OpenAL Soft's wave writer: the main menu plays its tune (a 440 Hz voice), and a start in the
// bundled park plays the park's music (1320 Hz and 990 Hz voices) from the level's "audiosys"
// block instead. sox measures the written sound band by band. Every wait has its limit.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// The RMS amplitude sox finds in the band around a frequency; -1 when sox cannot tell.
double BandLevel(const std::filesystem::path& wave, int frequency)
{
    const std::string command = "sox '" + wave.string() + "' -n remix - sinc " + std::to_string(frequency - 40) + "-" +
                                std::to_string(frequency + 40) + " stat 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
    {
        return -1.0;
    }
    std::array<char, 256> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), pipe.get()))
    {
        const std::string text = line.data();
        if (text.rfind("RMS     amplitude:", 0) == 0)
        {
            return std::atof(text.c_str() + text.find(':') + 1);
        }
    }
    return -1.0;
}

// Lets the program write sound through OpenAL Soft's wave writer into out.wav of the folder.
void HearThroughWaveWriter(e2e::ProgramRun& run, const testsupport::TempFolder& folder)
{
    folder.Write("alsoft.conf",
                 "[general]\nfrequency=22050\n[wave]\nfile=" + (folder.Path() / "out.wav").string() + "\n");
    run.SetEnv("ALSOFT_DRIVERS", "wave");
    run.SetEnv("ALSOFT_CONF", (folder.Path() / "alsoft.conf").string());
}

// The byte rate of a wave file's header (bytes 28 to 31, little-endian); 0 before it is written.
std::uintmax_t WaveByteRate(const std::filesystem::path& wave)
{
    std::ifstream in(wave, std::ios::binary);
    std::array<unsigned char, 32> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
    {
        return 0;
    }
    return header[28] | (header[29] << 8) | (header[30] << 16) | (static_cast<std::uintmax_t>(header[31]) << 24);
}

std::uintmax_t FileSizeOrZero(const std::filesystem::path& file)
{
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(file, missing);
    return missing ? 0 : size;
}

// Listens to three seconds of written sound once the state is reached, then quits; the console
// log. Counting written sound rather than wall time holds also when a loaded machine lets the
// mixer fall behind.
std::string ListenAndQuit(e2e::ProgramRun& run, const std::string& reached, const std::filesystem::path& wave)
{
    const auto console = run.LogFolder() / "console.log";
    EXPECT_TRUE(run.WaitFor([&] { return testsupport::FileContains(console, reached); }, e2e::kProgramWait))
        << testsupport::ReadFile(console) << testsupport::ReadFile(run.StderrFile());
    const std::uintmax_t heardBefore = FileSizeOrZero(wave);
    EXPECT_TRUE(run.WaitFor(
        [&]
        {
            const std::uintmax_t rate = WaveByteRate(wave);
            return rate > 0 && FileSizeOrZero(wave) >= heardBefore + 3 * rate;
        },
        e2e::kProgramWait))
        << "no sound written after " << reached;
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    EXPECT_TRUE(result.exited);
    return testsupport::ReadFile(console);
}

TEST(WorldSounds, TheMainMenuPlaysItsTuneAndTheParkItsOwnMusic)
{
    // The main menu.
    testsupport::TempFolder menuFolder;
    e2e::ProgramRun menu(menuFolder.Path(), MENAGERIE_RUN_DIR);
    HearThroughWaveWriter(menu, menuFolder);
    ASSERT_TRUE(menu.Start());
    const std::string menuLog = ListenAndQuit(menu, "Opend all Mainmenu GUI", menuFolder.Path() / "out.wav");
    EXPECT_EQ(menuLog.find("Can't create sound"), std::string::npos) << menuLog;
    const std::filesystem::path menuWave = menuFolder.Path() / "out.wav";
    ASSERT_TRUE(std::filesystem::exists(menuWave));
    const double menuTune = BandLevel(menuWave, 440);
    const double menuPark = BandLevel(menuWave, 1320);
    EXPECT_GT(menuTune, 0.01) << "the main menu is silent";
    EXPECT_GT(menuTune, 4.0 * menuPark);

    // A start in the park: its music comes from the level's block.
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(executable.empty());
    std::filesystem::create_directories(root.Path() / "home");
    e2e::ProgramRun park(root.Path() / "home", root.Path() / "run");
    park.SetExecutable(executable);
    HearThroughWaveWriter(park, root);
    ASSERT_TRUE(park.Start());
    const std::string parkLog =
        ListenAndQuit(park, "Perform state change to state ingame succeed", root.Path() / "out.wav");
    EXPECT_EQ(parkLog.find("Can't create sound"), std::string::npos) << parkLog;
    const std::filesystem::path parkWave = root.Path() / "out.wav";
    ASSERT_TRUE(std::filesystem::exists(parkWave));
    const double parkMusic = std::max(BandLevel(parkWave, 1320), BandLevel(parkWave, 990));
    const double parkTune = BandLevel(parkWave, 440);
    EXPECT_GT(parkMusic, 0.01) << "the park is silent";
    EXPECT_GT(parkMusic, 4.0 * parkTune) << "the park plays the main menu's tune";
}
} // namespace
