// The audio system's playback heard through OpenAL Soft's wave writer: what reaches the output
// file is measured with sox. OpenAL Soft reads its settings once per process, so each test runs
// only as the one test of its process (as ctest runs them).
#include "FakeAudioDevice.h"
#include "OpenALTestSetup.h"
#include "TempFolder.h"

#include "base/audio/AudioSystem.h"
#include "base/audio/OpenALDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// sox's report of the output with the silence before and after the sound cut, first channel.
std::string MeasureSound(const std::filesystem::path& output)
{
    return CommandOutput("sox " + output.string() +
                         " -n silence 1 0.01 1% reverse silence 1 0.01 1% reverse remix 1 stat 2>&1");
}

// The wave writer's OpenAL device, opened, writing into out.wav of the folder.
std::unique_ptr<OpenALDevice> OpenWaveWriter(const testsupport::TempFolder& folder)
{
    audiotest::ConfigureOpenAL(
        folder.Path(), "[general]\nfrequency=44100\n[wave]\nfile=" + (folder.Path() / "out.wav").string() + "\n",
        "wave");
    auto device = std::make_unique<OpenALDevice>();
    return device->Open(nullptr, nullptr) ? std::move(device) : nullptr;
}

// A stereo tone: its channels reach the output as they stand (a mono source would be panned).
void MakeTone(const std::filesystem::path& path, double seconds)
{
    const std::string command =
        "sox -n -r 22050 -c 2 -b 16 " + path.string() + " synth " + std::to_string(seconds) + " sine 440 vol 0.5";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(PlaybackOutput, AnEventSoundIsHeardAtItsFactorOfTheSoundVolume)
{
    SKIP_UNLESS_ALONE();
    testsupport::TempFolder folder;
    MakeTone(folder.Path() / "photo.wav", 1.0);
    {
        std::unique_ptr<OpenALDevice> device = OpenWaveWriter(folder);
        ASSERT_NE(device, nullptr);
        testsupport::FakeAudio audio(std::move(device));
        audio.AddFile(L"sound", L"photo", folder.ProgramPath() + L"\\photo.wav");
        audio.Audio().CreateEventSounds();
        audio.Audio().soundVolumePercent = 80;
        // 0.5 x 80 % = 0.4: the device's gain is the volume squared, 0.16.
        audio.Audio().PlayEventSound(kEventSoundPhoto, false, false, 0.5f);
        const std::uint32_t photo = audio.Audio().GetEventSound(kEventSoundPhoto)->handle;
        ASSERT_TRUE(audio.Audio().IsSoundPlaying(photo));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (audio.Audio().IsSoundPlaying(photo) && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_FALSE(audio.Audio().IsSoundPlaying(photo));
    }
    const std::string report = MeasureSound(folder.Path() / "out.wav");
    EXPECT_NEAR(StatValue(report, "Length"), 1.0, 0.1) << report;
    // A sine of amplitude 0.5 has an RMS of 0.354; at gain 0.16 it is 0.057.
    EXPECT_NEAR(StatValue(report, "RMS +amplitude"), 0.354 * 0.16, 0.012) << report;
    EXPECT_NEAR(StatValue(report, "Rough +frequency"), 440.0, 10.0) << report;
}

TEST(PlaybackOutput, AOneShotSoundIsReleasedOnceItHasEnded)
{
    SKIP_UNLESS_ALONE();
    testsupport::TempFolder folder;
    MakeTone(folder.Path() / "fanfare.wav", 2.0);
    std::unique_ptr<OpenALDevice> device = OpenWaveWriter(folder);
    ASSERT_NE(device, nullptr);
    OpenALDevice* openAL = device.get();
    testsupport::FakeAudio audio(std::move(device));
    audio.AddFile(L"sound", L"fanfare", folder.ProgramPath() + L"\\fanfare.wav");
    AudioSystem& system = audio.Audio();

    const auto start = std::chrono::steady_clock::now();
    system.PlaySoundFile(L"fanfare", L"sound", AudioSystem::kSoundFileEffect, 1.0f);
    ASSERT_EQ(system.oneShotSounds.size(), 1u);
    const std::uint32_t fanfare = system.oneShotSounds.front();
    // The timed pass every half second, as the event system runs it.
    std::chrono::duration<double> releasedAfter{0.0};
    while (!system.oneShotSounds.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        system.UpdateOneShotSounds();
        releasedAfter = std::chrono::steady_clock::now() - start;
    }
    EXPECT_TRUE(system.oneShotSounds.empty());
    EXPECT_GE(releasedAfter.count(), 2.0) << "released while it still played";
    EXPECT_LT(releasedAfter.count(), 4.0);
    EXPECT_EQ(openAL->FindSource(fanfare), nullptr);
}
} // namespace
