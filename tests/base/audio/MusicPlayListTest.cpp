// The music play list on a sound device in memory and a clock the test sets: random and
// sequential order, the fade-out, the track's end reported by the device, the ducking, the single
// file, and a real device whose streaming thread ends the tracks.
#include "AudioSystemFixture.h"
#include "FakeAudioDevice.h"
#include "LogLines.h"
#include "TempFolder.h"

#include "base/Application/ObjectFolders.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioSystem.h"
#include "base/audio/MusicFade.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "platform/win32/Timing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using testsupport::FakeAudio;
using testsupport::FakeAudioDevice;
using Titles = std::vector<std::wstring>;

std::atomic<DWORD> g_now{0};

DWORD NowForTest()
{
    return g_now.load();
}

class MusicPlayList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_now = 100000;
        SetMillisecondClock(&NowForTest);
        m_fake = std::make_unique<FakeAudio>();
        for (const wchar_t* title : {L"alpha", L"beta", L"gamma", L"delta"})
        {
            m_fake->AddFile(GetFolder("music"), title);
        }
        Audio().musicVolumePercent = 80;
    }
    void TearDown() override
    {
        m_fake.reset();
        SetMillisecondClock(nullptr);
    }

    AudioSystem& Audio() { return m_fake->Audio(); }
    FakeAudioDevice& Device() { return m_fake->Device(); }
    // The title of the open track; empty when none.
    std::wstring Playing()
    {
        const std::wstring& path = Device().GetMusic().path;
        const std::size_t slash = path.find_last_of(L'\\');
        return path.empty() ? std::wstring() : path.substr(slash + 1, path.size() - slash - 5);
    }
    // Passes of the music update, the clock moving by step milliseconds before each.
    void Passes(int count, DWORD step = 40)
    {
        for (int i = 0; i < count; ++i)
        {
            g_now += step;
            Audio().UpdateMusicAndCam();
        }
    }

    // The pass that starts a fade, one a second later, and one past its three seconds.
    void FadeOut()
    {
        Passes(1);
        Passes(1, 1000);
        Passes(1, 2100);
    }

    testsupport::TempFolder m_temp;
    LogLines m_logs{m_temp.ProgramPath() + L"\\log\\"};
    std::unique_ptr<FakeAudio> m_fake;
};

TEST_F(MusicPlayList, ARandomListOfTwoTitlesAlternatesAtEachTracksEnd)
{
    AudioSystem& audio = Audio();
    audio.SetMusicList({L"alpha", L"beta"});
    EXPECT_EQ(Playing(), L"alpha");
    EXPECT_EQ(audio.musicState.load(), kMusicStateRandom);
    EXPECT_EQ(audio.musicMode, kMusicModeRandom);
    EXPECT_TRUE(Device().GetMusic().playing);

    std::vector<std::wstring> heard;
    for (int track = 0; track < 4; ++track)
    {
        audio.OnDeviceEvent(1, 0);
        EXPECT_EQ(audio.musicState.load(), kMusicStateIdle);
        EXPECT_TRUE(Playing().empty());
        Passes(1);
        heard.push_back(Playing());
    }
    EXPECT_EQ(heard, (Titles{L"beta", L"alpha", L"beta", L"alpha"}));
    // Other events change nothing.
    audio.OnDeviceEvent(2, 0);
    EXPECT_EQ(audio.musicState.load(), kMusicStateRandom);
}

TEST_F(MusicPlayList, ARandomDrawStaysInTheListAndRepeatsOnlyTheFirstTitle)
{
    AudioSystem& audio = Audio();
    audio.musicPlayList = {L"alpha", L"beta", L"gamma", L"delta"};
    MTRAND()->Seed(5489u);
    std::vector<int> drawn(4, 0);
    for (int draw = 0; draw < 400; ++draw)
    {
        const std::int32_t before = audio.musicListIndex;
        const std::int32_t next = audio.NextMusicIndex(true);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, 4);
        // The draw runs to the list's size inclusive, and that value wraps to the first title.
        if (next == before)
        {
            ASSERT_EQ(before, 0);
        }
        ASSERT_EQ(audio.musicListIndex, next);
        ++drawn[static_cast<std::size_t>(next)];
    }
    for (const int count : drawn)
    {
        EXPECT_GT(count, 50);
    }
    audio.musicListIndex = 3;
    EXPECT_EQ(audio.NextMusicIndex(false), 0);
}

TEST_F(MusicPlayList, ANewListHoldingTheCurrentTitleKeepsItPlaying)
{
    AudioSystem& audio = Audio();
    audio.SetMusicList({L"alpha", L"beta"});
    const std::uint32_t opens = Device().GetMusic().opens;

    audio.SetMusicList({L"gamma", L"delta", L"alpha"});
    EXPECT_EQ(Playing(), L"alpha");
    EXPECT_EQ(audio.musicListIndex, 2);
    EXPECT_EQ(Device().GetMusic().opens, opens);

    // A list without it starts at once, from the index if it is inside the new list.
    audio.SetMusicList({L"beta", L"gamma"});
    EXPECT_EQ(audio.musicListIndex, 0);
    EXPECT_EQ(Playing(), L"beta");

    Titles out = {L"untouched"};
    audio.GetMusicList(out);
    EXPECT_EQ(out, (Titles{L"beta", L"gamma"}));

    // More than 70 titles are taken whole with one debug line.
    Titles many(71, L"gamma");
    audio.SetMusicList(many);
    EXPECT_EQ(audio.musicPlayList.size(), 71u);
    EXPECT_EQ(m_logs.Debug(L"MusicList has more than 70 entries, s.th. corrupted?"), 1);
}

TEST_F(MusicPlayList, AnEmptyListFadesTheTrackOutOverThreeSecondsThenSilence)
{
    AudioSystem& audio = Audio();
    audio.SetMusicList({L"alpha", L"beta"});
    Passes(1);
    EXPECT_FLOAT_EQ(Device().GetMusic().volume, 0.8f);

    audio.SetMusicList({});
    EXPECT_EQ(audio.musicState.load(), kMusicStateFadingOut);
    EXPECT_EQ(audio.musicMode, kMusicModeNone);
    Titles out = {L"untouched"};
    audio.GetMusicList(out);
    EXPECT_EQ(out, Titles{L"untouched"});

    // The first pass starts the fade at full volume; 1.5 s later it is at half.
    Passes(1);
    EXPECT_FLOAT_EQ(Device().GetMusic().volume, 0.8f);
    Passes(1, 1500);
    EXPECT_NEAR(Device().GetMusic().volume, 0.4f, 1e-4f);
    EXPECT_EQ(Playing(), L"alpha");
    Passes(1, 1480);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(audio.musicState.load(), kMusicStateIdle);
    EXPECT_EQ(Device().GetMusic().releases, 1u);
    // Mode 0: nothing more plays.
    Passes(50);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(Device().GetMusic().opens, 1u);
}

TEST_F(MusicPlayList, AnEntryWithFadeDuringATrackFadesFirstThenTheModesNextTrackPlays)
{
    AudioSystem& audio = Audio();
    audio.SetMusicList({L"alpha", L"beta", L"gamma"});
    Passes(1);
    EXPECT_TRUE(audio.PlayMusicEntry(2, true, true));
    EXPECT_EQ(audio.musicState.load(), kMusicStateFadingOut);
    EXPECT_EQ(audio.musicMode, kMusicModeSequential);
    // Already fading: a second request changes nothing.
    EXPECT_TRUE(audio.PlayMusicEntry(1, true, true));
    EXPECT_EQ(Playing(), L"alpha");

    FadeOut();
    EXPECT_EQ(audio.musicState.load(), kMusicStateIdle);
    // The sequential mode plays the entry after the one that played.
    Passes(1);
    EXPECT_EQ(Playing(), L"beta");
    EXPECT_EQ(audio.musicState.load(), kMusicStateSequential);
    audio.OnDeviceEvent(1, 0);
    Passes(1);
    EXPECT_EQ(Playing(), L"gamma");
    audio.OnDeviceEvent(1, 0);
    Passes(1);
    EXPECT_EQ(Playing(), L"alpha");

    // Without fade the track is replaced at once.
    EXPECT_TRUE(audio.PlayMusicEntry(2, false, false));
    EXPECT_EQ(Playing(), L"gamma");
    EXPECT_EQ(audio.musicState.load(), kMusicStateRandom);
}

TEST_F(MusicPlayList, EntriesThatCannotPlayStopTheMusic)
{
    struct Case
    {
        const char* what;
        Titles list;
        std::int32_t index;
    };
    const Case cases[] = {
        {"a title the index does not hold", {L"..\\..\\etc\\passwd"}, 0},
        {"an empty title", {L""}, 0},
        {"an index past the list", {L"alpha"}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioSystem& audio = Audio();
        audio.musicPlayList = c.list;
        audio.musicState = kMusicStateIdle;
        audio.musicMode = kMusicModeRandom;
        EXPECT_FALSE(audio.PlayMusicEntry(c.index, false, false));
        EXPECT_EQ(audio.musicState.load(), kMusicStateIdle);
        EXPECT_EQ(audio.musicMode, kMusicModeNone);
        EXPECT_TRUE(Playing().empty());
    }
    // A file the device refuses.
    Device().refusedPaths.insert(L"music\\beta.wav");
    Audio().musicPlayList = {L"beta"};
    EXPECT_FALSE(Audio().PlayMusicEntry(0, false, false));
    EXPECT_EQ(Audio().musicMode, kMusicModeNone);
}

TEST_F(MusicPlayList, ASingleFileThatCannotStartTurnsIntoTheSequentialList)
{
    AudioSystem& audio = Audio();
    audio.musicPlayList = {L"alpha", L"beta"};
    audio.musicListIndex = 0;
    audio.musicMode = kMusicModeSingleFile;
    audio.singleMusicTitle = L"gamma";
    audio.singleMusicFolder = GetFolder("music");
    Passes(1);
    EXPECT_EQ(Playing(), L"gamma");
    EXPECT_EQ(audio.musicState.load(), kMusicStateSequential);
    EXPECT_EQ(audio.musicMode, kMusicModeSingleFile);

    // The track ends and the file is gone from the device: the list takes over after a fade.
    Device().refusedPaths.insert(L"music\\gamma.wav");
    audio.OnDeviceEvent(1, 0);
    Passes(1);
    EXPECT_EQ(audio.musicMode, kMusicModeSequential);
    EXPECT_EQ(audio.musicState.load(), kMusicStateFadingOut);
    EXPECT_TRUE(audio.singleMusicTitle.empty());
    FadeOut();
    Passes(1);
    EXPECT_EQ(Playing(), L"beta");
    EXPECT_EQ(audio.musicState.load(), kMusicStateSequential);
}

TEST_F(MusicPlayList, TheMusicDucksUnderMessagesAndSpeechAndComesBack)
{
    struct Case
    {
        float target;
        int downCalls;
        int upCalls;
    };
    // One call per tick of 0.02 s: down in 2 s and up in 4 s for any target (the step scales
    // with the distance); the listener's 2-tick interval makes that 3 and 6 s.
    const Case cases[] = {{0.5f, 75, 150}, {0.1f, 75, 150}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        AudioSystem& audio = Audio();
        audio.duckLevel = 1.0f;
        audio.duckTargetLevel = c.target;
        audio.ducking = true;
        for (int i = 0; i < c.downCalls - 1; ++i)
        {
            audio.UpdateMusicFade(1.0f);
        }
        EXPECT_GT(audio.duckLevel, c.target);
        audio.UpdateMusicFade(1.0f);
        EXPECT_NEAR(audio.duckLevel, c.target, 1e-4f);
        EXPECT_NEAR(Device().GetMusicVolume(), c.target, 1e-4f);
        audio.UpdateMusicFade(1.0f);
        EXPECT_FLOAT_EQ(audio.duckLevel, c.target);

        audio.ducking = false;
        for (int i = 0; i < c.upCalls - 1; ++i)
        {
            audio.UpdateMusicFade(0.5f);
        }
        EXPECT_LT(audio.duckLevel, 1.0f);
        audio.UpdateMusicFade(0.5f);
        EXPECT_NEAR(audio.duckLevel, 1.0f, 1e-4f);
        EXPECT_NEAR(Device().GetMusicVolume(), 0.5f, 1e-4f);
    }

    // A message sound sets the target to 0.1; its end lifts the ducking.
    AudioSystem& audio = Audio();
    m_fake->AddFile(GetFolder("sound"), L"message");
    audio.duckOnOneShot = true;
    const std::uint32_t message =
        audio.PlaySoundFile(L"message", GetFolder("sound"), AudioSystem::kSoundFileMessage, 1.0f);
    ASSERT_NE(message, 0u);
    EXPECT_FLOAT_EQ(audio.duckTargetLevel, 0.1f);
    EXPECT_TRUE(audio.ducking);
    Device().Finish(message);
    audio.UpdateOneShotSounds();
    EXPECT_FALSE(audio.ducking);
}

TEST_F(MusicPlayList, TheHeightLowersTheMusicWhenAsked)
{
    struct Case
    {
        float height;
        float share;
    };
    // Below 1500 at the least factor 0.5, rising to full at 3000.
    const Case cases[] = {{0.0f, 0.5f}, {1500.0f, 0.5f}, {2250.0f, 0.75f}, {3000.0f, 1.0f}, {5000.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(Audio().AttenuateMusicByHeight(0.8f, c.height), 0.8f * c.share, 1e-5f);
    }
}

TEST_F(MusicPlayList, StoppingAtOnceReleasesTheTrackAndTheModePlaysOnFromTheList)
{
    AudioSystem& audio = Audio();
    audio.SetMusicList({L"alpha", L"beta"});
    EXPECT_TRUE(audio.StopMusic(false));
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(audio.musicState.load(), kMusicStateIdle);
    EXPECT_EQ(audio.musicMode, kMusicModeRandom);
    Passes(1);
    EXPECT_EQ(Playing(), L"beta");

    EXPECT_TRUE(audio.StopMusic(true));
    EXPECT_EQ(audio.musicMode, kMusicModeNone);
    FadeOut();
    Passes(5);
    EXPECT_TRUE(Playing().empty());
}

// The real device's streaming thread reports each track's end while the main thread runs its
// passes: the list moves on by itself.
class StreamedMusic : public AudioSystemFixture
{
};

TEST_F(StreamedMusic, TheStreamingThreadsEndOfATrackStartsTheNext)
{
    WriteSound("music/first.wav", 2205);
    WriteSound("music/second.wav", 2205);
    AudioSystem* audio = Audio();
    ASSERT_TRUE(audio->Initialize());
    audio->SetMusicList({L"first", L"second"});
    ASSERT_EQ(audio->musicListIndex, 0);
    ASSERT_EQ(audio->musicState.load(), kMusicStateRandom);

    std::vector<std::int32_t> played = {0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (played.size() < 3 && std::chrono::steady_clock::now() < until)
    {
        audio->UpdateMusicAndCam();
        if (audio->musicState.load() == kMusicStateRandom && audio->musicListIndex != played.back())
        {
            played.push_back(audio->musicListIndex);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(played, (std::vector<std::int32_t>{0, 1, 0}));
    audio->Shutdown();
}
} // namespace
