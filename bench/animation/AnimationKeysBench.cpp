// Key evaluation along increasing times, as a playing animation does every frame, and the
// controllers' time folding from several threads through the shared fold memo.
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"
#include "engine/main/core/NiTimeController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr std::uint32_t KeyCount = 100;
constexpr std::uint32_t Evaluations = 1000000;
constexpr float Duration = 99.0f;

// Keys at times 0, 1, ..., 99 of the row's record type, filled by fill(key, index), derived
// values filled afterwards.
template <class Key, class Fill> Key* MakeKeys(KeyKind content, KeyForm type, Fill fill)
{
    RegisterAllKeyFunctions();
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    auto* keys = static_cast<Key*>(row->m_pfnCreateArray(KeyCount));
    for (std::uint32_t i = 0; i < KeyCount; ++i)
    {
        keys[i].m_fTime = static_cast<float>(i);
        fill(keys[i], static_cast<float>(i));
    }
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, KeyCount, sizeof(Key));
    }
    return keys;
}

// One pass: a million increasing times across every key, evaluated from the cached segment.
template <class Evaluate> void EvaluateAlong(benchmark::State& state, Evaluate evaluate)
{
    const float step = Duration / static_cast<float>(Evaluations);
    for (auto _ : state)
    {
        std::uint32_t last = 0;
        for (std::uint32_t i = 0; i < Evaluations; ++i)
        {
            benchmark::DoNotOptimize(evaluate(static_cast<float>(i) * step, last));
        }
    }
    state.counters["per_evaluation"] = benchmark::Counter(static_cast<double>(state.iterations()) * Evaluations,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LinearFloatKeys(benchmark::State& state)
{
    auto* keys = MakeKeys<NiFloatKey>(FLOATCONTENT, LINKEY, [](NiFloatKey& key, float i) { key.m_fValue = i * i; });
    EvaluateAlong(state, [keys](float t, std::uint32_t& last)
                  { return NiFloatKey::EvaluateFrom(t, keys, LINKEY, KeyCount, last, sizeof(NiFloatKey)); });
    KeyFunctionTables::Find(FLOATCONTENT, LINKEY)->m_pfnDeleteArray(keys, KeyCount);
}

void BezierPositionKeys(benchmark::State& state)
{
    auto* keys = MakeKeys<NiBezPosKey>(POSCONTENT, BEZKEY,
                                       [](NiBezPosKey& key, float i)
                                       {
                                           key.m_kValue = NiPoint3(std::sin(i), std::cos(i), i);
                                           key.m_kInTangent = NiPoint3(1, 0, 1);
                                           key.m_kOutTangent = NiPoint3(0, 1, 1);
                                       });
    EvaluateAlong(state, [keys](float t, std::uint32_t& last)
                  { return NiPosKey::EvaluateFrom(t, keys, BEZKEY, KeyCount, last, sizeof(NiBezPosKey)); });
    KeyFunctionTables::Find(POSCONTENT, BEZKEY)->m_pfnDeleteArray(keys, KeyCount);
}

void TCBRotationKeys(benchmark::State& state)
{
    auto* keys = MakeKeys<NiTCBRotKey>(ROTCONTENT, TCBKEY,
                                       [](NiTCBRotKey& key, float i)
                                       {
                                           key.m_kQuat.FromAngleAxis(0.3f * i, NiPoint3(0.6f, 0.0f, 0.8f));
                                           key.m_fTension = 0.2f;
                                           key.m_fContinuity = -0.1f;
                                       });
    EvaluateAlong(state, [keys](float t, std::uint32_t& last)
                  { return NiRotKey::EvaluateFrom(t, keys, TCBKEY, KeyCount, last, sizeof(NiTCBRotKey)); });
    KeyFunctionTables::Find(ROTCONTENT, TCBKEY)->m_pfnDeleteArray(keys, KeyCount);
}

// A looping controller per thread; every fold goes through the process-wide memo's lock.
class FoldingController : public NiTimeController
{
public:
    void UpdateAtTime(float) override {}
    bool TargetIsValid(const NiObjectNET*) const override { return true; }
};

// Each thread folds with a controller of its own; all of them meet at the memo's lock.
double FoldOnThreads(int threads, int folds)
{
    std::vector<std::thread> workers;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back(
            [t, folds]
            {
                NiPointer<FoldingController> controller = new FoldingController;
                controller->SetCycleType(NiTimeController::LOOP);
                controller->SetKeyTimes(0.0f, 2.5f + static_cast<float>(t));
                float time = 0.0f;
                for (int i = 0; i < folds; ++i)
                {
                    time += 0.0167f;
                    benchmark::DoNotOptimize(controller->FoldTime(time));
                }
            });
    }
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same number of folds per thread on one thread, then on four at once: the slowdown is the
// four-thread wall time over the one-thread time.
void FoldTimeFourThreads(benchmark::State& state)
{
    constexpr int Folds = 200000;
    double one = 0.0;
    double four = 0.0;
    for (auto _ : state)
    {
        one += FoldOnThreads(1, Folds);
        four += FoldOnThreads(4, Folds);
    }
    const double folds = static_cast<double>(state.iterations()) * Folds;
    state.counters["one_thread_ns"] = one * 1e9 / folds;
    state.counters["four_threads_ns"] = four * 1e9 / folds;
    state.counters["slowdown"] = four / one;
}
} // namespace

BENCHMARK(LinearFloatKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BezierPositionKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(TCBRotationKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(FoldTimeFourThreads)->Unit(benchmark::kMillisecond);
