// The snap system on a 257 x 257 terrain (16 x 16 tiles of 17 points, cells of 200) with the flat
// 800 x 800 ground mesh of the path-finding library: a wide gate caught among 200 candidates
// around the point (199 bridge parts it may not go into, then the fence part it is laid along;
// no graphic system, so no pick), and a rail piece attached to the nearer end of a lone piece
// among 60 other objects.
#include "CollisionWorld.h"
#include "TempFolder.h"
#include "bench/support/BuildBenchPark.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{
// Times two searches of the snap system in one prepared park: catching a gate on a piece near it,
// and attaching a rail to the end of another. BenchSnap writes the object descriptions, loads the
// park and enters the pieces through Piece(), which gives them size, place and kind flags before
// the collision system takes them in. Snap() keeps that scene for both benchmarks, which also
// share one snap system. Both report a counter that is 1 only when the expected piece was found,
// so a run that is fast because it finds nothing shows up.
constexpr int kCandidateSide = 15;

class BenchSnap
{
public:
    BenchSnap()
        : m_park("obstacle = bool\n"
                 "collisiontype = string\ndimension = vec3float\n")
    {
        for (const char* name : {"part", "gate", "rail", "bench"})
        {
            // The descriptions have to be on disk before Load; Piece() creates its objects by
            // these names.
            m_park.Folder().Write(std::string("init/snap/") + name + ".ini",
                                  "obstacle = 1\ncollisiontype = obstacle\n");
        }
        m_park.Load(16, 17);

        // A grid of candidates around (200, 200): bridge parts first, the plain part last.
        for (int i = 0; i < kCandidateSide * kCandidateSide && i < 200; ++i)
        {
            // The grid spans x 60 to 340 and y 60 to 320. The last candidate, i = 199, is column 4
            // of row 13 and stands at (140, 320).
            const float x = 60.0f + static_cast<float>(i % kCandidateSide) * 20.0f;
            const float y = 60.0f + static_cast<float>(i / kCandidateSide) * 20.0f;
            const bool last = i == 199;
            lastPart = Piece(L"part", NiPoint3(x, y, 0.0f), NiPoint3(8.0f, 4.0f, 10.0f),
                             last ? std::initializer_list<const char*>{"fence"}
                                  : std::initializer_list<const char*>{"fence", "bridge"});
        }
        // Sizes are half extents, as the lone rail below shows: 600 less and plus 100 gives its
        // ends at 500 and 700. The gate thus covers 40 to 360 on both axes, which takes in the
        // centres of all 200 candidates.
        gate = Piece(L"gate", NiPoint3(200.0f, 200.0f, 0.0f), NiPoint3(160.0f, 160.0f, 10.0f), {"gate"});

        // A lone rail piece from (500, 600) to (700, 600) among benches and fence parts.
        lone = Piece(L"rail", NiPoint3(600.0f, 600.0f, 0.0f), NiPoint3(100.0f, 5.0f, 10.0f), {"jamblessrail"});
        lone->AddVec3("backtranslation", NiPoint3(500.0f, 600.0f, 0.0f));
        lone->AddVec3("fronttranslation", NiPoint3(700.0f, 600.0f, 0.0f));
        for (int i = 0; i < 60; ++i)
        {
            // Ten columns by six rows, from (440, 540) to (710, 660), clear of the gate's square.
            // Ten is even, so benches and parts alternate by column, 30 of each.
            const float x = 440.0f + static_cast<float>(i % 10) * 30.0f;
            const float y = 540.0f + static_cast<float>(i / 10) * 24.0f;
            Piece(i % 2 == 0 ? L"bench" : L"part", NiPoint3(x, y, 0.0f), NiPoint3(5.0f, 5.0f, 10.0f),
                  i % 2 == 0 ? std::initializer_list<const char*>{} : std::initializer_list<const char*>{"fence"});
        }
        // Placed near the lone piece's back end.
        railPiece = Piece(L"rail", NiPoint3(520.0f, 630.0f, 0.0f), NiPoint3(60.0f, 5.0f, 10.0f), {"jamblessrail"});
    }
    ~BenchSnap()
    {
        // m_park is declared last and is therefore destroyed first. Releasing the pointers here
        // keeps them from outliving the park their objects were made in.
        gate.Release();
        lastPart.Release();
        lone.Release();
        railPiece.Release();
    }

    GameObjectPtr gate;
    GameObjectPtr lastPart;
    GameObjectPtr lone;
    // At (520, 630) it is about 36 from the lone piece's end at (500, 600) and 182 from the one at
    // (700, 600), so the nearer end is never in doubt.
    GameObjectPtr railPiece;

private:
    static GameObjectPtr Piece(const wchar_t* name, const NiPoint3& at, const NiPoint3& size,
                               std::initializer_list<const char*> kinds)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"snap", 0);
        if (!object)
        {
            return object;
        }
        // The key may already have come with the description, so it is added only when missing;
        // the assignment after it sets the size in both cases.
        if (!object->HasVec3(DIMENSION))
        {
            object->AddVec3("dimension", size);
        }
        *object->Vec3At(DIMENSION) = size;
        if (!object->HasVec3(TRANSLATION))
        {
            object->AddVec3("translation", at);
        }
        if (!object->HasVec3(ROTATION))
        {
            object->AddVec3("rotation", NiPoint3());
        }
        for (const char* kind : kinds)
        {
            object->AddBool(kind, true);
        }
        // Sets the place even when the object already had a translation. Entering the object comes
        // last, when its size and flags are there.
        COLLISIONSYSTEM()->SetObjectTranslation(object, at);
        COLLISIONSYSTEM()->AddGameObject(object);
        return object;
    }

    benchsupport::BuildBenchPark m_park;
};

BenchSnap& Snap()
{
    static BenchSnap snap;
    return snap;
}

void BM_SnapToObjectAmong200Candidates(benchmark::State& state)
{
    BenchSnap& scene = Snap();
    CSnapSystemImpl* snap = SNAPSYSTEM();
    std::uint32_t caught = 0;
    for (auto _ : state)
    {
        // Clearing the attachments and starting from a new point gives each pass the same problem
        // to solve.
        snap->ResetAttachments();
        NiPoint3 point(200.0f, 200.0f, 0.0f);
        caught = snap->SnapToObject(scene.gate, GameObjectPtr(), point, false, true);
        benchmark::DoNotOptimize(point);
    }
    state.counters["caughtlast"] = caught == scene.lastPart->GetId() ? 1.0 : 0.0;
}
BENCHMARK(BM_SnapToObjectAmong200Candidates)->Unit(benchmark::kMicrosecond);

void BM_AttachToNeighbour(benchmark::State& state)
{
    BenchSnap& scene = Snap();
    CSnapSystemImpl* snap = SNAPSYSTEM();
    bool attached = false;
    std::int32_t count = 0;
    for (auto _ : state)
    {
        attached = snap->AttachToNeighbour(scene.railPiece->GetId(), count);
        benchmark::DoNotOptimize(count);
    }
    // Success alone is not enough: the start object the last call left in the snap system must be
    // the lone rail.
    state.counters["attached"] = attached && snap->startObjectId == scene.lone->GetId() ? 1.0 : 0.0;
    state.counters["around"] = static_cast<double>(count + 1);
}
BENCHMARK(BM_AttachToNeighbour)->Unit(benchmark::kMicrosecond);
} // namespace
