// Interpolator controllers as a scene updates them each frame (5,000 alpha and 5,000 colour
// extra-data controllers), a bool timeline over 1,000 keys played through its loop and jumping
// across it, and a four-item accumulating blend walking through its cycles.
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiAlphaController.h"
#include "engine/animation/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/NiBoolKey.h"
#include "engine/animation/NiBoolTimelineInterpolator.h"
#include "engine/animation/NiColorExtraDataController.h"
#include "engine/animation/NiColorInterpolator.h"
#include "engine/animation/NiColorKey.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr float FrameStep = 1.0f / 60.0f;

// Builds the key array that the data objects take over through PutKeys or SetKeys, with times 0,
// 1, ..., count - 1. Key must be the record type that the row for content and type creates,
// because the cast below is unchecked.
template <class Key, class Fill> NiAnimKey* MakeKeys(KeyKind content, KeyForm type, std::uint32_t count, Fill fill)
{
    // Must come before Find, whose row is dereferenced without a null check. It runs again for
    // every array built, so registration has to bear being repeated.
    RegisterAllKeyFunctions();
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The step is the row's record size in bytes; plain indexing of a NiAnimKey pointer would
        // step by the size of the base class.
        auto* key = static_cast<Key*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = static_cast<float>(i);
        fill(*key, i);
    }
    // Runs only once every key has its time and value, since the function is given the whole
    // array; a row may have none.
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
    }
    return keys;
}

// One iteration is one frame of 10,000 updates. Building the controllers and unbinding them stay
// outside the timed loop, and the controllers of a kind share one key data object.
void ControllerFrames(benchmark::State& state)
{
    constexpr int PerKind = 5000;
    constexpr std::uint32_t Keys = 10;
    // Holds a reference to every material and node once the local pointers of a pass are gone.
    // Being declared before the controllers, it is also destroyed after them.
    std::vector<NiPointer<NiObjectNET>> targets;
    std::vector<NiPointer<NiTimeController>> controllers;
    NiPointer<NiFloatData> floats = new NiFloatData;
    // Even keys hold 0 and odd keys 1, so the alpha rises and falls: halfway between keys 0 and 1
    // it is 0.5.
    floats->PutKeys(MakeKeys<NiFloatKey>(FLOATCONTENT, LINKEY, Keys,
                                         [](NiFloatKey& k, std::uint32_t i) { k.m_fValue = (i % 2) ? 1.0f : 0.0f; }),
                    Keys, LINKEY);
    NiPointer<NiColorData> colors = new NiColorData;
    colors->SetKeys(MakeKeys<NiColorKey>(COLORCONTENT, LINKEY, Keys,
                                         [](NiColorKey& k, std::uint32_t i)
                                         { k.m_kColor = NiColorA(0.1f * static_cast<float>(i), 0.5f, 0.25f, 1.0f); }),
                    Keys, LINKEY);
    for (int i = 0; i < PerKind; ++i)
    {
        NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
        NiPointer<NiAlphaController> alpha = new NiAlphaController;
        alpha->SetInterpolator(new NiFloatInterpolator(floats));
        alpha->SetCycleType(NiTimeController::LOOP);
        // The cycle ends at the last key's time, 9 for ten keys, not at the key count.
        alpha->SetKeyTimes(0.0f, static_cast<float>(Keys - 1));
        alpha->BindTarget(material);
        targets.emplace_back(material.Get());
        controllers.emplace_back(alpha.Get());

        NiPointer<NiNode> node = new NiNode;
        auto* data = new NiColorExtraData;
        // The same name goes to the controller's SetExtraDataName below, before it is bound; here
        // that string is the only link between the controller and this data.
        data->SetName("Tint");
        node->AddExtraData(data);
        NiPointer<NiColorExtraDataController> color = new NiColorExtraDataController;
        color->SetExtraDataName("Tint");
        color->SetInterpolator(new NiColorInterpolator(colors));
        color->SetCycleType(NiTimeController::LOOP);
        color->SetKeyTimes(0.0f, static_cast<float>(Keys - 1));
        color->BindTarget(node);
        targets.emplace_back(node.Get());
        controllers.emplace_back(color.Get());
    }
    float time = 0.0f;
    for (auto _ : state)
    {
        // Never wrapped here: after 9 seconds, about 540 frames, the controllers' LOOP cycle has
        // to fold it.
        time += FrameStep;
        for (NiTimeController* controller : controllers)
        {
            controller->UpdateAtTime(time);
        }
    }
    // Unbinds while controllers and targets are both still alive, before the vectors release them.
    for (NiTimeController* controller : controllers)
    {
        controller->BindTarget(nullptr);
    }
}

// Returns a new object that nothing holds yet; both callers pass it straight to an interpolator.
NiBoolData* ThousandSwitches()
{
    constexpr std::uint32_t Keys = 1000;
    auto* data = new NiBoolData;
    data->SetKeys(MakeKeys<NiBoolKey>(BOOLCONTENT, HOLDKEY, Keys,
                                      [](NiBoolKey& k, std::uint32_t i) { k.m_bValue = (i / 3) % 2 == 0; }),
                  Keys, HOLDKEY);
    return data;
}

// Played at 60 frames a second of a 999-second cycle, each pass wrapping once: the steady cost,
// loops included.
void BoolTimelinePlayed(benchmark::State& state)
{
    NiPointer<NiBoolTimelineInterpolator> timeline = new NiBoolTimelineInterpolator(ThousandSwitches());
    float time = 0.0f;
    bool value = false;
    for (auto _ : state)
    {
        // The step is shorter than the one-second key spacing, so a call lands in the same
        // interval as the one before or in the next. About 2,700 calls make a cycle.
        time += 0.37f;
        // A time of exactly 999, the last key's, is kept. Past it the remainder carries over,
        // 999.2 becoming 0.2, and one subtraction is enough because a step is only 0.37.
        if (time > 999.0f)
        {
            time -= 999.0f;
        }
        timeline->EvaluateBool(time, nullptr, value);
        benchmark::DoNotOptimize(value);
    }
}

// Every evaluation jumps across the loop: from the last interval to the first and back, the
// forward jump walking the whole key array.
void BoolTimelineAcrossTheLoop(benchmark::State& state)
{
    NiPointer<NiBoolTimelineInterpolator> timeline = new NiBoolTimelineInterpolator(ThousandSwitches());
    bool value = false;
    bool late = false;
    for (auto _ : state)
    {
        late = !late;
        // The first call takes 998.6, the next 0.4. Keys 998 and 0 both hold true (998 / 3 = 332,
        // even), although keys between them differ.
        timeline->EvaluateBool(late ? 998.6f : 0.4f, nullptr, value);
        benchmark::DoNotOptimize(value);
    }
}

// Times a single blend evaluation per iteration, over four items that each move along x at a speed
// of their own.
void FourItemAccumulation(benchmark::State& state)
{
    RegisterAllKeyFunctions();
    NiPointer<NiBlendAccumTransformInterpolator> blend = new NiBlendAccumTransformInterpolator(false, 0.0f, 4);
    for (int item = 0; item < 4; ++item)
    {
        auto* data = new NiTransformData;
        data->PutPositionKeys(MakeKeys<NiPosKey>(POSCONTENT, LINKEY, 2,
                                                 [item](NiPosKey& k, std::uint32_t i) {
                                                     // Item 2, for example, goes from (0, 2, 0) at time 0
                                                     // to (3, 2, 0) at time 1.
                                                     k.m_kValue = NiPoint3(static_cast<float>(i * (item + 1)),
                                                                           static_cast<float>(item), 0.0f);
                                                 }),
                              2, LINKEY);
        auto* interpolator = new NiTransformInterpolator(data);
        // The data get position keys only, so rotation and scale are given as fixed pose values.
        interpolator->SetPoseRotate(Quaternion(1, 0, 0, 0));
        interpolator->SetPoseScale(1.0f);
        blend->AddItem(interpolator, static_cast<float>(item + 1), 0, 1.0f);
    }
    float time = 0.0f;
    NiQuatTransform value;
    for (auto _ : state)
    {
        time += FrameStep;
        // Wraps at the last key's time, 1, keeping the remainder. About once in 60 calls the blend
        // therefore gets a smaller time than on the call before.
        if (time > 1.0f)
        {
            time -= 1.0f;
        }
        blend->EvaluateTransform(time, nullptr, value);
        benchmark::DoNotOptimize(value);
    }
}
} // namespace

BENCHMARK(ControllerFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BoolTimelinePlayed)->Unit(benchmark::kNanosecond);
BENCHMARK(BoolTimelineAcrossTheLoop)->Unit(benchmark::kNanosecond);
BENCHMARK(FourItemAccumulation)->Unit(benchmark::kNanosecond);
