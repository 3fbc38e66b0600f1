// The audio system's start, shutdown and level reset over the real back end (null driver): what
// a start makes, what every failed start leaves harmless, and what a reset keeps.
#include "AudioSystemFixture.h"
#include "MinimalApplication.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/Options.h"
#include "base/audio/AudioBackend.h"
#include "base/audio/AudioDevice.h"
#include "base/audio/AudioSystem.h"
#include "base/audio/AudioSystemStart.h"
#include "base/audio/OpenALAudioBackend.h"
#include "base/audio/OpenALDevice.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

namespace
{
using AudioSystemLifecycleTest = AudioSystemFixture;

std::string AudioTimerReport()
{
    return EVENTSYSTEM()->GetListenerReport(evtTimer);
}

// Removed listeners leave the event system at the end of its next update.
void PurgeListeners()
{
    EVENTSYSTEM()->Update(0.0f);
}

// Checks the choice as a plain function, with no audio system. The archive kind comes last and
// appears once, even when both Ogg and WAV are scrambled. MP3 stands in Ogg's place when there is
// no device.
TEST(ChooseSoundFileKinds, OggNeedsADeviceAndScrambledKindsBecomeArchiveEntries)
{
    struct Case
    {
        bool device;
        bool oggScrambled;
        bool wavScrambled;
        std::vector<std::int32_t> kinds;
    };
    const Case cases[] = {
        {true, false, false, {kAudioFileOgg, kAudioFileWav}},
        {false, false, false, {kAudioFileMp3, kAudioFileWav}},
        {true, true, false, {kAudioFileWav, kAudioFileAud}},
        {true, false, true, {kAudioFileOgg, kAudioFileAud}},
        {true, true, true, {kAudioFileAud}},
        // Without a device there is no Ogg to drop.
        {false, true, false, {kAudioFileMp3, kAudioFileWav}},
        {false, true, true, {kAudioFileMp3, kAudioFileAud}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ChooseSoundFileKinds(c.device, c.oggScrambled, c.wavScrambled), c.kinds)
            << c.device << c.oggScrambled << c.wavScrambled;
    }
}

// Covers a complete start: the device, the file index, the title lists and the timer listeners,
// then a second start on top of it.
TEST_F(AudioSystemLifecycleTest, AStartMakesTheDeviceIndexTitlesAndTimedUpdatesOnce)
{
    WriteSound("music/b.wav");
    WriteSound("music/A.wav");
    WriteSound("music/notes.txt");
    WriteSound("environment/wind.wav");
    AudioSystem* audio = Audio();
    ASSERT_TRUE(audio->Initialize());
    EXPECT_TRUE(audio->IsInitialized());
    ASSERT_NE(audio->device, nullptr);
    EXPECT_EQ(audio->GetOutput(), audio->device.get());
    auto* device = dynamic_cast<AudioDevice*>(audio->device.get());
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->GetPoolSize(), 1u);
    EXPECT_LE(device->GetPoolSize(), 32u);

    // The files b.wav and A.wav come back as "a" and "b", so titles are lower case, sorted and
    // without extension. The text file in the same folder is left out.
    EXPECT_EQ(audio->availableMusicTitles, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(audio->availableEnvironmentTitles, (std::vector<std::wstring>{L"wind"}));
    // Lookup ignores case in both the name and the folder.
    EXPECT_TRUE(audio->HasSoundFile(L"SUCCEED", L"Sound"));
    EXPECT_EQ(audio->ResolveSoundPath(L"photo", L"sound"), AudioRoot() + L"\\sound\\photo.wav");
    EXPECT_FALSE(audio->HasSoundFile(L"missing", L"sound"));
    // The wind sound exists, but in the environment folder. Names are looked up within the given
    // folder only, and a miss gives an empty path.
    EXPECT_EQ(audio->ResolveSoundPath(L"wind", L"sound"), L"");

    const std::string report = AudioTimerReport();
    const std::string level0 = report.substr(report.find("Level 0:"));
    const std::string level3 = report.substr(report.find("Level 3:"), report.find("Level 2:"));
    EXPECT_NE(level3.find("AudioSystem::UpdateMusicAndCam:\n\t\t\t\t(interval = 2 ticks)"), std::string::npos);
    EXPECT_NE(level3.find("AudioSystem::UpdateOneShotSounds:\n\t\t\t\t(interval = 25 ticks)"), std::string::npos);
    EXPECT_NE(level0.find("AudioSystem::UpdateAllSounds:\n\t\t\t\t(interval = 2 ticks)"), std::string::npos);
    // These are the three updates checked above, so a further timer listener added at the start
    // has to be counted here as well.
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), 3u);

    // A second start changes nothing.
    AudioBackendDevice* first = audio->device.get();
    EXPECT_TRUE(audio->Initialize());
    // The same pointer shows that the second call returned true without replacing the device;
    // sounds held by the first one would otherwise be lost.
    EXPECT_EQ(audio->device.get(), first);
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), 3u);

    // The timed updates run without complaint.
    for (int tick = 0; tick < 30; ++tick)
    {
        // Thirty passes, more than the longest interval reported above (25 ticks), with an
        // argument rising from 0.02 to 0.6.
        EVENTSYSTEM()->Update(0.02f * static_cast<float>(tick + 1));
    }
    EXPECT_TRUE(audio->IsInitialized());
}

// Calls the handler on the system directly, without going through the application hooks, and
// expects the suspension to be undone when the window becomes active again.
TEST_F(AudioSystemLifecycleTest, InactiveWindowSuspendsTheSystemsOwnDevice)
{
    AudioSystem* audio = Audio();
    ASSERT_TRUE(audio->Initialize());
    audio->OnWindowActivation(false);
    EXPECT_TRUE(audio->device->IsSuspended());
    audio->OnWindowActivation(true);
    EXPECT_FALSE(audio->device->IsSuspended());
}

// A back end whose device never opens.
class DeadDevice : public OpenALDevice
{
public:
    // Only opening fails. The device object itself is created normally, which is why the matching
    // case below still finds a device after the failed start.
    bool Open(void*, Notification) override { return false; }
};

class DeadDeviceBackend : public OpenALAudioBackend
{
public:
    // Everything else comes from the OpenAL back end, so the failure is confined to the device.
    std::unique_ptr<AudioBackendDevice> CreateDevice() override { return std::make_unique<DeadDevice>(); }
};

std::unique_ptr<AudioBackend> CreateDeadDeviceBackend()
{
    return std::make_unique<DeadDeviceBackend>();
}

// Takes the start through each way of failing and then makes the usual calls on the system that is
// left. None of them may crash, create a sound or leave a timer listener behind.
TEST_F(AudioSystemLifecycleTest, EveryFailedStartLeavesPlayRequestsHarmless)
{
    // The first flags describe the setup, the rest what remains after the failure. A disabled
    // device still leaves a file index but no device and no log line; a device that does not open
    // leaves both, and one line. The other cases stop before the index is built.
    struct Case
    {
        const char* what;
        bool window;
        bool roots;
        AudioBackendFactory backend;
        bool deviceEnabled;
        bool keepsDevice;
        bool indexed;
        int openFailures;
    };
    const Case cases[] = {
        {"no window", false, true, &CreateOpenALAudioBackend, true, false, false, 0},
        {"no roots", true, false, &CreateOpenALAudioBackend, true, false, false, 0},
        {"no back end", true, true, nullptr, true, false, false, 0},
        {"device disabled", true, true, &CreateOpenALAudioBackend, false, false, true, 0},
        {"device does not open", true, true, &CreateDeadDeviceBackend, true, true, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The system is deleted at the end of each round, so the changed factory, window and roots
        // do not carry over to the next case.
        AudioSystem* audio = Audio();
        audio->backendFactory = c.backend;
        if (!c.window)
        {
            audio->window = nullptr;
        }
        if (!c.roots)
        {
            audio->rootFolders.clear();
        }
        audio->deviceEnabled = c.deviceEnabled;
        // The recorded lines are emptied per test and not per case, so only the difference belongs
        // to this start.
        const int before = CountDebug(L"Couldn't initialize audio module.");
        EXPECT_FALSE(audio->Initialize());
        EXPECT_FALSE(audio->IsInitialized());
        EXPECT_EQ(CountDebug(L"Couldn't initialize audio module.") - before, c.openFailures);
        EXPECT_EQ(audio->device != nullptr, c.keepsDevice);
        EXPECT_EQ(audio->HasSoundFile(L"succeed", L"sound"), c.indexed);
        // A failed start must not register timed updates: they would go on calling a system that
        // never came up.
        EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), 0u);

        // Handle 0 means that no sound was made. The file is in the index in the last two cases,
        // so there the missing or unopened device alone has to prevent the sound.
        EXPECT_EQ(audio->CreateSound(L"succeed", L"sound", kCreateOneShot), 0u);
        audio->PlaySound(1, true, true);
        audio->PlayEventSound(kEventSoundPhoto, false, false, 0.5f);
        audio->PlayEventSound(12, true, false, 1.0f);
        audio->PlaySoundFile(L"succeed", L"sound", AudioSystem::kSoundFileSpeech, 1.0f);
        EXPECT_FALSE(audio->UpdateOneShotSounds());
        EXPECT_TRUE(audio->oneShotSounds.empty());
        EXPECT_EQ(audio->speechHandle, 0u);
        // Handle 1 was never handed out, since the creation above gave 0. Releasing an unknown
        // handle has to be accepted.
        audio->ReleaseSound(1);
        audio->SetSoundVolume(0.0f);
        // The percentage is stored even with no working device. This 0.5 is the 50 that is still
        // expected after both shutdowns below.
        audio->SetSoundVolume(0.5f);
        audio->SetSpeechVolume(0.5f);
        audio->StopSound(0);
        audio->StopSound(7);
        audio->OnWindowActivation(false);
        audio->OnWindowActivation(true);
        audio->ResetLevelSounds();
        audio->Shutdown();
        audio->Shutdown();
        // This also holds for the case that kept its unopened device until now: the first shutdown
        // drops it and the second finds nothing left.
        EXPECT_EQ(audio->device, nullptr);
        EXPECT_EQ(audio->soundVolumePercent, 50);
        // Makes the next round begin with a newly constructed system.
        DeleteSingleton<AudioSystem>();
    }
}

// The fields are first set by hand to values that differ from the expected ones, so each check
// below shows that the shutdown really wrote the field.
TEST_F(AudioSystemLifecycleTest, ShutdownEndsEverythingAndTwiceIsHarmless)
{
    AudioSystem* audio = Audio();
    ASSERT_TRUE(audio->Initialize());
    audio->environmentSoundList = {L"wind"};
    audio->musicPlayList = {L"theme"};
    audio->musicListIndex = 1;
    audio->musicMode = kMusicModeRandom;
    audio->listenerValid = true;
    audio->paused = true;
    audio->Shutdown();
    EXPECT_FALSE(audio->IsInitialized());
    EXPECT_EQ(audio->device, nullptr);
    EXPECT_EQ(audio->GetOutput(), nullptr);
    EXPECT_FALSE(audio->HasSoundFile(L"succeed", L"sound"));
    EXPECT_TRUE(audio->environmentSoundList.empty());
    EXPECT_TRUE(audio->musicPlayList.empty());
    EXPECT_EQ(audio->musicListIndex, 0);
    // The random mode falls back to none here; the next test shows the one mode that is expected
    // to stay.
    EXPECT_EQ(audio->musicMode, kMusicModeNone);
    EXPECT_EQ(audio->musicState, kMusicStateFadingOut);
    EXPECT_FALSE(audio->listenerValid);
    EXPECT_FALSE(audio->paused);
    // Without this pass the count would still include the listeners that the shutdown has just
    // removed.
    PurgeListeners();
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), 0u);

    audio->Shutdown();
    EXPECT_FALSE(audio->IsInitialized());
    // The system starts again after a shutdown.
    EXPECT_TRUE(audio->Initialize());
    EXPECT_TRUE(audio->HasSoundFile(L"succeed", L"sound"));
    // Three again, not six: the restart registers its listeners once and none of the first start
    // remain.
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), 3u);
}

// The system is never initialised here, so this also shows that a shutdown without a start is
// accepted.
TEST_F(AudioSystemLifecycleTest, TheSingleFileMusicModeOutlivesAShutdown)
{
    AudioSystem* audio = Audio();
    audio->musicMode = kMusicModeSingleFile;
    audio->Shutdown();
    EXPECT_EQ(audio->musicMode, kMusicModeSingleFile);
}

// A level reset lies between doing nothing and a shutdown: what belongs to the level goes, while
// the device, the file index and the music mode stay for the next level.
TEST_F(AudioSystemLifecycleTest, ALevelResetReleasesSoundsAndKeepsDeviceIndexAndMusic)
{
    AudioSystem* audio = Audio();
    ASSERT_TRUE(audio->Initialize());
    const std::wstring path = audio->ResolveSoundPath(L"succeed", L"sound");
    // Made on the device directly, so the system does not know the sound until its handle is
    // entered in the lists below.
    const std::uint32_t sound = audio->device->CreateSound(kCreateOneShot, path);
    ASSERT_NE(sound, 0u);
    audio->pendingSounds.push_back(sound);
    audio->oneShotSounds.push_back(sound);
    audio->environmentSoundList = {L"wind"};
    audio->underwaterSoundList = {L"bubbles"};
    // The same handle now stands in the pending list, the one-shot list and the environment slot.
    // The reset therefore has to cope with releasing a sound it meets more than once.
    audio->environmentSound = sound;
    audio->musicPlayList = {L"theme"};
    audio->musicListIndex = 2;
    audio->musicMode = kMusicModeSequential;
    audio->musicState = kMusicStateSequential;
    audio->followedObjectId = 12;
    audio->listenerValid = true;
    // Remembered before the reset, both to ask whether the sound is gone and to show afterwards
    // that the device was not replaced.
    AudioBackendDevice* device = audio->device.get();

    audio->ResetLevelSounds();
    EXPECT_FALSE(device->HasSound(sound));
    EXPECT_TRUE(audio->pendingSounds.empty());
    EXPECT_TRUE(audio->oneShotSounds.empty());
    EXPECT_TRUE(audio->environmentSoundList.empty());
    EXPECT_TRUE(audio->underwaterSoundList.empty());
    EXPECT_EQ(audio->environmentSound, 0u);
    EXPECT_TRUE(audio->musicPlayList.empty());
    EXPECT_EQ(audio->musicListIndex, 0);
    EXPECT_EQ(audio->followedObjectId, 0u);
    EXPECT_FALSE(audio->listenerValid);
    // The position is moved to -100000 on each axis along with the cleared valid flag, so no place
    // from the old level remains.
    EXPECT_EQ(audio->listenerPosition, (std::array<float, 3>{-100000.0f, -100000.0f, -100000.0f}));
    // Unlike a shutdown, the reset leaves the mode and the state as they were, although the play
    // list is emptied.
    EXPECT_EQ(audio->musicMode, kMusicModeSequential);
    EXPECT_EQ(audio->musicState, kMusicStateSequential);
    EXPECT_EQ(audio->device.get(), device);
    EXPECT_TRUE(audio->IsInitialized());
    EXPECT_TRUE(audio->HasSoundFile(L"succeed", L"sound"));
}

// Plays a looping, a plain and a speech sound side by side and follows how each reacts to the
// sound volume and to the speech volume.
TEST_F(AudioSystemLifecycleTest, SilencingPausesLoopingSoundsIntoThePendingListAndSparesSpeech)
{
    // One second of sound, ten times the length of the default files.
    WriteSound("sound/rain.wav", 22050);
    AudioSystem* audio = Audio();
    ASSERT_TRUE(audio->Initialize());
    AudioBackendDevice* device = audio->device.get();
    const auto create = [&](const wchar_t* name)
    { return device->CreateSound(kCreateOneShot, audio->ResolveSoundPath(name, L"sound")); };
    const std::uint32_t loop = create(L"rain");
    const std::uint32_t once = create(L"succeed");
    const std::uint32_t speech = create(L"photo");
    // A single handle of 0 makes the product 0, so one check covers the three creations.
    ASSERT_NE(loop * once * speech, 0u);
    device->SetSoundFlag(loop, kSoundLooping, true);
    device->SetSoundFlag(speech, kSoundSpeech, true);
    // The sound is marked as speech in two places, by its flag on the device and by the handle the
    // system keeps.
    audio->speechHandle = speech;
    for (const std::uint32_t handle : {loop, once, speech})
    {
        // All three start at 0.9, a value the test does not set again, so a volume that was left
        // alone can be told from one that was changed.
        device->SetSoundVolume(handle, 0.9f);
        device->PlaySound(handle);
    }

    audio->SetSoundVolume(0.0f);
    EXPECT_EQ(audio->soundVolumePercent, 0);
    // The looping sound gives up its source; belonging to no game object it does not wait in
    // the pending list past the sound pass that follows (the world's sounds resume from there).
    EXPECT_NE(device->GetSoundFlags(loop) & kSoundPaused, 0);
    EXPECT_TRUE(audio->pendingSounds.empty());
    EXPECT_FLOAT_EQ(device->GetSoundVolume(loop), 0.0f);
    EXPECT_FLOAT_EQ(device->GetSoundVolume(once), 0.0f);
    // The speech still has its 0.9 while the other two are silent: the sound volume does not apply
    // to it.
    EXPECT_FLOAT_EQ(device->GetSoundVolume(speech), 0.9f);

    audio->SetSoundVolume(0.65f);
    EXPECT_EQ(audio->soundVolumePercent, 65);
    // The plain sound takes the new volume itself, 0.65, and not 0.65 times its earlier 0.9.
    EXPECT_FLOAT_EQ(device->GetSoundVolume(once), 0.65f);

    audio->SetSpeechVolume(0.3f);
    EXPECT_EQ(audio->speechVolumePercent, 30);
    EXPECT_FLOAT_EQ(device->GetSoundVolume(speech), 0.3f);
}

// Changes the volumes through the options and not through the system's own setters, so the way
// from an option to the device is covered as well.
TEST_F(AudioSystemLifecycleTest, TheOptionsVolumesReachThePlayingSounds)
{
    // Ten seconds of music, long compared with the tenth of a second of the default files.
    WriteSound("music/theme.wav", 22050 * 10);
    AudioSystem* audio = Audio();
    ASSERT_TRUE(audio->Initialize());
    AudioBackendDevice* device = audio->device.get();
    const std::uint32_t effect = device->CreateSound(kCreateOneShot, audio->ResolveSoundPath(L"succeed", L"sound"));
    const std::uint32_t speech = device->CreateSound(kCreateOneShot, audio->ResolveSoundPath(L"photo", L"sound"));
    ASSERT_NE(effect * speech, 0u);
    device->SetSoundFlag(speech, kSoundSpeech, true);
    audio->speechHandle = speech;
    device->PlaySound(effect);
    device->PlaySound(speech);

    audio->SetMusicList({L"theme"});
    // The options are defined in a private file, each with the range 0 to 100 and the default 100.
    // The values 40, 70 and 25 used below thus all differ from the defaults.
    m_folder.Write("options/init/options.ini", "[Soundvolume]\nDefaultvalue=100\nValueRange=0,100\nSortIndex=7\n"
                                               "[Speechvolume]\nDefaultvalue=100\nValueRange=0,100\nSortIndex=7\n"
                                               "[Musicvolume]\nDefaultvalue=100\nValueRange=0,100\nSortIndex=7\n");
    Options* options = OPTIONS();
    ASSERT_TRUE(options->Initialize({m_folder.ProgramPath() + L"\\options\\init"},
                                    m_folder.ProgramPath() + L"\\options\\user"));
    // Option values are text. The number reaches the audio system through Apply: "40" is stored as
    // 40 percent and becomes 0.4 on the device.
    options->FindOption("Soundvolume")->value = "40";
    options->Apply("Soundvolume");
    options->FindOption("Speechvolume")->value = "70";
    options->Apply("Speechvolume");
    EXPECT_EQ(audio->soundVolumePercent, 40);
    EXPECT_EQ(audio->speechVolumePercent, 70);
    EXPECT_FLOAT_EQ(device->GetSoundVolume(effect), 0.4f);
    // The two volumes stay apart: the speech follows its own option and is not scaled by the 40
    // percent of the sounds.
    EXPECT_FLOAT_EQ(device->GetSoundVolume(speech), 0.7f);
    // The music takes the new volume at once (times the ducking level, 1 here).
    options->FindOption("Musicvolume")->value = "25";
    options->Apply("Musicvolume");
    EXPECT_EQ(audio->musicVolumePercent, 25);
    EXPECT_FLOAT_EQ(device->GetMusicVolume(), 0.25f);
    // The fixture's TearDown does not delete the options, so the test has to, or later tests would
    // find these definitions and values.
    DeleteSingleton<Options>();
}

// The step reads the stored percentage, turns it into a fraction and applies it, which stores a
// percentage again. That round trip has to give back the same number.
TEST_F(AudioSystemLifecycleTest, TheStartsVolumeStepKeepsTheStoredPercentage)
{
    AudioSystem* audio = Audio();
    ASSERT_TRUE(audio->Initialize());
    AudioBackendDevice* device = audio->device.get();
    const std::uint32_t effect = device->CreateSound(kCreateOneShot, audio->ResolveSoundPath(L"succeed", L"sound"));
    ASSERT_NE(effect, 0u);
    device->PlaySound(effect);
    MinimalApplication application;
    // Percentages whose hundredth times 100 comes out a hair below them as floats.
    for (const std::int32_t percent : {80, 53, 30, 5, 100, 1, 0})
    {
        SCOPED_TRACE(percent);
        // Written straight into the field, as a loaded value would be, so that the step below is
        // the first to convert it. If 80 came back a hair too low and were cut to an integer, it
        // would be stored as 79.
        audio->soundVolumePercent = percent;
        EXPECT_TRUE(ApplySoundVolume(application));
        EXPECT_EQ(audio->soundVolumePercent, percent);
        // One percent is 0.01 on the device, far more than the tolerance, so a value that is off
        // by one step fails here too.
        EXPECT_NEAR(device->GetSoundVolume(effect), percent / 100.0f, 1e-6f);
    }
}
} // namespace
