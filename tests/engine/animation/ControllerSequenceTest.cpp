/*
 * Tests what a sequence does with time, first alone and then inside a manager. Clips made by the
 * local helper have no scene and serve for time folding and text key queries; clips adopted into a
 * figure serve for starting, stopping, fading and morphing, where positions, states and time
 * offsets are compared. A start or stop only sets up a transition, and its window opens at the
 * next update, so most checks need one update to open the window and a later one to end it. Two
 * opening tests cover the transform controller that writes a sequence's result into a node.
 */
#include "SequenceTestSupport.h"
#include "TestInterpolators.h"

#include "engine/animation/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/NiBlendTransformInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiMultiTargetTransformController.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

namespace
{
// Makes a clip with key times and a cycle type but no records and no owner, enough for time
// conversion and text keys. The arguments default to frequency 1 and phase 0, which leave the time
// unscaled and unshifted.
NiPointer<NiControllerSequence> Timed(float begin, float end, std::uint32_t cycle, float frequency = 1.0f,
                                      float phase = 0.0f)
{
    NiPointer<NiControllerSequence> sequence = new NiControllerSequence("clip", 0, 0);
    sequence->SetKeyTimes(begin, end);
    sequence->SetCycleType(cycle);
    sequence->SetFrequency(frequency);
    sequence->SetPhase(phase);
    return sequence;
}

// Keeps the keys in the order given and does not sort them, so callers list their times in
// ascending order.
std::vector<TextKey> SequenceKeys(std::initializer_list<std::pair<float, const char*>> keys)
{
    std::vector<TextKey> out;
    for (const auto& [time, text] : keys)
    {
        out.emplace_back(time, text);
    }
    return out;
}
} // namespace

TEST(TransformController, WritesTheValidPartsOfItsInterpolator)
{
    // One row gives an interpolator value and what the node must hold afterwards. The rotated
    // field chooses between the turn about z and the identity the node started with.
    struct Case
    {
        const char* what;
        NiQuatTransform value;
        NiPoint3 translate;
        float scale;
        bool rotated;
    };
    const NiPoint3 start{7, 8, 9};
    // Quaternion::INVALID and -FLT_MAX mark a part as missing, and the node then keeps its own
    // value for that part. A scale of -3 is a real value, not a marker, and reaches the node as 3.
    const Case cases[] = {
        {"translation only", NiQuatTransform({1, 2, 3}, Quaternion::INVALID, -FLT_MAX), {1, 2, 3}, 2.0f, false},
        {"negative scale", NiQuatTransform({-FLT_MAX, -FLT_MAX, -FLT_MAX}, Quaternion::INVALID, -3.0f), start, 3.0f,
         false},
        {"rotation", NiQuatTransform({-FLT_MAX, -FLT_MAX, -FLT_MAX}, AboutZ(1.0f), -FLT_MAX), start, 2.0f, true},
    };
    for (const Case& c : cases)
    {
        NiPointer<NiNode> node = new NiNode;
        node->SetTranslate(start);
        // A scale other than 1 shows that a missing scale leaves the node alone instead of
        // resetting it.
        node->SetScale(2.0f);
        NiPointer<NiTransformController> controller =
            UnboundTransformController(TestConstantInterpolator::Transform(c.value));
        controller->BindTarget(node);
        controller->SetKeyTimes(0.0f, 1.0f);
        // The time lies inside the key range set above, and the interpolator is constant, so the
        // result does not depend on the exact moment.
        controller->UpdateAtTime(0.5f);
        ExpectNear(node->GetTranslate(), c.translate);
        EXPECT_EQ(node->GetScale(), c.scale) << c.what;
        Quaternion rotation;
        rotation.FromRotation(node->GetRotate());
        if (c.rotated)
        {
            ExpectSameRotation(rotation, AboutZ(1.0f));
        }
        else
        {
            ExpectSameRotation(rotation, Quaternion(1, 0, 0, 0));
        }
    }
}

TEST(TransformController, ManagerDrivenEvaluatesAtNoTimeAndKeepsFloatInterpolatorsAlone)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<TestConstantInterpolator> probe =
        TestConstantInterpolator::Transform(NiQuatTransform({1, 0, 0}, Quaternion::INVALID, -FLT_MAX));
    NiPointer<NiTransformController> controller = UnboundTransformController(probe);
    controller->BindTarget(node);
    controller->SetManagerControlled(true);
    // The same time is given twice on purpose: under manager control both calls must evaluate,
    // because a blend can change while the time stands still.
    controller->UpdateAtTime(3.0f);
    controller->UpdateAtTime(3.0f);
    // The interpolator is handed -FLT_MAX in place of the controller's time. Under a manager the
    // sequences hold the time, and 3 must not reach the interpolator.
    EXPECT_EQ(probe->m_fEvaluatedAt, -FLT_MAX);
    EXPECT_EQ(probe->m_iEvaluations, 2);

    NiPointer<NiFloatInterpolator> constant = new NiFloatInterpolator(4.0f);
    // A transform controller asked to refresh a float interpolator has to leave it as it is, so
    // the constant 4 is still there.
    controller->UpdateConstantInterpolator(constant, 0);
    float value = 0.0f;
    EXPECT_TRUE(constant->EvaluateFloat(0.0f, nullptr, value));
    EXPECT_EQ(value, 4.0f);

    // The third argument decides the class: true gives the accumulating blend, false the plain
    // one.
    EXPECT_TRUE(
        NiIsExactKindOf<NiBlendAccumTransformInterpolator>(controller->MakeBlendInterpolator(0, true, true, 0, 2)));
    EXPECT_TRUE(NiIsExactKindOf<NiBlendTransformInterpolator>(controller->MakeBlendInterpolator(0, true, false, 0, 2)));
}

TEST(ControllerSequence, SequenceTimeFoldsClampsAndSurvivesZeroSpans)
{
    struct Case
    {
        float begin, end;
        std::uint32_t cycle;
        float frequency, phase, time, expected;
    };
    // The time is scaled by the frequency and shifted by the phase before the cycle rule applies.
    // Time 3 at frequency 2 becomes 6 and folds in a span of 4 to 2; time -3 with phase 1 becomes
    // -2 and is clamped to 0; 0.5 in the range 1 to 4 gains one span of 3 and becomes 3.5.
    const Case cases[] = {
        {2, 2, NiTimeController::LOOP, 1, 0, 7.3f, 2},    // equal begin and end
        {0, 4, NiTimeController::LOOP, 1, 0, 4.0f, 4},    // exactly the end key stays the end
        {0, 4, NiTimeController::LOOP, 1, 0, 5.0f, 1},    // folded
        {0, 4, NiTimeController::LOOP, 2, 0, 3.0f, 2},    // frequency scales before folding
        {1, 4, NiTimeController::LOOP, 1, 0, 0.5f, 3.5f}, // below begin wraps up
        {0, 4, NiTimeController::CLAMP, 1, 0, 9.0f, 4},   // clamp holds the end
        {0, 4, NiTimeController::CLAMP, 1, 1, -3.0f, 0},  // and the begin
        {0, 4, 3, 1, 0, 9.0f, 4},                         // unknown cycles clamp
        {0, 4, NiTimeController::LOOP, 0, 0, 9.0f, 0},    // frequency 0 stands still
    };
    for (const Case& c : cases)
    {
        NiPointer<NiControllerSequence> sequence = Timed(c.begin, c.end, c.cycle, c.frequency, c.phase);
        // With false the sequence does not store the time, so the result depends on this call
        // alone.
        const float got = sequence->SequenceToKeyTime(c.time, false);
        EXPECT_FLOAT_EQ(got, c.expected) << c.begin << ".." << c.end << " at " << c.time;
        EXPECT_FALSE(std::isnan(got));
    }
    // Stored times accumulate from the last one.
    NiPointer<NiControllerSequence> sequence = Timed(0, 10, NiTimeController::LOOP, 2);
    // Stores time 1 at frequency 2, which is a scaled time of 2.
    sequence->SequenceToKeyTime(1.0f, true);
    sequence->SetFrequency(1.0f);
    // Only the second since the last stored time runs at the new frequency: 2 + (2 - 1) * 1 = 3.
    // Scaling the whole time afresh would give 2 and make the clip jump when its frequency
    // changes.
    EXPECT_FLOAT_EQ(sequence->SequenceToKeyTime(2.0f, true), 3.0f);
}

TEST(ControllerSequence, TextKeyQueriesAndMorphMatching)
{
    NiPointer<NiControllerSequence> walk = Timed(0, 4, NiTimeController::LOOP);
    walk->SetTextKeys(new NiTextKeyExtraData(SequenceKeys({{0, "start"}, {1, "morph:a"}, {3, "morph:b"}, {4, "end"}})));
    EXPECT_EQ(walk->TextKeyTime("morph:b"), 3.0f);
    // -FLT_MAX stands for "no such key", and a null name gets the same answer. Callers must test
    // for it before they compute with the result.
    EXPECT_EQ(walk->TextKeyTime("none"), -FLT_MAX);
    EXPECT_EQ(walk->TextKeyTime(nullptr), -FLT_MAX);

    // Offset 0 by starting at manager time 0; at manager time 2 the key "morph:a" (1) has passed:
    // its next occurrence is 1 + 4 = 5 key time, 3 seconds ahead.
    walk->StartPlaying(0, true, 1, 0, nullptr, false);
    walk->AdvanceToTime(0.0f, true);
    EXPECT_FLOAT_EQ(walk->TimeOfTextKey("morph:a", 2.0f), 5.0f);
    // This key is still ahead at time 2, so it is reported in the current cycle at 3.
    EXPECT_FLOAT_EQ(walk->TimeOfTextKey("morph:b", 2.0f), 3.0f);
    EXPECT_EQ(walk->TimeOfTextKey("none", 2.0f), -FLT_MAX);
    NiPointer<NiControllerSequence> clamp = Timed(0, 4, NiTimeController::CLAMP);
    clamp->SetTextKeys(new NiTextKeyExtraData(SequenceKeys({{1, "hit"}})));
    clamp->StartPlaying(0, true, 1, 0, nullptr, false);
    clamp->AdvanceToTime(0.0f, true);
    // Passed in a clamp: the begin key time, 2 seconds back.
    EXPECT_FLOAT_EQ(clamp->TimeOfTextKey("hit", 2.0f), 0.0f);

    NiPointer<NiControllerSequence> idle = Timed(0, 8, NiTimeController::LOOP);
    idle->SetTextKeys(new NiTextKeyExtraData(SequenceKeys({{2, "morph:a"}, {6, "morph:b"}})));
    EXPECT_TRUE(walk->HasMatchingMorphKeys(idle));
    // walk at key time 2 is halfway from morph:a (1) to morph:b (3): idle's halfway is 4.
    EXPECT_FLOAT_EQ(idle->MatchMorphKeyTime(walk, 2.0f - walk->GetTimeOffset()), 4.0f);
    // walk at 3.5 lies past morph:b (3), a quarter of the way to morph:a of the next cycle (5):
    // idle from morph:b (6) to morph:a of its next cycle (10) => 7.
    EXPECT_FLOAT_EQ(idle->MatchMorphKeyTime(walk, 3.5f - walk->GetTimeOffset()), 7.0f);

    struct Match
    {
        std::vector<TextKey> mine, theirs;
        bool expected;
    };
    const Match matches[] = {
        {SequenceKeys({{0, "morph:a"}}), SequenceKeys({{1, "morph:a"}}), true},
        {SequenceKeys({{0, "start"}}), SequenceKeys({{0, "start"}}), false},                     // no morph keys
        {SequenceKeys({{0, "morph:a"}, {1, "morph:b"}}), SequenceKeys({{0, "morph:a"}}), false}, // one lacks a key
        {SequenceKeys({}), SequenceKeys({{0, "morph:a"}}), false},                               // empty list
    };
    for (const Match& m : matches)
    {
        NiPointer<NiControllerSequence> a = Timed(0, 1, 0);
        NiPointer<NiControllerSequence> b = Timed(0, 1, 0);
        a->SetTextKeys(new NiTextKeyExtraData(m.mine));
        b->SetTextKeys(new NiTextKeyExtraData(m.theirs));
        // The check runs in both directions, since the answer must not depend on which sequence
        // asks.
        EXPECT_EQ(a->HasMatchingMorphKeys(b), m.expected);
        EXPECT_EQ(b->HasMatchingMorphKeys(a), m.expected);
    }

    // Two "morph:" keys at one time give a zero span: no NaN reaches the blends.
    NiPointer<NiControllerSequence> twin = Timed(0, 0, NiTimeController::LOOP);
    twin->SetTextKeys(new NiTextKeyExtraData(SequenceKeys({{0, "morph:a"}, {0, "morph:b"}})));
    const float matched = idle->MatchMorphKeyTime(twin, 0.0f);
    // Only the absence of NaN is required here; which time a zero span should map to is left open.
    EXPECT_FALSE(std::isnan(matched));
}

// Runs one clip through its states as a table of calls, each followed by a check of state, ease
// factor and weight factor. The rows depend on each other: every row starts from the state the
// previous one left, so a row cannot be moved or removed alone.
TEST(ControllerSequence, StateMachineFollowsItsWindows)
{
    Figure figure;
    NiPointer<NiControllerSequence> clip = SlideClip("walk", 4, 0, 4, 0, 0);
    ASSERT_TRUE(figure.manager->AdoptSequence(clip, nullptr, true));
    // The lambdas in the table copy this bare pointer; the clip variable keeps the sequence alive
    // while they run.
    NiControllerSequence* s = clip;
    using State = NiControllerSequence::AnimState;
    // The expected values describe the sequence after the call, and result is what the call itself
    // returns.
    struct Step
    {
        const char* what;
        std::function<bool()> call;
        bool result;
        State state;
        float ease, weight;
    };
    // Makes a step that only moves time and always reports true. The time is captured by value
    // because the returned lambda outlives this call.
    auto advance = [s](float t)
    {
        return [s, t]
        {
            s->AdvanceToTime(t, true);
            return true;
        };
    };
    // A start or stop leaves both factors as they were, and the next advance opens the window. An
    // ease-in of 2 seconds opens at 10, is half done at 11 and ends at 12. Easing changes the ease
    // factor; taking and handing over change the weight: a 4-second hand-over opened at 22 has
    // weight 1 - 3 / 4 = 0.25 at 25. The advance that ends an ease-out stops the clip without
    // touching the factor, so 0.5 remains until a later window sets it.
    const Step steps[] = {
        {"start with ease-in", [s] { return s->StartPlaying(0, true, 1, 2, nullptr, false); }, true, State::EasingIn, 1,
         1},
        {"start again", [s] { return s->StartPlaying(0, true, 1, 2, nullptr, false); }, false, State::EasingIn, 1, 1},
        {"window opens", advance(10), true, State::EasingIn, 0, 1},
        {"halfway in", advance(11), true, State::EasingIn, 0.5f, 1},
        {"window ends", advance(12), true, State::Running, 1, 1},
        {"ease out", [s] { return s->StopPlaying(2, false); }, true, State::EasingOut, 1, 1},
        {"out opens", advance(13), true, State::EasingOut, 1, 1},
        {"halfway out", advance(14), true, State::EasingOut, 0.5f, 1},
        {"out ends", advance(15), true, State::Stopped, 0.5f, 1},
        {"stop stopped", [s] { return s->StopPlaying(0, false); }, false, State::Stopped, 0.5f, 1},
        {"take over", [s] { return s->StartPlaying(0, false, 1, 1, nullptr, true); }, true, State::TakingOver, 0.5f, 1},
        {"over opens", advance(20), true, State::TakingOver, 1, 0},
        {"over ends", advance(21), true, State::Running, 1, 1},
        {"hand over", [s] { return s->StopPlaying(4, true); }, true, State::HandingOver, 1, 1},
        {"quarter", advance(22), true, State::HandingOver, 1, 1},
        {"three quarters", advance(25), true, State::HandingOver, 1, 0.25f},
        {"stop now", [s] { return s->StopPlaying(0, false); }, true, State::Stopped, 1, 0.25f},
        {"no ease-in", [s] { return s->StartPlaying(0, false, 1, 0, nullptr, false); }, true, State::Running, 1, 0.25f},
    };
    for (const Step& step : steps)
    {
        // The call has to come first, since the checks below read the state it leaves behind.
        EXPECT_EQ(step.call(), step.result) << step.what;
        EXPECT_EQ(s->GetState(), step.state) << step.what;
        EXPECT_FLOAT_EQ(s->GetEaseFactor(), step.ease) << step.what;
        EXPECT_FLOAT_EQ(s->GetWeightFactor(), step.weight) << step.what;
    }
}

TEST(ControllerSequence, StopAtOnceLeavesTheBlendsAndStartOverRestarts)
{
    Figure figure;
    NiPointer<NiControllerSequence> clip = SlideClip("walk", 4, 0, 4, 0, 0);
    ASSERT_TRUE(figure.manager->AdoptSequence(clip, nullptr, true));
    NiBlendInterpolator* blend = clip->GetRecord(0).m_pkBlendInterp;
    ASSERT_NE(blend, nullptr);
    ASSERT_TRUE(clip->StartPlaying(0, true, 1, 0, nullptr, false));
    // Starting puts the clip's interpolator into the blend at once, without waiting for an update.
    EXPECT_EQ(blend->GetInterpCount(), 1);
    // The clip was started over, so this update makes manager time 10 its time 0, and the next one
    // moves it to 1.
    figure.Update(10);
    figure.Update(11);
    ExpectNear(figure.body->GetTranslate(), {1, 0, 0});
    ASSERT_TRUE(clip->StopPlaying(0, false));
    // A stop with no duration takes the interpolator out immediately, so a stopped clip no longer
    // contributes to the blend.
    EXPECT_EQ(blend->GetInterpCount(), 0);

    // Without start over the clip keeps its time offset: manager time 12 is its time 2.
    ASSERT_TRUE(clip->StartPlaying(0, false, 1, 0, nullptr, false));
    figure.Update(12);
    ExpectNear(figure.body->GetTranslate(), {2, 0, 0});
    clip->StopPlaying(0, false);
    ASSERT_TRUE(clip->StartPlaying(0, true, 1, 0, nullptr, false));
    figure.Update(60);
    // Starting over makes manager time 60 the clip's time 0. Had the old offset of -10 been kept,
    // 60 would be clip time 50, which folds in 4 seconds to 2 and puts the body at 2.
    ExpectNear(figure.body->GetTranslate(), {0, 0, 0});
}

// Follows two clips through a fade to a held frame, a morph, refused starts and a drop. Each
// section goes on from the states and offsets of the one before, so times and order cannot be
// changed separately.
TEST(ControllerSequence, HeldFramesMorphsAndThePartnerRule)
{
    Figure figure;
    const auto morphKeys = SequenceKeys({{0, "start"}, {1, "morph:a"}, {3, "morph:b"}, {4, "end"}});
    NiPointer<NiControllerSequence> walk = SlideClip("walk", 4, 0, 4, 0, 0, morphKeys);
    // idle runs from x 10 to 18 over 8 seconds, so the body stands at 10 plus idle's own time and
    // never in walk's range of 0 to 4.
    NiPointer<NiControllerSequence> idle =
        SlideClip("idle", 8, 10, 18, 0, 0, SequenceKeys({{2, "morph:a"}, {6, "morph:b"}, {7, "rest"}}));
    ASSERT_TRUE(figure.manager->AdoptSequence(walk, nullptr, true));
    ASSERT_TRUE(figure.manager->AdoptSequence(idle, nullptr, true));

    // A held text key the destination lacks holds frame 0; a zero duration still fades.
    ASSERT_TRUE(walk->StartPlaying(0, true, 1, 0, nullptr, false));
    figure.Update(0);
    figure.Update(2);
    ASSERT_TRUE(walk->FadeToHeldTextKey(idle, 0, "nothing", 0, 1, 1, nullptr));
    EXPECT_EQ(walk->GetState(), NiControllerSequence::HandingOver);
    EXPECT_EQ(idle->GetState(), NiControllerSequence::TakingOver);
    EXPECT_EQ(idle->GetDestinationFrame(), 0.0f);
    // The first update after the call opens the fade windows, and the one at 3 ends them. The tiny
    // step shows that even a requested duration of 0 is over by then.
    figure.Update(2.00005f);
    figure.Update(3);
    EXPECT_EQ(walk->GetState(), NiControllerSequence::Stopped);
    EXPECT_EQ(idle->GetState(), NiControllerSequence::Running);
    // idle held frame 0 and goes on from there once its window ended (at 3).
    EXPECT_EQ(idle->GetTimeOffset(), -3.0f);
    // With an offset of -3, manager time 3 is idle's time 0, where the body stands at 10.
    ExpectNear(figure.body->GetTranslate(), {10, 0, 0});

    // Morph idle into walk: walk lines up key for key with idle.
    ASSERT_TRUE(figure.manager->MorphInto(idle, walk, 1, 0, 1, 1));
    // The morph waits in this state until the next update, when both clips can be lined up at the
    // same manager time.
    EXPECT_EQ(idle->GetState(), NiControllerSequence::MorphStarting);
    figure.Update(4.0f);
    // idle at its time 1 lies three quarters from morph:b of the last cycle (-2) to morph:a (2);
    // walk's match runs from morph:b (3) to morph:a of its next cycle (5): 4.5, folded to 0.5.
    EXPECT_FLOAT_EQ(walk->GetTimeOffset(), 0.5f - 4.0f);
    figure.Update(4.5f);
    // Walk's offset is now -3.5, so manager time 4.5 is its time 1.
    EXPECT_FLOAT_EQ(walk->GetLastScaledTime(), 1.0f);
    // The morph lasts one second and opened at 4, so it ends here.
    figure.Update(5.0f);
    EXPECT_EQ(idle->GetState(), NiControllerSequence::Stopped);

    // A chain that leads back is refused: walk follows idle, so idle cannot follow walk.
    walk->StopPlaying(0, false);
    // Sets up the link that the refusal below depends on: walk names idle as its partner. Stopping
    // idle afterwards leaves that link in place.
    ASSERT_TRUE(idle->StartPlaying(0, true, 1, 0, nullptr, false));
    ASSERT_TRUE(walk->StartPlaying(0, true, 1, 0, idle, false));
    idle->StopPlaying(0, false);
    EXPECT_FALSE(idle->StartPlaying(0, true, 1, 0, walk, false));
    // The refused start must not change the state.
    EXPECT_EQ(idle->GetState(), NiControllerSequence::Stopped);
    // A refused fade leaves the source running.
    EXPECT_FALSE(idle->FadeToHeldFrame(walk, 1, 0, 0, 1, 1, nullptr));
    // idle went into the call stopped and comes out running, so the fade starts its source even
    // when the fade as a whole is refused.
    EXPECT_EQ(idle->GetState(), NiControllerSequence::Running);

    // Dropping a sequence unhooks whoever follows it, so nothing points at it afterwards.
    ASSERT_EQ(walk->GetPartner(), idle.Get());
    idle->StopPlaying(0, false);
    ASSERT_TRUE(figure.manager->DropSequence(idle));
    EXPECT_EQ(walk->GetPartner(), nullptr);
    // Lets go of the test's own reference before the last update. If walk still pointed at idle,
    // that update could reach an object that no longer exists.
    idle = nullptr;
    figure.Update(6);
}

// At frequency 0 a clip never moves, so no manager time corresponds to a chosen frame and dividing
// by the frequency would give infinity or NaN. Both clips stand still, and every time the fade
// stores must stay finite.
TEST(ControllerSequence, FadeToHeldFrameWithFrequencyZeroKeepsFiniteTimes)
{
    Figure figure;
    NiPointer<NiControllerSequence> a = SlideClip("a", 4, 0, 4, 0, 0);
    NiPointer<NiControllerSequence> b = SlideClip("b", 4, 0, 4, 0, 0);
    a->SetFrequency(0);
    b->SetFrequency(0);
    figure.manager->AdoptSequence(a, nullptr, true);
    figure.manager->AdoptSequence(b, nullptr, true);
    a->StartPlaying(0, true, 1, 0, nullptr, false);
    figure.Update(1);
    ASSERT_TRUE(a->FadeToHeldFrame(b, 1, 2, 0, 1, 1, nullptr));
    EXPECT_TRUE(std::isfinite(a->GetDestinationFrame()));
    EXPECT_TRUE(std::isfinite(b->GetDestinationFrame()));
    // Opens the one-second fade at 1.5, so the update at 3 lies past its end. The body's position
    // shows whether a bad time got as far as the blends.
    figure.Update(1.5f);
    figure.Update(3);
    EXPECT_TRUE(std::isfinite(figure.body->GetTranslate().x));
    a->StopPlaying(0, false);
    // The offset is kept when a clip starts again without starting over, so a value that is not
    // finite would spoil later playback too.
    EXPECT_TRUE(std::isfinite(a->GetTimeOffset()));
}
