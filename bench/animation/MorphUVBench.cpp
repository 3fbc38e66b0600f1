// The per-draw vertex work of two controllers: a morph of 10 targets over 2,000 vertices (goal
// 50 us) and a UV controller moving 10,000 texture coordinates (goal 20 us), each at a new time
// on every call.
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/animation/NiUVController.h"
#include "engine/main/geometry/NiTriShape.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr float FrameStep = 1.0f / 60.0f;

// Linear keys once a second from the values, looping back to the first.
NiAnimKey* Wave(std::uint32_t count, float low, float high)
{
    RegisterAllKeyFunctions();
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, LINKEY);
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto* key = static_cast<NiFloatKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = static_cast<float>(i);
        // Low and high alternate, so the curve passes their middle at every half second. With
        // eight keys it starts on low at 0 and ends on high at 7.
        key->m_fValue = (i % 2) ? high : low;
    }
    return keys;
}

// Builds a shape with positions and one set of texture coordinates but no triangles, as only
// vertex work is measured. The arrays are handed to the shape and not freed here.
NiTriShape* Cloud(std::uint16_t vertices)
{
    auto* positions = new NiPoint3[vertices];
    auto* textures = new TexCoord[vertices];
    for (std::uint16_t i = 0; i < vertices; ++i)
    {
        positions[i] = NiPoint3(std::sin(0.1f * i), std::cos(0.1f * i), 0.001f * i);
        // Over 10,000 vertices u runs from 0 to 0.9999 while v falls from 1: vertex 2,500 gets
        // (0.25, 0.75).
        textures[i] = TexCoord(0.0001f * i, 1.0f - 0.0001f * i);
    }
    return new NiTriShape(vertices, positions, nullptr, nullptr, textures, 1, 0, 0, nullptr);
}

void MorphTenTargets(benchmark::State& state)
{
    constexpr std::uint32_t Targets = 10;
    constexpr std::uint16_t Vertices = 2000;
    NiPointer<NiTriShape> shape = Cloud(Vertices);
    NiPointer<NiMorphData> morph = new NiMorphData;
    // Sets the target and vertex counts, so it has to come before the loop writes through
    // GetTargetVerts.
    morph->ResetTargets(Targets, Vertices);
    for (std::uint32_t t = 0; t < Targets; ++t)
    {
        for (std::uint32_t k = 0; k < Vertices; ++k)
        {
            morph->GetTarget(t)->GetTargetVerts()[k] = NiPoint3(0.01f * t, 0.02f * k, 1.0f);
        }
    }
    NiPointer<NiGeomMorpherController> morpher = new NiGeomMorpherController;
    morpher->AttachMorphData(morph, false);
    for (std::uint16_t t = 0; t < Targets; ++t)
    {
        NiPointer<NiFloatData> data = new NiFloatData;
        // Target 0 stays at 0.1, while target 9 swings between 0.1 and 0.55. No weight is ever
        // zero, so every target contributes at every time.
        data->PutKeys(Wave(8, 0.1f, 0.1f + 0.05f * t), 8, LINKEY);
        morpher->SetInterpolatorAt(new NiFloatInterpolator(data), t);
    }
    morpher->SetCycleType(NiTimeController::LOOP);
    // Matches the eight keys of Wave, whose last time is 7.
    morpher->SetKeyTimes(0.0f, 7.0f);
    morpher->BindTarget(shape);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += FrameStep;
        morpher->UpdateAtTime(time);
        // Follows UpdateAtTime so that the vertices are worked out for the new time; one iteration
        // covers both calls.
        morpher->BeforeDraw();
        benchmark::DoNotOptimize(shape->GetModelData()->GetVertices()[Vertices - 1]);
    }
}

// Drives all four channels at once, each from a key array of its own, so offset and tiling both
// change on every call.
void ScrollTenThousandCoordinates(benchmark::State& state)
{
    constexpr std::uint16_t Vertices = 10000;
    NiPointer<NiTriShape> shape = Cloud(Vertices);
    NiPointer<NiUVData> data = new NiUVData;
    data->PutKeys(NiUVData::U_OFFSET, Wave(8, 0.0f, 0.5f), 8, LINKEY);
    data->PutKeys(NiUVData::V_OFFSET, Wave(8, 0.0f, 0.25f), 8, LINKEY);
    // The tiling waves stay at 1 or above, so the coordinates never collapse to a point.
    data->PutKeys(NiUVData::U_TILING, Wave(8, 1.0f, 2.0f), 8, LINKEY);
    data->PutKeys(NiUVData::V_TILING, Wave(8, 1.0f, 1.5f), 8, LINKEY);
    NiPointer<NiUVController> scroll = new NiUVController;
    scroll->SetData(data);
    scroll->SetCycleType(NiTimeController::LOOP);
    scroll->BindTarget(shape);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += FrameStep;
        scroll->UpdateAtTime(time);
        scroll->BeforeDraw();
        // Reads the last coordinate of the only texture set, so the result of the pass is used.
        benchmark::DoNotOptimize(shape->GetModelData()->TextureSetAt(0)[Vertices - 1]);
    }
}
} // namespace

BENCHMARK(MorphTenTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollTenThousandCoordinates)->Unit(benchmark::kMicrosecond);
