// Graphic objects: 2,000 objects loaded from 20 scene files (each object a clone sharing its
// file's geometry data), one Update pass over 10,000 loaded objects with nothing dirty, and
// building a render key with its hash.
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/objects/GraphicObject.h"
#include "bench/support/BenchCast.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "platform/win32/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Measures graphic objects that are loaded from small generated scene files. SceneBytes makes the
// content of one file, Cast writes and labels all of them before starting the shared bench cast,
// and LoadObjects spreads the wanted number of objects over them. The objects are of a local
// subclass that supplies its own loading step. Each benchmark calls TheCast first, so the one-time
// setup stays out of the timed loops.
constexpr int kSceneFiles = 20;
constexpr int kShapesPerScene = 8;

// The scene variant as it will load: a clone of the file's root that shares the geometry data.
class CloneObject : public GraphicObject
{
public:
    using GraphicObject::GraphicObject;
    // A missing entry or an entry without a scene root fails before anything is cloned. The
    // clone's root must also be a NiNode: for another type the cast gives null, root stays empty
    // and the result is false.
    bool LoadFromEntry(GraphicDataEntry* entry, const std::wstring& /*normalMapName*/) override
    {
        NiAVObject* top = entry ? entry->GetSceneRoot() : nullptr;
        if (!top)
        {
            return false;
        }
        CloneContext context;
        context.m_iNameCopyMode = 1;
        NiObjectPtr copy = top->Clone(context);
        root = NiDynamicCast<NiNode>(static_cast<NiObject*>(copy));
        CollectGeometry();
        return root != nullptr;
    }
};

std::string SceneBytes(int index)
{
    NiNodePtr top = new NiNode;
    top->SetName(("scene" + std::to_string(index)).c_str());
    for (int shape = 0; shape < kShapesPerScene; ++shape)
    {
        auto* positions = new NiPoint3[3]{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
        auto* triangles = new std::uint16_t[3]{0, 1, 2};
        auto* geometry =
            new NiTriShape(new NiTriShapeData(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, triangles));
        geometry->SetName(("part:" + std::to_string(shape)).c_str());
        auto* alpha = new NiAlphaProperty;
        // Even-numbered shapes blend and odd ones do not, so each scene has four of both kinds.
        alpha->SetAlphaBlending(shape % 2 == 0);
        geometry->AttachProperty(alpha);
        geometry->AttachProperty(new NiTexturingProperty);
        top->AttachChild(geometry);
    }
    return bench::BenchCast::SceneFileBytes(top);
}

// The cast, its language table and the engine, made once and removed at exit.
class Cast
{
public:
    Cast() : m_cast("bench_graphic_object")
    {
        std::filesystem::create_directories(m_cast.CastRoot() / "model");
        for (int index = 0; index < kSceneFiles; ++index)
        {
            const std::string title = "scene" + std::to_string(index);
            std::ofstream(m_cast.CastRoot() / "model" / (title + ".nif"), std::ios::binary) << SceneBytes(index);
            m_cast.Label(L"model", win32::Utf8ToWide(title));
        }
        m_cast.Start();
    }

private:
    bench::BenchCast m_cast;
};

Cast& TheCast()
{
    static Cast cast;
    return cast;
}

std::vector<NiPointer<GraphicObject>> LoadObjects(int count)
{
    std::vector<NiPointer<GraphicObject>> objects;
    objects.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        // The files are used in turn: objects 0, 20 and 40 all come from scene0, and 2,000 objects
        // make 100 per file. The result of Load is not checked here, so an object that failed is
        // still in the list and callers ask IsLoaded.
        NiPointer<GraphicObject> object = new CloneObject(L"model", L"scene" + std::to_wstring(index % kSceneFiles));
        object->Load(L"");
        objects.push_back(object);
    }
    return objects;
}

void BM_Load2000From20Scenes(benchmark::State& state)
{
    TheCast();
    std::size_t loaded = 0;
    for (auto _ : state)
    {
        std::vector<NiPointer<GraphicObject>> objects = LoadObjects(2000);
        loaded = 0;
        for (const auto& object : objects)
        {
            loaded += object->IsLoaded() ? 1 : 0;
        }
        // Destroying the objects is kept out of the measured time, and the next pass starts with
        // none of them alive.
        state.PauseTiming();
        objects.clear();
        state.ResumeTiming();
    }
    state.counters["loaded"] = static_cast<double>(loaded);
}
BENCHMARK(BM_Load2000From20Scenes)->Unit(benchmark::kMillisecond);

void BM_UpdatePassNothingDirty(benchmark::State& state)
{
    TheCast();
    std::vector<NiPointer<GraphicObject>> objects = LoadObjects(10000);
    for (const auto& object : objects)
    {
        // The flags are cleared and lastTime is set to the same 1.0 that the loop passes to
        // Update, so no time elapses between passes and loading leaves no pending work to be
        // timed.
        object->updateFlags = 0;
        object->lastTime = 1.0f;
        object->cameraDistance = 500.0f;
    }
    for (auto _ : state)
    {
        for (const auto& object : objects)
        {
            object->Update(1.0f, nullptr, false);
        }
    }
    state.counters["objects"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_UpdatePassNothingDirty)->Unit(benchmark::kMicrosecond);

void BM_BuildRenderKey(benchmark::State& state)
{
    TheCast();
    std::vector<NiPointer<GraphicObject>> objects = LoadObjects(1);
    GraphicObject* object = objects[0];
    object->textureReplacements[3].textureNumber = 17;
    object->textureReplacements[8].textureNumber = 21;
    float factor = 0.0f;
    for (auto _ : state)
    {
        object->snowFactors[0] = factor;
        // Changes the snow factor on each iteration, so that two successive keys are never built
        // from the same values. It runs 0, 0.125 and so on up to 1, then back to 0, nine values in
        // all; 0.125 is exact in binary, so the sum meets 1 exactly.
        factor = factor < 1.0f ? factor + 0.125f : 0.0f;
        GraphicObject::BuildRenderKey(object, kRenderKeyTextures | kRenderKeyColours | kRenderKeySnow);
        benchmark::DoNotOptimize(object->renderKeyHash);
    }
}
BENCHMARK(BM_BuildRenderKey);
} // namespace
