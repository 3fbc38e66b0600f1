// CameraSystemImpl::UpdateAll over 20 camera objects, each with every variable it reads, as the
// game's frame update runs it (goal: well under 0.1 ms).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/utils/Singleton.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The library may call this function several times with growing iteration counts, so it builds its
// cameras at the start and tears everything down at the end.
void BM_UpdateAllTwentyCameras(benchmark::State& state)
{
    CameraSystemImpl* cameras = CAMERASYSTEM();
    for (std::uint32_t i = 0; i < 20; ++i)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"view" + std::to_wstring(i), L"camera", 0);
        // Spreads the cameras out: number 19 stands at (1900, 950, 300) with a rotation of 1.9 and
        // a last heading component of 0.95.
        const float step = static_cast<float>(i);
        object->AddBool("camera", true);
        object->AddVec3("translation", NiPoint3(100.0f * step, 50.0f * step, 300.0f));
        object->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 0.1f * step));
        object->AddVec3("offset", NiPoint3(-1500.0f, 0.0f, 800.0f));
        object->AddVec3("heading", NiPoint3(0.0f, -0.6f, 0.05f * step));
        object->AddFloat("nearplane", 10.0f);
        object->AddFloat("farplane", 40000.0f);
        object->AddFloat("lodscale", 1.0f);
        object->AddFloat("zoom", 2.0f);
        object->AddFloat("aspect", 0.6f);
        cameras->AddCamera(object);
        // The first camera becomes master once it has been added; the loop reads the master
        // position after each update.
        if (i == 0)
        {
            cameras->SetMaster(object->GetId());
        }
    }
    for (auto _ : state)
    {
        cameras->UpdateAll();
        benchmark::DoNotOptimize(cameras->m_masterPosition);
    }
    // Both singletons go, so the next call starts again with 20 cameras and can reuse the names
    // view0 to view19.
    CameraSystemImpl::DeleteInstance();
    DeleteSingleton<GameObjectManager>();
}
BENCHMARK(BM_UpdateAllTwentyCameras)->Unit(benchmark::kMicrosecond);
} // namespace
