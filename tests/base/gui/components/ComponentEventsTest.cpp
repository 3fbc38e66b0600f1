// GUI event handlers, their delivery, the manager's queue, and what a deleted component leaves.
#include "GuiFixture.h"

#include "base/gui/components/ToolTip.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/gui/controls/Button.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gui;

namespace
{
// A callback running a function object; free of resources of its own, as callbacks must be (they
// are released without a destructor), so the function lives in a list the test keeps.
class Hook : public Callback<void>
{
public:
    explicit Hook(std::function<void()>* body) : m_body(body) {}
    // Both entry points run the same body, so the tests do not depend on which of the two a
    // delivery uses.
    void Invoke() override { (*m_body)(); }
    void Execute() override { (*m_body)(); }

private:
    std::function<void()>* m_body;
};

class SenderHook : public Callback1Param<void, Component*>
{
public:
    explicit SenderHook(std::function<void(Component*)>* body) : m_body(body) {}
    void Invoke(Component* sender) override { (*m_body)(sender); }
    void Execute(Component* sender) override { (*m_body)(sender); }

private:
    std::function<void(Component*)>* m_body;
};

class ComponentEventsTest : public GuiTest
{
protected:
    // Wraps a function object in a callback that holds only a pointer to it. Each body has its own
    // heap allocation, so its address stays valid when the vector grows and moves its elements;
    // storing the functions directly in the vector would leave earlier callbacks pointing at moved
    // objects.
    Callback<void>* Plain(std::function<void()> body)
    {
        m_bodies.push_back(std::make_unique<std::function<void()>>(std::move(body)));
        return NewCallback<Hook>(m_bodies.back().get());
    }
    // Works as Plain does, for handlers that are told which component fired the event.
    Callback1Param<void, Component*>* WithSender(std::function<void(Component*)> body)
    {
        m_senderBodies.push_back(std::make_unique<std::function<void(Component*)>>(std::move(body)));
        return NewCallback<SenderHook>(m_senderBodies.back().get());
    }

    // The handlers append their names here, so one comparison checks both which of them ran and in
    // what order.
    std::vector<std::string> calls;

private:
    // Entries are added but not removed during a test. A body can therefore still run after its
    // handler was taken off the component or the component was deleted.
    std::vector<std::unique_ptr<std::function<void()>>> m_bodies;
    std::vector<std::unique_ptr<std::function<void(Component*)>>> m_senderBodies;
};
} // namespace

TEST_F(ComponentEventsTest, PlainHandlersRunBeforeSenderHandlersEachInOrder)
{
    Component button(nullptr, GuiTypeButton);
    // A sender handler is registered first, so the expected order cannot come from registration
    // order alone.
    button.AddEventHandlerWithSender(GuiEventClicked, WithSender(
                                                          [&](Component* sender)
                                                          {
                                                              EXPECT_EQ(sender, &button);
                                                              calls.push_back("sender 1");
                                                          }));
    button.AddEventHandler(GuiEventClicked, Plain([&] { calls.push_back("plain 1"); }));
    button.AddEventHandler(GuiEventMouseOver, Plain([&] { calls.push_back("other event"); }));
    button.AddEventHandler(GuiEventClicked, Plain([&] { calls.push_back("plain 2"); }));
    button.AddEventHandlerWithSender(GuiEventClicked, WithSender([&](Component*) { calls.push_back("sender 2"); }));
    // A null callback is refused: the call returns null and nothing is stored. The count of 5
    // below is three plain handlers, one of them for another event, plus two sender handlers.
    EXPECT_EQ(button.AddEventHandler(GuiEventClicked, nullptr), nullptr);
    EXPECT_EQ(button.AddEventHandlerWithSender(GuiEventClicked, nullptr), nullptr);
    EXPECT_EQ(button.CountEventHandlers(), 5);

    button.FireEvent(GuiEventClicked);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain 1", "plain 2", "sender 1", "sender 2"}));
}

TEST_F(ComponentEventsTest, HandlersChangedDuringADeliveryTakeEffectAfterIt)
{
    Component button(nullptr, GuiTypeButton);
    button.AddEventHandler(
        GuiEventClicked, Plain(
                             [&]
                             {
                                 calls.push_back("adds");
                                 button.AddEventHandler(GuiEventClicked, Plain([&] { calls.push_back("added"); }));
                                 button.AddEventHandlerWithSender(
                                     GuiEventClicked, WithSender([&](Component*) { calls.push_back("added sender"); }));
                             }));
    button.FireEvent(GuiEventClicked);
    // Neither of the two new handlers runs, although the sender handlers come after the plain
    // ones. Both kinds are settled before the first handler is called.
    EXPECT_EQ(calls, std::vector<std::string>{"adds"});

    // A handler that removes every handler: the ones collected for this event still run safely.
    Component other(nullptr, GuiTypeButton);
    other.AddEventHandler(GuiEventClicked, Plain(
                                               [&]
                                               {
                                                   calls.push_back("removes");
                                                   // This takes away the handler that is running as
                                                   // well as the one behind it. The second still runs
                                                   // because the delivery works from what it collected
                                                   // at the start.
                                                   other.RemoveEventHandlers();
                                               }));
    other.AddEventHandler(GuiEventClicked, Plain([&] { calls.push_back("removed but collected"); }));
    calls.clear();
    other.FireEvent(GuiEventClicked);
    EXPECT_EQ(calls, (std::vector<std::string>{"removes", "removed but collected"}));
    EXPECT_EQ(other.CountEventHandlers(), 0);
    calls.clear();
    // A second event collects afresh and finds nothing, so the removal was only deferred for the
    // delivery already under way.
    other.FireEvent(GuiEventClicked);
    EXPECT_TRUE(calls.empty());
}

// More handlers than a delivery holds in place: all of them run in order, those past the first
// few too, even when the first removes every handler of the component.
TEST_F(ComponentEventsTest, ManyHandlersAllRunInOrderThoughTheFirstRemovesThemAll)
{
    Component button(nullptr, GuiTypeButton);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i)
    {
        // The name is local to the loop pass, so the handlers below capture it by value, as they
        // do the index. A reference would dangle by the time the event fires.
        const std::string name = std::to_string(i);
        expected.push_back(name);
        button.AddEventHandler(GuiEventClicked, Plain(
                                                    [&, name, i]
                                                    {
                                                        calls.push_back(name);
                                                        if (i == 0)
                                                        {
                                                            // Runs as the very first of 24 handlers, 12 plain
                                                            // and 12 with sender, so the other 23 are already
                                                            // removed from the component when their turn comes.
                                                            button.RemoveEventHandlers();
                                                        }
                                                    }));
        button.AddEventHandlerWithSender(GuiEventClicked,
                                         WithSender([&, name](Component*) { calls.push_back("sender " + name); }));
    }
    // Registration alternated between the two kinds, but the sender names are expected only after
    // all twelve plain ones.
    for (int i = 0; i < 12; ++i)
    {
        expected.push_back("sender " + std::to_string(i));
    }
    button.FireEvent(GuiEventClicked);
    EXPECT_EQ(calls, expected);
    // The sender handlers are gone too. They are for the same event as the plain handlers, unlike
    // the one that stays in RemoveEventHandlersKeepsSenderHandlersOfOtherEvents.
    EXPECT_EQ(button.CountEventHandlers(), 0);
}

TEST_F(ComponentEventsTest, AHandlerDeletingItsComponentEndsTheDelivery)
{
    // Created with new because its own handler deletes it; an object on the stack would be
    // destroyed a second time at the end of the test.
    auto* window = new Component(nullptr, GuiTypeWindow);
    window->AddEventHandler(GuiEventClicked, Plain(
                                                 [&]
                                                 {
                                                     calls.push_back("closes");
                                                     // Nothing may touch the window after this line,
                                                     // neither in this body nor later in the test. The
                                                     // body itself outlives the window because the
                                                     // fixture holds it.
                                                     delete window;
                                                 }));
    window->AddEventHandler(GuiEventClicked, Plain([&] { calls.push_back("after the close"); }));
    window->AddEventHandlerWithSender(GuiEventClicked, WithSender([&](Component*) { calls.push_back("sender"); }));
    window->FireEvent(GuiEventClicked);
    // Deleting the component drops the handlers already collected, plain and sender alike. Merely
    // removing them, as in the tests above, lets the collected ones finish.
    EXPECT_EQ(calls, std::vector<std::string>{"closes"});
}

TEST_F(ComponentEventsTest, RemoveEventHandlersKeepsSenderHandlersOfOtherEvents)
{
    Component layer(nullptr, GuiTypeContainer);
    layer.AddEventHandler(GuiEventShow, Plain([] {}));
    layer.AddEventHandler(GuiEventHide, Plain([] {}));
    layer.AddEventHandlerWithSender(GuiEventShow, WithSender([](Component*) {}));
    layer.AddEventHandlerWithSender(GuiEventClicked, WithSender([&](Component*) { calls.push_back("stays"); }));
    // Three of the four handlers go: both plain ones and the sender handler for Show, an event
    // that also has a plain handler. The Clicked sender handler has no plain counterpart and
    // stays.
    layer.RemoveEventHandlers();
    EXPECT_EQ(layer.CountEventHandlers(), 1);
    layer.FireEvent(GuiEventClicked);
    EXPECT_EQ(calls, std::vector<std::string>{"stays"});
}

TEST_F(ComponentEventsTest, DispatchDeliversTheQueueAndLeavesLaterPostsForTheNextOne)
{
    Component first(nullptr, GuiTypeButton);
    Component second(nullptr, GuiTypeButton);
    first.AddEventHandler(GuiEventMousePressL, Plain(
                                                   [&]
                                                   {
                                                       calls.push_back("first press");
                                                       // Posted while the queue is being delivered. It has
                                                       // to wait for the next dispatch; otherwise handlers
                                                       // that post to each other could keep a single
                                                       // dispatch running without end.
                                                       second.PostEvent(GuiEventMouseReleaseL);
                                                   }));
    second.AddEventHandler(GuiEventMousePressL, Plain([&] { calls.push_back("second press"); }));
    second.AddEventHandler(GuiEventMouseReleaseL, Plain([&] { calls.push_back("second release"); }));
    // Empties the queue first, so that the size checked below counts only events posted by this
    // test.
    TakeEvents();
    first.PostEvent(GuiEventMousePressL);
    second.PostEvent(GuiEventMousePressL);
    Gui()->DispatchEvents();
    EXPECT_EQ(calls, (std::vector<std::string>{"first press", "second press"}));
    // The one event left is the release that the first handler posted. Both presses were taken out
    // by the dispatch.
    EXPECT_EQ(Gui()->eventQueue.size(), 1u);
    calls.clear();
    Gui()->DispatchEvents();
    EXPECT_EQ(calls, std::vector<std::string>{"second release"});
}

TEST_F(ComponentEventsTest, ADeletedComponentLeavesEveryManagerReference)
{
    auto* victim = new Button(nullptr);
    victim->showOnTop = false;
    auto* killer = new Component(nullptr, GuiTypeButton);
    victim->SetPicture(new Component(nullptr, GuiTypePicture));
    Manager* manager = Gui();
    TakeEvents();

    // The victim is everywhere the manager points.
    victim->SetFocus();
    manager->pendingFocus = victim;
    manager->nextFocus = victim;
    manager->AddForeground(victim);
    manager->modalBackdrop = nullptr;
    manager->HighlightComponent(victim);
    // Checked here so that the null expected after the deletion means the controller was cleared,
    // not that it had never been made.
    ASSERT_NE(manager->highlightColorSiren, nullptr);
    victim->hasToolTip = true;
    victim->toolTip = L"tip";
    victim->ShowToolTip(1, 2);
    ASSERT_EQ(TOOLTIP()->requested, victim);
    // Set by hand, since showing one tool tip fills only the requested component. The deletion has
    // to clear both pointers.
    TOOLTIP()->previous = victim;
    victim->name = L"victim";
    manager->RegisterButton(victim);
    // Confirms that the registration took effect; without it, the empty registry at the end would
    // prove nothing.
    ASSERT_EQ(manager->FindButton("victim", ""), victim);

    // An earlier handler deletes it while its events wait in the batch being delivered.
    killer->AddEventHandler(GuiEventMousePressL, Plain([&] { delete victim; }));
    victim->AddEventHandler(GuiEventMousePressL, Plain([&] { calls.push_back("victim"); }));
    // The killer's event must come first. Its handler then deletes the victim while two of the
    // victim's events are still waiting in the same batch.
    killer->PostEvent(GuiEventMousePressL);
    victim->PostEvent(GuiEventMousePressL);
    victim->PostEvent(GuiEventShow);
    manager->DispatchEvents();

    // The victim's press handler did not run, so a deletion also reaches events that the running
    // dispatch has already taken over.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(manager->focused, nullptr);
    EXPECT_EQ(manager->pendingFocus, nullptr);
    EXPECT_EQ(manager->nextFocus, nullptr);
    EXPECT_TRUE(manager->foregroundList.empty());
    EXPECT_EQ(manager->highlighted, nullptr);
    // The controller that animated the victim goes together with the highlight; left behind, it
    // would keep working on a deleted component.
    EXPECT_EQ(manager->highlightColorSiren, nullptr);
    EXPECT_EQ(TOOLTIP()->requested, nullptr);
    EXPECT_EQ(TOOLTIP()->previous, nullptr);
    EXPECT_TRUE(manager->buttonRegistry.empty());

    // Queued, not yet dispatched, events go too.
    auto* queued = new Component(nullptr, GuiTypeButton);
    queued->PostEvent(GuiEventClicked);
    killer->PostEvent(GuiEventClicked);
    // Only this component's entry is dropped. The killer's event, posted after it, moves up to the
    // front of the queue.
    delete queued;
    ASSERT_EQ(manager->eventQueue.size(), 1u);
    EXPECT_EQ(manager->eventQueue.front().component, killer);
    // The killer still has an event queued here. By the rule just checked, its deletion takes that
    // event out as well.
    delete killer;
}

TEST_F(ComponentEventsTest, TheHighlightPulsesAnEnabledUnpressedComponent)
{
    Button button(nullptr);
    button.showOnTop = false;
    Component picture(&button, GuiTypePicture);
    button.SetPicture(&picture);
    picture.SetRelRect(0.25f, 0.25f, 0.5f, 0.5f, true);
    Gui()->HighlightComponent(&button);
    EXPECT_TRUE(button.controllers.empty()) << "the manager owns the highlight controllers";
    EXPECT_TRUE(picture.controllers.empty());
    // The first leg gets 16 updates, one more than the 15 steps of a half period; the second leg
    // below needs just 15.
    for (int step = 0; step < 16; ++step)
    {
        button.Update();
    }
    EXPECT_FLOAT_EQ(button.ownAddColor.g, 1.0f) << "one half period of 15 steps reaches the first target";
    EXPECT_FLOAT_EQ(button.ownAddColor.r, 0.5f);
    for (int step = 0; step < 15; ++step)
    {
        button.Update();
    }
    // Scaled 1.5 about the centre after the second leg.
    EXPECT_FLOAT_EQ(picture.relWidth, 0.75f);
    // The width grows from 0.5 to 0.5 * 1.5 = 0.75. Half of the extra 0.25 goes to each side,
    // which moves the left edge from 0.25 to 0.125 and keeps the centre at 0.5.
    EXPECT_FLOAT_EQ(picture.relX, 0.125f);

    // Pressed: both stop where they are.
    button.pressedLeft = true;
    // A copy, not a reference: a reference would compare the colour with itself after the update.
    const GuiColor pressedAdd = button.ownAddColor;
    button.Update();
    EXPECT_EQ(button.ownAddColor, pressedAdd);

    // A null component ends the highlight. This happens while the button and its picture still
    // exist, since both are locals of this test.
    Gui()->HighlightComponent(nullptr);
    EXPECT_EQ(Gui()->highlighted, nullptr);
    EXPECT_EQ(Gui()->highlightSizeSiren, nullptr);
}
