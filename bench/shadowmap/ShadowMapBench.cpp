// FitLightCamera once per shadow pass: a perspective master camera looking down over the park
// at a slant, the sun at a low angle, the ground limit active (its far corners are moved).
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "engine/main/scene/NiCamera.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_FitLightCamera(benchmark::State& state)
{
    LIGHTSYSTEM()->masterKind = kMasterLightDirectional;
    NiPoint3 sun(0.4f, 0.3f, -0.8f);
    Point3Unitize(sun);
    LIGHTSYSTEM()->masterDirection = sun;
    TERRAIN()->SetTerrainHeightLimits(0.0f, 2000.0f);
    ShadowMapping map;
    map.lightCamera = new NiCamera;
    NiPointer<NiCamera> master = new NiCamera;
    master->SetTranslate(NiPoint3(1000.0f, 1000.0f, 1500.0f));
    master->UpdateTree(0.0f);
    master->LookAtWorldPoint(NiPoint3(3000.0f, 2500.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
    master->SetViewFrustum(Frustum(-0.6f, 0.6f, 0.45f, -0.45f, 10.0f, 40000.0f, false));
    master->UpdateTree(0.0f);
    const GameObjectPtr masterObject;
    for (auto _ : state)
    {
        map.FitLightCamera(master, masterObject);
        benchmark::DoNotOptimize(map.lightCamera->GetViewFrustum());
    }
}
BENCHMARK(BM_FitLightCamera);
} // namespace
