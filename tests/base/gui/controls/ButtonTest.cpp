// Buttons driven by synthetic mouse and key events through the event system: the state machine,
// clicks, hit tests by state, drawing by state, captions, cloning and the button registry.
#include "DrawFixture.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"

using namespace gui;

namespace
{
// Notes one GUI event of a button in a shared log (callbacks own nothing, so the text is a
// literal).
class Note : public Callback<void>
{
public:
    Note(std::vector<std::string>* log, const char* what) : m_log(log), m_what(what) {}
    void Invoke() override { m_log->push_back(m_what); }
    // Goes through Invoke, so the event is logged the same way whichever of the two calls delivers
    // it.
    void Execute() override { Invoke(); }

private:
    std::vector<std::string>* m_log;
    const char* m_what;
};

class ButtonTest : public GuiDrawTest
{
protected:
    void SetUp() override
    {
        // The base has to come first, because the button is made as a child of the GUI that it
        // sets up.
        GuiDrawTest::SetUp();
        button = new Button(Gui());
        // Covers x 100 to 200 and y 100 to 150. The tests use (150, 125) as a point inside and
        // (500, 500) as one outside.
        button->SetPixelRect(100, 100, 100, 50, true);
        auto* picture = new Picture(GuiTypePicture, nullptr);
        picture->SetTextureByName(L"opaque64x32", 0.0f, 0.0f, 1.0f, 1.0f);
        picture->SetPixelRect(100, 100, 100, 50, true);
        button->SetPicture(picture);
        // The first entry spells out the pair type, and the bare braces of the second take theirs
        // from it.
        for (const auto& [id, what] : {std::pair{GuiEventClicked, "click"}, {GuiEventMouseReleaseL, "release"}})
        {
            button->AddEventHandler(id, NewCallback<Note>(&log, what));
        }
        // Every test starts with the mouse off the button, so the first move onto it counts as
        // entering.
        PlaceMouse(0, 0);
    }
    // Counts the clicks alone; the release events in the same log are left out.
    int Clicks() const { return static_cast<int>(std::count(log.begin(), log.end(), "click")); }

    Button* button = nullptr;
    std::vector<std::string> log;
};
} // namespace

TEST_F(ButtonTest, MouseSequencesFollowTheStateMachine)
{
    enum Step
    {
        Over,
        Away,
        Press,
        Release
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::int32_t> states; // after each step
        std::vector<std::string> events;
    };
    // State 0 is normal, 1 is mouse over and 2 is pressed. A button pressed and left shows 0, but
    // it remembers the press: coming back shows 2 at once and the release still clicks. A press
    // that began elsewhere gives neither state 2 nor any event. Where both events come, the click
    // is before the release.
    const Case cases[] = {
        {"click", {Over, Press, Release}, {1, 2, 1}, {"click", "release"}},
        {"press, leave, release outside", {Over, Press, Away, Release}, {1, 2, 0, 0}, {"release"}},
        {"leave and come back", {Over, Press, Away, Over, Release}, {1, 2, 0, 2, 1}, {"click", "release"}},
        {"press elsewhere, then over", {Press, Over, Release}, {0, 0, 1}, {}}, // hovered by the move after the release
    };
    for (const Case& c : cases)
    {
        PlaceMouse(0, 0);
        // Lets the GUI notice that the mouse is away before the row starts, so that the button is
        // back in state 0. The log is cleared after this, which drops whatever the move caused.
        Gui()->MouseMove(EventData{});
        log.clear();
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            switch (c.steps[i])
            {
            case Over:
                MoveMouse(150, 125);
                break;
            case Away:
                MoveMouse(500, 500);
                break;
            case Press:
                PressKey(kKeyMouseLeft);
                break;
            case Release:
                ReleaseKey(kKeyMouseLeft);
                break;
            }
            // The states are read with the step's index and no check, so a row needs as many
            // states as steps.
            EXPECT_EQ(button->state, c.states[i]) << c.name << ", step " << i;
        }
        EXPECT_EQ(log, c.events) << c.name;
    }
}

TEST_F(ButtonTest, AHeldLeftButtonClicksOnceAtTheRelease)
{
    MoveMouse(150, 125);
    PressKey(kKeyMouseLeft);
    for (int i = 0; i < 5; ++i)
    {
        // Repeats are pushed as raw events, as a held button would send them, and each one is
        // delivered by the update that follows.
        EventData repeat;
        repeat.type = evtKeyRepeat;
        repeat.key = kKeyMouseLeft;
        EVENTSYSTEM()->PushEvent(repeat);
        EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime());
    }
    // Five repeats were delivered and none may click; the one click belongs to the release.
    EXPECT_EQ(Clicks(), 0);
    ReleaseKey(kKeyMouseLeft);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, DisablingClearsTheHoverAndEnablingUnderTheMouseShowsItAtOnce)
{
    MoveMouse(150, 125);
    PressKey(kKeyMouseLeft);
    ASSERT_EQ(button->state, Button::kStatePressed);
    button->SetEnabled(false);
    EXPECT_EQ(button->state, Button::kStateDisabled);
    // Disabling drops the remembered press as well as the hover, which is why the release below no
    // longer clicks.
    EXPECT_FALSE(button->mouseOver || button->pressedLeft || button->mouseEntering);
    ReleaseKey(kKeyMouseLeft);
    EXPECT_EQ(Clicks(), 0);

    // No mouse move happens here, so enabling has to test the mouse position itself.
    button->SetEnabled(true);
    EXPECT_EQ(button->state, Button::kStateOver) << "the mouse is still over it";
    // The state and the enabled flag are tied in both directions: setting the disabled state
    // disables the button, and setting the normal state further down enables it again.
    button->SetState(Button::kStateDisabled);
    EXPECT_FALSE(button->enabled);
    button->SetVisible(false);
    button->SetState(Button::kStateNormal);
    EXPECT_TRUE(button->enabled);
    EXPECT_EQ(button->state, Button::kStateNormal) << "hidden: no hover test";
    // Showing the button runs the hover test that was skipped while it was hidden.
    button->SetVisible(true);
    EXPECT_EQ(button->state, Button::kStateOver);
}

TEST_F(ButtonTest, HotKeysClickAnywhereShortcutsOnlyWithTheFocus)
{
    button->AddHotKey(65);
    button->AddReturnShortcut();
    struct Case
    {
        std::uint16_t key;
        bool focused;
        int clicks;
    };
    // Key 65 is the hot key and clicks exactly once with or without the focus. Key 13 is the
    // return shortcut and needs the focus. Key 66 was never added, so even the focus does not help
    // it.
    const Case cases[] = {{65, false, 1}, {65, true, 1}, {13, false, 0}, {13, true, 1}, {66, true, 0}};
    for (const Case& c : cases)
    {
        log.clear();
        // The focus is set directly, so no mouse or key event gets into the log.
        Gui()->focused = c.focused ? button : nullptr;
        PressKey(c.key);
        EXPECT_EQ(Clicks(), 0) << "a held key clicks on its release, key " << c.key;
        ReleaseKey(c.key);
        EXPECT_EQ(Clicks(), c.clicks) << "key " << c.key << (c.focused ? " focused" : "");
    }
}

TEST_F(ButtonTest, HitTestsAndDrawingFollowTheState)
{
    auto* bare = new Button(Gui());
    bare->SetPixelRect(300, 100, 50, 50, true);
    EXPECT_EQ(bare->HitTest(310, 110), bare) << "nothing for the state: the rectangle";

    auto* normal = new Text(nullptr);
    normal->SetText(L"normal", false);
    normal->SetPixelRect(300, 100, 50, 20, true);
    auto* over = new Text(nullptr);
    over->SetText(L"over", false);
    bare->SetItem(normal, 0);
    bare->SetItem(over, 1);
    // The index lies beyond the button's states, so the call must change nothing; state 0 is still
    // found and drawn below.
    bare->SetItem(over, 7); // out of range: nothing
    // The caption was not aligned by the test: putting it into the button centred it both ways.
    EXPECT_EQ(normal->alignment, kAlignCenter | kAlignMiddle);
    EXPECT_EQ(bare->HitTest(310, 110), normal) << "the caption itself, not the button";
    // The point is inside the button, which reaches down to y 150, but below the caption, which
    // ends at 120. Once the state has an item, the button's own rectangle no longer counts.
    EXPECT_EQ(bare->HitTest(310, 140), nullptr) << "outside the caption";

    renderer.calls.clear();
    bare->Draw();
    std::vector<RendererCall> texts = renderer.CallsOf("DrawText");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, L"normal");
    EXPECT_EQ(texts.size(), 2u) << "only the current state's item (shadow and text)";
    // Written directly, so the drawing is tested for this state without any mouse events.
    bare->state = 1;
    renderer.calls.clear();
    bare->Draw();
    EXPECT_EQ(renderer.CallsOf("DrawText").back().text, L"over");
    bare->state = 9;
    // A state outside the range is hit nowhere, unlike the valid state without an item at the top,
    // which falls back to the rectangle.
    EXPECT_EQ(bare->HitTest(310, 110), nullptr);
}

TEST_F(ButtonTest, CaptionsFitAndCloneIntoAComponentOfTheirOwn)
{
    auto* caption = new Text(nullptr);
    caption->SetFontHandle(0);
    caption->SetAlignmentFlags(kAlignLeft | kAlignTop | kAlignNoClip);
    // The caption has to be set before the text component, which takes its text from it at that
    // moment.
    button->caption = L"Okay";
    button->SetTextComponent(caption);
    EXPECT_EQ(caption->text, L"Okay");
    EXPECT_EQ(caption->alignment & (kAlignCenter | kAlignMiddle), kAlignCenter | kAlignMiddle);
    // One text component serves several states: it is found here under the disabled state and in
    // the clone under state 0.
    EXPECT_EQ(button->GetItem(3), caption);
    EXPECT_EQ(button->children.front(), caption);

    caption->SetPixelRect(100, 100, 100, 50, true);
    // The size comes from the text and not from the rectangle set above: four characters of the
    // fixed width, and one line high.
    button->FitToCaption();
    EXPECT_EQ(button->pixelWidth, 4 * RecordingRenderer::kFixedCharWidth);
    EXPECT_EQ(button->pixelHeight, RecordingRenderer::kFixedLineHeight);

    button->name = L"ok";
    button->SetToolTip(L"Confirm");
    button->SetAlphaSensitive(false);
    // The clone is a separate object without a place in the GUI here, so the test owns it.
    std::unique_ptr<Button> copy(button->Clone());
    ASSERT_NE(copy->GetItem(0), nullptr);
    EXPECT_NE(copy->GetItem(0), caption) << "a caption of its own";
    EXPECT_EQ(copy->GetItem(0)->GetText(), L"Okay");
    ASSERT_NE(copy->GetPicture(0), nullptr);
    // The picture is a new object, while the texture behind it is shared by both.
    EXPECT_NE(copy->GetPicture(0), button->GetPicture(0));
    EXPECT_EQ(static_cast<Picture*>(copy->GetPicture(0))->texture,
              static_cast<Picture*>(button->GetPicture(0))->texture);
    EXPECT_EQ(copy->name, L"ok");
    EXPECT_EQ(copy->toolTip, L"Confirm");
    EXPECT_FALSE(copy->alphaSensitive);
    EXPECT_EQ(copy->controllers.size(), 4u) << "the standard colour controllers";
    EXPECT_EQ(copy->GetPicture(0)->controllers.size(), 3u) << "and the rectangle ones on its picture";
    // The clone takes over the fitted size, not the 100 pixels from the fixture.
    EXPECT_EQ(copy->pixelWidth, button->pixelWidth);
}

TEST_F(ButtonTest, TheRegistryFindsByNameAndLayoutAndForgetsDeletedButtons)
{
    button->name = L"ok";
    button->layoutName = L"options";
    Gui()->RegisterButton(button);
    auto* other = new Button(Gui());
    // Both buttons share a name, so only the layout name can tell them apart. The lookups below
    // also show that its case matters.
    other->name = L"ok";
    other->layoutName = L"main";
    Gui()->RegisterButton(other);
    EXPECT_EQ(Gui()->FindButton("ok", "options"), button);
    EXPECT_EQ(Gui()->FindButton("ok", "main"), other);
    EXPECT_EQ(Gui()->FindButton("ok", "Main"), nullptr);
    EXPECT_EQ(Gui()->FindButton("ok", "menu"), nullptr);

    // Clicks reach the observer with both names.
    static std::vector<std::string> clicked;
    // The vector is static and so outlives the test; clearing it drops entries from an earlier run
    // in the same process.
    clicked.clear();
    // The plus turns the lambda into a plain function pointer. That works only without captures,
    // which is why the vector it fills is static.
    Gui()->onButtonClicked.reset(NewCallback<FunctionCallback2Param<void, const std::string&, const std::string&>>(
        +[](const std::string& name, const std::string& layout) { clicked.push_back(name + "/" + layout); }));
    // Posting only queues the event, and the observer hears of it in DispatchEvents.
    other->PostEvent(GuiEventClicked);
    Gui()->DispatchEvents();
    EXPECT_EQ(clicked, std::vector<std::string>{"ok/main"});

    // Deleting a registered button must take it out of the registry, or the lookup would return a
    // dead pointer. The fixture's own pointer must not be used after this.
    delete button;
    EXPECT_EQ(Gui()->FindButton("ok", "options"), nullptr);
    Gui()->UnregisterButton(other);
    // Removing a button that is no longer registered must do nothing.
    Gui()->UnregisterButton(other);
    EXPECT_TRUE(Gui()->buttonRegistry.empty());
}
