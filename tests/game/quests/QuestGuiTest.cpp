// What the quest registry and the GUI commands do on the screen: the given quest's text in the
// instruction panel or its news text in the message log, the one pulsing button, buttons enabled
// and disabled, the panel placed and given a text, and screens opened and closed by name.
#include "ScreenTest.h"

#include "base/Application/ApplicationState.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "game/quests/GuiCommands.h"
#include "game/quests/GuiObjectives.h"
#include "game/quests/QuestCallbacks.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/MessageSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Enter and Leave do nothing, so a switch to one of these states changes the name of the current
// state and loads no screens of its own. The tests depend on that name alone.
class NamedState : public ApplicationState
{
public:
    explicit NamedState(const std::string& name) : ApplicationState(name) {}
    void Enter(const std::string&) override {}
    void Leave(const std::string&, bool) override {}
};

// Holds the shared instruction panel and a small container "hud" with the buttons a and b, which
// the commands look up by name. SetUp ends in the state "ingame", so a test that needs another
// state has to call Be first.
class QuestGuiTest : public ScreenTest
{
protected:
    // The base class comes first because the steps here use the application and the folders it
    // prepares. The layouts and the picture are written before the Init calls that build the
    // screens from them.
    void SetUp() override
    {
        ScreenTest::SetUp();
        ScreensHooks hooks;
        hooks.userHasQuests = [] { return true; };
        ScreensHooks::Install(hooks);
        WriteInstructionPanelLayout();
        // Both buttons leave Parent empty and stand 0.2 apart in X with a width of 0.1, so they do
        // not overlap.
        WriteTable("menu/hud.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                   "Button|a||button|0.1|0.9|0.1|0.05\n"
                                   "Button|b||button|0.3|0.9|0.1|0.05\n");
        AddPicture("cast/menu/hud/button.tga");
        panel = GUIINSTRUCTIONPANEL();
        ASSERT_TRUE(panel->Init(false));
        hud = std::make_unique<GuiAppContainer>(nullptr, L"hud", gui::GuiTypeContainer);
        ASSERT_TRUE(hud->Init(false));
        // The states are passed by address. As members of the fixture they are destroyed after
        // TearDown, so the application does not outlive them during a test.
        application->AddState(&mainMenu);
        application->AddState(&inGame);
        Be("ingame");
    }
    // The hud is destroyed before the base class takes down the GUI it was built in. The hooks are
    // reset so that the next test does not inherit the userHasQuests answer given here.
    void TearDown() override
    {
        hud.reset();
        ScreensHooks::Reset();
        ScreenTest::TearDown();
    }

    // A request alone does not complete the switch, so one Update follows it. The qualified call
    // runs the state machine's own Update and bypasses an override in the application class.
    void Be(const std::string& name)
    {
        application->RequestState(name, true);
        application->StringStateMachine::Update();
    }
    // Either flag counts, because the tests run no GUI update between a command and the check: a
    // container that has just been told to show must already pass.
    bool Up(const gui::Container* container) const { return container->IsShown() || container->IsShowing(); }
    gui::Component* Button(const char* name) const { return Gui()->FindButton(name, "hud"); }
    // Runs a command made by hand (the factory's loading is tested with the quest files).
    template <class T> static void Run(const std::function<void(T&)>& fill)
    {
        // The command starts with its defaults, so whatever the fill function leaves alone keeps
        // its default value. Some tests pass an empty function to check just that.
        T command;
        fill(command);
        // Execute has to answer true even when the named button or screen does not exist; several
        // tests run commands with such names.
        EXPECT_TRUE(command.Execute());
    }

    NamedState mainMenu{"mainmenu"};
    NamedState inGame{"ingame"};
    // Set from GUIINSTRUCTIONPANEL() and not owned here, unlike the hud, which the fixture creates
    // and destroys.
    GuiInstructionPanel* panel = nullptr;
    std::unique_ptr<GuiAppContainer> hud;
};

// A visible quest given in the game shows its text if it has one and otherwise posts its news
// text. Kind 15 is the exception: with both texts set it posts the news and leaves the panel
// empty.
TEST_F(QuestGuiTest, AGivenQuestShowsItsTextOrPostsItsNewsText)
{
    const struct
    {
        const char* what;
        const char* state;
        bool visible;
        std::int32_t kind;
        std::string text;
        std::wstring news;
        std::wstring shown;
        bool posted;
    } cases[] = {
        {"in the main menu", "mainmenu", true, 1, "walk", L"news", L"", false},
        {"invisible", "ingame", false, 1, "walk", L"news", L"", false},
        {"optional with both texts", "ingame", true, 15, "walk", L"news", L"", true},
        {"empty texts", "ingame", true, 1, "", L"", L"", false},
        {"a text", "ingame", true, 1, "walk", L"news", L"walk", false},
        {"only a news text", "ingame", true, 1, "", L"news", L"", true},
    };
    MessageSystem* messages = MESSAGESYSTEM();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Be(c.state);
        // Clears the label of the case before. Without it the "walk" of "a text" would still stand
        // in the panel when "only a news text" expects an empty one.
        panel->ShowInstruction(L"");
        // The log keeps growing over the cases, so each one compares with its own starting count.
        const std::size_t before = messages->GetLogCount();
        auto* quest = new Quest(L"q", 42);
        quest->visible = c.visible;
        quest->kind = c.kind;
        quest->text = c.text;
        quest->newsText = c.news;
        OnQuestGiven(QuestHandle(quest));
        EXPECT_EQ(panel->GetCurrentLabel(), c.shown);
        // Stops the test on a wrong count, because front() below needs a posted message.
        ASSERT_EQ(messages->GetLogCount(), before + (c.posted ? 1 : 0));
        if (c.posted)
        {
            // The newest message stands at the front. The second posted case proves it: its kind
            // is 1, while the older message in the log carries 15.
            const MessageSystem::tMessage& message = messages->GetLog().front();
            EXPECT_EQ(message.label, c.news);
            EXPECT_EQ(message.objectId, 42u);
            EXPECT_TRUE(message.questFlag);
            EXPECT_EQ(message.questKind, static_cast<std::uint32_t>(c.kind));
        }
    }
}

// The aborted quest never had the text "walk", so the panel is cleared whichever text it shows.
TEST_F(QuestGuiTest, AnAbortedQuestHidesTheInstruction)
{
    panel->ShowInstruction(L"walk");
    ASSERT_EQ(panel->GetCurrentLabel(), L"walk");
    EXPECT_TRUE(OnQuestAborted(QuestHandle(new Quest(L"q", 3))));
    EXPECT_EQ(panel->GetCurrentLabel(), L"");
}

TEST_F(QuestGuiTest, OneButtonPulsesAtATime)
{
    // Without this check a failed lookup would give null on both sides of the comparison below,
    // and a highlight that was never set would pass.
    ASSERT_NE(Button("a"), nullptr);
    Run<GuiHighlightButton>([](GuiHighlightButton& c) { c.m_buttonName = "a", c.m_buttonLayer = "hud"; });
    EXPECT_EQ(Gui()->highlighted, Button("a"));
    Run<GuiHighlightButton>([](GuiHighlightButton& c) { c.m_buttonName = "b", c.m_buttonLayer = "hud"; });
    EXPECT_EQ(Gui()->highlighted, Button("b")) << "the new highlight replaces the old";
    // Button b exists in "hud", but the layer name is compared with its case, so "HUD" finds
    // nothing.
    Run<GuiHighlightButton>([](GuiHighlightButton& c) { c.m_buttonName = "b", c.m_buttonLayer = "HUD"; });
    EXPECT_EQ(Gui()->highlighted, nullptr) << "a button not found only ends the highlight";
    // Sets a highlight again first. It is already null after the failed lookup, so the empty
    // command would otherwise have nothing to end.
    Run<GuiHighlightButton>([](GuiHighlightButton& c) { c.m_buttonName = "a", c.m_buttonLayer = "hud"; });
    Run<GuiHighlightButton>([](GuiHighlightButton&) {});
    EXPECT_EQ(Gui()->highlighted, nullptr) << "no names: the highlight ends";
}

TEST_F(QuestGuiTest, AButtonIsEnabledAndDisabledByName)
{
    // The cases build on each other. The first disables a, the next two ask for enabling with a
    // wrong layer and an unknown name and must leave it disabled, and the last enables it again.
    const struct
    {
        const char* name;
        const char* layer;
        bool enabled;
        bool aDisabled;
    } cases[] = {
        {"a", "hud", false, true},
        {"a", "other", true, true},
        {"c", "hud", true, true},
        {"a", "hud", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + "/" + c.layer + (c.enabled ? " on" : " off"));
        Run<GuiSetButtonState>(
            [&](GuiSetButtonState& command)
            {
                command.m_buttonName = c.name;
                command.m_buttonLayer = c.layer;
                command.m_enabled = c.enabled;
            });
        EXPECT_EQ(Button("a")->IsDisabled(), c.aDisabled);
        EXPECT_FALSE(Button("b")->IsDisabled());
    }
}

TEST_F(QuestGuiTest, OnlyTheInstructionPanelIsPlaced)
{
    const float x = panel->relX;
    const float y = panel->relY;
    // The name is matched with its case, so this spelling leaves the panel where the layout put
    // it, as does the name of another container.
    Run<GuiSetContainerPos>([](GuiSetContainerPos& c) { c.m_containerName = "InstructionPanel"; });
    Run<GuiSetContainerPos>([](GuiSetContainerPos& c) { c.m_containerName = "hud"; });
    EXPECT_EQ(panel->relX, x);
    EXPECT_EQ(panel->relY, y);
    // Position fields left unset are 0, so the right name alone moves the panel to 0, 0.
    Run<GuiSetContainerPos>([](GuiSetContainerPos& c) { c.m_containerName = "instructionpanel"; });
    EXPECT_EQ(panel->relX, 0.0f);
    EXPECT_EQ(panel->relY, 0.0f);
    Run<GuiSetContainerPos>([](GuiSetContainerPos& c)
                            { c.m_containerName = "instructionpanel", c.m_relX = 0.25f, c.m_relY = 0.5f; });
    EXPECT_EQ(panel->relX, 0.25f);
    EXPECT_EQ(panel->relY, 0.5f);
}

TEST_F(QuestGuiTest, TheInstructionPanelShowsAfterAnEmptyLabelToo)
{
    Run<GuiOpenInstructionPanel>([](GuiOpenInstructionPanel& c) { c.m_label = L"walk"; });
    EXPECT_EQ(panel->GetCurrentLabel(), L"walk");
    EXPECT_TRUE(Up(panel));
    // The empty label replaces "walk", yet the panel stays up: an empty text does not close it.
    Run<GuiOpenInstructionPanel>([](GuiOpenInstructionPanel&) {});
    EXPECT_EQ(panel->GetCurrentLabel(), L"");
    EXPECT_TRUE(Up(panel));
}

TEST_F(QuestGuiTest, AScreenIsOpenedAndClosedByItsName)
{
    // An unknown name is no error for opening or closing, and the hud stays hidden.
    Run<GuiOpenMenu>([](GuiOpenMenu& c) { c.m_screenName = L"nowhere"; });
    Run<GuiOpenMenu>([](GuiOpenMenu& c) { c.m_screenName = L"nowhere", c.m_open = false; });
    EXPECT_FALSE(Up(hud.get()));
    Run<GuiOpenMenu>([](GuiOpenMenu& c) { c.m_screenName = L"hud"; });
    EXPECT_TRUE(Up(hud.get()));
    Run<GuiOpenMenu>([](GuiOpenMenu& c) { c.m_screenName = L"hud", c.m_open = false; });
    EXPECT_FALSE(Up(hud.get()));
    Run<GuiOpenMenu>([](GuiOpenMenu& c) { c.m_screenName = L"hud", c.m_open = false; });
    EXPECT_FALSE(Up(hud.get())) << "a hidden screen hidden again";
}
} // namespace

TEST_F(QuestGuiTest, APressObjectivesTextNamesTheButtonsHintFromItsLayersFolder)
{
    // The label "ok" stands in two folders with the same textual "OK" but different hints, so the
    // result shows both which folder was read and that the hint was used.
    temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                   L"ok\thud\tOK\t\tLeave the park\n"
                                   L"ok\tmainmenu\tOK\t\tStart playing\n"
                                   L"pressok\tquestobjective\tPress <value>\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    const struct
    {
        const char* layer;
        std::wstring text;
    } cases[] = {
        {"hud", L"Press Leave the park"},
        {"mainmenu", L"Press Start playing"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layer);
        // The layer serves as the text folder: with "hud", <value> in "Press <value>" becomes
        // "Leave the park".
        GuiPressButton objective("ok", c.layer);
        objective.SetText(L"pressok");
        EXPECT_EQ(objective.GetText(), c.text);
        // The objective's own folder is selected again for the texts read after it.
        EXPECT_EQ(LANGUAGE()->GetText(L"pressok").textual, L"Press <value>");
    }
}
