// Tests that need OpenAL Soft set up differently from the null driver. OpenAL Soft reads its
// settings once per process, so each runs only as the one test of its process (as ctest runs
// them) and is skipped inside a whole-program run.
#include "OpenALTestSetup.h"
#include "TempFolder.h"

#include "base/audio/OpenALDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>

namespace
{
#define SKIP_UNLESS_ALONE()                                                                                            \
    if (!audiotest::RunsAlone())                                                                                       \
    GTEST_SKIP() << "OpenAL Soft reads its settings once per process: run this test on its own (ctest does)"

using audiotest::CommandOutput;
using audiotest::StatValue;

TEST(OpenALSettings, TheSourceCountComesFromTheDriver)
{
    SKIP_UNLESS_ALONE();
    testsupport::TempFolder folder;
    audiotest::ConfigureOpenAL(folder.Path(), "[general]\nsources=20\n", "null");
    OpenALDevice device;
    ASSERT_TRUE(device.Open(nullptr, nullptr));
    EXPECT_EQ(device.GetMaxSources(), 20u);
    EXPECT_EQ(device.AllocateSources(32), 19u);
    EXPECT_NE(device.GetMusicSlot().source, 0u);
}

TEST(OpenALSettings, WithoutADeviceOpenFailsAndSoundsAreRefused)
{
    SKIP_UNLESS_ALONE();
    testsupport::TempFolder folder;
    audiotest::ConfigureOpenAL(folder.Path(), "", "no-such-driver");
    OpenALDevice device;
    EXPECT_FALSE(device.Open(nullptr, nullptr));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.AllocateSources(32), 0u);
    audiotest::WriteBytes(folder.Path() / "click.wav",
                          audiotest::PcmWave(1, 8000, std::vector<std::int16_t>(800, 100)));
    EXPECT_EQ(device.CreateSound(0, folder.ProgramPath() + L"\\click.wav"), 0u);
}

TEST(OpenALSettings, AStreamedOggToneReachesTheOutputWhole)
{
    SKIP_UNLESS_ALONE();
    testsupport::TempFolder folder;
    const std::filesystem::path output = folder.Path() / "out.wav";
    audiotest::ConfigureOpenAL(folder.Path(), "[general]\nfrequency=44100\n[wave]\nfile=" + output.string() + "\n",
                               "wave");
    const std::filesystem::path tone = folder.Path() / "tone.ogg";
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 " + tone.string() + " synth 3 sine 440 vol 0.5").c_str()), 0);

    {
        std::atomic<bool> ended{false};
        OpenALDevice device;
        ASSERT_TRUE(device.Open(nullptr,
                                [&](std::int32_t event, std::uint32_t)
                                {
                                    if (event == kDeviceEventMusicEnded)
                                    {
                                        ended = true;
                                    }
                                }));
        ASSERT_GT(device.AllocateSources(32), 0u);
        ASSERT_TRUE(device.OpenMusic(folder.ProgramPath() + L"\\tone.ogg"));
        device.PlayMusic();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!ended && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(ended);
    }

    // Every stretch of silence is cut, then one channel is measured: the output runs before and
    // after the tone, and on a busy machine a refill that came late leaves a gap inside it (the
    // music plays on after it). What remains must be the whole tone, once.
    const std::string report =
        CommandOutput("sox " + output.string() + " -n silence 1 0.01 1% -1 0.01 1% remix 1 stat 2>&1");
    const double length = StatValue(report, "Length");
    EXPECT_NEAR(length, 3.0, 0.15) << report;
    EXPECT_NEAR(StatValue(report, "RMS +amplitude"), 0.354, 0.06) << report;
    EXPECT_NEAR(StatValue(report, "Rough +frequency"), 440.0, 10.0) << report;
}
} // namespace
