// SyncGraphic of an object whose variables did not change since the last frame: a placed scene
// object with the variables a park object carries (place, size, scale, time, a texture list and
// index, a colour, a cell), synchronised in full each pass as the first collection of a frame.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "bench/support/BenchCast.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

void BM_SyncUnchangedObject(benchmark::State& state)
{
    bench::BenchCast cast("bench_graphic_sync");
    std::filesystem::create_directories(cast.CastRoot() / "model");
    std::ofstream(cast.CastRoot() / "model" / "crate.nif", std::ios::binary)
        << bench::BenchCast::TriangleSceneBytes("crate");
    std::ofstream(cast.CastRoot() / "model" / "wood.dds", std::ios::binary) << "DDS ";
    cast.Label(L"model", L"crate");
    cast.Start();

    GameObjectPtr object = new GameObject(L"crate", L"model");
    object->SetId(1);
    object->AddBool("graphic", true);
    object->AddVec3("translation", NiPoint3(100.0f, 200.0f, 0.0f));
    object->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 1.0f));
    object->AddVec3("dimension", NiPoint3(2.0f, 2.0f, 2.0f));
    object->AddFloat("scale", 1.0f);
    object->AddFloat("time", 3.0f);
    object->AddStringList("texturelist", {"wood"});
    object->AddLong("textureindex", 0);
    object->AddColor4("colorfortexset0", NiColorA(0.5f, 0.5f, 0.5f, 1.0f));
    object->AddInt("cell", 0);
    object->hideDistance = 5000.0f;
    object->farDistance = 1000.0f;
    object->nearDistance = 200.0f;
    object->shadowCullDistance = 800.0f;
    GAMEOBJECTMANAGER()->AddObject(object);
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    system->AddObject(object);
    system->UpdateObjectLists();
    GraphicObject* graphic = system->FindGraphic(object->GetId());
    if (!graphic)
    {
        state.SkipWithError("no graphic");
        return;
    }
    system->SyncGraphic(nullptr, 3.0f, graphic, object.Get(), nullptr, true, false);
    for (auto _ : state)
    {
        system->SyncGraphic(nullptr, 3.0f, graphic, object.Get(), nullptr, true, false);
        benchmark::DoNotOptimize(graphic->updateFlags);
    }
    system->RemoveObject(object->GetId());
    system->UpdateObjectLists();
    GAMEOBJECTMANAGER()->Clear();
}
BENCHMARK(BM_SyncUnchangedObject)->Unit(benchmark::kNanosecond);
} // namespace
