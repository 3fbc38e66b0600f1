// One frame of skeletal blending as the controller sequences drive it: 500 actors of 40 bones,
// each bone a two-item transform blend of a constant pose and a compact B-spline clip in
// cross-fade; then weight normalisation of four items and one compact B-spline transform
// evaluation on their own. Every allocation in the process is counted, so the evaluation paths
// can be shown to allocate nothing.
#include "bench/support/AllocationCounter.h"

#include "engine/animation/NiBSplineBasisData.h"
#include "engine/animation/NiBSplineCompTransformInterpolator.h"
#include "engine/animation/NiBSplineData.h"
#include "engine/animation/NiBlendTransformInterpolator.h"
#include "engine/animation/NiQuatTransform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int Actors = 500;
constexpr int Bones = 40;
constexpr std::int32_t ControlPoints = 30;
constexpr float ClipLength = 2.0f;
constexpr float FrameStep = 1.0f / 60.0f;

// A pose that never changes, following the cached-time rule like every interpolator.
class ConstantTransform : public NiInterpolator
{
public:
    explicit ConstantTransform(const NiQuatTransform& value) : m_kValue(value) {}
    bool EvaluateTransform(float time, NiObjectNET*, NiQuatTransform& value) override
    {
        m_fLastTime = time;
        value = m_kValue;
        return true;
    }
    bool SupportsTransform() const override { return true; }

private:
    NiQuatTransform m_kValue;
};

// The engine's compact B-spline transform: translation (3), rotation (4) and scale (1) channels
// in the compact pool, each with its offset and half range, over one clip length.
NiPointer<NiBSplineCompTransformInterpolator> MakeClip(NiBSplineData* data, NiBSplineBasisData* basis,
                                                       std::uint32_t handle)
{
    NiPointer<NiBSplineCompTransformInterpolator> clip = new NiBSplineCompTransformInterpolator;
    clip->SetData(data);
    clip->SetBasisData(basis);
    clip->SetTimeRange(0.0f, ClipLength);
    const auto points = static_cast<std::uint32_t>(ControlPoints);
    clip->SetControlHandle(handle, NiBSplineTransformInterpolator::TRANSLATE);
    clip->SetControlHandle(handle + 3 * points, NiBSplineTransformInterpolator::ROTATE);
    clip->SetControlHandle(handle + 7 * points, NiBSplineTransformInterpolator::SCALE);
    clip->SetRange(NiBSplineTransformInterpolator::TRANSLATE, 0.0f, 2.0f);
    clip->SetRange(NiBSplineTransformInterpolator::ROTATE, 0.0f, 1.0f);
    clip->SetRange(NiBSplineTransformInterpolator::SCALE, 1.0f, 0.1f);
    return clip;
}

std::int16_t RandomShort()
{
    return static_cast<std::int16_t>(std::rand() % 65535 - 32767);
}

NiPointer<NiBSplineData> MakePool(int bones)
{
    NiPointer<NiBSplineData> data = new NiBSplineData;
    std::vector<std::int16_t> values(static_cast<std::size_t>(ControlPoints) * 8);
    for (int bone = 0; bone < bones; ++bone)
    {
        for (std::int16_t& value : values)
        {
            value = RandomShort();
        }
        data->AddCompactControlPoints(values.data(), static_cast<std::uint32_t>(ControlPoints) * 8, 1);
    }
    return data;
}

NiPointer<NiBSplineBasisData> MakeBasis()
{
    NiPointer<NiBSplineBasisData> basis = new NiBSplineBasisData;
    basis->Basis().SetControlPointCount(ControlPoints);
    return basis;
}

struct Actor
{
    std::vector<NiPointer<NiBlendTransformInterpolator>> m_kBones;
    std::uint8_t m_ucIdle = 0;
    std::uint8_t m_ucClip = 0;
    float m_fPhase = 0.0f;
};

std::vector<Actor> MakeActors(int count)
{
    std::srand(29);
    std::vector<Actor> actors(static_cast<std::size_t>(count));
    for (int a = 0; a < count; ++a)
    {
        Actor& actor = actors[static_cast<std::size_t>(a)];
        actor.m_fPhase = static_cast<float>(a % 17) * 0.1f;
        NiPointer<NiBSplineData> pool = MakePool(Bones);
        NiPointer<NiBSplineBasisData> basis = MakeBasis();
        for (int b = 0; b < Bones; ++b)
        {
            NiPointer<NiBlendTransformInterpolator> blend = new NiBlendTransformInterpolator(true, 0.0f, 2);
            const NiQuatTransform pose(NiPoint3(0.0f, static_cast<float>(b), 0.0f), Quaternion(), 1.0f);
            actor.m_ucIdle = blend->AddItem(new ConstantTransform(pose), 1.0f, 0, 1.0f);
            const auto handle = static_cast<std::uint32_t>(b * ControlPoints * 8);
            actor.m_ucClip = blend->AddItem(MakeClip(pool, basis, handle), 1.0f, 0, 1.0f);
            actor.m_kBones.push_back(blend);
        }
    }
    return actors;
}

// The controller sequences' per-frame part (the cross-fade's ease factors and the times) and the
// controllers' evaluation.
void RunFrame(std::vector<Actor>& actors, float time)
{
    for (Actor& actor : actors)
    {
        const float local = std::fmod(time + actor.m_fPhase, ClipLength);
        const float fade = local / ClipLength;
        for (const NiPointer<NiBlendTransformInterpolator>& blend : actor.m_kBones)
        {
            blend->SetItemEaseFactor(actor.m_ucIdle, 1.0f - fade);
            blend->SetItemEaseFactor(actor.m_ucClip, fade);
            blend->SetItemTime(actor.m_ucIdle, local);
            blend->SetItemTime(actor.m_ucClip, local);
            NiQuatTransform value;
            blend->EvaluateTransform(time, nullptr, value);
            benchmark::DoNotOptimize(value);
        }
    }
}

void AllocationsPer(benchmark::State& state, std::uint64_t before)
{
    state.counters["allocations_per_iteration"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

// The frame of 500 actors, and of one actor whose data stay in the cache (the blending's own
// cost, without the memory traffic of 500 skeletons).
void FrameOfTransformBlends(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<Actor> actors = MakeActors(count);
    float time = 0.0f;
    RunFrame(actors, time);
    const std::uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        time += FrameStep;
        RunFrame(actors, time);
    }
    AllocationsPer(state, before);
    state.counters["per_blend"] = benchmark::Counter(static_cast<double>(state.iterations()) * count * Bones,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void NormaliseWeightsOfFourItems(benchmark::State& state)
{
    NiPointer<NiBlendTransformInterpolator> blend = new NiBlendTransformInterpolator(false, 0.05f, 4);
    const NiQuatTransform pose(NiPoint3::ZERO, Quaternion(), 1.0f);
    const std::int8_t priorities[4] = {3, 3, 2, 1};
    for (std::int8_t priority : priorities)
    {
        blend->AddItem(new ConstantTransform(pose), 1.0f, priority, 0.5f);
    }
    float weight = 0.5f;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        // A new weight each time, so every call recomputes the sums and all four weights.
        weight = weight > 0.9f ? 0.5f : weight + 0.001f;
        blend->SetItemWeight(1, weight);
        blend->NormaliseWeights();
        benchmark::DoNotOptimize(blend->GetNormalizedWeight(0));
    }
    AllocationsPer(state, before);
}

void CompactBSplineTransformEvaluation(benchmark::State& state)
{
    std::srand(7);
    NiPointer<NiBSplineData> pool = MakePool(1);
    NiPointer<NiBSplineBasisData> basis = MakeBasis();
    NiPointer<NiBSplineCompTransformInterpolator> clip = MakeClip(pool, basis, 0);
    float time = 0.0f;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        // A new time each call: the basis is computed once and read by the three channels.
        time = time > ClipLength ? 0.0f : time + 0.0001f;
        NiQuatTransform value;
        clip->EvaluateTransform(time, nullptr, value);
        benchmark::DoNotOptimize(value);
    }
    AllocationsPer(state, before);
}
} // namespace

BENCHMARK(FrameOfTransformBlends)->Arg(Actors)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NormaliseWeightsOfFourItems);
BENCHMARK(CompactBSplineTransformEvaluation);
