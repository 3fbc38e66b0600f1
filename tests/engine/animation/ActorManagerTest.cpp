/*
 * Drives an actor through its public calls and checks which sequence is current, which comes next
 * and which events reach the recorder. The usual path is to put transitions into the tool, create
 * the actor, set a target and step time with Frame; a target takes effect on a later frame, not in
 * the call that sets it. In the expected events the first number is the time of the frame that
 * delivered the event and the second is the event's own time. Many expectations rest on the idle
 * clip, which loops every 2 s with its "end" key at 2.0.
 */
#include "ActorTestSupport.h"

#include "engine/main/core/NiMemStream.h"

using namespace actortest;
using Actor = NiActorManager;

namespace
{
constexpr auto Kind(NiKFMTool::TransitionType type)
{
    return type;
}

// An actor over the clips with the given transitions, playing idle from time 0.
struct Playing
{
    // The tool is shared with the actor, and the tests add their transitions to it before Start
    // creates that actor.
    ActorFiles files;
    NiPointer<NiKFMTool> tool = ActorFiles::Tool();
    NiPointer<Actor> actor;
    Recorder recorder;

    void Start()
    {
        actor = files.Create(tool);
        ASSERT_NE(actor, nullptr);
        actor->SetCallbackObject(&recorder);
        ASSERT_TRUE(actor->SetTargetSequence(Idle));
        // The target only becomes current on a frame, so one at time 0 is needed before idle can
        // be checked. No event is registered yet, so the recorder stays empty.
        Frame(*actor, 0.0f);
        ASSERT_EQ(actor->GetCurrentID(), Idle);
    }
    void Transition(std::uint32_t from, std::uint32_t to, NiKFMTool::TransitionType type, float duration)
    {
        ASSERT_EQ(tool->SetTransition(from, to, type, duration), NiKFMTool::KFM_SUCCESS);
    }
};
} // namespace

TEST(ActorManager, CreationLoadsTheModelAndEverySequenceOrFailsWithNull)
{
    ActorFiles files;
    NiPointer<Actor> actor = files.Create(ActorFiles::Tool());
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->GetActorRoot(), nullptr);
    EXPECT_STREQ(actor->GetActorRoot()->GetName(), "lion");
    EXPECT_EQ(actor->GetLoadedIDs(), (std::vector<Actor::SequenceID>{Idle, Walk, Turn, Wave, Sit}));
    EXPECT_STREQ(actor->GetSequence(Turn)->GetName(), "turn");
    EXPECT_EQ(actor->GetControllerManager()->GetSequenceCount(), 5u);
    EXPECT_EQ(actor->GetSequence(Absent), nullptr);
    // A sequence without a file cannot be read; one already there is not read twice.
    EXPECT_FALSE(actor->ReadSequenceFiles(Absent, true, nullptr));
    EXPECT_FALSE(actor->ReadSequenceFiles(Walk, false, nullptr));
    // Discarding removes the sequence from the actor but not from the tool, so the same ID can be
    // read again from its file.
    EXPECT_TRUE(actor->DiscardSequence(Walk));
    EXPECT_EQ(actor->GetSequence(Walk), nullptr);
    EXPECT_TRUE(actor->ReadSequenceFiles(Walk, true, nullptr));
    EXPECT_NE(actor->GetSequence(Walk), nullptr);
    EXPECT_FALSE(actor->DiscardSequence(Absent));

    // Without loading everything, nothing but the model is read.
    NiPointer<Actor> lazy =
        NiActorManager::CreateForTool(ActorFiles::Tool(), files.Path("lion.kfm").c_str(), false, false, nullptr);
    ASSERT_NE(lazy, nullptr);
    EXPECT_TRUE(lazy->GetLoadedIDs().empty());
    // The tool knows idle, but its sequence was not loaded, and a target must be loaded.
    EXPECT_FALSE(lazy->SetTargetSequence(Idle));

    struct Case
    {
        const char* what;
        const char* model;
        const char* root;
    };
    const Case failures[] = {{"no model file", "missing.nif", "lion"},
                             {"no such root", "lion.nif", "tail"},
                             {"a drive the host lacks", "C:\\lion.nif", "lion"},
                             {"an animation file as model", "clips.kf", "lion"},
                             {"no model path", nullptr, "lion"},
                             {"no root name", "lion.nif", nullptr}};
    for (const Case& c : failures)
    {
        // A new tool for each case, so that just one setting differs from a working one. The cases
        // that leave path and root as they are keep the usual lion values.
        NiPointer<NiKFMTool> tool = ActorFiles::Tool();
        tool->SetModelPath(c.model);
        tool->SetModelRoot(c.root);
        EXPECT_EQ(files.Create(tool), nullptr) << c.what;
    }

    // A sequence file that is missing leaves that sequence out.
    NiPointer<NiKFMTool> partial = ActorFiles::Tool();
    // Adding under the existing ID replaces the entry for sit, whose file now does not exist.
    // Unlike a missing model, this does not make creation fail.
    partial->AddSequence(Sit, "sit", "gone.kf", 0);
    NiPointer<Actor> some = files.Create(partial);
    ASSERT_NE(some, nullptr);
    EXPECT_EQ(some->GetSequence(Sit), nullptr);
    EXPECT_NE(some->GetSequence(Wave), nullptr);

    // From a KFM file: the text form with its base path, and a refused one.
    const std::string text = ";Vantrelo KFM File Version 1.1\nMODEL#lion.nif#lion\n"
                             "ANIMATION#EVENTCODE 2#walk#clips.kf#INDEX 1\nEND_KFM_FILE\n";
    // The stream holds only the description. The path passed along tells where lion.nif and
    // clips.kf are to be found, and event code 2 comes back as Walk.
    NiMemStream kfm(text.data(), static_cast<std::uint32_t>(text.size()));
    NiPointer<Actor> fromFile =
        NiActorManager::CreateFromKFMFile(kfm, files.Path("lion.kfm").c_str(), false, true, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->GetLoadedIDs(), (std::vector<Actor::SequenceID>{Walk}));
    const std::string broken = ";Vantrelo KFM File Version 1.2.4\n";
    NiMemStream bad(broken.data(), static_cast<std::uint32_t>(broken.size()));
    EXPECT_EQ(NiActorManager::CreateFromKFMFile(bad, files.Path("lion.kfm").c_str(), false, true, nullptr), nullptr);
}

TEST(ActorManager, FirstTargetStartsAtOnceAndMinusTwoStopsWithDeactivation)
{
    Playing p;
    p.actor = p.files.Create(p.tool);
    ASSERT_NE(p.actor, nullptr);
    p.actor->SetCallbackObject(&p.recorder);
    // Registered without an ID, the callback covers every sequence; the next one, with an ID,
    // covers idle alone.
    p.actor->AddEventCallback(Actor::ANIM_ACTIVATED);
    p.actor->AddEventCallback(Actor::ANIM_DEACTIVATED, Idle);
    EXPECT_FALSE(p.actor->SetTargetSequence(Absent));
    ASSERT_TRUE(p.actor->SetTargetSequence(Idle));
    Frame(*p.actor, 0.25f);
    EXPECT_EQ(p.actor->GetCurrentID(), Idle);
    EXPECT_EQ(p.actor->GetSequence(Idle)->GetState(), NiControllerSequence::Running);
    // With nothing playing there is no transition to run, so idle is activated on the very frame
    // that takes up the target, and both times are 0.25.
    EXPECT_EQ(p.recorder.events, (std::vector<Event>{{Actor::ANIM_ACTIVATED, Idle, "", 0.25f, 0.25f}}));

    // The invalid ID is accepted as a target and means that nothing should play. Idle stops on the
    // next frame without any transition in the tool.
    ASSERT_TRUE(p.actor->SetTargetSequence(Actor::INVALID_SEQUENCE_ID));
    Frame(*p.actor, 0.5f);
    EXPECT_EQ(p.actor->GetCurrentID(), Actor::INVALID_SEQUENCE_ID);
    EXPECT_EQ(p.actor->GetSequence(Idle)->GetState(), NiControllerSequence::Stopped);
    ASSERT_EQ(p.recorder.events.size(), 2u);
    EXPECT_EQ(p.recorder.events[1], (Event{Actor::ANIM_DEACTIVATED, Idle, "", 0.5f, 0.5f}));

    // Discarding the sequence that plays resets the actor first.
    ASSERT_TRUE(p.actor->SetTargetSequence(Walk));
    Frame(*p.actor, 1.0f);
    ASSERT_EQ(p.actor->GetCurrentID(), Walk);
    // Current and target are both cleared in the call itself. If the target stayed, the frame at
    // 1.5 would try to start a sequence that is gone.
    EXPECT_TRUE(p.actor->DiscardSequence(Walk));
    EXPECT_EQ(p.actor->GetCurrentID(), Actor::INVALID_SEQUENCE_ID);
    EXPECT_EQ(p.actor->GetTargetID(), Actor::INVALID_SEQUENCE_ID);
    EXPECT_EQ(p.actor->GetControllerManager()->GetSequenceByName("walk"), nullptr);
    Frame(*p.actor, 1.5f);
    EXPECT_EQ(p.actor->GetCurrentID(), Actor::INVALID_SEQUENCE_ID);
}

TEST(ActorManager, SequencesOfAModelsOwnControllerManagerMoveToTheActors)
{
    ActorFiles files;
    Figure figure;
    // The model brings its own manager with one sequence. It must be written over lion.nif before
    // Create, which reads the model from that file.
    ASSERT_TRUE(figure.manager->AdoptSequence(SlideClip("stretch", 1, 0, 1, 0, 1), nullptr, true));
    WriteBytes(files.folder, "lion.nif", SaveToBytes({figure.root}));
    NiPointer<Actor> actor = files.Create(ActorFiles::Tool());
    ASSERT_NE(actor, nullptr);
    NiControllerManager* manager = actor->GetControllerManager();
    NiControllerSequence* stretch = manager->GetSequenceByName("stretch");
    ASSERT_NE(stretch, nullptr);
    EXPECT_EQ(stretch->GetOwner(), manager);
    // Five sequences from the clip files plus "stretch" from the model.
    EXPECT_EQ(manager->GetSequenceCount(), 6u);
    std::uint32_t managers = 0;
    // Other controllers may hang on the root as well, so the list is walked and only the managers
    // are counted. A second manager would mean that the model's own one was left in place.
    for (NiTimeController* walk = actor->GetActorRoot()->GetControllers(); walk; walk = walk->GetNext())
    {
        managers += NiDynamicCast<NiControllerManager>(walk) ? 1 : 0;
    }
    EXPECT_EQ(managers, 1u);
    EXPECT_TRUE(actor->StartExtraSequence(Walk, 0, true, 1.0f, 0.0f));
}

TEST(ActorManager, BlendWaitsForTheNextEndKeyThenBlendsOverItsDuration)
{
    Playing p;
    p.Transition(Idle, Walk, Kind(NiKFMTool::TYPE_BLEND), 0.25f);
    // The blend may begin at idle's "end" key and enters walk at its "start" key.
    p.tool->AddTextKeyPair(Idle, Walk, "end", "start");
    p.Start();
    p.actor->AddEventCallback(Actor::ANIM_DEACTIVATED, Idle);
    p.actor->AddEventCallback(Actor::ANIM_ACTIVATED, Walk);
    // Idle's "end" comes no later than the blend's start, so it is still predicted.
    p.actor->AddEventCallback(Actor::END_OF_SEQUENCE, Idle);
    ASSERT_TRUE(p.actor->SetTargetSequence(Walk));
    Frame(*p.actor, 0.5f);
    // The state is already BLENDING while the blend still waits for its key. IsBlendPending tells
    // the two phases apart, and walk stays stopped until 2.0.
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::BLENDING);
    EXPECT_TRUE(p.actor->IsBlendPending());
    EXPECT_FLOAT_EQ(p.actor->GetTransitionStartTime(), 2.0f);
    Frame(*p.actor, 1.5f);
    EXPECT_TRUE(p.actor->IsBlendPending());
    EXPECT_EQ(p.actor->GetSequence(Walk)->GetState(), NiControllerSequence::Stopped);
    Frame(*p.actor, 2.0f);
    EXPECT_FALSE(p.actor->IsBlendPending());
    EXPECT_EQ(p.actor->GetSequence(Walk)->GetState(), NiControllerSequence::TakingOver);
    EXPECT_FLOAT_EQ(p.actor->GetTransitionEndTime(), 2.25f);
    // Ending exactly now still runs; strictly past the end it is over.
    Frame(*p.actor, 2.25f);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::BLENDING);
    EXPECT_EQ(p.actor->GetCurrentID(), Idle);
    Frame(*p.actor, 2.5f);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::NO_TRANSITION);
    EXPECT_EQ(p.actor->GetCurrentID(), Walk);
    // The events at 2.0 are not delivered by the frame at 2.0 but by the next one, at 2.25;
    // likewise walk's activation at 2.25 arrives at 2.5. Of the two events at 2.0, the one
    // registered first comes first.
    EXPECT_EQ(p.recorder.events, (std::vector<Event>{{Actor::ANIM_DEACTIVATED, Idle, "", 2.25f, 2.0f},
                                                     {Actor::END_OF_SEQUENCE, Idle, "end", 2.25f, 2.0f},
                                                     {Actor::ANIM_ACTIVATED, Walk, "", 2.5f, 2.25f}}));
}

TEST(ActorManager, BlendWhoseStartKeysNeverComeBlendsAtOnceIntoTheStartKey)
{
    Playing p;
    p.Transition(Idle, Walk, Kind(NiKFMTool::TYPE_BLEND), 0.25f);
    // Idle has no key named "never". Waiting for it would hold the actor in idle for good, so the
    // blend starts on the frame at 0.5 instead of at a key, and is over by 1.0.
    p.tool->AddTextKeyPair(Idle, Walk, "never", "start");
    p.Start();
    ASSERT_TRUE(p.actor->SetTargetSequence(Walk));
    Frame(*p.actor, 0.5f);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::BLENDING);
    EXPECT_FALSE(p.actor->IsBlendPending());
    EXPECT_FLOAT_EQ(p.actor->GetTransitionStartTime(), 0.5f);
    Frame(*p.actor, 1.0f);
    EXPECT_EQ(p.actor->GetCurrentID(), Walk);
}

TEST(ActorManager, ChainStaysInTheIntermediateUntilJustBeforeItsEndKey)
{
    Playing p;
    p.Transition(Idle, Walk, Kind(NiKFMTool::TYPE_CHAIN), 0.0f);
    // The negative duration makes the actor stay in turn until its end key instead of for a fixed
    // time.
    ASSERT_EQ(p.tool->AddChainEntry(Idle, Walk, Turn, -1.0f), NiKFMTool::KFM_SUCCESS);
    p.Transition(Idle, Turn, Kind(NiKFMTool::TYPE_CROSSFADE), 0.25f);
    p.Transition(Turn, Walk, Kind(NiKFMTool::TYPE_CROSSFADE), 0.25f);
    p.Start();
    // The chain's events are predicted only for registered callbacks, so both kinds are registered
    // for every sequence before the target is set.
    p.actor->AddEventCallback(Actor::ANIM_ACTIVATED);
    p.actor->AddEventCallback(Actor::ANIM_DEACTIVATED);
    ASSERT_TRUE(p.actor->SetTargetSequence(Walk));
    Frame(*p.actor, 1.0f);
    EXPECT_TRUE(p.actor->IsChainActive());
    EXPECT_EQ(p.actor->GetNextID(), Turn);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::CROSSFADING);
    // Predicted through the chain: turn takes over after its 0.25 s fade at frame 0.25, stays to
    // its end (frame 1) and fades into walk over 0.25 s.
    std::vector<std::pair<Actor::EventType, Actor::SequenceID>> kinds;
    std::vector<float> times;
    for (const Actor::TimelineData& event : p.actor->GetTimeline())
    {
        kinds.emplace_back(event.m_eEventType, event.m_uiSequenceID);
        times.push_back(event.m_fTime);
    }
    EXPECT_EQ(kinds, (std::vector<std::pair<Actor::EventType, Actor::SequenceID>>{{Actor::ANIM_DEACTIVATED, Idle},
                                                                                  {Actor::ANIM_ACTIVATED, Turn},
                                                                                  {Actor::ANIM_DEACTIVATED, Turn},
                                                                                  {Actor::ANIM_ACTIVATED, Walk}}));
    EXPECT_EQ(times, (std::vector<float>{1.0f, 1.25f, 2.0f, 2.25f}));
    Frame(*p.actor, 1.5f);
    EXPECT_EQ(p.actor->GetCurrentID(), Turn);
    // Turn started at 1.0: its "end" comes at 2.0, so the chain moves on after 2.0 - 0.0333.
    Frame(*p.actor, 1.75f);
    // The limit is about 1.9667: 1.96 is still below it and 1.97 is past it. Leaving a little
    // early keeps turn from reaching its end before the fade starts.
    Frame(*p.actor, 1.96f);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::NO_TRANSITION);
    Frame(*p.actor, 1.97f);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::CROSSFADING);
    EXPECT_EQ(p.actor->GetNextID(), Walk);
    Frame(*p.actor, 2.5f);
    Frame(*p.actor, 2.75f);
    EXPECT_EQ(p.actor->GetCurrentID(), Walk);
    EXPECT_FALSE(p.actor->IsChainActive());
    // Each step fires once, re-predicted when the actor moves on from turn.
    ASSERT_EQ(p.recorder.events.size(), 4u);
    EXPECT_EQ(p.recorder.events[0], (Event{Actor::ANIM_DEACTIVATED, Idle, "", 1.5f, 1.0f}));
    EXPECT_EQ(p.recorder.events[1], (Event{Actor::ANIM_ACTIVATED, Turn, "", 1.5f, 1.25f}));
    // The prediction said 2.0, but the fade really began on the frame at 1.97, and the event
    // carries that time. Walk follows 0.25 s later, at 2.22.
    EXPECT_EQ(p.recorder.events[2], (Event{Actor::ANIM_DEACTIVATED, Turn, "", 2.5f, 1.97f}));
    EXPECT_EQ(p.recorder.events[3].type, Actor::ANIM_ACTIVATED);
    EXPECT_EQ(p.recorder.events[3].id, Walk);
    // Compared with a float tolerance, as 1.97 + 0.25 is not exact in binary.
    EXPECT_FLOAT_EQ(p.recorder.events[3].time, 2.22f);
}

TEST(ActorManager, ChainsThatCannotBeTakenEndWithoutMoving)
{
    struct Case
    {
        const char* what;
        Actor::SequenceID through;
        bool stepTransition;
    };
    // Each case lacks one of the two things a chain step needs: the first has the transition but
    // not the sequence, the second the sequence but not the transition.
    for (const Case& c : {Case{"an intermediate sequence not loaded", Absent, true},
                          Case{"no transition into the intermediate sequence", Turn, false}})
    {
        SCOPED_TRACE(c.what);
        Playing p;
        p.Transition(Idle, Walk, Kind(NiKFMTool::TYPE_CHAIN), 0.0f);
        ASSERT_EQ(p.tool->AddChainEntry(Idle, Walk, c.through, -1.0f), NiKFMTool::KFM_SUCCESS);
        if (c.stepTransition)
        {
            p.Transition(Idle, c.through, Kind(NiKFMTool::TYPE_CROSSFADE), 0.25f);
        }
        p.Start();
        // The target is accepted, because walk itself is loaded; the chain is found to be
        // impossible only on the following frames.
        ASSERT_TRUE(p.actor->SetTargetSequence(Walk));
        // Several frames show that the actor stays settled: it keeps playing idle and keeps walk
        // as its target, without starting a transition on a later try.
        for (float t : {1.0f, 1.5f, 2.0f})
        {
            Frame(*p.actor, t);
            EXPECT_FALSE(p.actor->IsChainActive());
            EXPECT_EQ(p.actor->GetCurrentID(), Idle);
            EXPECT_EQ(p.actor->GetTargetID(), Walk);
            EXPECT_EQ(p.actor->GetTransitionState(), Actor::NO_TRANSITION);
        }
    }
}

TEST(ActorManager, MorphAndCrossFadeReachTheTarget)
{
    Playing p;
    // Without "morph:" keys the morph cross-fades.
    p.Transition(Idle, Sit, Kind(NiKFMTool::TYPE_DEFAULT_SYNC), 0.0f);
    p.Transition(Sit, Turn, Kind(NiKFMTool::TYPE_CROSSFADE), 0.5f);
    p.Start();
    // The cross-fade leaves idle before its "end": no end event is predicted.
    p.actor->AddEventCallback(Actor::END_OF_SEQUENCE, Idle);
    ASSERT_TRUE(p.actor->SetTargetSequence(Sit));
    Frame(*p.actor, 1.0f);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::CROSSFADING);
    // The transition was added with duration 0, yet the fade takes a quarter of a second, from 1.0
    // to 1.25.
    EXPECT_FLOAT_EQ(p.actor->GetTransitionEndTime(), 1.25f);
    Frame(*p.actor, 1.5f);
    EXPECT_EQ(p.actor->GetCurrentID(), Sit);
    ASSERT_TRUE(p.actor->SetTargetSequence(Turn));
    Frame(*p.actor, 2.0f);
    // The fade from sit to turn starts at 2.0 and lasts 0.5 s. At exactly 2.5 it still runs, and
    // the slightly later frame ends it.
    Frame(*p.actor, 2.5f);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::CROSSFADING);
    Frame(*p.actor, 2.5001f);
    EXPECT_EQ(p.actor->GetCurrentID(), Turn);
    EXPECT_EQ(p.actor->GetSequence(Sit)->GetState(), NiControllerSequence::Stopped);
    // No transition from turn to idle: the target waits.
    ASSERT_TRUE(p.actor->SetTargetSequence(Idle));
    Frame(*p.actor, 3.0f);
    EXPECT_EQ(p.actor->GetCurrentID(), Turn);
    EXPECT_EQ(p.actor->GetTargetID(), Idle);
    EXPECT_TRUE(p.recorder.events.empty());
}

TEST(ActorManager, RequestSequenceTurnsBackKeepingProgressInSync)
{
    Playing p;
    p.Transition(Idle, Walk, Kind(NiKFMTool::TYPE_CROSSFADE), 1.0f);
    p.Transition(Walk, Idle, Kind(NiKFMTool::TYPE_CROSSFADE), 1.0f);
    p.Start();
    // Idle is playing and no cross-fade is under way, so there is nothing to turn back and the
    // request is refused.
    EXPECT_FALSE(p.actor->RequestSequence(Walk, true, true));
    ASSERT_TRUE(p.actor->SetTargetSequence(Walk));
    Frame(*p.actor, 1.0f);
    // UpdateAtTime moves the actor alone. The request is made before the scene is updated at the
    // same time, so the sequences take their new easing at 1.3.
    p.actor->UpdateAtTime(1.3f);
    // Refused as well: walk is already the destination of the fade, and the invalid ID names no
    // sequence.
    EXPECT_FALSE(p.actor->RequestSequence(Walk, true, true));
    EXPECT_FALSE(p.actor->RequestSequence(Actor::INVALID_SEQUENCE_ID, true, true));
    ASSERT_TRUE(p.actor->RequestSequence(Idle, true, true));
    p.actor->GetNIFRoot()->UpdateTree(1.3f);
    EXPECT_EQ(p.actor->GetCurrentID(), Walk);
    EXPECT_EQ(p.actor->GetNextID(), Idle);
    EXPECT_EQ(p.actor->GetTargetID(), Idle);
    EXPECT_EQ(p.actor->GetTransitionState(), Actor::CROSSFADING);
    NiControllerSequence* idle = p.actor->GetSequence(Idle);
    EXPECT_EQ(idle->GetState(), NiControllerSequence::EasingIn);
    EXPECT_NEAR(idle->GetEaseFactor(), 0.7f, 1e-4f);
    // At 1.3 idle still has 70 % of its ease. The fade back takes 1 s, so it is dated as if it had
    // begun 0.7 s ago, at 0.6, and ends at 1.6; the frame at 1.7 is past that.
    EXPECT_NEAR(p.actor->GetTransitionStartTime(), 0.6f, 1e-4f);
    EXPECT_NEAR(p.actor->GetTransitionEndTime() - p.actor->GetTransitionStartTime(), 1.0f, 1e-4f);
    EXPECT_EQ(p.actor->GetSequence(Walk)->GetState(), NiControllerSequence::EasingOut);
    Frame(*p.actor, 1.7f);
    EXPECT_EQ(p.actor->GetCurrentID(), Idle);
}

TEST(ActorManager, RequestSequenceTurnsBackWithoutSyncKeepingTheCrossFadesTimes)
{
    // A cross-fade idle -> walk over [1, 2], turned back at 30 %: only the synchronised turn-back
    // moves the transition's times; the others ease over the back transition (1 s), or its 30 %
    // when keeping progress, and the transition still ends after 2.
    struct Case
    {
        bool keep;
        float easeEnd;
        float walkWeight;
    };
    // The back transition starts at 1.3. Without progress it eases over the full second, to 2.3;
    // with progress over 0.3 s, to 1.6, and walk begins its way out at the weight of 0.3 it had
    // reached.
    for (const Case& c : {Case{false, 2.3f, 1.0f}, Case{true, 1.6f, 0.3f}})
    {
        SCOPED_TRACE(c.keep);
        Playing p;
        p.Transition(Idle, Walk, Kind(NiKFMTool::TYPE_CROSSFADE), 1.0f);
        p.Transition(Walk, Idle, Kind(NiKFMTool::TYPE_CROSSFADE), 1.0f);
        p.Start();
        ASSERT_TRUE(p.actor->SetTargetSequence(Walk));
        Frame(*p.actor, 1.0f);
        p.actor->UpdateAtTime(1.3f);
        ASSERT_TRUE(p.actor->RequestSequence(Idle, c.keep, false));
        p.actor->GetNIFRoot()->UpdateTree(1.3f);
        // The roles are swapped: walk, the former destination, is now current and idle is next,
        // while the transition keeps its span from 1 to 2.
        EXPECT_EQ(p.actor->GetCurrentID(), Walk);
        EXPECT_EQ(p.actor->GetNextID(), Idle);
        EXPECT_EQ(p.actor->GetTransitionState(), Actor::CROSSFADING);
        EXPECT_FLOAT_EQ(p.actor->GetTransitionStartTime(), 1.0f);
        EXPECT_FLOAT_EQ(p.actor->GetTransitionEndTime(), 2.0f);

        NiControllerSequence* idle = p.actor->GetSequence(Idle);
        NiControllerSequence* walk = p.actor->GetSequence(Walk);
        EXPECT_EQ(idle->GetState(), NiControllerSequence::EasingIn);
        EXPECT_FLOAT_EQ(idle->GetEaseStartTime(), 1.3f);
        EXPECT_NEAR(idle->GetEaseEndTime(), c.easeEnd, 1e-5f);
        EXPECT_FLOAT_EQ(idle->GetWeight(), 1.0f);
        EXPECT_EQ(walk->GetState(), NiControllerSequence::EasingOut);
        EXPECT_NEAR(walk->GetWeight(), c.walkWeight, 1e-5f);
        EXPECT_NEAR(walk->GetEaseEndTime(), c.easeEnd, 1e-5f);

        Frame(*p.actor, 2.0f);
        EXPECT_EQ(p.actor->GetTransitionState(), Actor::CROSSFADING);
        // The transition's own end at 2.0 decides when idle becomes current, even in the first
        // case, where the easing would run until 2.3.
        Frame(*p.actor, 2.05f);
        EXPECT_EQ(p.actor->GetTransitionState(), Actor::NO_TRANSITION);
        EXPECT_EQ(p.actor->GetCurrentID(), Idle);
    }
}

TEST(ActorManager, RequestSequenceToAnotherSequenceSettlesTheCrossFadeFirst)
{
    struct Case
    {
        bool keep;
        float at;
        Actor::SequenceID current;
    };
    // Settled without progress or at 60 %: the destination is current; at 30 % the source stays.
    for (const Case& c : {Case{false, 1.3f, Walk}, Case{true, 1.6f, Walk}, Case{true, 1.3f, Idle}})
    {
        SCOPED_TRACE(c.at);
        Playing p;
        p.Transition(Idle, Walk, Kind(NiKFMTool::TYPE_CROSSFADE), 1.0f);
        // Walk and idle each get a transition to turn, since either may be current after settling.
        // Without one, turn would stay a waiting target.
        p.Transition(Walk, Turn, Kind(NiKFMTool::TYPE_CROSSFADE), 0.5f);
        p.Transition(Idle, Turn, Kind(NiKFMTool::TYPE_CROSSFADE), 0.5f);
        p.Start();
        ASSERT_TRUE(p.actor->SetTargetSequence(Walk));
        Frame(*p.actor, 1.0f);
        p.actor->UpdateAtTime(c.at);
        // An unknown sequence is refused and must leave the running fade alone, or the next
        // request would find nothing to settle.
        EXPECT_FALSE(p.actor->RequestSequence(Absent, c.keep, false));
        ASSERT_TRUE(p.actor->RequestSequence(Turn, c.keep, false));
        // The request only ends the old fade and sets the target. The new fade to turn begins on a
        // later frame, and with its 0.5 s it is over well before 1 s has passed.
        EXPECT_EQ(p.actor->GetTransitionState(), Actor::NO_TRANSITION);
        EXPECT_EQ(p.actor->GetCurrentID(), c.current);
        EXPECT_EQ(p.actor->GetTargetID(), Turn);
        p.actor->GetNIFRoot()->UpdateTree(c.at);
        Frame(*p.actor, c.at + 0.1f);
        EXPECT_EQ(p.actor->GetNextID(), Turn);
        Frame(*p.actor, c.at + 1.0f);
        EXPECT_EQ(p.actor->GetCurrentID(), Turn);
    }
}

TEST(ActorManager, ExtraSequencesPlayOnTopAndRefuseStoppingWhileEasing)
{
    Playing p;
    p.Start();
    EXPECT_FALSE(p.actor->StartExtraSequence(Absent, 1, true, 1.0f, 0.0f));
    // Wave is loaded, but the last argument names a second sequence that is not, and that is
    // enough to refuse the start.
    EXPECT_FALSE(p.actor->StartExtraSequence(Wave, 1, true, 1.0f, 0.0f, Absent));
    ASSERT_TRUE(p.actor->StartExtraSequence(Wave, 1, true, 1.0f, 0.5f));
    EXPECT_EQ(p.actor->GetExtraIDs(), (std::vector<Actor::SequenceID>{Wave}));
    Frame(*p.actor, 0.25f);
    // The ease-in takes 0.5 s, so at 0.25 wave is still easing and cannot be stopped. By 1.0 the
    // ease is over.
    EXPECT_FALSE(p.actor->StopExtraSequence(Wave, 0.0f));
    Frame(*p.actor, 1.0f);
    ASSERT_TRUE(p.actor->StopExtraSequence(Wave, 0.0f));
    // With an ease-out of 0 the sequence is stopped within the call, so no frame is needed before
    // these checks. Idle plays on underneath.
    EXPECT_TRUE(p.actor->GetExtraIDs().empty());
    EXPECT_EQ(p.actor->GetSequence(Wave)->GetState(), NiControllerSequence::Stopped);
    EXPECT_EQ(p.actor->GetCurrentID(), Idle);
}

TEST(ActorManager, TimelineFiresRegisteredEventsInOrderAndHoldsThemForAReceiver)
{
    Playing p;
    p.Start();
    // Without a receiver, events that fall due are kept. The three frames pass the keys at 0.5 and
    // the end at 2.0 before the recorder is attached.
    p.actor->SetCallbackObject(nullptr);
    // Two keys of one time fire in the order of the registrations (a dropped slot is reused); a
    // registration made twice counts once.
    p.actor->AddEventCallback(Actor::TEXT_KEY_EVENT, Idle, "right");
    p.actor->AddEventCallback(Actor::TEXT_KEY_EVENT, Idle, "left");
    p.actor->AddEventCallback(Actor::TEXT_KEY_EVENT, Idle, "right");
    // One drop removes "right" completely although it was added twice. Added again it takes its
    // old place before "left".
    p.actor->DropEventCallback(Actor::TEXT_KEY_EVENT, Idle, "right");
    p.actor->AddEventCallback(Actor::TEXT_KEY_EVENT, Idle, "right");
    p.actor->AddEventCallback(Actor::END_OF_SEQUENCE, Idle);
    Frame(*p.actor, 0.25f);
    Frame(*p.actor, 0.75f);
    Frame(*p.actor, 2.25f);
    EXPECT_TRUE(p.recorder.events.empty());
    p.actor->SetCallbackObject(&p.recorder);
    Frame(*p.actor, 2.3f);
    // The held events arrive together on the first frame with a receiver: they share the frame
    // time 2.3 but keep their own times.
    const std::vector<Event> expected = {{Actor::TEXT_KEY_EVENT, Idle, "right", 2.3f, 0.5f},
                                         {Actor::TEXT_KEY_EVENT, Idle, "left", 2.3f, 0.5f},
                                         {Actor::END_OF_SEQUENCE, Idle, "end", 2.3f, 2.0f}};
    EXPECT_EQ(p.recorder.events, expected);
    // The next loop is predicted again.
    p.recorder.events.clear();
    Frame(*p.actor, 2.6f);
    // Idle loops after 2 s, so the keys at 0.5 return at 2.5. Exactly two events also show that
    // the repeated registration did not count twice, and the next end, at 4.0, is not due yet.
    ASSERT_EQ(p.recorder.events.size(), 2u);
    EXPECT_FLOAT_EQ(p.recorder.events[0].time, 2.5f);
    EXPECT_EQ(p.recorder.events[0].key, "right");
}

TEST(ActorManager, CloneActorPlaysOnItsOwnSceneWithSharedRegistrations)
{
    Playing p;
    p.Transition(Idle, Walk, Kind(NiKFMTool::TYPE_CROSSFADE), 0.25f);
    p.Start();
    p.actor->AddEventCallback(Actor::ANIM_ACTIVATED, Walk);
    NiPointer<Actor> clone = p.actor->CloneActor();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetNIFRoot(), p.actor->GetNIFRoot());
    EXPECT_EQ(clone->GetKFMTool(), p.tool);
    // Tool, receiver and registrations are carried over to the clone, while scene, controller
    // manager and sequences are its own.
    EXPECT_EQ(clone->GetCallbackObject(), &p.recorder);
    EXPECT_EQ(clone->GetLoadedIDs(), p.actor->GetLoadedIDs());
    EXPECT_NE(clone->GetSequence(Walk), p.actor->GetSequence(Walk));
    EXPECT_EQ(clone->GetSequence(Walk)->GetOwner(), clone->GetControllerManager());
    // What is being played is not copied: the clone starts with no current sequence, although the
    // original plays idle.
    EXPECT_EQ(clone->GetCurrentID(), Actor::INVALID_SEQUENCE_ID);

    ASSERT_TRUE(clone->SetTargetSequence(Walk));
    Frame(*clone, 1.0f);
    Frame(*clone, 1.5f);
    EXPECT_EQ(clone->GetCurrentID(), Walk);
    EXPECT_EQ(p.actor->GetCurrentID(), Idle);
    // Walk is the clone's first target, so it starts at once and not through the fade from idle.
    // The single event comes from the clone and reaches the recorder it shares with the original.
    EXPECT_EQ(p.recorder.events, (std::vector<Event>{{Actor::ANIM_ACTIVATED, Walk, "", 1.0f, 1.0f}}));
}
