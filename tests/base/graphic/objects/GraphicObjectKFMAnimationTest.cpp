// The animation side of actor graphics: main sequences with bounded fallbacks, sequences loaded
// on demand, weighted extra sequences, per-bone factors, phase sync and bone bends.
#include "GraphicObjectKFMFixture.h"

#include "base/Application/EventSystem.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/main/scene/NiCamera.h"

#include <cmath>

namespace
{
// Puts a loaded cat actor through sequence requests, clock updates and bone settings, then
// compares what the object records with what its actor manager and bones report. The tests start
// from objects made by LoadedCat, ask for a main sequence, and call Update with chosen times so
// that the manager advances. Fields such as currentSequence, playingExtras and finishedSequences
// are read beside the manager's target and sequences because the two sides have to agree. The
// comparison helpers serve the bend test, which checks world rotations and positions within a
// tolerance.
class GraphicObjectKFMAnimationTest : public GraphicObjectKFMFixture
{
};

using SequenceID = NiActorManager::SequenceID;

// Composed rotations carry float rounding, so the entries are compared within 1e-5 instead of
// exactly. The overload for points lets the bend test use one name for both.
void ExpectKfmNear(const Matrix3x3& actual, const Matrix3x3& expected)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // The row and column go into the message, since a failure inside the loop would not
            // tell which entry differs.
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], 1e-5f) << row << "," << column;
        }
    }
}

void ExpectKfmNear(const NiPoint3& actual, const NiPoint3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The first two angles are zero, which leaves a turn about z alone. The bend test can therefore
// describe an expected rotation with one number.
Matrix3x3 KfmAboutZ(float angle)
{
    Matrix3x3 rotation;
    rotation.ComposeFromAnglesXYZ(0.0f, 0.0f, angle);
    return rotation;
}
} // namespace

TEST_F(GraphicObjectKFMAnimationTest, MissingSequencesFallBackAtMostThreeTimes)
{
    struct Case
    {
        std::int32_t requested;
        std::int32_t current;
    };
    // 500 reaches the walk in three fallbacks; 600 cycles and 700 needs four, so both keep the
    // manager's target (the stand asked for first).
    const Case cases[] = {{114, 114}, {500, 114}, {600, 110}, {700, 110}, {110, 110}};
    // Each case gets a cat of its own, because the outcome of a request depends on the target left
    // by the one before.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        NiPointer<GraphicObjectKFM> cat = LoadedCat();
        EXPECT_EQ(cat->currentSequence, 0) << "nothing answers to code 0";
        // The stand has to be in place first: it is what a failed request keeps. For 600 the
        // fallbacks find nothing, so 110 is still current afterwards.
        cat->RequestSequence(110, false);
        EXPECT_EQ(cat->currentSequence, 110);
        cat->RequestSequence(c.requested, false);
        EXPECT_EQ(cat->currentSequence, c.current);
        // The object's id is signed and the manager's unsigned, hence the cast. Both must name the
        // same sequence after a fallback too, so 500 has to show up as 114 on both sides.
        EXPECT_EQ(cat->GetActorManager()->GetTargetID(), static_cast<SequenceID>(c.current));
    }

    // A restart starts over from an idle manager.
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    cat->RequestSequence(114, false);
    // An update between the two requests lets the manager take up the walk, so the restart below
    // meets a manager already in use.
    cat->Update(0.5f, nullptr, false);
    cat->RequestSequence(114, true);
    EXPECT_EQ(cat->currentSequence, 114);
    EXPECT_EQ(cat->GetActorManager()->GetTargetID(), 114u);
}

// The clock runs forward and then back. The object must answer by resetting the manager,
// requesting its main sequence again and forgetting the extras, which the caller has to hand over
// anew.
TEST_F(GraphicObjectKFMAnimationTest, TimeGoingBackStartsTheMainSequenceAndExtrasOver)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    NiActorManager* actor = cat->GetActorManager();
    cat->RequestSequence(114, false);
    cat->SetExtraSequences({301}, {});
    // Steps of 0.1 carry the time well past 0.5, which makes the 0.5 given after the loop a step
    // back.
    for (float time = 0.1f; time < 2.0f; time += 0.1f)
    {
        cat->Update(time, nullptr, false);
    }
    EXPECT_EQ(actor->GetCurrentID(), 114u);
    cat->Update(0.5f, nullptr, false);
    EXPECT_EQ(cat->currentSequence, 114);
    EXPECT_EQ(actor->GetTargetID(), 114u) << "the reset manager is given the main sequence again";
    // The set has to be emptied with the reset. An id left in it would count as playing, and the
    // next SetExtraSequences would merely change its weight without starting it.
    EXPECT_TRUE(cat->playingExtras.empty());
    ASSERT_NE(actor->GetSequence(301), nullptr) << "sequences that cannot be loaded again are kept";
    cat->SetExtraSequences({301}, {});
    EXPECT_EQ(cat->playingExtras, (std::set<std::int32_t>{301})) << "the stopped extra starts again";
}

TEST_F(GraphicObjectKFMAnimationTest, WalkingKindsAnnounceTheirFootDownKeys)
{
    // The walk (class 2) has three of the four keys; the stand (another class) none.
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    cat->RequestSequence(114, false);
    cat->Update(0.1f, nullptr, false);
    // A set ignores order and repetition, so a key announced more than once in the timeline still
    // counts once.
    std::set<std::string> keys;
    for (const NiActorManager::TimelineData& event : cat->GetActorManager()->GetTimeline())
    {
        // The timeline holds other kinds of events as well. The null check has to come before the
        // insert, since building a std::string from a null pointer is undefined.
        if (event.m_eEventType == NiActorManager::TEXT_KEY_EVENT && event.m_pcTextKey)
        {
            EXPECT_EQ(event.m_uiSequenceID, 114u);
            keys.insert(event.m_pcTextKey);
        }
    }
    EXPECT_EQ(keys, (std::set<std::string>{"leftforedown", "rightforedown", "lefthinddown"}));
}

TEST_F(GraphicObjectKFMAnimationTest, SequencesLoadOnDemandExceptTheNeverLoadedOnes)
{
    // With false the cat starts with only part of its sequences, as the null result for 300 shows.
    // The later lookups can then prove that a request did the loading.
    NiPointer<GraphicObjectKFM> cat = LoadedCat(false);
    NiActorManager* actor = cat->GetActorManager();
    EXPECT_NE(actor->GetSequence(110), nullptr) << "preloaded";
    EXPECT_NE(actor->GetSequence(114), nullptr) << "preloaded";
    EXPECT_EQ(actor->GetSequence(300), nullptr);

    cat->RequestSequence(300, false);
    EXPECT_NE(actor->GetSequence(300), nullptr);
    EXPECT_EQ(cat->currentSequence, 300);

    // A refused request changes nothing: 404 stays unloaded and 300 remains the current sequence.
    cat->RequestSequence(404, false);
    EXPECT_EQ(actor->GetSequence(404), nullptr) << "the enter animations are never loaded on demand";
    EXPECT_EQ(cat->currentSequence, 300);

    // A chain from the walk to the hop runs through the nod, which is loaded with the hop.
    NiPointer<GraphicObjectKFM> walker = LoadedCat(false);
    walker->RequestSequence(114, false);
    // A chain starts at the current sequence, not at the target. The update makes the walk
    // current, and the ASSERT stops the test if it did not.
    walker->Update(0.1f, nullptr, false);
    ASSERT_EQ(walker->GetActorManager()->GetCurrentID(), 114u);
    // Without this check the nod might have been there from the start, and finding it after the
    // request for 302 would prove nothing.
    EXPECT_EQ(walker->GetActorManager()->GetSequence(301), nullptr);
    walker->RequestSequence(302, false);
    EXPECT_NE(walker->GetActorManager()->GetSequence(302), nullptr);
    EXPECT_NE(walker->GetActorManager()->GetSequence(301), nullptr);
}

TEST_F(GraphicObjectKFMAnimationTest, ExtraSequencesPlayWithTheirWeights)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat(false);
    NiActorManager* actor = cat->GetActorManager();
    cat->RequestSequence(110, false);
    cat->Update(0.1f, nullptr, false);

    // Three ids, one weight: the others play at 1; an id of 0 is skipped.
    cat->SetExtraSequences({300, 0, 301, 302}, {0.5f});
    EXPECT_EQ(cat->playingExtras, (std::set<std::int32_t>{300, 301, 302}));
    EXPECT_FLOAT_EQ(actor->GetSequence(300)->GetWeight(), 0.5f);
    EXPECT_FLOAT_EQ(actor->GetSequence(301)->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(actor->GetSequence(302)->GetWeight(), 1.0f);

    // Leaving ids out stops them; a playing one only takes its new weight.
    cat->SetExtraSequences({301}, {0.25f});
    // The new list replaces the old one as a whole: 300 and 302 leave the playing set and wait in
    // finishedSequences until later updates discard them.
    EXPECT_EQ(cat->playingExtras, (std::set<std::int32_t>{301}));
    EXPECT_FLOAT_EQ(actor->GetSequence(301)->GetWeight(), 0.25f);
    EXPECT_TRUE(cat->finishedSequences.count(300) != 0 && cat->finishedSequences.count(302) != 0);

    // Negative weights are raised to 0, so -2 reads back as 0. The call still succeeds, because
    // 301 is playing.
    EXPECT_TRUE(cat->SetExtraSequenceWeight(301, -2.0f));
    EXPECT_FLOAT_EQ(actor->GetSequence(301)->GetWeight(), 0.0f);
    // The weight of a stopped sequence cannot be set: 300 was left out of the last list, so the
    // call reports false.
    EXPECT_FALSE(cat->SetExtraSequenceWeight(300, 1.0f));

    // Sequences that ended are discarded from the actor once they no longer play.
    for (float time = 0.2f; time < 2.0f; time += 0.1f)
    {
        cat->Update(time, nullptr, false);
    }
    EXPECT_EQ(actor->GetSequence(300), nullptr);
    EXPECT_EQ(actor->GetSequence(302), nullptr);
    // A weight of 0 does not end a sequence. 301 is still in the playing set and therefore escapes
    // the discarding.
    EXPECT_NE(actor->GetSequence(301), nullptr);

    cat->SetExtraSequences({}, {});
    EXPECT_TRUE(cat->playingExtras.empty());
    EXPECT_EQ(cat->finishedSequences.count(301), 1u);
}

TEST_F(GraphicObjectKFMAnimationTest, TargetFactorsGoToTheNamedBones)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    ASSERT_NE(cat->transformController, nullptr);
    NiMultiTargetTransformController& controller = *cat->transformController;
    // With no slots the loop below would check nothing and the test would pass without testing.
    ASSERT_GT(controller.GetSlotCount(), 0u);
    // Raised by hand so that the call is seen to clear it.
    cat->targetFactorsPending = true;
    // There are two names but one factor: the spine takes 0.5, and the tail, having none, takes 1
    // like the bones that are not named.
    cat->SetTargetFactors({"spine", "tail"}, {0.5f});
    EXPECT_FALSE(cat->targetFactorsPending);
    for (std::uint16_t slot = 0; slot < controller.GetSlotCount(); ++slot)
    {
        const char* target = controller.GetSlotTarget(slot)->GetName();
        EXPECT_FLOAT_EQ(controller.GetSlotFactor(slot), std::string(target) == "spine" ? 0.5f : 1.0f) << target;
    }
}

TEST_F(GraphicObjectKFMAnimationTest, TwoActorsOnOneSequenceRunInPhase)
{
    NiPointer<GraphicObjectKFM> first = LoadedCat();
    NiPointer<GraphicObjectKFM> second = LoadedCat();
    first->RequestSequence(110, false);
    second->RequestSequence(114, false);
    // The main sequences differ, 110 against 114, so there is no common time to take over and the
    // call refuses.
    EXPECT_FALSE(first->SyncSequenceTime(*second));
    second->RequestSequence(110, false);
    // Only the first actor is advanced, which puts the two out of phase before the sync.
    for (float time = 0.1f; time < 1.0f; time += 0.1f)
    {
        first->Update(time, nullptr, false);
    }
    ASSERT_TRUE(first->SyncSequenceTime(*second));
    // The offset is the first actor's sequence time less the event clock. With a last time of 0.9
    // and a clock at 0.2 it would be 0.7, and adding the clock gives 0.9 again.
    EXPECT_FLOAT_EQ(second->GetActorManager()->GetSequence(110)->GetTimeOffset(),
                    first->GetActorManager()->GetSequence(110)->GetLastTime() - EVENTSYSTEM()->GetCurrentTime());
    NiPointer<GraphicObjectKFM> unloaded = new GraphicObjectKFM(L"animal\\cat", L"cat");
    EXPECT_FALSE(first->SyncSequenceTime(*unloaded));
}

// The angle of a list is divided by the number of bones in it, and bones further down inherit the
// turns above them. Spine and neck sharing 0.4 take 0.2 each, which puts the neck and the head at
// 0.4 in the world and the tail, a child of the spine, at 0.2. Neck and tail are siblings: the
// neck still takes its half, but the tail takes nothing.
TEST_F(GraphicObjectKFMAnimationTest, BendsAddUpAlongAChainAndStopAtTheFirstBranch)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> bonesA;
        NiPoint3 anglesA;
        std::vector<std::string> bonesB;
        NiPoint3 anglesB;
        // Bend angles about z of spine, neck, head and tail (each relative to the unbent pose).
        float spine, neck, head, tail;
    };
    const Case cases[] = {
        {"one chain", {"spine", "neck"}, {0.0f, 0.0f, 0.4f}, {}, {}, 0.2f, 0.4f, 0.4f, 0.2f},
        {"two lists on one bone", {"neck"}, {0.0f, 0.0f, 0.1f}, {"neck"}, {0.0f, 0.0f, 0.2f}, 0.0f, 0.3f, 0.3f, 0.0f},
        {"sibling branches", {"neck", "tail"}, {0.0f, 0.0f, 0.4f}, {}, {}, 0.0f, 0.2f, 0.2f, 0.0f},
        {"at the threshold", {"spine"}, {0.01f, -0.01f, 0.005f}, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f},
        {"no bones", {}, {0.0f, 0.0f, 0.4f}, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NiPointer<GraphicObjectKFM> cat = LoadedCat();
        cat->bendBonesA = c.bonesA;
        cat->bendAnglesA = c.anglesA;
        cat->bendBonesB = c.bonesB;
        cat->bendAnglesB = c.anglesB;
        // The bend fields are written directly, so the transform flag is raised by hand to make
        // the update apply them.
        cat->updateFlags |= GraphicObject::kUpdateTransform;
        cat->Update(0.0f, nullptr, false);

        // The bones sit one unit apart along x (the tail one unit back from the spine).
        NiAVObject* spine = cat->root->FindObjectByName("spine");
        NiAVObject* neck = cat->root->FindObjectByName("neck");
        NiAVObject* head = cat->root->FindObjectByName("head");
        NiAVObject* tail = cat->root->FindObjectByName("tail");
        const NiPoint3 x(1.0f, 0.0f, 0.0f);
        ExpectKfmNear(spine->GetWorldRotate(), KfmAboutZ(c.spine));
        ExpectKfmNear(neck->GetWorldRotate(), KfmAboutZ(c.neck));
        ExpectKfmNear(head->GetWorldRotate(), KfmAboutZ(c.head));
        ExpectKfmNear(tail->GetWorldRotate(), KfmAboutZ(c.tail));
        // A bend turns a bone's offset from its parent along with its rotation. In the first case
        // the spine lies at about (0.980, 0.199), and the neck adds (0.921, 0.389) to reach
        // (1.901, 0.588).
        const NiPoint3 spineAt = KfmAboutZ(c.spine) * x;
        const NiPoint3 neckAt = spineAt + KfmAboutZ(c.neck) * x;
        ExpectKfmNear(spine->GetWorldTranslate(), spineAt);
        ExpectKfmNear(neck->GetWorldTranslate(), neckAt);
        ExpectKfmNear(head->GetWorldTranslate(), neckAt + KfmAboutZ(c.head) * x);
        // The tail points back along x. Where it shares the spine's angle, its offset cancels the
        // spine's and it lands on the origin.
        ExpectKfmNear(tail->GetWorldTranslate(), spineAt + KfmAboutZ(c.tail) * (x * -1.0f));
    }
}
