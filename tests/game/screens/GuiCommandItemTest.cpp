// The command item base: set-up over a slot button, the click (action, then the owner's
// refresh), the target (the owner's object, else the focused one), the enabled state written
// only while applicable, and the ring's slide in and out.
#include "ScreenTest.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controls/Button.h"
#include "base/gui/core/StdValues.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiCommandItem.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <vector>

namespace
{
// Drives a command item through a recording subclass and a recording owner that append to one log,
// so a test can compare what ran, on which object and in which order as plain strings. The
// overrides and the focus hook reach the test's state through two file-level variables, which
// SetUp fills before a test makes an item and TearDown clears. The tests set the focus, the
// owner's object or the item's answers, then click, update the state or run GUI updates and look
// at the log and the controls.
std::vector<std::string>* g_itemCalls = nullptr;
std::uint32_t g_itemFocusedId = 0;

class RecordingCommandItem : public GuiCommandItem
{
public:
    // The object is checked first, so an empty pointer answers false even while applies is true;
    // the third step of the state table counts on this.
    bool IsApplicable(GameObjectPtr object) override { return object && applies; }
    bool IsEnabled(GameObjectPtr) override { return enables; }
    void Execute() override
    {
        const GameObjectPtr target = GetTargetObject();
        // A missing target is logged as id 0, so "execute 0" means that the action ran without a
        // target, not that it was skipped.
        g_itemCalls->push_back("execute " + std::to_string(target ? target->GetId() : 0));
    }

    bool applies = true;
    bool enables = true;
};

class RecordingCommandParent : public GuiCommandItemParent
{
public:
    void Refresh() override { g_itemCalls->push_back("refresh"); }
    // Empty until a test sets it, which sends the item on to the focused object.
    GameObjectPtr GetObject() override { return object; }

    GameObjectPtr object;
};

class GuiCommandItemTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Must be set before an item can be clicked: Execute and Refresh write through this
        // pointer without a null check.
        g_itemCalls = &calls;
        // The variable outlives a test, so a focus left by the one before would otherwise carry
        // over.
        g_itemFocusedId = 0;
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_itemFocusedId; };
        ScreensHooks::Install(hooks);
        owner = new gui::Container(nullptr, gui::GuiTypeContainer);
        Gui()->AddChild(owner, true, false);
        // The whole screen, as the ring's layer: the item keeps its relative place when it joins.
        owner->SetPixelRect(0, 0, 800, 600, true);
        slot = new gui::Button(owner);
        slot->SetPixelRect(40, 50, 64, 32, true);
        element = new gui::Button(owner);
        // Starts hidden and without a rectangle of its own, so that a visible element at the
        // slot's place can only be the work of the set-up.
        element->SetVisible(false);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        // The tests make objects under fixed ids, and 3 and 9 are used by more than one test, so
        // the manager must not live on into the next.
        DeleteSingleton<GameObjectManager>();
        g_itemCalls = nullptr;
        ScreenTest::TearDown();
    }
    GameObjectPtr Make(std::uint32_t id)
    {
        GameObjectPtr object;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"test", id));
        return object;
    }
    // Gives null when the set-up refuses. Only an item that was made joins the owner, so callers
    // check the result before they use it.
    RecordingCommandItem* Create(GuiCommandItemParent* parent, bool slide)
    {
        RecordingCommandItem* item = CreateGuiCommandItem<RecordingCommandItem>(element, slot, parent, slide);
        if (item)
        {
            owner->AddChild(item, true, false);
        }
        return item;
    }

    std::vector<std::string> calls;
    gui::Container* owner = nullptr;
    gui::Button* slot = nullptr;
    gui::Button* element = nullptr;
};
} // namespace

TEST_F(GuiCommandItemTest, SetupNeedsElementAndSlotAndPutsTheElementOverTheSlot)
{
    EXPECT_EQ(CreateGuiCommandItem<RecordingCommandItem>(nullptr, slot, nullptr, false), nullptr);
    EXPECT_EQ(CreateGuiCommandItem<RecordingCommandItem>(element, nullptr, nullptr, false), nullptr);
    // Nothing of the element changed on the failed attempts.
    EXPECT_EQ(element->parent, owner);
    // Still hidden as SetUp left it: a refused set-up must not show the element.
    EXPECT_FALSE(element->IsVisible());

    RecordingCommandParent parent;
    RecordingCommandItem* item = Create(&parent, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetElement(), element);
    EXPECT_EQ(item->GetSlotButton(), slot);
    EXPECT_EQ(item->GetParentMenu(), &parent);
    // The element has changed parents, from the owner to the item.
    EXPECT_EQ(element->parent, item);
    EXPECT_TRUE(element->IsVisible());
    EXPECT_EQ(element->pixelX, slot->pixelX);
    EXPECT_EQ(element->pixelY, slot->pixelY);
    EXPECT_EQ(element->pixelWidth, slot->pixelWidth);
    EXPECT_EQ(element->pixelHeight, slot->pixelHeight);
    // Stays false until the first UpdateState; being set up over a slot does not count as
    // applying.
    EXPECT_FALSE(item->WasApplicable());
}

TEST_F(GuiCommandItemTest, AClickActsOnTheOwnersObjectThenRefreshesTheOwner)
{
    // Both objects exist under different ids, so the log tells which source won: 7 comes from the
    // owner although 9 has the focus.
    const GameObjectPtr menuObject = Make(7);
    const GameObjectPtr focused = Make(9);
    g_itemFocusedId = 9;
    RecordingCommandParent parent;
    parent.object = menuObject;
    RecordingCommandItem* item = Create(&parent, false);
    ASSERT_NE(item, nullptr);

    element->FireEvent(gui::GuiEventClicked);
    EXPECT_EQ(calls, (std::vector<std::string>{"execute 7", "refresh"}));

    // An owner without object: the focused object; then neither.
    calls.clear();
    parent.object = GameObjectPtr();
    element->FireEvent(gui::GuiEventClicked);
    // With no owner's object and no focus the click still runs the action, logged as "execute 0",
    // and still refreshes the owner.
    g_itemFocusedId = 0;
    element->FireEvent(gui::GuiEventClicked);
    EXPECT_EQ(calls, (std::vector<std::string>{"execute 9", "refresh", "execute 0", "refresh"}));
}

TEST_F(GuiCommandItemTest, WithoutOwnerItActsOnTheFocusedObjectAndRefreshesNothing)
{
    // The returned pointer is dropped, as the item finds the object again by its id.
    Make(9);
    g_itemFocusedId = 9;
    RecordingCommandItem* item = Create(nullptr, false);
    ASSERT_NE(item, nullptr);
    item->OnClicked();
    EXPECT_EQ(calls, (std::vector<std::string>{"execute 9"}));
    // A focused id whose object is gone gives no target.
    calls.clear();
    // No object was made under id 12, so the lookup fails and the target is empty.
    g_itemFocusedId = 12;
    item->OnClicked();
    EXPECT_EQ(calls, (std::vector<std::string>{"execute 0"}));
}

TEST_F(GuiCommandItemTest, TheEnabledStateIsWrittenOnlyWhileApplicable)
{
    const GameObjectPtr object = Make(3);
    RecordingCommandItem* item = Create(nullptr, false);
    ASSERT_NE(item, nullptr);
    // The rows run in order on one item, and each expected enabled value builds on the row before.
    // Row two answers enables = false but does not apply, so the button keeps the true of row one;
    // row four writes false, which row five keeps although enables is true again.
    const struct
    {
        const char* step;
        bool object;
        bool applies;
        bool enables;
        bool answer;
        bool enabled;
    } steps[] = {
        {"applicable and enabled", true, true, true, true, true},
        {"inapplicable keeps enabled", true, false, false, false, true},
        {"empty object keeps enabled", false, true, false, false, true},
        {"applicable again, disabled", true, true, false, true, false},
        {"inapplicable keeps disabled", true, false, true, false, false},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        item->applies = s.applies;
        item->enables = s.enables;
        EXPECT_EQ(item->UpdateState(s.object ? object : GameObjectPtr()), s.answer);
        EXPECT_EQ(item->WasApplicable(), s.answer);
        EXPECT_EQ(element->enabled, s.enabled);
    }
}

TEST_F(GuiCommandItemTest, ARingItemWaitsOutOfSightAndSlidesInWhenApplicableAndOutAgain)
{
    const GameObjectPtr object = Make(3);
    RecordingCommandItem* item = Create(nullptr, true);
    ASSERT_NE(item, nullptr);
    // A full relative height is 1.0, so 1.25 is more than one height away from the resting place
    // at 0.0.
    EXPECT_FLOAT_EQ(gui::RelRectOf(*item).y, 1.25f);
    // Both slide times together plus five spare updates are enough for either direction, so run()
    // need not know which slide is under way.
    const int steps = gui::STDVALUES()->timeMovingIn + gui::STDVALUES()->timeMovingOut + 5;
    auto run = [&]
    {
        for (int i = 0; i < steps; ++i)
        {
            Gui()->UpdateGui(EventData());
        }
    };
    item->applies = false;
    item->UpdateState(object);
    run();
    EXPECT_FLOAT_EQ(gui::RelRectOf(*item).y, 1.25f) << "an inapplicable item stays out of sight";
    item->applies = true;
    item->UpdateState(object);
    run();
    EXPECT_FLOAT_EQ(gui::RelRectOf(*item).y, 0.0f);
    // Starts from the resting place, so this run covers the whole way out from 0.0 to 1.25.
    item->applies = false;
    item->UpdateState(object);
    run();
    EXPECT_FLOAT_EQ(gui::RelRectOf(*item).y, 1.25f);
    item->applies = true;
    item->UpdateState(object);
    run();
    EXPECT_FLOAT_EQ(gui::RelRectOf(*item).y, 0.0f) << "slides in again each time it applies";
}
