// UpdateLights over the master light and 50 placed lights of every kind (directional, point and
// spot), each object held by the game-object manager: the step the light settings' changes run.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/utils/Singleton.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Times one update of a light system that holds a master light and 50 placed lights. MakeLight
// builds the objects, and the attributes it adds decide the kind of light. The master is added
// first, then each lamp goes to the object manager and to the light system; after the loop the
// count is checked and the singletons are destroyed.
constexpr int kPlacedLights = 50;

GameObjectPtr MakeLight(const std::wstring& name, std::uint32_t id, int kind)
{
    GameObjectPtr object = new GameObject(name, L"special");
    object->SetId(id);
    object->AddBool("light", true);
    // Position and rotation follow from the id, so no two lamps are alike: id 1000 stands at x =
    // 1000, id 1001 at x = 1001.
    object->AddVec3("translation", NiPoint3(static_cast<float>(id), 0.0f, 10.0f));
    object->AddVec3("rotation", NiPoint3(0.0f, 0.5f, 0.25f * static_cast<float>(id)));
    object->AddColor3("ambient", NiColor(0.2f, 0.2f, 0.2f));
    object->AddColor3("diffuse", NiColor(0.9f, 0.8f, 0.7f));
    object->AddColor3("specular", NiColor(0.1f, 0.1f, 0.1f));
    object->AddFloat("dimmer", 1.0f);
    object->AddFloat("defaultdirection", 30.0f);
    object->AddFloat("defaultpitch", -45.0f);
    // The kinds build on each other: 0 has neither extra and is directional, 1 gets the
    // attenuation of a point light, and 2 gets attenuation and the spot values.
    if (kind >= 1)
    {
        object->AddVec3("attenuation", NiPoint3(0.0f, 0.01f, 0.0f));
    }
    if (kind == 2)
    {
        object->AddFloat("spotangle", 0.6f);
        object->AddFloat("spotexponent", 2.0f);
    }
    return object;
}

void UpdateLightsOfFiftyPlacedLights(benchmark::State& state)
{
    LightSystemImpl* lights = LIGHTSYSTEM();
    GameObjectPtr master = MakeLight(L"master", 0, 0);
    lights->AddLight(master);
    for (int i = 0; i < kPlacedLights; ++i)
    {
        // Ids run from 1000 to 1049, clear of the master's 0, and i % 3 gives 17 directional, 17
        // point and 16 spot lights.
        GameObjectPtr object = MakeLight(L"lamp", static_cast<std::uint32_t>(1000 + i), i % 3);
        GAMEOBJECTMANAGER()->AddObject(object);
        lights->AddLight(object);
    }
    for (auto _ : state)
    {
        lights->UpdateLights();
        benchmark::DoNotOptimize(lights->masterDirection);
    }
    // The count leaves out the master, so 50 is expected here, while the counter below reports 51.
    if (lights->GetLightCount() != kPlacedLights)
    {
        state.SkipWithError("placed lights were dropped");
    }
    state.counters["lights"] = kPlacedLights + 1;
    // The benchmark library may call this function again with more passes; without this, the next
    // call would add its 50 lamps to the old ones and fail the count.
    DestroySingletons();
}
BENCHMARK(UpdateLightsOfFiftyPlacedLights)->Unit(benchmark::kMicrosecond);
} // namespace
