// Conditions, set and siren controllers, their events, and who owns a colour or a rectangle.
#include "GuiFixture.h"

#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/gui/controllers/ControllerSirenPosSize.h"
#include "base/gui/controllers/ControllerWait.h"

#include <functional>
#include <memory>

using namespace gui;

namespace
{
// A test answering a fixed value, and one that counts how often it was asked.
class Answer : public Callback<bool>
{
public:
    // A null asked pointer switches the counting off, which is what Says passes by default.
    Answer(bool value, int* asked) : m_value(value), m_asked(asked) {}
    bool Invoke() override { return Ask(); }
    bool Execute() override { return Ask(); }

private:
    bool Ask()
    {
        if (m_asked)
        {
            ++*m_asked;
        }
        return m_value;
    }
    bool m_value;
    int* m_asked;
};

// Wraps a fixed answer in the owning pointer type that the condition lists hold, so a test can
// push it straight into one of them.
OwnedCallback<Callback<bool>> Says(bool value, int* asked = nullptr)
{
    return OwnedCallback<Callback<bool>>(NewCallback<Answer>(value, asked));
}

// Answers a fixed value and stores the condition it was handed through the caller's pointer. That
// pointer is written without a check, so it must not be null.
class AnswerOf : public Callback1Param<bool, Condition*>
{
public:
    AnswerOf(bool value, Condition** seen) : m_value(value), m_seen(seen) {}
    bool Invoke(Condition* condition) override { return Ask(condition); }
    bool Execute(Condition* condition) override { return Ask(condition); }

private:
    bool Ask(Condition* condition)
    {
        *m_seen = condition;
        return m_value;
    }
    bool m_value;
    Condition** m_seen;
};

// Counts a controller event.
class Count : public Callback<void>
{
public:
    // Keeps only the address of the counter, so the int must still exist whenever the event can
    // fire.
    explicit Count(int* count) : m_count(count) {}
    void Invoke() override { ++*m_count; }
    void Execute() override { ++*m_count; }

private:
    int* m_count;
};

// Runs a function (a finished handler that resets the controllers).
class RunBody : public Callback<void>
{
public:
    // Holds a pointer to the function and not a copy, so the caller's std::function has to outlive
    // the controller events that call it.
    explicit RunBody(std::function<void()>* body) : m_body(body) {}
    void Invoke() override { (*m_body)(); }
    void Execute() override { (*m_body)(); }

private:
    std::function<void()>* m_body;
};

// A top-level picture-like component at (0, 0, 800, 600).
class Target : public Component
{
public:
    Target() : Component(nullptr, GuiTypePicture) {}
};
} // namespace

using ControllerTest = GuiTest;

TEST_F(ControllerTest, ConditionsRequireEveryRequiredAndOneOfTheAnyEntries)
{
    // Each row fills four lists and gives the result. Required entries must all answer their way;
    // the two any lists count as one pool, in which a single fitting entry is enough and which is
    // ignored when empty. In "no any entry answers" the pool holds an any-true saying false and an
    // any-false saying true, so neither fits and the check fails.
    const struct
    {
        const char* what;
        std::vector<bool> requiredTrue, requiredFalse, anyTrue, anyFalse;
        bool expected;
    } cases[] = {
        {"nothing at all", {}, {}, {}, {}, true},
        {"required hold", {true, true}, {false}, {}, {}, true},
        {"a required true fails", {true, false}, {}, {}, {}, false},
        {"a required false fails", {}, {false, true}, {}, {}, false},
        {"one any-true suffices", {true}, {}, {false, true}, {}, true},
        {"no any entry answers", {}, {}, {false}, {true}, false},
        {"an any-false answers", {}, {}, {false}, {true, false}, true},
        {"required fail before any", {false}, {}, {true}, {}, false},
    };
    for (const auto& c : cases)
    {
        // A new condition for each row, because the loops below only append.
        Condition condition;
        for (bool v : c.requiredTrue)
        {
            condition.requiredTrue.push_back(Says(v));
        }
        for (bool v : c.requiredFalse)
        {
            condition.requiredFalse.push_back(Says(v));
        }
        for (bool v : c.anyTrue)
        {
            condition.anyTrue.push_back(Says(v));
        }
        for (bool v : c.anyFalse)
        {
            condition.anyFalse.push_back(Says(v));
        }
        EXPECT_EQ(condition.Check(), c.expected) << c.what;
    }

    // The first failing entry ends the walk; null entries are skipped; the last four lists get
    // the condition itself.
    Condition condition;
    int askedLater = 0;
    condition.requiredTrue.push_back(nullptr);
    condition.requiredTrue.push_back(Says(false));
    // This entry would hold if it were asked, so the failure comes from the list before it, and
    // the counter shows that the walk never got this far.
    condition.requiredFalse.push_back(Says(false, &askedLater));
    EXPECT_FALSE(condition.Check());
    EXPECT_EQ(askedLater, 0);
    Condition withSelf;
    Condition* seen = nullptr;
    // An any-false entry that answers false fits, so as the only entry of the pool it makes the
    // check succeed.
    withSelf.anyFalseOfCondition.emplace_back(NewCallback<AnswerOf>(false, &seen));
    EXPECT_TRUE(withSelf.Check());
    EXPECT_EQ(seen, &withSelf);
}

TEST_F(ControllerTest, ASetReachesItsTargetAndFiresFinishedOnce)
{
    Target target;
    // The constructor enters the controller in the list of its component, as the next assertion
    // shows. From then on target.Update() drives it, and the test neither updates nor deletes it
    // itself.
    auto* set = new ControllerSetColor(&target);
    ASSERT_EQ(target.controllers, std::vector<Controller*>{set});
    set->duration = 4;
    set->target.color = {0.0f, 0.0f, 0.0f, 0.0f};
    int finished = 0;
    set->AddFinishedHandler(NewCallback<Count>(&finished));
    // A null handler gives null back and must not disturb the handler already added.
    EXPECT_EQ(set->AddFinishedHandler(nullptr), nullptr);

    // The first update only begins and leaves red at 1. Each of the next four moves it by a
    // quarter of the way to 0, so step 2 shows 1 - 2 * 0.25 = 0.5 and step 4 arrives.
    const float expectedRed[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f};
    for (std::size_t step = 0; step < std::size(expectedRed); ++step)
    {
        target.Update();
        EXPECT_FLOAT_EQ(target.ownColor.r, expectedRed[step]) << step;
        // The event fires on the step that arrives, step 4. The two steps after it keep the
        // counter at 1, so finishing is not announced again.
        EXPECT_EQ(finished, step >= 4 ? 1 : 0) << step;
    }

    // Duration 0: the target on the step after the begin, and finished then.
    Target quick;
    auto* instant = new ControllerSetColor(&quick);
    instant->duration = 0;
    instant->target.addColor = {1.0f, 0.0f, 0.0f, 0.0f};
    int quickFinished = 0;
    instant->AddFinishedHandler(NewCallback<Count>(&quickFinished));
    quick.Update();
    // The first update is still the begin, so neither the value nor the event may show yet.
    EXPECT_EQ(quick.ownAddColor.r, 0.0f);
    EXPECT_EQ(quickFinished, 0);
    quick.Update();
    EXPECT_EQ(quick.ownAddColor.r, 1.0f);
    EXPECT_EQ(quickFinished, 1);

    // Not timed: applied once, then the property is left to others.
    Target once;
    auto* single = new ControllerSetColor(&once);
    single->timed = false;
    single->target.color = {0.5f, 0.5f, 0.5f, 0.5f};
    // An untimed set applies its target within the very first update, while the duration of 0
    // above needed a second one.
    once.Update();
    EXPECT_FLOAT_EQ(once.ownColor.r, 0.5f);
    // Stands for another owner changing the colour after the set is through. The next update would
    // bring back 0.5 if the controller still wrote.
    once.SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
    once.Update();
    EXPECT_FLOAT_EQ(once.ownColor.r, 1.0f);
}

TEST_F(ControllerTest, TheFirstColorControllerWhoseConditionHoldsOwnsTheColors)
{
    Target target;
    auto* first = new ControllerSetColor(&target);
    first->duration = 1;
    first->target.color = {0.2f, 0.2f, 0.2f, 1.0f};
    // Ties the first controller to the step-done flag of the target, so the test can switch its
    // condition on later without touching the controller.
    first->requiredTrue.emplace_back(NewCallback<MethodCallbackConst<Target, bool>>(&target, &Component::IsStepDone));
    auto* second = new ControllerSetColor(&target);
    second->duration = 2;
    second->target.color = {0.8f, 0.8f, 0.8f, 1.0f};

    // The first's condition fails: the second colours.
    target.Update();
    // Three updates are needed for a duration of 2: one to begin, one for half the way and one to
    // arrive at 0.8.
    target.Update();
    target.Update();
    EXPECT_FLOAT_EQ(target.ownColor.r, 0.8f);
    EXPECT_TRUE(second->finished);

    // The first's condition holds: it wins every step, the second stays reset.
    target.SetStepDone();
    // This update only begins the first controller, yet it already resets the second, although
    // that one had finished.
    target.Update();
    EXPECT_FALSE(second->started);
    target.Update();
    EXPECT_FLOAT_EQ(target.ownColor.r, 0.2f);
    // The first controller is through by now but its condition still holds, so it keeps the
    // colours and the second does not get to begin.
    target.Update();
    EXPECT_FLOAT_EQ(target.ownColor.r, 0.2f);
    EXPECT_FALSE(second->started);

    // A rectangle controller does not compete with colour controllers.
    auto* place = new ControllerSetUVPosSize(&target);
    // Duration 1 means one update to begin and one to arrive, hence the two calls below.
    place->duration = 1;
    place->targetValues = {0.5f, 0.5f, 0.25f, 0.25f};
    target.Update();
    target.Update();
    EXPECT_FLOAT_EQ(target.relX, 0.5f);
    // The relative x of 0.5 is taken of the 800 pixels of the top-level width: 0.5 * 800 = 400.
    EXPECT_EQ(target.pixelX, 400);
    EXPECT_FLOAT_EQ(target.ownColor.r, 0.2f);
}

TEST_F(ControllerTest, RectangleModesResolveAtEveryBegin)
{
    Target target;
    // The current rectangle is what modes 0, 2, 3 and 4 are worked out from, so its four numbers
    // differ to show which one was used.
    target.SetRelRect(0.1f, 0.2f, 0.4f, 0.5f, true);
    auto* set = new ControllerSetUVPosSize(&target);
    set->timed = false;
    // One mode for each of x, y, width and height. Mode 1 takes the value as given, 2 adds it to
    // the current one and 3 multiplies the current one. Mode 4 measures a position in the
    // component's own size from where it stands, and takes a width as given.
    set->startModes = {2, 3, 4, 1};
    set->startValues = {0.1f, 2.0f, 0.5f, 0.3f};
    set->targetModes = {4, 4, 0, 2};
    // The 9.0 belongs to mode 0, which keeps the current width, so it must not turn up in any
    // result.
    set->targetValues = {0.5f, 0.5f, 9.0f, 0.1f};
    target.Update();
    // Start: x 0.1 + 0.1, y 2 * 0.2, width 0.5 (given), height 0.3; target: x 0.5 * 0.4 + 0.1,
    // y 0.5 * 0.5 + 0.2, width current 0.4, height 0.1 + 0.5.
    EXPECT_FLOAT_EQ(set->startValues[0], 0.2f);
    EXPECT_FLOAT_EQ(set->startValues[1], 0.4f);
    EXPECT_FLOAT_EQ(set->startValues[2], 0.5f);
    EXPECT_FLOAT_EQ(set->startValues[3], 0.3f);
    EXPECT_FLOAT_EQ(set->targetValues[0], 0.3f);
    EXPECT_FLOAT_EQ(set->targetValues[1], 0.45f);
    EXPECT_FLOAT_EQ(set->targetValues[2], 0.4f);
    EXPECT_FLOAT_EQ(set->targetValues[3], 0.6f);
    EXPECT_FLOAT_EQ(target.relX, 0.3f);
    EXPECT_FLOAT_EQ(target.relHeight, 0.6f);

    // A second begin adds mode 2 again, on the current value.
    set->active = false;
    target.Update();
    EXPECT_FALSE(set->started);
    set->active = true;
    target.Update();
    // The stored value is the 0.2 resolved by the first begin, and the current x is the 0.3 that
    // the first run left behind, which gives 0.5.
    EXPECT_FLOAT_EQ(set->startValues[0], 0.2f + 0.3f) << "added to the current x twice over two begins";

    // Target from a component; given modes.
    Target source;
    source.SetRelRect(0.6f, 0.7f, 0.1f, 0.2f, true);
    // Takes over the relative rectangle of the source. The null call after it must leave those
    // values alone, as the check for 0.7 shows.
    set->SetTargetFromComponent(&source);
    set->SetTargetFromComponent(nullptr);
    // Sets the target modes to 1, so the copied rectangle is used as it is and not worked out
    // against the component again. The width mode was 0 before.
    set->SetTargetModesGiven();
    EXPECT_FLOAT_EQ(set->targetValues[1], 0.7f);
    EXPECT_EQ(set->targetModes[2], 1);
}

TEST_F(ControllerTest, SirensSwingAndStopWhereTheyAre)
{
    Target target;
    auto* siren = new ControllerSirenPosSize(&target);
    target.SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    // Each leg takes two updates after the begin.
    siren->halfPeriod = 2;
    siren->firstTarget = {0.0f, 0.0f, 0.5f, 0.5f};
    siren->secondTarget = {0.0f, 0.0f, 0.25f, 0.25f};
    int turns = 0;
    int forwardDone = 0;
    int backDone = 0;
    siren->AddHandler(GuiControllerEventSirenTurn, NewCallback<Count>(&turns));
    siren->AddHandler(GuiControllerEventSirenForwardDone, NewCallback<Count>(&forwardDone));
    siren->AddHandler(GuiControllerEventSirenBackDone, NewCallback<Count>(&backDone));
    // The siren runs only while the step-done flag is set, which lets the test stop it in the
    // middle of a leg further down.
    siren->requiredTrue.emplace_back(NewCallback<MethodCallbackConst<Target, bool>>(&target, &Component::IsStepDone));
    target.SetStepDone();

    // The first entry is the begin. Then come the leg from 1.0 to 0.5, the one from 0.5 to 0.25
    // and the one back to 0.5, with two steps each.
    const float widths[] = {1.0f, 0.75f, 0.5f, 0.375f, 0.25f, 0.375f, 0.5f};
    for (std::size_t step = 0; step < std::size(widths); ++step)
    {
        target.Update();
        EXPECT_FLOAT_EQ(target.relWidth, widths[step]) << step;
    }
    // Three legs have ended: two at the first target, which count as forward, and one at the
    // second target, which counts as back. Each end is also a turn.
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(forwardDone, 2);
    EXPECT_EQ(backDone, 1);

    // Mid-leg the condition fails: it stays there, and starts forward from there again.
    target.Update();
    EXPECT_FLOAT_EQ(target.relWidth, 0.375f);
    // The flag is written directly here because the test has to clear it as well as set it.
    target.stepDone = false;
    target.Update();
    EXPECT_FLOAT_EQ(target.relWidth, 0.375f);
    EXPECT_FALSE(siren->started);
    target.stepDone = true;
    target.Update();
    // The first of these two updates begins anew at 0.375 and the second goes half of the way to
    // the first target: 0.375 + 0.0625 = 0.4375.
    target.Update();
    EXPECT_FLOAT_EQ(target.relWidth, 0.375f + (0.5f - 0.375f) * 0.5f);

    // Half period 0 turns on every step.
    Target blinking;
    auto* blink = new ControllerSirenColor(&blinking);
    blink->halfPeriod = 0;
    blink->firstTarget.color = {0.0f, 0.0f, 0.0f, 1.0f};
    blink->secondTarget.color = {1.0f, 1.0f, 1.0f, 1.0f};
    int blinkTurns = 0;
    blink->AddHandler(GuiControllerEventSirenTurn, NewCallback<Count>(&blinkTurns));
    blinking.Update(); // begins
    // Even steps show the first target with red 0 and odd steps the second with red 1, with one
    // turn event for each step.
    for (int step = 0; step < 4; ++step)
    {
        blinking.Update();
        EXPECT_FLOAT_EQ(blinking.ownColor.r, step % 2 == 0 ? 0.0f : 1.0f) << step;
    }
    EXPECT_EQ(blinkTurns, 4);
    EXPECT_EQ(blinking.ownBackgroundColor, kGuiWhite) << "the background only with animateBackground";
}

TEST_F(ControllerTest, PulseScalesAboutTheCentre)
{
    Target target;
    target.SetRelRect(0.2f, 0.4f, 0.2f, 0.1f, true);
    auto* pulse = new ControllerSirenPosSize(&target);
    // The first target is the rectangle as it stands and the second is the scaled one. The centre
    // is (0.3, 0.45) and the new size 0.3 by 0.15, so the corner moves to 0.3 - 0.15 = 0.15 and
    // 0.45 - 0.075 = 0.375.
    pulse->SetPulse(1.5f);
    EXPECT_FLOAT_EQ(pulse->firstTarget.x, 0.2f);
    EXPECT_FLOAT_EQ(pulse->secondTarget.x, 0.15f);
    EXPECT_FLOAT_EQ(pulse->secondTarget.y, 0.375f);
    EXPECT_FLOAT_EQ(pulse->secondTarget.width, 0.3f);
    EXPECT_FLOAT_EQ(pulse->secondTarget.height, 0.15f);

    ControllerSirenPosSize loose(nullptr);
    loose.SetPulse(2.0f);
    EXPECT_FLOAT_EQ(loose.secondTarget.width, 1.0f) << "untouched without a component";
}

TEST_F(ControllerTest, AControllerWithoutAComponentNeverActs)
{
    int finished = 0;
    // No component lists these controllers, so they can live on the stack and the test has to call
    // Update itself. With a duration of 0, three updates would be plenty to finish.
    ControllerWait wait(nullptr);
    wait.duration = 0;
    wait.AddFinishedHandler(NewCallback<Count>(&finished));
    ControllerSetColor color(nullptr);
    ControllerSirenColor siren(nullptr);
    for (int step = 0; step < 3; ++step)
    {
        wait.Update();
        color.Update();
        siren.Update();
    }
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(wait.started || color.started || siren.started);
}

TEST_F(ControllerTest, AFinishedHandlerMayResetItsComponentsControllers)
{
    Target target;
    // The wait is made before the colour controller, so its handler clears the list while the
    // target is still in the update that walks it.
    auto* wait = new ControllerWait(&target);
    wait->duration = 1;
    auto* after = new ControllerSetColor(&target);
    after->duration = 1;
    // The handler keeps a pointer to this function, which therefore stays a named local for the
    // whole test.
    std::function<void()> reset = [&] { target.ResetControllers(); };
    wait->AddFinishedHandler(NewCallback<RunBody>(&reset));
    int stepsWithControllers = 0;
    for (int step = 0; step < 4; ++step)
    {
        // Counted before the update, so the step in which the reset happens still counts. The wait
        // begins in step 0 and finishes in step 1, which makes 2; steps 2 and 3 find the list
        // empty.
        stepsWithControllers += target.controllers.empty() ? 0 : 1;
        target.Update();
    }
    EXPECT_TRUE(target.controllers.empty());
    EXPECT_EQ(stepsWithControllers, 2);
    (void)after;
}
