// One frame of 500 cloned actors of 40 bones (and of 20, whose data stay in the cache: the gap
// between the two per actor is the wait on memory), each with a controller manager and two
// sequences handing over to each other in turn: every actor's sequences advance and its
// multi-target controller evaluates the bones' blends and writes their transforms. Also the
// memory one cloned actor's animation state takes (bytes allocated by cloning an animated actor
// less those of cloning the same bones without animation), and the allocations a frame makes.
#include "bench/support/AllocationCounter.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiControllerManager.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/scene/NiNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Both benchmarks start the engine, then clone actors from a template: Skeleton makes the bones,
// and Clip fills sequences with BoneTrack controllers filed under the same bone names. MakeActors
// looks up each clone's manager, multi-target controller and clips once, so that Frame works only
// through stored pointers. Frame is driven by a clock that moves on by FrameStep, first unmeasured
// and then measured. The memory benchmark needs no frames; it reads the running byte total around
// each clone.
constexpr int Actors = 500;
constexpr int Bones = 40;
// Five keys bound four intervals, so k / (Keys - 1) takes the values 0, 0.25, 0.5, 0.75 and 1, and
// the last key lies exactly on the clip's end. The division needs at least two keys.
constexpr int Keys = 5;
constexpr float FrameStep = 1.0f / 60.0f;
constexpr float FadeTime = 0.75f;

// A clip over [0, length] whose bone b sways with its own amplitude: position and rotation keys.
NiPointer<NiTransformController> BoneTrack(int bone, float length, float amplitude)
{
    const KeyFunctionRow* posRow = KeyFunctionTables::Find(POSCONTENT, LINKEY);
    const KeyFunctionRow* rotRow = KeyFunctionTables::Find(ROTCONTENT, LINKEY);
    NiAnimKey* positions = posRow->m_pfnCreateArray(Keys);
    NiAnimKey* rotations = rotRow->m_pfnCreateArray(Keys);
    for (int k = 0; k < Keys; ++k)
    {
        const float time = length * static_cast<float>(k) / (Keys - 1);
        // One full sine period spans the clip, so the first and last keys agree up to rounding and
        // a repeat joins without a jump. Each bone is shifted by a further 0.3 radians; bone 0
        // gets about 0, 1, 0, -1, 0.
        const float wave = std::sin(6.2831853f * static_cast<float>(k) / (Keys - 1) + 0.3f * static_cast<float>(bone));
        // The array is held through the base key type, so an element is reached by the key size
        // from its row, not by plain indexing.
        auto* position = static_cast<NiPosKey*>(NiAnimKey::At(positions, k, posRow->m_ucKeySize));
        position->m_fTime = time;
        position->m_kValue = NiPoint3(0.1f * static_cast<float>(bone), amplitude * wave, 0.0f);
        auto* rotation = static_cast<NiRotKey*>(NiAnimKey::At(rotations, k, rotRow->m_ucKeySize));
        rotation->m_fTime = time;
        rotation->m_kQuat.FromAngleAxis(amplitude * wave, NiPoint3(0.0f, 0.0f, 1.0f));
    }
    // Derived values are filled only after the loop above, because the function takes the whole
    // array and needs every key's time and value in place. A row without such a function is passed
    // over.
    for (const auto& [row, keys] : {std::pair{posRow, positions}, std::pair{rotRow, rotations}})
    {
        if (row->m_pfnFillDerived)
        {
            row->m_pfnFillDerived(keys, Keys, row->m_ucKeySize);
        }
    }
    NiPointer<NiTransformData> data = new NiTransformData;
    data->PutPositionKeys(positions, Keys, LINKEY);
    data->PutRotationKeys(rotations, Keys, LINKEY);
    NiPointer<NiTransformController> controller = new NiTransformController;
    controller->SetInterpolator(new NiTransformInterpolator(data));
    return controller;
}

std::string BoneName(int bone)
{
    // Sixteen bytes hold "bone" and any 32-bit int: the longest, -2147483648, takes 4 + 11
    // characters and the terminator. Bone 7 gives "bone07".
    char name[16];
    std::snprintf(name, sizeof(name), "bone%02d", bone);
    return name;
}

// The bones are all direct children of the root, not a chain. Their names come from BoneName, as
// do those in Clip, and the two must stay the same for a clip's tracks to match the bones.
NiNodePtr Skeleton(bool animated)
{
    NiNodePtr root = new NiNode;
    root->SetName("actor");
    for (int b = 0; b < Bones; ++b)
    {
        auto* bone = new NiNode;
        bone->SetName(BoneName(b).c_str());
        root->AttachChild(bone);
        if (animated)
        {
            // With amplitude 0 the track is constant: bone 5 stays at (0.5, 0, 0) with a rotation
            // angle of 0.
            BoneTrack(b, 1.0f, 0.0f)->BindTarget(bone);
        }
    }
    return root;
}

NiControllerSequencePtr Clip(const char* name, float length, float amplitude)
{
    NiControllerSequencePtr clip = new NiControllerSequence(name, Bones, 1);
    // The sequence's range must cover the same 0 to length over which BoneTrack spreads its keys.
    clip->SetKeyTimes(0.0f, length);
    for (int b = 0; b < Bones; ++b)
    {
        clip->AdoptController(BoneName(b).c_str(), BoneTrack(b, length, amplitude));
    }
    return clip;
}

// Only the root is returned; the manager is reached later through the root's controller list. The
// clips differ in length and amplitude, so a fade blends unequal poses.
NiNodePtr AnimatedTemplate()
{
    NiNodePtr root = Skeleton(true);
    NiPointer<NiControllerManager> manager = new NiControllerManager(root, false);
    manager->AdoptSequence(Clip("walk", 1.0f, 0.2f), nullptr, true);
    manager->AdoptSequence(Clip("trot", 0.6f, 0.4f), nullptr, true);
    return root;
}

NiNodePtr CloneActor(NiNode* source)
{
    CloneContext context;
    context.m_iNameCopyMode = 1;
    // The cast is unchecked and rests on the clone having the type of its source, a NiNode. The
    // result goes straight into an owning pointer.
    return NiNodePtr(static_cast<NiNode*>(source->Clone(context)));
}

// The root pointer keeps the clone alive; the other pointers are raw, lead into that clone and are
// valid only as long as it is.
struct Actor
{
    NiNodePtr m_spRoot;
    NiControllerManager* m_pkManager = nullptr;
    NiMultiTargetTransformController* m_pkMulti = nullptr;
    NiControllerSequence* m_apkClips[2] = {nullptr, nullptr};
    // Index into m_apkClips of the clip last started or handed over to, either 0 or 1.
    int m_iActive = 0;
    float m_fNextSwitch = 0.0f;
};

std::vector<Actor> MakeActors(int count)
{
    NiNodePtr source = AnimatedTemplate();
    std::vector<Actor> actors(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        Actor& actor = actors[static_cast<std::size_t>(i)];
        actor.m_spRoot = CloneActor(source);
        // Relies on the order of the root's controller list: the manager comes first and the
        // multi-target controller straight after it.
        actor.m_pkManager = NiDynamicCast<NiControllerManager>(actor.m_spRoot->GetControllers());
        actor.m_pkMulti = NiDynamicCast<NiMultiTargetTransformController>(actor.m_pkManager->GetNext());
        actor.m_apkClips[0] = actor.m_pkManager->GetSequenceByName("walk");
        actor.m_apkClips[1] = actor.m_pkManager->GetSequenceByName("trot");
        // Clip 0 is started to agree with the initial m_iActive of 0, so the first handover goes
        // from "walk" to "trot".
        actor.m_apkClips[0]->StartPlaying(0, true, 1.0f, 0.0f, nullptr, false);
        // Staggered, so the actors are at every point of their fades at once.
        actor.m_fNextSwitch = FadeTime * static_cast<float>(i % 50) / 50.0f;
    }
    return actors;
}

// The frame: a finished fade starts the next one, then the animation advances and is applied.
void Frame(std::vector<Actor>& actors, float time)
{
    for (Actor& actor : actors)
    {
        if (time >= actor.m_fNextSwitch)
        {
            NiControllerSequence* from = actor.m_apkClips[actor.m_iActive];
            NiControllerSequence* to = actor.m_apkClips[1 - actor.m_iActive];
            // The index and the next switch time change only when the handover is accepted. After
            // a refusal the same pair is tried again on the next frame.
            if (actor.m_pkManager->HandOver(from, to, FadeTime, 0, false, 1.0f, nullptr))
            {
                actor.m_iActive = 1 - actor.m_iActive;
                // The extra frame puts the next handover past the end of this fade: 0.75 s + 1/60
                // s is about 0.767 s later.
                actor.m_fNextSwitch = time + FadeTime + FrameStep;
            }
        }
        // The manager goes first, so that the multi-target controller evaluates sequences already
        // advanced to this time.
        actor.m_pkManager->UpdateAtTime(time);
        actor.m_pkMulti->UpdateAtTime(time);
    }
}

void StartEngine()
{
    // A function-local static is initialised once, so repeated benchmark calls do not register the
    // libraries again.
    static const bool started = []
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)started;
}

void FrameOfCrossFadingActors(benchmark::State& state)
{
    StartEngine();
    std::vector<Actor> actors = MakeActors(static_cast<int>(state.range(0)));
    float time = 0.0f;
    // Warm up: every actor into its fading rhythm.
    for (int i = 0; i < 120; ++i)
    {
        // 120 steps of 1/60 s make 2 s. The latest first handover is due at 0.75 * 49 / 50 = 0.735
        // s, so its fade is over by then too.
        Frame(actors, time += FrameStep);
    }
    // Read after the warm-up, so that building the actors and their first fades stay out of the
    // per-frame figure.
    const std::uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state)
    {
        Frame(actors, time += FrameStep);
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - allocationsBefore) / frames;
    // Rate and invert together turn the count into time per actor and frame: 100 frames of 500
    // actors divide the measured time by 50000.
    state.counters["per_actor"] = benchmark::Counter(frames * static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void AnimationStateOfOneClonedActor(benchmark::State& state)
{
    StartEngine();
    NiNodePtr animated = AnimatedTemplate();
    NiNodePtr plain = Skeleton(false);
    std::uint64_t animatedBytes = 0;
    std::uint64_t plainBytes = 0;
    for (auto _ : state)
    {
        // The counter is a running total, so one clone's bytes are the difference around it. The
        // second reading starts afresh, which keeps the animated copy out of the plain one's
        // figure.
        std::uint64_t before = AllocatedBytes();
        NiNodePtr copy = CloneActor(animated);
        animatedBytes = AllocatedBytes() - before;
        before = AllocatedBytes();
        NiNodePtr bare = CloneActor(plain);
        plainBytes = AllocatedBytes() - before;
        benchmark::DoNotOptimize(copy.Get());
        benchmark::DoNotOptimize(bare.Get());
    }
    // These are the figures of the last iteration. The subtraction is unsigned, so it counts on
    // the animated clone taking at least as many bytes as the plain one.
    state.counters["anim_state_bytes"] = static_cast<double>(animatedBytes - plainBytes);
    state.counters["actor_bytes"] = static_cast<double>(animatedBytes);
}
} // namespace

BENCHMARK(FrameOfCrossFadingActors)->Arg(20)->Arg(Actors)->Unit(benchmark::kMillisecond);
BENCHMARK(AnimationStateOfOneClonedActor)->Unit(benchmark::kMicrosecond);
