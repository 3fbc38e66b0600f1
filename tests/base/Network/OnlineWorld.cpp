/*
 * Adds a terrain and a filled message factory to the payload world, and gives tests a round trip
 * through a stream. Written puts a message into a stream, Remade has the factory build one from
 * it, and MarkCell gives grid points recognisable values. SetUp installs the creators that Remade
 * relies on.
 */
#include "OnlineWorld.h"

#include "FixtureTerrain.h"

#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/OnlineMessageCreators.h"
#include "base/Network/NetStream.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/BitStream.h"

void OnlineWorld::SetUp()
{
    PayloadWorld::SetUp();
    terrain = testsupport::MakeFixtureTerrain(1, kSide, 100.0f);
    ASSERT_NE(terrain, nullptr);
    NetMessageFactory& factory = NetMessageFactory::Instance();
    factory.Initialize();
    ASSERT_TRUE(InstallMessageCreators(factory, ClientMessageCreators()));
    ASSERT_TRUE(InstallMessageCreators(factory, LocationServiceMessageCreators()));
    // Drops the lines logged during set-up, so a test counts only its own.
    logs.Clear();
}

void OnlineWorld::TearDown()
{
    testsupport::DropFixtureTerrain();
    PayloadWorld::TearDown();
}

std::unique_ptr<NetStream> OnlineWorld::Written(NetMessage& message, bool packed)
{
    auto stream = NewPayloadStream(packed);
    message.Write(stream.get());
    return stream;
}

std::unique_ptr<NetMessage> OnlineWorld::Remade(std::uint8_t id, NetStream& stream)
{
    return std::unique_ptr<NetMessage>(NetMessageFactory::Instance().Create(id, &stream));
}

// The index is not checked here, so it must be 0 to 80. Index 5 with h 0.5 gives height 0.505,
// surface 6 and flags 0x15.
void OnlineWorld::MarkCell(std::int32_t index, float h)
{
    GroundGrid& ground = terrain->GetGroundGrid();
    ground.Heights()[index] = h + static_cast<float>(index) / 1000.0f;
    SurfaceData& record = ground.Surfaces()[index];
    record.baseSurface = 1 + index % 7;
    record.currentSurface = record.baseSurface;
    record.snow = 0.25f + h;
    record.flags = 0x10u | static_cast<std::uint32_t>(index);
    record.irrigation = 0.5f + h;
    record.decay = 0.75f + h;
}
