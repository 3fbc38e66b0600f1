// The audio system's playback on a sound device in memory: sounds by handle, the pending list,
// the pause that follows the game's, one-shot sounds and speech, and the ten event sounds.
#include "FakeAudioDevice.h"
#include "LogLines.h"
#include "TempFolder.h"

#include "base/audio/AudioHooks.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using testsupport::FakeAudio;
using testsupport::FakeAudioDevice;

// A global, because the hook is a plain function pointer and cannot carry state of its own. SetUp
// clears it, so a test that ends paused does not affect the next.
bool g_gamePaused = false;

bool GamePausedForTest()
{
    return g_gamePaused;
}

// Tells whether the sound is waiting to be resumed by the audio system.
bool Pending(const AudioSystem& audio, std::uint32_t handle)
{
    return std::find(audio.pendingSounds.begin(), audio.pendingSounds.end(), handle) != audio.pendingSounds.end();
}

class AudioPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_gamePaused = false;
        // Only the pause query is replaced; the other hooks keep their defaults.
        AudioHooks hooks;
        hooks.gamePaused = &GamePausedForTest;
        AudioHooks::Install(hooks);
    }
    void TearDown() override
    {
        // Hooks and the audio system are global, so both are taken down for the next test. A
        // FakeAudio declared in a test body is already destroyed at this point.
        AudioHooks::Reset();
        DeleteSingleton<AudioSystem>();
    }

    // Has to be declared before `logs`, whose initialiser uses its path. Members are destroyed in
    // reverse order, so the logs also go before the folder does.
    testsupport::TempFolder temp;
    LogLines logs{temp.ProgramPath() + L"\\log\\"};
};

TEST_F(AudioPlaybackTest, BeforeInitialisationNothingIsCreatedOrPlayedAndNothingIsLogged)
{
    // Fetched directly and without a FakeAudio, so the system exists but has no device. The handle
    // 1 used below belongs to no sound.
    AudioSystem* audio = AUDIOSYSTEM();
    EXPECT_EQ(audio->CreateSound(L"succeed", L"sound", kCreateOneShot), 0u);
    audio->PlaySoundFile(L"succeed", L"sound", AudioSystem::kSoundFileSpeech, 1.0f);
    audio->PlayEventSound(kEventSoundSucceed, true, true, 1.0f);
    audio->PlaySound(1, true, true);
    audio->StopSound(1);
    audio->ReleaseSound(1);
    audio->SetSoundHandleVolume(1, 0.5f);
    EXPECT_FALSE(audio->UpdatePause());
    EXPECT_FALSE(audio->UpdateOneShotSounds());
    EXPECT_FALSE(audio->IsSoundPlaying(1));
    EXPECT_TRUE(audio->oneShotSounds.empty());
    EXPECT_EQ(audio->speechHandle, 0u);
    // A failed creation is logged once the system is running, but not before that, as this line
    // shows.
    EXPECT_EQ(logs.Console(L"Can't create sound"), 0);
}

TEST_F(AudioPlaybackTest, SoundsAreCreatedFromTheIndexInAnyCase)
{
    FakeAudio fake;
    fake.AddFile(L"speech", L"welcome");
    // This title is in the index and fails only at the device, unlike "nosuch", which is never
    // looked for there.
    fake.Device().refusedPaths.insert(L"speech\\broken.wav");
    fake.AddFile(L"speech", L"broken");
    AudioSystem& audio = fake.Audio();

    const std::uint32_t handle = audio.CreateSound(L"WELCOME", L"Speech", kCreateOneShot);
    ASSERT_NE(handle, 0u);
    // Name and folder were passed in other cases; the device gets the path as the index holds it,
    // extension included.
    EXPECT_EQ(fake.Device().Find(handle)->path, L"speech\\welcome.wav");
    EXPECT_EQ(fake.Device().Find(handle)->createFlags, static_cast<std::uint32_t>(kCreateOneShot));

    // Not indexed, and indexed but refused by the device: the folder comes first in the message.
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        const wchar_t* message;
    };
    // "welcome" is indexed under speech only, so asking for it in the music folder fails as well:
    // the index goes by folder and name together.
    const Case cases[] = {
        {L"nosuch", L"speech", L"Can't create sound speech/nosuch"},
        {L"welcome", L"music", L"Can't create sound music/welcome"},
        {L"broken", L"speech", L"Can't create sound speech/broken"},
    };
    for (const Case& c : cases)
    {
        // A failure gives handle 0 and exactly one message, in which folder and name are joined by
        // a forward slash.
        EXPECT_EQ(audio.CreateSound(c.name, c.folder, kCreateOneShot), 0u) << c.message;
        EXPECT_EQ(logs.Console(c.message), 1) << c.message;
    }
}

TEST_F(AudioPlaybackTest, PlayStopAndReleaseByHandle)
{
    FakeAudio fake;
    fake.AddFile(L"sound", L"hum");
    AudioSystem& audio = fake.Audio();
    FakeAudioDevice& device = fake.Device();
    const std::uint32_t hum = audio.CreateSound(L"hum", L"sound", kCreateEventSound);

    audio.PlaySound(hum, true, true);
    EXPECT_TRUE(audio.IsSoundPlaying(hum));
    // Masks out everything except the two flags in question, as the device may set others while
    // the sound plays.
    EXPECT_EQ(device.GetSoundFlags(hum) & (kSoundLooping | kSoundKeep), kSoundLooping | kSoundKeep);
    audio.SetSoundHandleVolume(hum, 0.3f);
    EXPECT_FLOAT_EQ(device.Find(hum)->volume, 0.3f);

    // Played again without loop and keep: both flags follow the latest play.
    audio.PlaySound(hum, false, false);
    EXPECT_EQ(device.GetSoundFlags(hum) & (kSoundLooping | kSoundKeep), 0);

    // Stopping takes it off the pending list; it stays and plays again.
    audio.AddPendingSound(hum);
    // Adding the same sound twice leaves one entry, so a single removal is enough.
    audio.AddPendingSound(hum);
    EXPECT_EQ(audio.pendingSounds.size(), 1u);
    audio.StopSound(hum);
    EXPECT_FALSE(audio.IsSoundPlaying(hum));
    EXPECT_FALSE(Pending(audio, hum));
    audio.PlaySound(hum, false, false);
    EXPECT_TRUE(audio.IsSoundPlaying(hum));

    // Handle 0 and unknown handles do nothing.
    for (std::uint32_t handle : {0u, 9999u})
    {
        // 0 is what CreateSound returns on failure, so a caller may pass its result on without
        // checking it.
        audio.PlaySound(handle, true, false);
        audio.StopSound(handle);
        audio.ReleaseSound(handle);
        audio.SetSoundHandleVolume(handle, 0.0f);
        EXPECT_FALSE(Pending(audio, handle));
    }
    // Proves that the calls with unknown handles did not reach a sound that exists.
    EXPECT_TRUE(audio.IsSoundPlaying(hum));

    // Put on the list again, to show that releasing a sound also removes its entry and leaves no
    // dead handle behind.
    audio.AddPendingSound(hum);
    audio.ReleaseSound(hum);
    EXPECT_EQ(device.Find(hum), nullptr);
    EXPECT_FALSE(Pending(audio, hum));
}

TEST_F(AudioPlaybackTest, WithoutAFreeSourceALoopingSoundWaitsAndOthersAreDropped)
{
    FakeAudio fake;
    fake.AddFile(L"sound", L"hum");
    fake.AddFile(L"speech", L"welcome");
    AudioSystem& audio = fake.Audio();
    FakeAudioDevice& device = fake.Device();
    // Slot 0 is speech's: 31 looping sounds take every other source.
    for (std::uint32_t i = 1; i < AudioSystem::kWantedSources; ++i)
    {
        // Looping, so that none of them ends by itself and frees its source during the test.
        audio.PlaySound(audio.CreateSound(L"hum", L"sound", kCreateEventSound), true, false);
    }
    // Checks the precondition: if a source were still free, the sounds below would simply play.
    ASSERT_EQ(device.FindFreeSlot(), -1);

    // Creating a sound takes no source, only playing it does, so both handles are valid here.
    const std::uint32_t looping = audio.CreateSound(L"hum", L"sound", kCreateEventSound);
    const std::uint32_t once = audio.CreateSound(L"hum", L"sound", kCreateEventSound);
    audio.PlaySound(looping, true, false);
    audio.PlaySound(once, false, false);
    // The looping sound is marked paused and waits on the pending list. The other one is neither
    // paused nor listed, and its play count of 0 shows that it never started.
    EXPECT_TRUE(Pending(audio, looping));
    EXPECT_TRUE(device.GetSoundFlags(looping) & kSoundPaused);
    EXPECT_FALSE(Pending(audio, once));
    EXPECT_EQ(device.GetSoundFlags(once) & kSoundPaused, 0);
    EXPECT_EQ(device.Find(once)->plays, 0u);

    // Speech has its source of its own.
    audio.PlaySoundFile(L"welcome", L"speech", AudioSystem::kSoundFileSpeech, 1.0f);
    EXPECT_TRUE(audio.IsSoundPlaying(audio.speechHandle));
    // Speech gets slot 0 although every other source is taken.
    EXPECT_EQ(device.SlotHandle(0), audio.speechHandle);
}

TEST_F(AudioPlaybackTest, APausedGameHoldsEverySoundButTheKeptOnes)
{
    FakeAudio fake;
    fake.AddFile(L"sound", L"hum");
    AudioSystem& audio = fake.Audio();
    FakeAudioDevice& device = fake.Device();
    // One sound for each treatment: looping without keep, played once without keep, and looping
    // with keep.
    const std::uint32_t looping = audio.CreateSound(L"hum", L"sound", kCreateEventSound);
    const std::uint32_t once = audio.CreateSound(L"hum", L"sound", kCreateEventSound);
    const std::uint32_t kept = audio.CreateSound(L"hum", L"sound", kCreateEventSound);
    audio.PlaySound(looping, true, false);
    audio.PlaySound(once, false, false);
    audio.PlaySound(kept, true, true);
    // The result tells whether the audio is paused, and the game is still running here.
    EXPECT_FALSE(audio.UpdatePause());

    // The pass on which the game pauses: held sounds pause, looping ones wait to resume.
    g_gamePaused = true;
    EXPECT_TRUE(audio.UpdatePause());
    EXPECT_TRUE(device.GetSoundFlags(looping) & kSoundPaused);
    EXPECT_TRUE(device.GetSoundFlags(once) & kSoundPaused);
    EXPECT_TRUE(Pending(audio, looping));
    EXPECT_FALSE(Pending(audio, once));
    EXPECT_TRUE(audio.IsSoundPlaying(kept));

    // While paused: a sound without keep never starts, one with keep plays.
    const std::uint32_t later = audio.CreateSound(L"hum", L"sound", kCreateEventSound);
    const std::uint32_t laterKept = audio.CreateSound(L"hum", L"sound", kCreateEventSound);
    audio.PlaySound(later, false, false);
    audio.PlaySound(laterKept, false, true);
    EXPECT_FALSE(audio.IsSoundPlaying(later));
    // It was never handed to the device for playing, as opposed to being started and then paused.
    EXPECT_EQ(device.Find(later)->plays, 0u);
    EXPECT_TRUE(audio.IsSoundPlaying(laterKept));

    // Later passes of the same pause change nothing; running again leaves the held one-shot
    // sounds where they are (only the pending list resumes sounds).
    audio.PlaySound(looping, true, true);
    EXPECT_TRUE(audio.UpdatePause());
    // It was played again with keep during the pause, so it sounds although the game is paused,
    // and this later pass does not pause it a second time.
    EXPECT_TRUE(audio.IsSoundPlaying(looping));
    g_gamePaused = false;
    EXPECT_FALSE(audio.UpdatePause());
    EXPECT_FALSE(audio.IsSoundPlaying(once));
    EXPECT_FALSE(audio.IsSoundPlaying(later));

    // A suspended device (the window in the background) leaves the paused state alone.
    device.SetSuspended(true);
    g_gamePaused = true;
    // The game reports a pause now, but while the device is suspended that is not taken over, so
    // the result and the stored state both stay false.
    EXPECT_FALSE(audio.UpdatePause());
    EXPECT_FALSE(audio.paused);
}

TEST_F(AudioPlaybackTest, OneShotSoundsTakeTheirKindsVolumesAndDuckTargets)
{
    // `volume` is what the caller passes in and `expectedVolume` what the device is given.
    // `speech` decides both flags and whether the speech handle is set.
    struct Case
    {
        std::int32_t kind;
        float volume;
        float expectedVolume;
        float duckTarget;
        bool speech;
    };
    // Sound volume 60, speech volume 30; the duck target starts at 0.5.
    const Case cases[] = {
        {AudioSystem::kSoundFileEffect, 0.2f, 0.6f, 0.5f, false},
        {AudioSystem::kSoundFileMessage, 0.7f, 0.7f, 0.1f, false},
        {AudioSystem::kSoundFileMessage, 1.0f, 1.0f, 0.1f, false},
        {AudioSystem::kSoundFileSpeech, 0.2f, 0.3f, 0.5f, true},
        {7, 0.2f, 1.0f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Made anew for each case, so that the list holds just this sound and nothing is left of
        // an earlier duck target.
        FakeAudio fake;
        fake.AddFile(L"speech", L"welcome");
        AudioSystem& audio = fake.Audio();
        // Effects take the sound volume, 60 giving 0.6, and speech takes the speech volume, 30
        // giving 0.3; both ignore the 0.2 passed in. The two message rows come out at the volume
        // passed in and are the only ones to lower the duck target, to 0.1. The unlisted kind 7
        // plays at 1.0.
        audio.soundVolumePercent = 60;
        audio.speechVolumePercent = 30;
        audio.duckTargetLevel = 0.5f;
        audio.PlaySoundFile(L"welcome", L"speech", c.kind, c.volume);
        ASSERT_EQ(audio.oneShotSounds.size(), 1u);
        const std::uint32_t handle = audio.oneShotSounds.front();
        const FakeAudioDevice::Sound* sound = fake.Device().Find(handle);
        EXPECT_EQ(sound->createFlags, static_cast<std::uint32_t>(kCreateOneShot));
        EXPECT_FLOAT_EQ(sound->volume, c.expectedVolume);
        EXPECT_FLOAT_EQ(audio.duckTargetLevel, c.duckTarget);
        EXPECT_EQ((sound->flags & kSoundSpeech) != 0, c.speech);
        // Speech carries the keep flag, with which a sound also plays while the game is paused.
        EXPECT_EQ((sound->flags & kSoundKeep) != 0, c.speech);
        EXPECT_EQ(audio.speechHandle, c.speech ? handle : 0u);
        EXPECT_TRUE(audio.IsSoundPlaying(handle));
    }
}

TEST_F(AudioPlaybackTest, AtSoundVolumeZeroEffectsAndMessagesMakeNothingButSpeechPlays)
{
    FakeAudio fake;
    fake.AddFile(L"speech", L"welcome");
    AudioSystem& audio = fake.Audio();
    audio.soundVolumePercent = 0;
    // The device already holds the event sounds, so the count is compared with this one and not
    // with 0.
    const std::size_t eventSounds = fake.Device().SoundCount();
    audio.PlaySoundFile(L"welcome", L"speech", AudioSystem::kSoundFileEffect, 1.0f);
    audio.PlaySoundFile(L"welcome", L"speech", AudioSystem::kSoundFileMessage, 1.0f);
    EXPECT_EQ(fake.Device().SoundCount(), eventSounds);
    EXPECT_TRUE(audio.oneShotSounds.empty());

    // Speech at speech volume 0 is made but out of range (its flag 0x01 clear).
    audio.speechVolumePercent = 0;
    audio.PlaySoundFile(L"welcome", L"speech", AudioSystem::kSoundFileSpeech, 1.0f);
    // The sound has to exist even though it is silent.
    ASSERT_NE(audio.speechHandle, 0u);
    EXPECT_EQ(fake.Device().GetSoundFlags(audio.speechHandle) & kSoundInRange, 0);
    // A title not in the index makes nothing either.
    audio.soundVolumePercent = 100;
    audio.PlaySoundFile(L"nosuch", L"speech", AudioSystem::kSoundFileEffect, 1.0f);
    // Still only the speech from above. The sound volume was raised first, so it is the missing
    // title and not the volume that keeps the effect from being made.
    EXPECT_EQ(audio.oneShotSounds.size(), 1u);
}

// The audio system takes ownership of the callback, so the handles go into a vector that belongs
// to the test and can be read there. The vector must outlive any call.
class RecordSpeech : public SpeechFinishedCallback
{
public:
    explicit RecordSpeech(std::vector<std::uint32_t>& finished) : m_finished(finished) {}
    void OnSpeechFinished(std::uint32_t handle) override { m_finished.push_back(handle); }

private:
    std::vector<std::uint32_t>& m_finished;
};

TEST_F(AudioPlaybackTest, TwoSpeechesTheFirstStoppedBothReleasedWithTheCallback)
{
    FakeAudio fake;
    fake.AddFile(L"speech", L"welcome");
    fake.AddFile(L"speech", L"objective");
    fake.AddFile(L"sound", L"click");
    AudioSystem& audio = fake.Audio();
    FakeAudioDevice& device = fake.Device();
    std::vector<std::uint32_t> finished;
    audio.SetSpeechFinishedCallback(std::make_unique<RecordSpeech>(finished));
    // Lets one-shot sounds lower the music, which the test follows through `ducking`.
    audio.duckOnOneShot = true;

    audio.PlaySoundFile(L"welcome", L"speech", AudioSystem::kSoundFileSpeech, 1.0f);
    const std::uint32_t first = audio.speechHandle;
    EXPECT_TRUE(audio.ducking);
    audio.PlaySoundFile(L"objective", L"speech", AudioSystem::kSoundFileSpeech, 1.0f);
    // The speech handle names the latest speech only, so the first one is remembered separately
    // above.
    const std::uint32_t second = audio.speechHandle;
    audio.PlaySoundFile(L"click", L"sound", AudioSystem::kSoundFileEffect, 1.0f);
    const std::uint32_t click = audio.oneShotSounds.back();
    ASSERT_NE(first, second);
    EXPECT_FALSE(audio.IsSoundPlaying(first));
    // Starting the second speech stopped the first, but the device still has it: releasing is left
    // to UpdateOneShotSounds.
    EXPECT_GE(device.Find(first)->stops, 1u);
    EXPECT_TRUE(audio.IsSoundPlaying(second));

    // The stopped first speech is released with the callback; the playing ones stay.
    audio.UpdateOneShotSounds();
    EXPECT_EQ(finished, std::vector<std::uint32_t>{first});
    EXPECT_EQ(device.Find(first), nullptr);
    // The second speech and the click are left.
    EXPECT_EQ(audio.oneShotSounds.size(), 2u);
    // Ducking goes on as long as one-shot sounds remain, not just until the first of them ends.
    EXPECT_TRUE(audio.ducking);

    // A paused sound stays too.
    device.PauseSound(second);
    device.Finish(click);
    audio.UpdateOneShotSounds();
    EXPECT_EQ(finished.size(), 1u) << "the effect is no speech";
    EXPECT_EQ(device.Find(click), nullptr);
    // Only the paused speech is left. Not playing is therefore not enough to be released, a paused
    // sound has to be told apart from a finished one.
    ASSERT_EQ(audio.oneShotSounds.size(), 1u);

    // Resumed before it finishes, so that it counts as ended and no longer as paused.
    device.PlaySound(second);
    device.Finish(second);
    audio.UpdateOneShotSounds();
    EXPECT_EQ(finished, (std::vector<std::uint32_t>{first, second}));
    EXPECT_TRUE(audio.oneShotSounds.empty());
    // The list is empty now, which ends the ducking.
    EXPECT_FALSE(audio.ducking);

    // A sound released elsewhere leaves the list without a callback.
    audio.PlaySoundFile(L"welcome", L"speech", AudioSystem::kSoundFileSpeech, 1.0f);
    audio.ReleaseSound(audio.speechHandle);
    audio.UpdateOneShotSounds();
    EXPECT_TRUE(audio.oneShotSounds.empty());
    // Still the two from before: the update finds the handle gone and drops it silently.
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(AudioPlaybackTest, EventSoundsAreMadeFromTheSoundFolderAndRestartAtEveryPlay)
{
    FakeAudio fake;
    AudioSystem& audio = fake.Audio();
    FakeAudioDevice& device = fake.Device();
    // The order has to match the event sound indices, as the loop compares entry by entry.
    const wchar_t* names[] = {
        L"succeed", L"failed",  L"objectivecompleted", L"photo", L"buildobject", L"buildplant", L"sell",
        L"rain",    L"thunder", L"thunderaggressive"};
    for (std::int32_t index = 0; index < kEventSoundCount; ++index)
    {
        EXPECT_EQ(GetEventSoundName(index), names[index]);
        const AudioSystem::EventSound* sound = audio.GetEventSound(index);
        // No file was added for these, and each handle is already valid before any event sound is
        // played.
        ASSERT_NE(sound->handle, 0u);
        EXPECT_EQ(device.Find(sound->handle)->path, std::wstring(L"sound\\") + names[index] + L".wav");
        EXPECT_EQ(device.Find(sound->handle)->createFlags, static_cast<std::uint32_t>(kCreateEventSound));
        // The factor stays 0 until the first play sets it.
        EXPECT_EQ(sound->volumeFactor, 0.0f);
    }
    EXPECT_EQ(GetEventSoundName(-1), L"");
    EXPECT_EQ(GetEventSoundName(kEventSoundCount), L"");
    // An index past the end gives null, so a caller with an unchecked index has to test the
    // result.
    EXPECT_EQ(audio.GetEventSound(kEventSoundCount), nullptr);

    // "photo" at half its factor with the sound volume at 80 plays at 0.4, and again from the
    // start while it plays.
    audio.soundVolumePercent = 80;
    audio.PlayEventSound(kEventSoundPhoto, false, false, 0.5f);
    const std::uint32_t photo = audio.GetEventSound(kEventSoundPhoto)->handle;
    // 0.5 times 80 percent is 0.4. The stored factor stays at 0.5, without the sound volume in it.
    EXPECT_FLOAT_EQ(device.Find(photo)->volume, 0.4f);
    EXPECT_FLOAT_EQ(audio.GetEventSound(kEventSoundPhoto)->volumeFactor, 0.5f);
    EXPECT_TRUE(audio.IsSoundPlaying(photo));
    audio.PlayEventSound(kEventSoundPhoto, false, false, 0.5f);
    EXPECT_EQ(device.Find(photo)->plays, 2u);
    // Two plays and two stops: the first play stopped the sound too, although it was not running
    // yet.
    EXPECT_EQ(device.Find(photo)->stops, 2u) << "every play stops it first";
    EXPECT_TRUE(audio.IsSoundPlaying(photo));

    // Indices outside the table, as quest files may hand in, change nothing.
    for (const std::int32_t index : {-1, static_cast<std::int32_t>(kEventSoundCount), 1000})
    {
        audio.PlayEventSound(index, true, true, 1.0f);
    }
    // "photo" is the only sound that holds a source, so none of the bad indices started anything.
    EXPECT_EQ(device.GetSlotHandles(), std::vector<std::uint32_t>{photo});

    // Made again (a level reset does): new sounds, factors back at 0.
    audio.CreateEventSounds();
    EXPECT_EQ(audio.GetEventSound(kEventSoundPhoto)->volumeFactor, 0.0f);
    // The handle changes, so one remembered from before must not be used after the sounds are made
    // again.
    EXPECT_NE(audio.GetEventSound(kEventSoundPhoto)->handle, photo);
}

TEST_F(AudioPlaybackTest, AMissingEventSoundIsHandleZeroAndPlaysNothing)
{
    FakeAudio fake;
    AudioSystem& audio = fake.Audio();
    fake.Device().refusedPaths.insert(L"sound\\rain.wav");
    // The sounds were first made together with the FakeAudio, before the path was refused. Making
    // them again lets the refusal take effect.
    audio.CreateEventSounds();
    EXPECT_EQ(audio.GetEventSound(kEventSoundRain)->handle, 0u);
    EXPECT_EQ(logs.Console(L"Can't create sound sound/rain"), 1);
    audio.PlayEventSound(kEventSoundRain, true, false, 0.35f);
    // The play was given 0.35, but without a sound the factor is not stored either.
    EXPECT_EQ(audio.GetEventSound(kEventSoundRain)->volumeFactor, 0.0f);
    EXPECT_TRUE(fake.Device().GetSlotHandles().empty());
}
} // namespace
