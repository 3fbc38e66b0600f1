// The park's pointer rows that run every tick, on the bundled free-play park of 16 x 16 tiles with
// 50,000 park benches standing in it: the cursor tracking (OnMouseMove) and the cursor choice
// (UpdateMouseCursor) with nothing in hand, and the cursor tracking with a park bench from the
// catalogue on the cursor, which moves its preview to the snapped ground point and tests the
// placement there. Picking is not part of these rows.
#pragma push_macro("TEST")
#undef TEST
#include "game/shell/TestImpl.h"
#pragma pop_macro("TEST")

#include "BundledWayTool.h"
#include "TempFolder.h"

#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/shell/Game.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr int kObjects = 50000;
constexpr float kParkSide = 16.0f * 16.0f * 200.0f;

class BenchPointerPark
{
public:
    BenchPointerPark()
    {
        setenv("MENAGERIE_TEST_SOURCE", MENAGERIE_BENCH_SOURCE, 0);
        SetLogFolder(m_folder.ProgramPath() + L"\\log\\");
        GameObjectPtr way;
        if (!testsupport::StartBundledWayTool(16, 1000000000, NiPoint3(1000.0f, 1000.0f, 0.0f), way))
        {
            return;
        }
        AppGameObject::DestroyObject(way->GetId(), false, false, false);
        way = nullptr;
        BUILDSYSTEM()->toolName.clear();
        // A grid of benches over the park, as many as a large park holds.
        const int perRow = 224;
        const float step = (kParkSide - 2000.0f) / perRow;
        for (int i = 0; i < kObjects; ++i)
        {
            GameObjectPtr bench;
            GAMEOBJECTMANAGER()->CreateObject(bench, L"parkbench", L"decoration", 0);
            if (!bench)
            {
                return;
            }
            const NiPoint3 at(1000.0f + (i % perRow) * step, 1000.0f + (i / perRow) * step, 0.0f);
            COLLISIONSYSTEM()->SetObjectTranslation(bench, at);
            COLLISIONSYSTEM()->AddGameObject(bench);
        }
        m_game = std::make_unique<Game>();
        m_game->gameInitialized = true;
        m_game->RequestState("ingame", true);
        m_game->StringStateMachine::Update();
        m_ready = true;
    }
    ~BenchPointerPark()
    {
        m_game.reset();
        testsupport::StopBundledWayTool();
    }

    bool Ready() const { return m_ready; }
    bool HoldBench()
    {
        PointAt(2000.0f, 20000.0f);
        BuildSystemImpl* build = BUILDSYSTEM();
        build->SetTool(L"decoration");
        return build->CreateObjectFromData(L"parkbench", 0);
    }
    // The pointer over the ground at the point.
    static void PointAt(float x, float y)
    {
        GraphicSystemImpl* graphic = GRAPHICSYSTEM();
        graphic->mouseOnGround = true;
        graphic->mouseWorldPosition = NiPoint3(x, y, 0.0f);
    }

    TestImpl input;

private:
    testsupport::TempFolder m_folder;
    std::unique_ptr<Game> m_game;
    bool m_ready = false;
};

// The pointer over the n-th of 1,000 points along a line through the park; the tick of that step.
EventData SweepStep(int n)
{
    BenchPointerPark::PointAt(2000.0f + static_cast<float>(n % 1000) * 40.0f, 20000.0f + static_cast<float>(n % 7));
    EventData event;
    event.type = evtTimer;
    event.time = 0.02f * static_cast<float>(n + 1);
    return event;
}

// One tick's pointer rows with nothing in hand, the pointer sweeping over the park.
void BM_PointerTickRows(benchmark::State& state)
{
    BenchPointerPark park;
    if (!park.Ready())
    {
        state.SkipWithError("the park could not be set up");
        return;
    }
    int n = 0;
    for (auto _ : state)
    {
        const EventData tick = SweepStep(n++);
        benchmark::DoNotOptimize(park.input.OnMouseMove(tick));
        benchmark::DoNotOptimize(park.input.UpdateMouseCursor(tick));
    }
}
BENCHMARK(BM_PointerTickRows)->Unit(benchmark::kMicrosecond);

// The cursor tracking with a catalogue bench on the cursor: its preview follows the snapped
// ground point and its placement is tested there, among the benches of the park.
void BM_PointerMoveWithBuildObject(benchmark::State& state)
{
    BenchPointerPark park;
    if (!park.Ready() || !park.HoldBench())
    {
        state.SkipWithError("the park or the bench in hand could not be set up");
        return;
    }
    int n = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(park.input.OnMouseMove(SweepStep(n++)));
    }
}
BENCHMARK(BM_PointerMoveWithBuildObject)->Unit(benchmark::kMicrosecond);
} // namespace
