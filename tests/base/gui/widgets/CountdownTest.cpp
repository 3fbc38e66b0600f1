// Countdowns: the phases in update steps and the fade value, the finish (once, then hiding),
// looping, an empty list, the modal start, the fade controllers and the drawn, wrapped texts.
#include "DrawFixture.h"

#include "base/gui/components/GuiFactory.h"
#include "base/gui/widgets/Countdown.h"

#include <functional>
#include <memory>

using namespace gui;

namespace
{
// Counts finish events into an int that the fixture owns. The handler keeps just the address, so
// the counter has to outlive it. Invoke and Execute end in the same increment, so it makes no
// difference which of the two the event calls.
class CountdownFinishedCount : public Callback<void>
{
public:
    explicit CountdownFinishedCount(int* count) : m_count(count) {}
    void Invoke() override { ++*m_count; }
    void Execute() override { Invoke(); }

private:
    int* m_count;
};

// Stands in for the message pump of the modal loop: each call runs the test's own function and
// hands its bool back. The function is held by pointer, so it must stay in scope while the
// callback is installed.
class CountdownPump : public Callback<bool>
{
public:
    explicit CountdownPump(std::function<bool()>* step) : m_step(step) {}
    bool Invoke() override { return (*m_step)(); }
    bool Execute() override { return (*m_step)(); }

private:
    std::function<bool()>* m_step;
};

class CountdownTest : public GuiDrawTest
{
protected:
    // Countdowns made in one test share the counter "finished", so its expected values add up. In
    // the loop test the looping one adds 0, the empty list brings it to 1 and the instant one to
    // 2.
    Countdown* MakeCountdown()
    {
        auto* countdown = new Countdown();
        countdown->AddEventHandler(GuiEventCountdownFinished, NewCallback<CountdownFinishedCount>(&finished));
        return countdown;
    }

    // Left, top, right and bottom: an area 200 wide and 100 high.
    const GuiTextRect rect{100, 100, 300, 200};
    const GuiColor white{1.0f, 1.0f, 1.0f, 1.0f};
    int finished = 0;
};
} // namespace

TEST_F(CountdownTest, ThreeTextsFinishOnTheThreeHundredAndThirdStep)
{
    Countdown* countdown = MakeCountdown();
    countdown->Start({L"one", L"two", L"three"}, 0.5f, 1.0f, 0.5f, 0.0f, rect, white, 0, false);
    EXPECT_EQ(countdown->parent, Gui()) << "shown on top of the screen";
    // 0.5 seconds give 25 steps, so a second is 50 updates. The wait after the fade-out is 0 here,
    // which leaves 25 + 50 + 25 = 100 steps a text.
    EXPECT_EQ(countdown->fadeInSteps, 25);
    EXPECT_EQ(countdown->holdSteps, 50);
    EXPECT_EQ(countdown->fadeOutSteps, 25);
    EXPECT_EQ(countdown->totalSteps, 100);

    // The show's own update is the first step.
    struct Probe
    {
        int step;
        std::int32_t text;
        float fade;
    };
    // A text takes 101 updates, one more than its 100 steps, because the update that switches to
    // the next text leaves that text at step 0. So step 101 shows text 1 with fade 0 and step 102
    // gives 1/25. Text 2 starts at 202, and 3 * 101 = 303 is the finish. In the fade-out, step 80
    // is 5 steps past 75: 1 - 5/25 = 0.8.
    const Probe probes[] = {{1, 0, 1.0f / 25}, {25, 0, 1.0f},  {74, 0, 1.0f},       {75, 0, 1.0f},  {80, 0, 0.8f},
                            {100, 0, 0.0f},    {101, 1, 0.0f}, {102, 1, 1.0f / 25}, {202, 2, 0.0f}, {302, 2, 0.0f}};
    int step = 1;
    for (const Probe& probe : probes)
    {
        // The counter carries over from probe to probe, so the probes must stand in rising order
        // of steps.
        for (; step < probe.step; ++step)
        {
            countdown->Update();
        }
        EXPECT_EQ(countdown->currentText, probe.text) << "step " << probe.step;
        EXPECT_NEAR(countdown->FadeValue(), probe.fade, 1e-6f) << "step " << probe.step;
    }
    EXPECT_EQ(finished, 0);
    countdown->Update(); // step 303
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(countdown->IsHiding());
    for (int i = 0; i < 300; ++i)
    {
        countdown->Update();
    }
    EXPECT_EQ(finished, 1) << "a countdown that is hiding takes no more steps";
    renderer.calls.clear();
    countdown->Draw();
    EXPECT_TRUE(renderer.CallsOf("DrawText").empty()) << "no text is current any more";
}

TEST_F(CountdownTest, ALoopNeverFinishesAndAnEmptyListEndsAfterOneRound)
{
    Countdown* looping = MakeCountdown();
    looping->loop = true;
    looping->Start({L"a", L"b"}, 0.1f, 0.1f, 0.1f, 0.1f, rect, white, 0, false);
    ASSERT_EQ(looping->totalSteps, 20);
    // Start has already made step 1, so the loop begins at 2. Four phases of 5 steps make 20, and
    // with the switching update a text lasts 21: step 20 is still text 0, step 21 is text 1 and
    // step 42 is text 0 again.
    for (int step = 2; step <= 1000; ++step)
    {
        looping->Update();
        ASSERT_EQ(looping->currentText, (step / 21) % 2) << step;
    }
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(looping->IsHiding());

    Countdown* empty = MakeCountdown();
    empty->Start({}, 0.1f, 0.0f, 0.0f, 0.0f, rect, white, 0, false);
    // The total is 5 steps, so steps 2 to 5 must not finish yet; step 6 does. Draw is called along
    // the way to show that it copes with having no text to pick.
    for (int step = 2; step <= 5; ++step)
    {
        empty->Update();
        empty->Draw();
    }
    EXPECT_EQ(finished, 0);
    empty->Update(); // total + 1
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(renderer.CallsOf("DrawText").empty()) << "an empty list draws nothing";

    // Without any time every update is a text of its own; the finish still fires once.
    Countdown* instant = MakeCountdown();
    // The total is 0, so the update made inside Start is already past it, and the finish fires
    // before Start returns.
    instant->Start({L"x"}, 0.0f, 0.0f, 0.0f, 0.0f, rect, white, 0, false);
    EXPECT_EQ(finished, 2) << "the show's update ends it";
    EXPECT_FLOAT_EQ(instant->FadeValue(), 0.0f) << "empty phases never divide";
    instant->Update();
    EXPECT_EQ(finished, 2);
}

TEST_F(CountdownTest, AModalStartReturnsOnceTheCountdownHid)
{
    Countdown* countdown = MakeCountdown();
    int turns = 0;
    // One turn of the modal loop. Updating the GUI here is what moves the countdown on; without it
    // Start would wait until the turn limit hides the countdown.
    std::function<bool()> pump = [&]
    {
        ++turns;
        if (turns > 10000)
        {
            countdown->Hide(); // a countdown that never ends must not hang the test
        }
        Gui()->Update();
        return true;
    };
    Gui()->processMessages.reset(NewCallback<CountdownPump>(&pump));
    countdown->Start({L"one", L"two", L"three"}, 0.5f, 1.0f, 0.5f, 0.0f, rect, white, 0, true);
    // Taken out while "pump" is still in scope, since the callback points at that local.
    Gui()->processMessages.reset();
    EXPECT_EQ(finished, 1);
    // Start makes step 1 itself, and 302 turns lead to step 303, the finish of three texts of 101
    // updates each.
    EXPECT_EQ(turns, 302) << "the loop ran until the finish hid the countdown";
    EXPECT_TRUE(Gui()->foregroundList.empty());
}

TEST_F(CountdownTest, FadeControllersShowAndHideInHalfASecond)
{
    Countdown* countdown = MakeCountdown();
    EXPECT_TRUE(countdown->CreateFadeControllers());
    EXPECT_TRUE(countdown->loaded);
    EXPECT_EQ(countdown->controllers.size(), 2u);
    // Just the hold phase has a length: 0.1 seconds, 5 steps. Step 1 is done in Start while the
    // box still fades in, so the texts run during the show, and five more updates reach step 6,
    // the finish.
    countdown->Start({L"only"}, 0.0f, 0.1f, 0.0f, 0.0f, rect, white, 0, false);
    EXPECT_EQ(countdown->stepCounter, 1);
    EXPECT_TRUE(countdown->IsShowing());
    for (int i = 0; i < 5; ++i)
    {
        countdown->Update();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(countdown->IsHiding());
    // Thirty updates are more than the 25 steps of the fade-out, and the surplus ones must not
    // bring a second finish.
    for (int i = 0; i < 30; ++i)
    {
        countdown->Update();
    }
    EXPECT_TRUE(countdown->IsHidden()) << "the fade-out of 25 steps ended the hide";
    EXPECT_FALSE(countdown->visible);
    EXPECT_EQ(finished, 1);

    // Attaching to a running countdown is no step of it.
    Countdown* running = MakeCountdown();
    running->Start({L"a"}, 1.0f, 0.0f, 0.0f, 0.0f, rect, white, 0, false);
    running->CreateFadeControllers();
    EXPECT_EQ(running->stepCounter, 1);

    // The factory's object has no parent, so the test owns it through the unique_ptr.
    std::unique_ptr<Component> made(GuiFactory::Create(GuiTypeCountdown));
    auto* placeholder = dynamic_cast<Countdown*>(made.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->textCount, 0);
    EXPECT_EQ(placeholder->parent, nullptr);
}

TEST_F(CountdownTest, TextsAreWrappedToTheirRectangleAndDrawnWithTheFade)
{
    // "TestFixed": 8 pixels a character.
    const GuiTextRect narrow{10, 20, 10 + 72, 120};
    const GuiTextRect wide{0, 0, 400, 50};
    Countdown* countdown = MakeCountdown();
    const GuiColor gold{1.0f, 0.8f, 0.2f, 1.0f};
    countdown->defaultRect = {0, 300, 800, 400};
    // Three texts but two rectangles: the third text has to fall back on defaultRect, which is
    // therefore set first.
    countdown->StartWithRects({L"alpha beta gamma", L"short", L"third"}, 0.5f, 1.0f, 0.5f, 0.0f, {narrow, wide}, gold,
                              0, false);
    for (int i = 0; i < 9; ++i)
    {
        countdown->Update(); // step 10
    }
    renderer.calls.clear();
    countdown->Draw();
    std::vector<RendererCall> drawn = renderer.CallsOf("DrawText");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"alpha\nbeta\ngamma") << "wrapped to 72 pixels before drawing";
    EXPECT_EQ(drawn[0].rect, narrow);
    EXPECT_EQ(drawn[0].alignment, Countdown::kOwnRectFlags);
    EXPECT_EQ(drawn[0].font, 0);
    EXPECT_FLOAT_EQ(drawn[0].color.g, 0.8f);
    EXPECT_FLOAT_EQ(drawn[0].color.a, 10.0f / 25.0f) << "the alpha is the fade value";

    // 101 updates are one whole text, so this goes from step 10 of the first text to step 10 of
    // the second, well inside its fade-in.
    for (int i = 0; i < 101; ++i)
    {
        countdown->Update();
    }
    renderer.calls.clear();
    countdown->Draw();
    drawn = renderer.CallsOf("DrawText");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"short");
    EXPECT_EQ(drawn[0].rect, wide);

    for (int i = 0; i < 101; ++i)
    {
        countdown->Update();
    }
    renderer.calls.clear();
    countdown->Draw();
    drawn = renderer.CallsOf("DrawText");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"third");
    EXPECT_EQ(drawn[0].rect, (GuiTextRect{0, 300, 800, 400}))
        << "a text without a rectangle of its own takes the default one";
    EXPECT_EQ(drawn[0].alignment, Countdown::kDefaultRectFlags);

    Countdown* single = MakeCountdown();
    // With no fade-in steps the text is at full alpha from step 1. The one rectangle given to
    // Start is drawn with the default flags, unlike those given to StartWithRects.
    single->Start({L"centred"}, 0.0f, 1.0f, 0.0f, 0.0f, rect, white, 0, false);
    renderer.calls.clear();
    single->Draw();
    drawn = renderer.CallsOf("DrawText");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, rect);
    EXPECT_EQ(drawn[0].alignment, Countdown::kDefaultRectFlags);
    EXPECT_FLOAT_EQ(drawn[0].color.a, 1.0f);
}
