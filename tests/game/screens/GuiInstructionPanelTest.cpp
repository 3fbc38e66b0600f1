// The instruction panel: the label's text and speech, the speaker only for a sound that exists,
// the same label again, closing and the next label, and hiding once the user holds no quest.
#include "FakeAudioDevice.h"
#include "ScreenTest.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Shows instructions by label and checks the panel's text, its speaker button and the speech on a
// fake audio device. The text table holds a label without a sound, one whose sound exists and one
// whose sound is missing. The panel learns through a hook whether the user still holds quests, and
// this flag is what the hook answers. Its reaction comes with the event system's ticks, so a test
// that clears the flag must advance the clock. Audio, texts and layout have to be in place before
// the panel is initialised.
bool g_hasQuests = true;

bool HasQuests()
{
    return g_hasQuests;
}

class GuiInstructionPanelTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The flag is global and one test clears it, so each test starts by setting it again.
        g_hasQuests = true;
        ScreensHooks hooks;
        hooks.userHasQuests = &HasQuests;
        ScreensHooks::Install(hooks);
        // The same step as in Ticks, so one update there is worth about one tick.
        EVENTSYSTEM()->SetTickInterval(0.02f);
        audio = std::make_unique<testsupport::FakeAudio>();
        // Only this sound is registered; "speech\missing" from the table below has nothing behind
        // it.
        audio->AddFile(L"speech", L"path");
        // The label "path" stands in two folders. Expecting "Lay a path" proves that the row of
        // the quest folder is taken.
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                       L"walk\tquest\tWalk to the gate\n"
                                       L"path\tquest\tLay a path\t\t\tspeech\\path\n"
                                       L"lost\tquest\tA sound that is not there\t\t\tspeech\\missing\n"
                                       L"path\tmessage\tWrong folder\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        WriteInstructionPanelLayout();
        panel = GUIINSTRUCTIONPANEL();
        ASSERT_TRUE(panel->Init(false));
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        audio.reset();
        ScreenTest::TearDown();
    }

    // A panel that is still appearing counts as up too.
    bool Up() const { return panel->IsShown() || panel->IsShowing(); }
    // The clock is a member and goes on from its last value, so time never runs backwards between
    // two calls.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            clock += 0.02f;
            EVENTSYSTEM()->Update(clock);
        }
    }

    std::unique_ptr<testsupport::FakeAudio> audio;
    GuiInstructionPanel* panel = nullptr;
    float clock = 0.0f;
};

TEST_F(GuiInstructionPanelTest, AnInstructionShowsItsTextWithItsSpeechAndTheSpeakerOnlyForASoundThatExists)
{
    const struct
    {
        const wchar_t* label;
        const wchar_t* text;
        bool speaker;
        bool spoken;
    } cases[] = {
        {L"walk", L"Walk to the gate", false, false},
        {L"path", L"Lay a path", true, true},
        {L"lost", L"A sound that is not there", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.label)));
        AudioSystem& sound = audio->Audio();
        // Silences the speech of the case before, or "lost" could seem to speak while the sound of
        // "path" is still playing.
        if (sound.speechHandle != 0)
        {
            sound.StopSound(sound.speechHandle);
        }
        panel->ShowInstruction(c.label);
        EXPECT_TRUE(Up());
        EXPECT_TRUE(panel->IsShown()) << "shown at once";
        EXPECT_EQ(panel->GetCurrentLabel(), c.label);
        EXPECT_EQ(panel->GetContentText()->GetText(), c.text);
        EXPECT_EQ(panel->GetSpeakerButton()->visible, c.speaker);
        EXPECT_EQ(sound.speechHandle != 0 && sound.IsSoundPlaying(sound.speechHandle), c.spoken);
    }
}

TEST_F(GuiInstructionPanelTest, TheLabelShownAlreadyReplaysNothing)
{
    AudioSystem& sound = audio->Audio();
    panel->ShowInstruction(L"path");
    const std::uint32_t first = sound.speechHandle;
    ASSERT_NE(first, 0u);
    sound.StopSound(first);

    panel->ShowInstruction(L"path");
    // Either outcome is accepted: the handle is cleared, or it still names a sound that has
    // stopped.
    EXPECT_EQ(sound.speechHandle == 0 || !sound.IsSoundPlaying(sound.speechHandle), true) << "no speech again";
    EXPECT_TRUE(Up());

    // The speaker button plays it again on request.
    panel->OnSpeaker();
    EXPECT_TRUE(sound.speechHandle != 0 && sound.IsSoundPlaying(sound.speechHandle));
}

TEST_F(GuiInstructionPanelTest, AfterTheCloseButtonTheNextLabelShowsThePanelWithAllItsControls)
{
    panel->ShowInstruction(L"path");
    panel->OnClose();
    EXPECT_TRUE(panel->IsHidden());
    EXPECT_TRUE(panel->IsClosedByUser());
    // Closing also forgets the label.
    EXPECT_EQ(panel->GetCurrentLabel(), L"");

    panel->ShowInstruction(L"walk");
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(panel->IsClosedByUser());
    EXPECT_TRUE(panel->GetCloseButton()->visible);
    EXPECT_FALSE(panel->GetSpeakerButton()->visible);
    EXPECT_EQ(panel->GetContentText()->GetText(), L"Walk to the gate");
}

TEST_F(GuiInstructionPanelTest, AnEmptyLabelHidesAndThePlaceholderShowsOnlyBeforeAnyLabel)
{
    EXPECT_EQ(panel->GetContentText()->GetText(), L"This is a simple instruction");
    panel->ShowInstruction(L"walk");
    panel->ShowInstruction(L"");
    EXPECT_TRUE(panel->IsHidden());
    EXPECT_EQ(panel->GetCurrentLabel(), L"");
    // An empty label hides the panel but leaves the last text in place, and the placeholder does
    // not come back.
    EXPECT_EQ(panel->GetContentText()->GetText(), L"Walk to the gate");
}

TEST_F(GuiInstructionPanelTest, ThePanelHidesWithinHalfASecondOfTheLastQuest)
{
    EXPECT_FALSE(panel->IsUpdateSubscribed());
    panel->ShowInstruction(L"walk");
    EXPECT_TRUE(panel->IsUpdateSubscribed());
    // 50 steps of 0.02 make one second, twice the time the panel is given to hide further down.
    Ticks(50);
    EXPECT_TRUE(Up()) << "quests left";

    g_hasQuests = false;
    // 25 steps of 0.02 make the half second.
    Ticks(25);
    EXPECT_TRUE(panel->IsHidden());
    EXPECT_FALSE(panel->IsUpdateSubscribed()) << "the listener lives exactly while the panel is up";

    // Hiding all screens at a state change hides it too.
    g_hasQuests = true;
    panel->ShowInstruction(L"path");
    ASSERT_TRUE(Up());
    HideAllGuiScreens();
    EXPECT_TRUE(panel->IsHidden());
    EXPECT_FALSE(panel->IsUpdateSubscribed());
}

TEST_F(GuiInstructionPanelTest, APanelWithoutItsPartsNeverShows)
{
    // The layout now has the background picture and none of the controls. The panel was
    // initialised in SetUp, so it must be unloaded before Init can read this table.
    WriteTable("menu/instructionpanel.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                            "Picture|instructionpanel||back|0.6|0.1|0.35|0.2\n");
    panel->Unload();
    EXPECT_FALSE(panel->Init(false));
    // The call must be harmless after a failed Init.
    panel->ShowInstruction(L"walk");
    EXPECT_FALSE(Up());
}
} // namespace
