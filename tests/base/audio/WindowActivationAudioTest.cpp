/*
 * Sends WM_ACTIVATE straight to the main window procedure and checks what arrives at the sound
 * output. The fixture installs the audio hooks into the application, so a message travels from
 * MainWindowProc through the hooks to the audio system and on to the attached output, which writes
 * down the calls in order. Each test attaches an output of its own.
 */
#include "base/Application/ApplicationHooks.h"
#include "base/Application/Window.h"
#include "base/audio/AudioHooks.h"
#include "base/audio/AudioOutput.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/Singleton.h"
#include "platform/win32/WindowApi.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Records what the application asks of the sound output, in order.
class RecordingOutput : public AudioOutput
{
public:
    void SetSuspended(bool suspended) override { calls += suspended ? "suspend," : "wake,"; }
    std::uint32_t PauseMusic(bool pause) override
    {
        calls += pause ? "pause," : "resume,";
        return 0;
    }
    void SetMuted(bool muted) override { calls += muted ? "mute," : "unmute,"; }
    std::string calls;
};

class WindowActivationAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetIntroPlayerActive(false);
        ApplicationHooks hooks;
        AddAudioApplicationHooks(hooks);
        ApplicationHooks::Install(hooks);
    }
    void TearDown() override
    {
        // The output was a local of the test body and no longer exists here, so the audio system
        // must let go of the pointer before it is destroyed itself.
        AUDIOSYSTEM()->SetOutput(nullptr);
        DestroySingletons();
        ApplicationHooks::Reset();
    }
    static void Activate(WPARAM state) { MainWindowProc(nullptr, WM_ACTIVATE, state, 0); }
};

TEST_F(WindowActivationAudio, LosingAndRegainingTheWindowPausesAndResumesTheMusicOnceEach)
{
    RecordingOutput output;
    AUDIOSYSTEM()->SetOutput(&output);

    // The window is active from the start; repeated notices of one state change nothing.
    Activate(WA_ACTIVE);
    Activate(WA_INACTIVE);
    Activate(WA_INACTIVE);
    EXPECT_FALSE(AUDIOSYSTEM()->IsWindowActive());
    Activate(WA_ACTIVE);
    Activate(WA_ACTIVE);

    EXPECT_EQ(output.calls, "suspend,pause,wake,resume,");
    EXPECT_TRUE(AUDIOSYSTEM()->IsWindowActive());
}

TEST_F(WindowActivationAudio, WithoutAnOutputTheStateIsStillFollowed)
{
    Activate(WA_INACTIVE);
    EXPECT_FALSE(AUDIOSYSTEM()->IsWindowActive());

    // An output attached while the window is inactive hears about the return.
    RecordingOutput output;
    AUDIOSYSTEM()->SetOutput(&output);
    Activate(WA_ACTIVE);
    // The loss came before the output was attached, and attaching does not replay it, so no
    // "suspend,pause," stands in front.
    EXPECT_EQ(output.calls, "wake,resume,");
}
} // namespace
