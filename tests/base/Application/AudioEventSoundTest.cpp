// The event sounds game code plays by index: their names, the volume a play takes, restarts, and
// looping sounds that play until stopped.
#include "base/Application/AudioSystem.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

namespace
{
class AudioEventSoundTest : public ::testing::Test
{
protected:
    // Deletes the system after each test, so that volumes, play counts and looping sounds do not
    // carry over.
    void TearDown() override { DeleteSingleton<AudioSystem>(); }
};

TEST_F(AudioEventSoundTest, EventSoundsAreNamedByIndex)
{
    // In index order, so the position in this table is the index that game code passes.
    const wchar_t* names[] = {
        L"succeed", L"failed",  L"objectivecompleted", L"photo", L"buildobject", L"buildplant", L"sell",
        L"rain",    L"thunder", L"thunderaggressive"};
    for (std::int32_t index = 0; index < kEventSoundCount; ++index)
    {
        EXPECT_EQ(GetEventSoundName(index), names[index]);
        // Every event sound has a handle other than 0, because 0 is what a failed play returns.
        EXPECT_NE(AUDIOSYSTEM()->GetEventSound(index)->handle, 0u);
    }
    // An index just outside either end gives an empty name. Past the end there is also no sound,
    // and playing it returns 0.
    EXPECT_EQ(GetEventSoundName(-1), L"");
    EXPECT_EQ(GetEventSoundName(kEventSoundCount), L"");
    EXPECT_EQ(AUDIOSYSTEM()->GetEventSound(kEventSoundCount), nullptr);
    EXPECT_EQ(AUDIOSYSTEM()->PlayEventSound(kEventSoundCount, true, false, 1.0f), 0u);
}

TEST_F(AudioEventSoundTest, APlayTakesFactorTimesSoundVolumeAndRestarts)
{
    AudioSystem* audio = AUDIOSYSTEM();
    audio->SetSoundVolume(0.8f);
    const std::uint32_t photo = audio->PlayEventSound(kEventSoundPhoto, false, false, 0.5f);
    EXPECT_EQ(photo, audio->GetEventSound(kEventSoundPhoto)->handle);
    // Factor 0.5 times sound volume 0.8 gives 0.4.
    EXPECT_FLOAT_EQ(audio->GetEventSound(kEventSoundPhoto)->volume, 0.4f);
    audio->PlayEventSound(kEventSoundPhoto, false, false, 0.5f);
    // Playing again uses the same sound and counts up, so it does not add a second one.
    EXPECT_EQ(audio->GetEventSound(kEventSoundPhoto)->plays, 2u);
    // One-shot sounds have nothing to keep them playing.
    EXPECT_FALSE(audio->IsSoundPlaying(photo));
    // A volume change reapplies the factor.
    audio->SetSoundVolume(0.5f);
    // The factor 0.5 is remembered from the play: with the new volume 0.5 the result is 0.25,
    // without another play.
    EXPECT_FLOAT_EQ(audio->GetEventSound(kEventSoundPhoto)->volume, 0.25f);
}

TEST_F(AudioEventSoundTest, ALoopingSoundPlaysUntilStopped)
{
    AudioSystem* audio = AUDIOSYSTEM();
    const std::uint32_t rain = audio->PlayEventSound(kEventSoundRain, true, false, 0.35f);
    EXPECT_TRUE(audio->IsSoundPlaying(rain));
    // Neither 0 nor a handle that belongs to no sound may stop anything, so the rain goes on.
    audio->StopSound(0);
    audio->StopSound(9999);
    EXPECT_TRUE(audio->IsSoundPlaying(rain));
    audio->StopSound(rain);
    EXPECT_FALSE(audio->IsSoundPlaying(rain));
    // The handle 0 never counts as playing, so the result of a failed play can be asked about.
    EXPECT_FALSE(audio->IsSoundPlaying(0));
}
} // namespace
