// The key-based interpolators as controllers drive them, a new time on every call: a transform
// interpolator with Bezier position, TCB rotation and linear scale keys; a path interpolator at
// constant speed, following and banking; and 10,000 look-at evaluations.
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiLookAtInterpolator.h"
#include "engine/animation/NiPathInterpolator.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiQuatTransform.h"
#include "engine/animation/NiRotKey.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/scene/NiNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr std::uint32_t KeyCount = 100;
constexpr std::uint32_t Evaluations = 100000;

// Here fill must set the time as well as the value, which lets the ring path use fractions and the
// percent keys use seconds. Key has to match the record type of the row, as the cast is unchecked.
template <class Key, class Fill> NiAnimKey* MakeKeys(KeyKind content, KeyForm type, std::uint32_t count, Fill fill)
{
    // Find's result is used without a null check, so the rows have to be registered first.
    RegisterAllKeyFunctions();
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto* key = static_cast<Key*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        fill(*key, i);
    }
    // Has to follow the loop: the derived values are computed over the finished array, times
    // included.
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
    }
    return keys;
}

// Rate and invert together give seconds per evaluation: 10 iterations of 100,000 evaluations in
// 0.5 s report 5e-7, or 500 ns. Call it after the timing loop, when the iteration count is final.
void PerEvaluation(benchmark::State& state, std::uint32_t evaluations)
{
    state.counters["per_evaluation"] = benchmark::Counter(static_cast<double>(state.iterations()) * evaluations,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One iteration plays all keys once in 100,000 evaluations, then starts again at time 0, so time
// runs backwards only between iterations.
void TransformInterpolatorKeys(benchmark::State& state)
{
    auto* data = new NiTransformData;
    data->PutPositionKeys(MakeKeys<NiBezPosKey>(POSCONTENT, BEZKEY, KeyCount,
                                                [](NiBezPosKey& key, std::uint32_t i)
                                                {
                                                    const float f = static_cast<float>(i);
                                                    key.m_fTime = f;
                                                    key.m_kValue = NiPoint3(f, std::sin(f), 0.5f * f);
                                                    // The slope of the position above with respect to
                                                    // time: x grows by 1 a second, sin(f) has the slope
                                                    // cos(f), and z grows by 0.5. Using it on both sides
                                                    // leaves no kink at a key.
                                                    key.m_kInTangent = NiPoint3(1, std::cos(f), 0.5f);
                                                    key.m_kOutTangent = key.m_kInTangent;
                                                }),
                          KeyCount, BEZKEY);
    data->PutRotationKeys(MakeKeys<NiTCBRotKey>(ROTCONTENT, TCBKEY, KeyCount,
                                                [](NiTCBRotKey& key, std::uint32_t i)
                                                {
                                                    key.m_fTime = static_cast<float>(i);
                                                    // Each key turns 0.3 radians further about one fixed
                                                    // axis, so key 10 stands at 3 radians. The axis has
                                                    // unit length: 0.36 + 0.64 = 1.
                                                    key.m_kQuat.FromAngleAxis(0.3f * static_cast<float>(i),
                                                                              NiPoint3(0.0f, 0.6f, 0.8f));
                                                }),
                          KeyCount, TCBKEY);
    data->PutScaleKeys(MakeKeys<NiFloatKey>(FLOATCONTENT, LINKEY, KeyCount,
                                            [](NiFloatKey& key, std::uint32_t i)
                                            {
                                                key.m_fTime = static_cast<float>(i);
                                                // The scale climbs from 1.00 at key 0 to 1.06 at key
                                                // 6 and drops back to 1.00 at key 7.
                                                key.m_fValue = 1.0f + 0.01f * static_cast<float>(i % 7);
                                            }),
                       KeyCount, LINKEY);
    NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);
    // 99 / 100,000 = 0.00099 s, about 1,010 evaluations per key interval. The last time stays just
    // below the last key.
    const float step = static_cast<float>(KeyCount - 1) / static_cast<float>(Evaluations);
    NiQuatTransform value;
    for (auto _ : state)
    {
        for (std::uint32_t i = 0; i < Evaluations; ++i)
        {
            benchmark::DoNotOptimize(interpolator->EvaluateTransform(static_cast<float>(i) * step, nullptr, value));
        }
    }
    PerEvaluation(state, Evaluations);
}

// A closed ring of 16 TCB keys, percent from 0 to 1 over 10 seconds.
NiPointer<NiPathInterpolator> MakeRingPath()
{
    // Sixteen spans need seventeen keys: the last has fraction 1 and a full turn, so it repeats
    // the position of the first and closes the ring.
    constexpr std::uint32_t Points = 17;
    auto* path = new NiPosData;
    path->PutKeys(MakeKeys<NiTCBPosKey>(POSCONTENT, TCBKEY, Points,
                                        [](NiTCBPosKey& key, std::uint32_t i)
                                        {
                                            // Key 4 has fraction 0.25 and an angle of about 1.571,
                                            // hence the radius 20 + 3 * sin(4.712) = 17 and a
                                            // position near (0, 17, 0).
                                            const float fraction = static_cast<float>(i) / (Points - 1);
                                            const float angle = 6.2831853f * fraction;
                                            // A wobbly ring, so the curvature varies.
                                            const float radius = 20.0f + 3.0f * std::sin(3.0f * angle);
                                            // The path's key time is a share of the ring, not
                                            // seconds; the percent keys below map seconds to it.
                                            key.m_fTime = fraction;
                                            key.m_kValue =
                                                NiPoint3(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
                                        }),
                  Points, TCBKEY);
    auto* percent = new NiFloatData;
    percent->PutKeys(MakeKeys<NiFloatKey>(FLOATCONTENT, LINKEY, 2,
                                          [](NiFloatKey& key, std::uint32_t i)
                                          {
                                              // Two keys, 0 at 0 s and 1 at 10 s, so 2.5 s gives a
                                              // percent of 0.25.
                                              key.m_fTime = 10.0f * static_cast<float>(i);
                                              key.m_fValue = static_cast<float>(i);
                                          }),
                     2, LINKEY);
    NiPointer<NiPathInterpolator> interpolator = new NiPathInterpolator(path, percent);
    interpolator->Path().SetFlags(PathCurve::PATH_CONSTANT_SPEED | PathCurve::PATH_FOLLOW | PathCurve::PATH_BANK |
                                  PathCurve::PATH_CURVATURE_FRAME);
    interpolator->Path().SetSmoothing(0.2f);
    interpolator->Path().SetMaxBankAngle(0.4f);
    // Called once the path has its keys and settings, and during set-up, so building the table is
    // not part of the measured time.
    interpolator->Path().BuildLengthTable();
    return interpolator;
}

// One iteration is one trip round the ring in steps of 0.0001 s. The last time is 9.9999, and the
// jump back to 0 leads to nearly the same point.
void ConstantSpeedPath(benchmark::State& state)
{
    NiPointer<NiPathInterpolator> interpolator = MakeRingPath();
    const float step = 10.0f / static_cast<float>(Evaluations);
    NiQuatTransform value;
    for (auto _ : state)
    {
        for (std::uint32_t i = 0; i < Evaluations; ++i)
        {
            benchmark::DoNotOptimize(interpolator->EvaluateTransform(static_cast<float>(i) * step, nullptr, value));
        }
    }
    PerEvaluation(state, Evaluations);
}

// 10,000 watchers under one turned parent, each looking at one moving object.
void TenThousandLookAts(benchmark::State& state)
{
    constexpr std::uint32_t Watchers = 10000;
    NiNodePtr root = new NiNode;
    NiNodePtr parent = new NiNode;
    NiNodePtr target = new NiNode;
    // Parent and target are siblings, so a single update from the root reaches the target and all
    // watchers.
    root->AttachChild(parent);
    root->AttachChild(target);
    // The turn makes the watchers' local axes differ from the root's, so a look-at direction
    // cannot be the same in both spaces.
    parent->SetRotate(Matrix3x3().SetRotationAboutZ(0.4f));
    std::vector<NiNodePtr> watchers;
    std::vector<NiLookAtInterpolatorPtr> interpolators;
    for (std::uint32_t i = 0; i < Watchers; ++i)
    {
        NiNodePtr watcher = new NiNode;
        // A grid of 100 by 100 in the plane z = 0: watcher 1234 sits at (34, 12, 0).
        watcher->SetTranslate(NiPoint3(static_cast<float>(i % 100), static_cast<float>(i / 100), 0.0f));
        parent->AttachChild(watcher);
        watchers.push_back(watcher);
        // The two arguments pair up in six ways, repeating every six watchers, so each pair covers
        // about 1,667 of them. The interpolator shares its index with its watcher, which the timed
        // loop relies on.
        interpolators.emplace_back(new NiLookAtInterpolator(target, static_cast<std::uint16_t>(i % 3), i % 2 == 0));
    }
    float time = 0.0f;
    NiQuatTransform value;
    for (auto _ : state)
    {
        // Moving the target and updating the tree are left out of the timing; only the look-at
        // evaluations count.
        state.PauseTiming();
        time += 1.0f / 60.0f;
        // Circles at radius 50, always 10 above the watchers' plane. Turning the parent about Z
        // keeps that plane at z = 0, so the target never coincides with a watcher.
        target->SetTranslate(NiPoint3(50.0f * std::cos(time), 50.0f * std::sin(time), 10.0f));
        // Has to follow the move, so that the evaluations below work with this frame's target
        // position.
        root->UpdateTree(time, false);
        state.ResumeTiming();
        for (std::uint32_t i = 0; i < Watchers; ++i)
        {
            benchmark::DoNotOptimize(interpolators[i]->EvaluateTransform(time, watchers[i], value));
        }
    }
    PerEvaluation(state, Watchers);
}
} // namespace

BENCHMARK(TransformInterpolatorKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(ConstantSpeedPath)->Unit(benchmark::kMillisecond);
BENCHMARK(TenThousandLookAts)->Unit(benchmark::kMillisecond);
