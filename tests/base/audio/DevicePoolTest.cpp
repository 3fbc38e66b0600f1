/*
 * Checks how the AudioDevice base hands out handles and source slots, with a sound and a device
 * that touch no hardware. ListedDevice supplies numbered sources and makes ListedSound objects;
 * the sounds report play, stop and pause through SendEvent, and the tests then look at the base's
 * slots. The usual order is to allocate the sources, create sounds, set their flags and play them.
 * Each test builds its own device, so handles and source numbers start afresh, while the last test
 * also uses the shared audio system.
 */
#include "base/audio/AudioDevice.h"
#include "base/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A sound that plays as long as nobody stops it; its file opens unless the path is empty.
class ListedSound : public AudioSound
{
public:
    void Unload() override {}
    // The result decides what CreateSound returns: an empty path fails here, and the caller gets
    // handle 0.
    bool Open(const std::wstring& path, std::uint32_t createFlags) override
    {
        m_path = path;
        m_createFlags = createFlags;
        return !path.empty();
    }
    bool IsPlaying() override { return m_playing; }
    void Play() override
    {
        // The event goes out before m_playing changes, so a handler that runs inside SendEvent
        // still sees the old state from IsPlaying. Stop and Pause keep the same order.
        SendEvent(kSoundEventPlay);
        m_playing = true;
    }
    void Stop() override
    {
        SendEvent(kSoundEventStop);
        m_playing = false;
    }
    void Pause() override
    {
        SendEvent(kSoundEventPause);
        m_playing = false;
        // IsPlaying is false after a pause as well as after a stop; this flag is what tells the
        // two apart.
        SetFlag(kSoundPaused, true);
    }
    void Rewind() override {}
    void SetPitch(float pitch) override { m_pitch = pitch; }
    void SetVolume(float volume) override { m_volume = volume; }
    float GetMaxDistance() const override { return 0.0f; }
    float GetMinDistance() const override { return 0.0f; }
    void GetPosition(float& x, float& y, float& z) const override { x = y = z = 0.0f; }
    void GetVelocity(float& x, float& y, float& z) const override { x = y = z = 0.0f; }
    void SetMaxDistance(float) override {}
    void SetMinDistance(float) override {}
    void SetPosition(float, float, float) override {}
    void SetVelocity(float, float, float) override {}

private:
    bool m_playing = false;
};

// A device whose hardware reports a given number of sources; the base keeps the slots.
class ListedDevice : public AudioDevice
{
public:
    explicit ListedDevice(std::uint32_t sources) : m_sources(sources) {}
    ~ListedDevice() override
    {
        // Both calls belong in this destructor: once the base destructor runs, overrides such as
        // DeleteSource can no longer be reached. The thread ends first, so that it cannot run
        // while the sounds are being deleted.
        StopStreamThread();
        DeleteAllSounds();
    }
    bool GenSource(SourceSlot& slot) override
    {
        // Counting before the assignment makes the first source 1, which leaves 0 to mean a slot
        // without a source.
        slot.source = ++m_made;
        return true;
    }
    // Clears the whole slot, its handle included, not just the source number.
    void DeleteSource(SourceSlot& slot) override { slot = SourceSlot{}; }
    std::unique_ptr<AudioSound> NewSound() override { return std::make_unique<ListedSound>(); }
    std::unique_ptr<AudioSound> CloneSound(std::uint32_t, std::uint32_t) override { return nullptr; }
    bool Open(void*, Notification callback) override
    {
        m_notification = std::move(callback);
        return true;
    }
    void Close() override {}
    std::uint32_t GetMaxSources() override { return m_sources; }
    bool SetListenerVelocity(float, float, float) override { return true; }
    bool SetListenerPosition(float, float, float) override { return true; }
    bool SetListenerOrientation(float, float, float, float, float, float) override { return true; }
    bool SetDistanceScale(float) override { return true; }
    bool SetDopplerFactor(float) override { return true; }
    bool OpenMusic(const std::wstring& path) override
    {
        // The music is made like any other sound, so it has an ordinary handle, is found by
        // FindSource and counts in GetSoundCount. Only the handle kept in the music slot marks it
        // as music.
        m_musicSlot.handle = CreateSound(0, path);
        return m_musicSlot.handle != 0;
    }
    void PlayMusic() override {}
    void ReleaseMusic() override {}
    std::uint32_t PauseMusic(bool) override { return 0; }
    void SetMusicOffset(std::uint32_t) override {}
    std::uint32_t GetMusicOffset() override { return 0; }
    float GetMusicVolume() override { return 1.0f; }
    void SetMusicVolume(float) override {}
    bool IsMusicPlaying() override { return false; }

    std::uint32_t m_made = 0;

private:
    std::uint32_t m_sources;
};

// The pool is the smaller of the wanted number and the reported number less one, and not below
// zero.
TEST(DevicePool, KeepsOneSourceForTheMusic)
{
    struct Case
    {
        std::uint32_t reported;
        std::uint32_t wanted;
        std::uint32_t pool;
    };
    // With 20 reported and 32 wanted, one source is held back and the pool gets 19; with 33
    // reported all 32 fit beside the music. One reported source leaves no pool at all, and then
    // the music gets no source either.
    const Case cases[] = {{512, 32, 32}, {20, 32, 19}, {33, 32, 32}, {2, 32, 1}, {1, 32, 0}, {0, 32, 0}, {512, 0, 0}};
    for (const Case& c : cases)
    {
        ListedDevice device(c.reported);
        EXPECT_EQ(device.AllocateSources(c.wanted), c.pool) << c.reported << " " << c.wanted;
        EXPECT_EQ(device.GetPoolSize(), c.pool);
        // A pool gets its sources in order, then the music its own.
        EXPECT_EQ(device.GetMusicSlot().source, c.pool == 0 ? 0u : c.pool + 1) << c.reported;
        // An empty pool has no slot 0 to look at.
        if (c.pool > 0)
        {
            EXPECT_EQ(device.GetSlot(0).source, 1u);
        }
    }
}

TEST(DevicePool, HandlesCountUpAndAreNeverGivenAgain)
{
    ListedDevice device(8);
    const std::uint32_t first = device.CreateSound(0, L"a.wav");
    const std::uint32_t second = device.CreateSound(0, L"b.wav");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first + 1);
    // A failed open uses up no handle: if the first two sounds were 1 and 2, this returns 0 and
    // the next good sound below gets 3.
    EXPECT_EQ(device.CreateSound(0, L""), 0u);

    device.ReleaseSound(first);
    EXPECT_EQ(device.FindSource(first), nullptr);
    EXPECT_EQ(device.CreateSound(0, L"a.wav"), second + 1);
    EXPECT_EQ(device.FindSoundByName(L"b.wav"), second);
    // Names are compared with their case.
    EXPECT_EQ(device.FindSoundByName(L"B.wav"), 0u);
    EXPECT_EQ(device.FindSource(0), nullptr);
    // Released twice or never made: nothing happens.
    device.ReleaseSound(first);
    device.ReleaseSound(0);
    // What remains is b.wav and the second a.wav.
    EXPECT_EQ(device.GetSoundCount(), 2u);
}

TEST(DevicePool, SpeechTakesSlotZeroAndOtherSoundsNever)
{
    ListedDevice device(4);
    // Four sources less the one for the music give slots 0, 1 and 2.
    ASSERT_EQ(device.AllocateSources(32), 3u);
    const std::uint32_t effect = device.CreateSound(0, L"effect.wav");
    const std::uint32_t firstSpeech = device.CreateSound(0, L"first.wav");
    const std::uint32_t secondSpeech = device.CreateSound(0, L"second.wav");
    // The speech flag has to be set before Play, since the slot is taken when the sound starts.
    device.FindSource(firstSpeech)->SetFlag(kSoundSpeech, true);
    device.FindSource(secondSpeech)->SetFlag(kSoundSpeech, true);

    device.FindSource(effect)->Play();
    device.FindSource(firstSpeech)->Play();
    std::int32_t index = -1;
    ASSERT_TRUE(device.FindSlot(effect, index));
    // The effect plays first, while slot 0 is still empty, and even so gets slot 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(device.GetSlot(0).handle, firstSpeech);

    // The second speech takes slot 0 over; the first loses its source.
    device.FindSource(secondSpeech)->Play();
    EXPECT_EQ(device.GetSlot(0).handle, secondSpeech);
    EXPECT_FALSE(device.FindSlot(firstSpeech, index));

    // A stopped sound's slot is free again; a playing one is not.
    EXPECT_EQ(device.FindFreeSlot(), 2);
    const std::uint32_t other = device.CreateSound(0, L"other.wav");
    device.FindSource(other)->Play();
    EXPECT_EQ(device.FindFreeSlot(), -1);
    device.FindSource(effect)->Stop();
    // The search passes over slot 0: with slots 1 and 2 both playing it gives -1, and stopping the
    // effect makes slot 1 the answer.
    EXPECT_EQ(device.FindFreeSlot(), 1);
}

TEST(DevicePool, ReleasingAllSoundsKeepsTheMusic)
{
    ListedDevice device(4);
    device.AllocateSources(32);
    const std::uint32_t effect = device.CreateSound(0, L"effect.wav");
    ASSERT_TRUE(device.OpenMusic(L"music.ogg"));
    const std::uint32_t music = device.GetMusicSlot().handle;
    device.FindSource(effect)->Play();

    device.ReleaseAllSounds();
    EXPECT_EQ(device.FindSource(effect), nullptr);
    ASSERT_NE(device.FindSource(music), nullptr);
    EXPECT_EQ(device.FindSource(music)->GetHandle(), music);
    // The music is the one sound left, still under the handle it had before.
    EXPECT_EQ(device.GetSoundCount(), 1u);
    // The effect gave its slot back when it stopped.
    EXPECT_EQ(device.GetSlot(1).handle, 0u);
}

TEST(DevicePool, ReleasingASpeechThatEndedTellsTheOwner)
{
    ListedDevice device(4);
    std::vector<std::pair<std::int32_t, std::uint32_t>> told;
    device.Open(nullptr, [&](std::int32_t event, std::uint32_t value) { told.emplace_back(event, value); });
    const std::uint32_t speech = device.CreateSound(0, L"speech.wav");
    const std::uint32_t effect = device.CreateSound(0, L"effect.wav");
    device.FindSource(speech)->SetFlag(kSoundSpeech, true);

    // The effect goes first, so a message sent for an ordinary sound would show up as an extra
    // entry in the list.
    device.ReleaseSound(effect);
    device.ReleaseSound(speech);
    EXPECT_EQ(told, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{kDeviceEventSpeechReleased, speech}}));
}

// The inner scope destroys the device while the audio system still points to it. ListedDevice does
// nothing about that itself, so the pointer must be cleared by the base, or GetOutput would return
// a dead device.
TEST(DevicePool, ADeletedDeviceLeavesTheAudioSystem)
{
    {
        ListedDevice device(4);
        AUDIOSYSTEM()->SetOutput(&device);
        EXPECT_EQ(AUDIOSYSTEM()->GetOutput(), &device);
    }
    EXPECT_EQ(AUDIOSYSTEM()->GetOutput(), nullptr);
}
} // namespace
