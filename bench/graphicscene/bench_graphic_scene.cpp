// The frame start and the normal pass's scene update over 20,000 registered scene objects, 5,000
// of them in front of the camera and within their view distance, the rest behind it: the
// visibility test of every object, the synchronisation and listing of the seen ones, the sort.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "bench/support/BenchCast.h"
#include "engine/main/scene/NiCamera.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Fills the graphic system with crates placed by PlaceOf, then times BeginFrame and UpdateScene
// together for a camera at the origin that looks along +x. One UpdateObjectLists before the loop
// makes the graphics, so the loop itself creates none. The "listed" counter gives the length of
// the opaque list after the last frame, to be held against kInView.
constexpr int kObjects = 20000;
constexpr int kInView = 5000;

// In view: ahead along +x within a narrow cone; the others behind the camera.
NiPoint3 PlaceOf(int index)
{
    const float row = static_cast<float>(index / 100);
    const float column = static_cast<float>(index % 100) - 50.0f;
    if (index < kInView)
    {
        // Rows 0 to 49 give x from 100 to 1080. In the nearest row y reaches -100 at x = 100,
        // right on the 45 degree side of the frustum, so a wider spread would push crates out of
        // view.
        return NiPoint3(100.0f + row * 20.0f, column * 2.0f, column);
    }
    // Rows start at 50 here, so x runs from -600 to -2090.
    return NiPoint3(-100.0f - row * 10.0f, column * 20.0f, 0.0f);
}

void BM_UpdateScene(benchmark::State& state)
{
    bench::BenchCast cast("bench_graphic_scene");
    std::filesystem::create_directories(cast.CastRoot() / "model");
    std::ofstream(cast.CastRoot() / "model" / "crate.nif", std::ios::binary)
        << bench::BenchCast::TriangleSceneBytes("crate");
    cast.Label(L"model", L"crate");
    cast.Start();

    GraphicSystemImpl* system = GRAPHICSYSTEM();
    for (int index = 0; index < kObjects; ++index)
    {
        GameObjectPtr object = new GameObject(L"crate", L"model");
        object->SetId(static_cast<std::uint32_t>(index + 1));
        object->AddBool("graphic", true);
        const NiPoint3 place = PlaceOf(index);
        object->AddVec3("translation", place);
        object->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 0.0f));
        object->AddVec3("dimension", NiPoint3(2.0f, 2.0f, 2.0f));
        object->AddFloat("scale", 1.0f);
        object->AddFloat("time", 3.0f);
        object->boundingCentre = place;
        object->boundingRadius = 2.0f;
        // The farthest crate is about 2,300 units away, so distance alone hides none of them and
        // the frustum has to reject those behind the camera.
        object->hideDistance = 5000.0f;
        object->farDistance = 1000.0f;
        object->nearDistance = 200.0f;
        object->shadowCullDistance = 800.0f;
        GAMEOBJECTMANAGER()->AddObject(object);
        system->AddObject(object);
    }
    system->UpdateObjectLists();
    if (system->GetObjectCount() != static_cast<std::size_t>(kObjects))
    {
        state.SkipWithError("graphics missing");
        return;
    }
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetViewFrustum(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10000.0f, false));
    // Brings the camera's world data up to date; it stands still afterwards, so once is enough.
    camera->UpdateTree(0.0f);
    CAMERASYSTEM()->m_masterPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    system->SetPass(RenderPass::Normal);

    float time = 3.0f;
    for (auto _ : state)
    {
        system->BeginFrame();
        system->UpdateScene(camera, time, nullptr);
        time += 0.03f;
        benchmark::DoNotOptimize(system->opaqueList.GetCount());
    }
    state.counters["listed"] = system->opaqueList.GetCount();
    camera = nullptr;
    CameraSystemImpl::DeleteInstance();
    // The library may call this function again with more iterations, and the next call uses ids 1
    // to 20,000 again.
    for (int index = 0; index < kObjects; ++index)
    {
        system->RemoveObject(static_cast<std::uint32_t>(index + 1));
    }
    system->UpdateObjectLists();
    GAMEOBJECTMANAGER()->Clear();
}
BENCHMARK(BM_UpdateScene)->Unit(benchmark::kMillisecond);
} // namespace
