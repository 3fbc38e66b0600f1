// Actors of KFM files: one frame of 1,000 actors (each changing its target every few seconds and
// with three event registrations, timeline rebuilds included; the sequences advance too, the bones
// are not evaluated), creating an actor of 40 sequences
// from files already in the cache, cloning it, and reading a binary KFM of 200 sequences.
#include "TempFolder.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiActorManager.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiMemStream.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Builds a small skeleton and its clips in a temporary folder and times what actors do with them.
// StartEngine runs before an ActorFolder is built, because that constructor already creates and
// streams engine objects. Track and Save supply the contents of the two files, and Tool()
// describes them in memory, so CreateForTool gets a tool object and no KFM file is written. The
// frame and clone benchmarks create their source actor outside the timed loop. The KFM reader
// stands apart: BinaryKfm lays out the bytes by hand and they are parsed from memory.
constexpr int Bones = 8;
constexpr float FrameStep = 1.0f / 60.0f;

void StartEngine()
{
    // The initialiser of a function-local static runs once per process, so several benchmarks, and
    // the repeated calls Google Benchmark makes to one of them, do not register the libraries
    // again.
    static const bool started = []
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)started;
}

std::string BoneName(int bone)
{
    char name[16];
    std::snprintf(name, sizeof(name), "bone%02d", bone);
    return name;
}

NiPointer<NiTransformController> Track(float length, float reach)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, LINKEY);
    NiAnimKey* keys = row->m_pfnCreateArray(2);
    for (int k = 0; k < 2; ++k)
    {
        // The array is typed as the base key, so elements are located by the row's key size; plain
        // indexing would step by the size of NiAnimKey.
        auto* key = static_cast<NiPosKey*>(NiAnimKey::At(keys, k, row->m_ucKeySize));
        key->m_fTime = length * static_cast<float>(k);
        key->m_kValue = NiPoint3(reach * static_cast<float>(k), 0.0f, 0.0f);
    }
    // This function is optional in a row, hence the test. It works on the finished keys, so it
    // comes after the loop that sets times and values.
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, 2, row->m_ucKeySize);
    }
    NiPointer<NiTransformData> data = new NiTransformData;
    data->PutPositionKeys(keys, 2, LINKEY);
    NiPointer<NiTransformController> controller = new NiTransformController;
    controller->SetInterpolator(new NiTransformInterpolator(data));
    return controller;
}

// Takes plain pointers, so the caller has to hold references to the objects until the call
// returns.
std::vector<std::uint8_t> Save(const std::vector<NiObject*>& objects)
{
    NiStream stream;
    for (NiObject* object : objects)
    {
        stream.InsertTopObject(object);
    }
    char* buffer = nullptr;
    std::uint32_t size = 0;
    stream.SaveToBuffer(buffer, size);
    // The bytes are copied out before the buffer is released; the buffer comes back through the
    // reference parameter and is this function's to delete.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    delete[] buffer;
    return bytes;
}

// A figure of Bones bones and an animation file of `clips` looping clips with text keys.
struct ActorFolder
{
    testsupport::TempFolder folder;
    // Tool() loops over the same count that the constructor wrote, so each index it hands out
    // exists in actor.kf.
    int clips;

    explicit ActorFolder(int clipCount) : clips(clipCount)
    {
        NiPointer<NiNode> root = new NiNode;
        root->SetName("actor");
        for (int b = 0; b < Bones; ++b)
        {
            auto* bone = new NiNode;
            bone->SetName(BoneName(b).c_str());
            root->AttachChild(bone);
        }
        Write("actor.nif", Save({root}));
        // Holds the references while `objects` carries plain pointers for Save. Without it each
        // clip would lose its last reference at the end of its loop pass.
        std::vector<NiControllerSequencePtr> sequences;
        std::vector<NiObject*> objects;
        for (int c = 0; c < clips; ++c)
        {
            // Lengths cycle through 1, 1.25, 1.5 and 1.75 seconds, so neighbouring clips differ in
            // length.
            const float length = 1.0f + 0.25f * static_cast<float>(c % 4);
            NiControllerSequencePtr clip = new NiControllerSequence(("clip" + std::to_string(c)).c_str(), Bones, 1);
            clip->SetKeyTimes(0.0f, length);
            for (int b = 0; b < Bones; ++b)
            {
                clip->AdoptController(BoneName(b).c_str(), Track(length, 0.1f * static_cast<float>(c)));
            }
            // Clip 2 is 1.5 seconds long and gets its keys at 0, 0.75 and 1.5. FrameOfActors
            // registers for "step", and Tool() pairs "end" with "start", so these spellings must
            // agree.
            std::vector<TextKey> keys;
            keys.emplace_back(0.0f, "start");
            keys.emplace_back(length * 0.5f, "step");
            keys.emplace_back(length, "end");
            clip->SetTextKeys(new NiTextKeyExtraData(std::move(keys)));
            sequences.push_back(clip);
            // The order of insertion matters: Tool() refers to clip c as index c of this file.
            objects.push_back(clip);
        }
        Write("actor.kf", Save(objects));
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // Building the string from a range keeps zero bytes, which binary files contain.
        folder.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string KfmPath() const { return folder.NarrowProgramPath() + "\\actor.kfm"; }

    // Every clip; neighbours cross-fade or blend at "end".
    NiPointer<NiKFMTool> Tool() const
    {
        NiPointer<NiKFMTool> tool = new NiKFMTool;
        tool->SetModelPath("actor.nif");
        tool->SetModelRoot("actor");
        for (int c = 0; c < clips; ++c)
        {
            tool->AddSequence(static_cast<std::uint32_t>(c), ("clip" + std::to_string(c)).c_str(), "actor.kf", c);
        }
        // A second loop, because a transition can name a clip that the first loop would not have
        // added yet.
        for (int c = 0; c < clips; ++c)
        {
            const auto from = static_cast<std::uint32_t>(c);
            // The last clip wraps to the first. With four clips, 3 to 0 cross-fades in 0.5 seconds
            // and 0 to 3 blends in 0.25. From three clips up, the two directions never set the
            // same pair.
            const auto to = static_cast<std::uint32_t>((c + 1) % clips);
            tool->SetTransition(from, to, NiKFMTool::TYPE_CROSSFADE, 0.5f);
            tool->SetTransition(to, from, NiKFMTool::TYPE_BLEND, 0.25f);
            tool->AddTextKeyPair(to, from, "end", "start");
        }
        return tool;
    }
};

// Adds all four kinds of callback into one total. A single receiver serves all the actors, so the
// total covers the whole crowd.
class CountingReceiver : public NiActorManager::CallbackObject
{
public:
    void SequenceActivated(NiActorManager*, NiActorManager::SequenceID, float, float) override { ++m_uiEvents; }
    void SequenceDeactivated(NiActorManager*, NiActorManager::SequenceID, float, float) override { ++m_uiEvents; }
    void TextKeyReached(NiActorManager*, NiActorManager::SequenceID, const char*, float, float) override
    {
        ++m_uiEvents;
    }
    void EndOfSequence(NiActorManager*, NiActorManager::SequenceID, float, float) override { ++m_uiEvents; }
    std::uint64_t m_uiEvents = 0;
};

void FrameOfActors(benchmark::State& state)
{
    StartEngine();
    ActorFolder files(4);
    NiActorManagerPtr source =
        NiActorManager::CreateForTool(files.Tool(), files.KfmPath().c_str(), false, true, nullptr);
    if (!source)
    {
        state.SkipWithError("the actor cannot be created");
        return;
    }
    // Declared before the actors, which are given its address, so it is destroyed after them.
    CountingReceiver receiver;
    const auto count = static_cast<int>(state.range(0));
    std::vector<NiActorManagerPtr> actors;
    std::vector<float> nextChange;
    for (int i = 0; i < count; ++i)
    {
        NiActorManagerPtr actor = source->CloneActor();
        actor->SetCallbackObject(&receiver);
        actor->AddEventCallback(NiActorManager::ANIM_ACTIVATED);
        actor->AddEventCallback(NiActorManager::TEXT_KEY_EVENT, NiActorManager::ANY_SEQUENCE_ID, "step");
        actor->AddEventCallback(NiActorManager::END_OF_SEQUENCE);
        actor->SetTargetSequence(0);
        actors.push_back(actor);
        // Staggered over three seconds, so transitions start in most frames.
        nextChange.push_back(3.0f * static_cast<float>(i) / static_cast<float>(count));
    }
    float time = 0.0f;
    const auto frame = [&]
    {
        time += FrameStep;
        for (std::size_t i = 0; i < actors.size(); ++i)
        {
            NiActorManager& actor = *actors[i];
            // Three seconds are 180 frames, so 1,000 actors make about 5.6 changes per frame. Each
            // change goes to the next ID, 3 wrapping to 0, which is the direction with the
            // cross-fade. The modulus has to match the four clips of `files`.
            if (time >= nextChange[i])
            {
                actor.SetTargetSequence((actor.GetTargetID() + 1) % 4);
                nextChange[i] = time + 3.0f;
            }
            actor.UpdateAtTime(time);
            // The sequences advance with the scene; their times feed the predictions.
            actor.GetControllerManager()->UpdateAtTime(time);
        }
    };
    // 240 frames are four seconds, longer than the three-second stagger, so each actor has changed
    // its target at least once before timing starts.
    for (int i = 0; i < 240; ++i)
    {
        frame();
    }
    for (auto _ : state)
    {
        frame();
        benchmark::ClobberMemory();
    }
    // The receiver also counted during the 240 warm-up frames, so they belong in the divisor.
    state.counters["events_per_frame"] =
        static_cast<double>(receiver.m_uiEvents) / static_cast<double>(state.iterations() + 240);
}
BENCHMARK(FrameOfActors)->Arg(1000)->Unit(benchmark::kMillisecond);

void CreateActorOf40Sequences(benchmark::State& state)
{
    StartEngine();
    ActorFolder files(40);
    for (auto _ : state)
    {
        // Tool() is called inside the loop, so building the tool is part of the measured time, as
        // is releasing the actor at the end of the pass.
        NiActorManagerPtr actor =
            NiActorManager::CreateForTool(files.Tool(), files.KfmPath().c_str(), false, true, nullptr);
        if (!actor || actor->GetLoadedIDs().size() != 40)
        {
            state.SkipWithError("the actor cannot be created");
            // SkipWithError only marks the run as failed; the return is what leaves the loop.
            return;
        }
        benchmark::DoNotOptimize(actor.Get());
    }
}
BENCHMARK(CreateActorOf40Sequences)->Unit(benchmark::kMillisecond);

void CloneActorOf40Sequences(benchmark::State& state)
{
    StartEngine();
    ActorFolder files(40);
    NiActorManagerPtr actor =
        NiActorManager::CreateForTool(files.Tool(), files.KfmPath().c_str(), false, true, nullptr);
    if (!actor)
    {
        state.SkipWithError("the actor cannot be created");
        return;
    }
    // Registered before the loop, so the actor being cloned carries an event registration as well
    // as its sequences.
    actor->AddEventCallback(NiActorManager::ANIM_ACTIVATED);
    for (auto _ : state)
    {
        NiActorManagerPtr clone = actor->CloneActor();
        benchmark::DoNotOptimize(clone.Get());
    }
}
BENCHMARK(CloneActorOf40Sequences)->Unit(benchmark::kMicrosecond);

// A binary KFM of `count` sequences, each with a blend at "end" to the next, a cross-fade to the
// one after and a shared default to the third.
std::string BinaryKfm(int count)
{
    std::string bytes = ";Vantrelo KFM File Version 1.2.4b\n";
    // Appends memory as it stands: numbers go in as four bytes in the machine's own byte order,
    // and strings as a length followed by their characters without a terminator.
    const auto raw = [&bytes](const void* data, std::size_t size)
    { bytes.append(static_cast<const char*>(data), size); };
    const auto u32 = [&raw](std::uint32_t value) { raw(&value, 4); };
    const auto f32 = [&raw](float value) { raw(&value, 4); };
    const auto text = [&](const std::string& value)
    {
        u32(static_cast<std::uint32_t>(value.size()));
        raw(value.data(), value.size());
    };
    text("actor.nif");
    text("actor");
    u32(1);
    u32(2);
    f32(0.25f);
    f32(0.25f);
    u32(static_cast<std::uint32_t>(count));
    for (int s = 0; s < count; ++s)
    {
        u32(static_cast<std::uint32_t>(s));
        text("clip" + std::to_string(s));
        // Ten sequences share one animation file: sequence 57 is index 7 of clip5.kf.
        text("anims\\clip" + std::to_string(s / 10) + ".kf");
        u32(static_cast<std::uint32_t>(s % 10));
        // Three transitions follow. Their targets wrap at the end, so sequence 199 of 200 leads to
        // 0, 1 and 2.
        u32(3);
        u32(static_cast<std::uint32_t>((s + 1) % count));
        u32(0);
        f32(0.25f);
        u32(1);
        text("end");
        text("start");
        u32(0);
        u32(static_cast<std::uint32_t>((s + 2) % count));
        u32(2);
        f32(0.5f);
        u32(0);
        u32(0);
        // The shared default ends after its type; unlike the two transitions before it, it carries
        // no duration and no text key pairs.
        u32(static_cast<std::uint32_t>((s + 3) % count));
        u32(5);
    }
    u32(0);
    return bytes;
}

void ReadBinaryKfmOf200Sequences(benchmark::State& state)
{
    const std::string bytes = BinaryKfm(200);
    for (auto _ : state)
    {
        // A new stream each pass starts again at the first byte. It reads from `bytes`, which
        // therefore has to outlive the loop.
        NiMemStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        NiKFMToolPtr tool = new NiKFMTool;
        // The count is checked too, so a read that reports success with fewer sequences does not
        // pass as a result.
        if (tool->ReadFile(stream, "Z:\\actors\\actor.kfm") != NiKFMTool::KFM_SUCCESS ||
            tool->GetSequenceCount() != 200)
        {
            state.SkipWithError("the file cannot be read");
            return;
        }
        benchmark::DoNotOptimize(tool.Get());
    }
}
BENCHMARK(ReadBinaryKfmOf200Sequences)->Unit(benchmark::kMicrosecond);
} // namespace
