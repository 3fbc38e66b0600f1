// The ground of a 161 x 161-point terrain (10 x 10 tiles of 17 points) sent as ground messages of
// 32 cells each, as a location goes to a newly entered client: every message written into its
// stream and made again by the factory, which writes the cells into the terrain and refreshes
// heights and normals (goal: the whole ground in at most 20 ms).
#include "FixtureTerrain.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/GroundMessages.h"
#include "base/Network/NetMessages/OnlineMessageCreators.h"
#include "base/Network/NetStream.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/BitStream.h"
#include "base/utils/ErrorImpl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
constexpr std::int32_t kCellsPerMessage = 32;

TerrainImpl* BenchGround()
{
    static TerrainImpl* terrain = []
    {
        ERROR()->consoleEnabled = false;
        TerrainImpl* made = testsupport::MakeFixtureTerrain(10, 17, 200.0f);
        if (!made)
        {
            std::abort();
        }
        GroundGrid& ground = made->GetGroundGrid();
        const std::int32_t n = made->GetNumGridPoints();
        for (std::int32_t i = 0; i < n * n; ++i)
        {
            const float x = static_cast<float>(i % n);
            const float y = static_cast<float>(i / n);
            ground.Heights()[i] = 0.01f * std::sin(x * 0.2f) * std::cos(y * 0.3f) + 0.001f * x;
            ground.Surfaces()[i].baseSurface = i % 25;
            ground.Surfaces()[i].snow = 0.5f;
            ground.Surfaces()[i].irrigation = static_cast<float>(i % 7) / 7.0f;
        }
        ground.UpdateHeightRange();
        ground.ComputeNormals();
        NetMessageFactory::Instance().Initialize();
        InstallMessageCreators(NetMessageFactory::Instance(), ClientMessageCreators());
        return made;
    }();
    return terrain;
}

void WholeGroundAs32CellMessages(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    TerrainImpl* terrain = BenchGround();
    const std::int32_t count = terrain->GetNumGridPoints() * terrain->GetNumGridPoints();
    NetStream stream(new BitStream(), false, packed);
    std::int64_t messages = 0;
    for (auto _ : state)
    {
        for (std::int32_t first = 0; first < count; first += kCellsPerMessage)
        {
            ClientUpdateLocationGround sent;
            sent.locationId = 1;
            for (std::int32_t i = first; i < first + kCellsPerMessage && i < count; ++i)
            {
                sent.cells.push_back(i);
            }
            stream.ResetBitStream(false);
            sent.Write(&stream);
            std::unique_ptr<NetMessage> received(
                NetMessageFactory::Instance().Create(MID_CLIENT_UPDATELOCATIONGROUND, &stream));
            if (!received)
            {
                state.SkipWithError("a ground message did not read back");
                return;
            }
            benchmark::DoNotOptimize(received.get());
            ++messages;
        }
    }
    state.counters["messages"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
}
} // namespace

BENCHMARK(WholeGroundAs32CellMessages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
