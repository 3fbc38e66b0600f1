/*
 * Drives an OpenALSound with no device behind it and checks which events it sends and which values
 * it keeps. A recording callback appends each event and handle to a list in call order, and the
 * tests compare the whole list, so a missing, extra or reordered event fails. The last test sets
 * no callback and looks at the sound's own state.
 */
#include "base/audio/OpenALSound.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Events = std::vector<std::pair<std::int32_t, std::uint32_t>>;

// A sound as the device registers it, with a callback that records what it is told.
struct RecordedSound
{
    RecordedSound()
    {
        sound.SetHandle(7);
        // The callback captures this, so the struct must stay where it was built: a copy would
        // still record into the original's list.
        sound.SetDeviceCallback([this](std::int32_t event, std::uint32_t handle)
                                { events.emplace_back(event, handle); });
    }
    OpenALSound sound;
    Events events;
};

TEST(SoundEvents, PitchIsClampedAndOnlyAChangeIsSent)
{
    struct Case
    {
        float asked;
        float stored;
        bool sent;
    };
    // Pitch is held between 0.1 and 10: 20 is stored as 10, and 0.05 and -3 as 0.1. A new sound
    // already has pitch 1, so asking for 1 sends nothing.
    const Case cases[] = {
        {20.0f, 10.0f, true}, {0.05f, 0.1f, true}, {1.0f, 1.0f, false}, {2.5f, 2.5f, true}, {-3.0f, 0.1f, true},
    };
    for (const Case& c : cases)
    {
        RecordedSound recorded;
        recorded.sound.SetPitch(c.asked);
        EXPECT_FLOAT_EQ(recorded.sound.GetPitch(), c.stored) << c.asked;
        const Events expected = c.sent ? Events{{kSoundEventPitch, 7}} : Events{};
        EXPECT_EQ(recorded.events, expected) << c.asked;
    }
}

TEST(SoundEvents, AnUnchangedVolumeSendsNothing)
{
    RecordedSound recorded;
    // A new sound has volume 1, so of these three calls just the middle one changes anything.
    recorded.sound.SetVolume(1.0f);
    recorded.sound.SetVolume(0.5f);
    recorded.sound.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(recorded.sound.GetVolume(), 0.5f);
    EXPECT_EQ(recorded.events, (Events{{kSoundEventVolume, 7}}));
}

TEST(SoundEvents, PlayingStateSendsItsEventAndKeepsTheFlags)
{
    RecordedSound recorded;
    OpenALSound& sound = recorded.sound;
    // Setting flags sends no event, so the expected list begins with the pause.
    sound.SetFlag(kSoundLooping | kSoundSpeech, true);

    sound.Pause();
    EXPECT_TRUE(sound.HasFlag(kSoundPaused));
    sound.Play();
    EXPECT_FALSE(sound.HasFlag(kSoundPaused));
    EXPECT_TRUE(sound.HasFlag(kSoundLooping));
    sound.Stop();
    // Stop drops the looping flag and leaves the speech flag.
    EXPECT_EQ(sound.GetFlags(), kSoundSpeech);
    // Nobody answers: not playing.
    EXPECT_FALSE(sound.IsPlaying());
    sound.Rewind();
    // A static sound has no stream to update.
    sound.UpdateStream();
    sound.UpdateRolloff();
    sound.SetMaxDistance(40.0f);
    sound.SetMinDistance(2.0f);
    sound.SetPosition(1.0f, 2.0f, 3.0f);
    sound.SetVelocity(0.0f, 1.0f, 0.0f);

    const Events expected = {
        {kSoundEventPause, 7},    {kSoundEventPlay, 7},     {kSoundEventStop, 7},        {kSoundEventIsPlaying, 7},
        {kSoundEventRewind, 7},   {kSoundEventRolloff, 7},  {kSoundEventMaxDistance, 7}, {kSoundEventMinDistance, 7},
        {kSoundEventPosition, 7}, {kSoundEventVelocity, 7},
    };
    EXPECT_EQ(recorded.events, expected);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    sound.GetPosition(x, y, z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(sound.GetMaxDistance(), 40.0f);
}

TEST(SoundEvents, WithoutACallbackValuesAreOnlyStored)
{
    OpenALSound sound;
    sound.SetVolume(0.25f);
    // The clamp to 10 applies without a callback too.
    sound.SetPitch(30.0f);
    sound.Play();
    EXPECT_FLOAT_EQ(sound.GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound.GetPitch(), 10.0f);
    EXPECT_FALSE(sound.IsPlaying());
}
} // namespace
