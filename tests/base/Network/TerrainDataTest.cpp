// The terrain block and the messages with tails: what reaches the terrain and the game objects,
// and what peers' damaged or unfitting bodies do.
#include "FixtureTerrain.h"
#include "OnlineWorld.h"
#include "StreamBits.h"

#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/GroundMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/Network/NetStream.h"
#include "base/Network/TerrainData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/BitStream.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
struct CellCopy
{
    float height;
    SurfaceData record;
};

CellCopy CopyOf(TerrainImpl* terrain, std::int32_t index)
{
    return {terrain->GetGroundGrid().Heights()[index], terrain->GetGroundGrid().Surfaces()[index]};
}

void ExpectCell(TerrainImpl* terrain, std::int32_t index, const CellCopy& want)
{
    SCOPED_TRACE(index);
    const CellCopy got = CopyOf(terrain, index);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.record.baseSurface, want.record.baseSurface);
    EXPECT_EQ(got.record.currentSurface, want.record.baseSurface);
    EXPECT_EQ(got.record.snow, want.record.snow);
    EXPECT_EQ(got.record.flags, want.record.flags);
    EXPECT_EQ(got.record.irrigation, want.record.irrigation);
    EXPECT_EQ(got.record.decay, want.record.decay);
}

std::unique_ptr<NetStream> TerrainBlock(const std::vector<std::int32_t>& cells, bool packed)
{
    auto stream = NewPayloadStream(packed);
    WriteTerrainData(cells, *stream);
    return stream;
}

std::string BytesOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X ", (bits >> (8 * i)) & 0xFF);
        text += byte;
    }
    return text;
}
} // namespace

TEST_F(OnlineWorld, TerrainBlockCarriesTheSixValuesOfEachCell)
{
    MarkCell(5, 0.5f);
    const CellCopy sent = CopyOf(terrain, 5);
    auto plain = TerrainBlock({5}, false);
    EXPECT_EQ(BitsOf(*plain->bitStream),
              Bits(BytesOf(sent.height) + "0x06 0x00 0x00 0x00" + BytesOf(sent.record.snow) + "0x15 0x00 0x00 0x00" +
                   BytesOf(sent.record.irrigation) + BytesOf(sent.record.decay)));

    // The receiver's cell differs; reading sets it and refreshes the height range and normals.
    MarkCell(5, 0.0f);
    ASSERT_TRUE(ReadTerrainData({5}, *plain));
    ExpectCell(terrain, 5, sent);
    GroundGrid& ground = terrain->GetGroundGrid();
    EXPECT_EQ(ground.GetMaxHeight(), sent.height);
    const std::vector<NiPoint3> refreshed(&ground.Normals()[0], &ground.Normals()[0] + kSide * kSide);
    ground.ComputeNormals();
    for (std::int32_t i = 0; i < kSide * kSide; ++i)
    {
        EXPECT_EQ(refreshed[i], ground.Normals()[i]) << i;
    }
    EXPECT_LT(refreshed[5].z, 1.0f);

    // Packed, the floats keep 32 bits and the two integers lose their high zero bytes.
    MarkCell(5, 0.5f);
    ground.Surfaces()[5].baseSurface = 0;
    ground.Surfaces()[5].flags = 0;
    auto packed = TerrainBlock({5}, true);
    auto zero = NewPayloadStream(true);
    zero->Write(std::int32_t{0});
    EXPECT_EQ(packed->bitStream->GetBitsUsed(), 4 * 32 + 2 * zero->bitStream->GetBitsUsed());
    const CellCopy packedSent = CopyOf(terrain, 5);
    MarkCell(5, 0.0f);
    ASSERT_TRUE(ReadTerrainData({5}, *packed));
    ExpectCell(terrain, 5, packedSent);
    EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(OnlineWorld, TerrainBlockWriterStaysInsideItsArrays)
{
    MarkCell(0, 0.5f);
    MarkCell(80, 0.25f);
    // Outside cells go as six zero values and are logged: the block keeps one entry per index.
    auto block = TerrainBlock({0, -1, 81, 80}, false);
    EXPECT_EQ(block->bitStream->GetBitsUsed(), 4 * 24 * 8);
    EXPECT_EQ(BitsOf(*block->bitStream).substr(24 * 8, 48 * 8), std::string(48 * 8, '0'));
    EXPECT_EQ(logs.Count(L"invalid cell index detected (-1)"), 1);
    EXPECT_EQ(logs.Count(L"invalid cell index detected (81)"), 1);

    EXPECT_EQ(TerrainBlock({}, false)->bitStream->GetBitsUsed(), 0);
    testsupport::DropFixtureTerrain();
    EXPECT_EQ(TerrainBlock({5}, false)->bitStream->GetBitsUsed(), 0);
}

// Peers' blocks: refused with the console line, or passed over cell by cell, never read outside
// the terrain or the block.
TEST_F(OnlineWorld, TerrainBlockReaderRefusesWhatDoesNotFit)
{
    MarkCell(2, 0.5f);
    MarkCell(3, 0.25f);
    MarkCell(4, 0.125f);
    const CellCopy two = CopyOf(terrain, 2);
    const CellCopy four = CopyOf(terrain, 4);
    auto block = TerrainBlock({2, 3, 4}, false);
    const std::vector<std::uint8_t> bytes(block->bitStream->GetData(), block->bitStream->GetData() + 72);
    auto over = [&bytes]
    {
        return std::make_unique<NetStream>(new BitStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())), false,
                                           false);
    };

    // An index outside the terrain: its six values are passed over, the next cells keep theirs.
    for (std::int32_t bad : {-1, 81, std::numeric_limits<std::int32_t>::min()})
    {
        SCOPED_TRACE(bad);
        MarkCell(2, 0.0f);
        MarkCell(4, 0.0f);
        logs.Clear();
        auto stream = over();
        EXPECT_TRUE(ReadTerrainData({2, bad, 4}, *stream));
        ExpectCell(terrain, 2, two);
        ExpectCell(terrain, 4, four);
        EXPECT_EQ(logs.Count(L"invalid cell index detected (" + std::to_wstring(bad) + L")"), 1);
        EXPECT_EQ(stream->BitsLeft(), 0);
    }

    // A short block: the cells before the gap keep their new values, the refresh is not done.
    MarkCell(2, 0.0f);
    MarkCell(3, 0.0f);
    // A refresh would find this height.
    MarkCell(7, 2.0f);
    const float maxBefore = terrain->GetGroundGrid().GetMaxHeight();
    auto shortBlock = std::make_unique<NetStream>(new BitStream(bytes.data(), 40), false, false);
    EXPECT_FALSE(ReadTerrainData({2, 3, 4}, *shortBlock));
    ExpectCell(terrain, 2, two);
    EXPECT_EQ(terrain->GetGroundGrid().GetMaxHeight(), maxBefore);

    // More indices than the terrain has cells: nothing is read.
    logs.Clear();
    const std::vector<std::int32_t> tooMany(82, 1);
    auto unread = over();
    EXPECT_FALSE(ReadTerrainData(tooMany, *unread));
    EXPECT_EQ(unread->BitsLeft(), 72 * 8);
    EXPECT_EQ(logs.Count(L"inconsistent vector sizes, whats wrong? (82,81,81)"), 1);

    // A receiver without a terrain.
    testsupport::DropFixtureTerrain();
    logs.Clear();
    auto none = over();
    EXPECT_FALSE(ReadTerrainData({2}, *none));
    EXPECT_EQ(logs.Count(L"receiving terrain data but no terrain initialized?!"), 1);
}

TEST_F(OnlineWorld, GroundMessagesApplyTheirCells)
{
    MarkCell(10, 0.5f);
    const CellCopy sent = CopyOf(terrain, 10);
    LocationServiceUpdateLocationGround ground;
    ground.contextId = 6;
    ground.senderUserId = 44;
    ground.cells = {10};
    auto stream = Written(ground, true);
    EXPECT_FALSE(ground.terrainData.empty());
    MarkCell(10, 0.0f);
    auto back = Remade(MID_LOCATIONSERVICE_UPDATEGROUND, *stream);
    ASSERT_NE(back, nullptr);
    ExpectCell(terrain, 10, sent);
    auto& received = dynamic_cast<LocationServiceUpdateLocationGround&>(*back);
    EXPECT_EQ(received.senderUserId, 0);
    EXPECT_EQ(received.contextId, 6);
    EXPECT_EQ(received.terrainData, ground.terrainData);

    // An empty cell list ends the body: no tail, and the terrain is not needed.
    testsupport::DropFixtureTerrain();
    ClientUpdateLocationGround empty;
    empty.locationId = 2;
    auto emptyStream = Written(empty, false);
    EXPECT_EQ(BitsOf(*emptyStream->bitStream).substr(40), Bits("0x02 0x00 0x00 0x00 0x00 0x00"));
    EXPECT_NE(Remade(MID_CLIENT_UPDATELOCATIONGROUND, *emptyStream), nullptr);

    // Cells for a receiver without terrain: the message is refused.
    ClientUpdateLocationGround cells;
    cells.cells = {1};
    auto blockStream = NewPayloadStream(false);
    cells.Write(blockStream.get());
    const std::int32_t bits = blockStream->bitStream->GetBitsUsed();
    blockStream->WriteRaw(std::vector<std::uint8_t>(24, 0).data(), 24);
    EXPECT_GT(blockStream->bitStream->GetBitsUsed(), bits);
    EXPECT_EQ(Remade(MID_CLIENT_UPDATELOCATIONGROUND, *blockStream), nullptr);
    EXPECT_EQ(logs.Count(L"receiving terrain data but no terrain initialized?!"), 1);
}

TEST_F(OnlineWorld, ObjectUpdatesApplyOnReadAndClearFlagsWhenDestroyed)
{
    GameObjectPtr object = MakeObject(12);
    object->AddLong("price", 258);
    const KeyId price = PayloadKey("price");

    auto update = std::make_unique<LocationServiceUpdateObject>(12);
    update->contextId = 4;
    // The change list of one entry (code 0, key 1) is its count, the code and the key.
    update->AddEntry(kDataBool, 1);
    auto listed = Written(*update, false);
    EXPECT_EQ(BitsOf(*listed->bitStream).substr(80, 64 + 56),
              Bits("0x04 0x00 0x00 0x00  0x0C 0x00 0x00 0x00  0x01 0x00  0x00  0x01 0x00 0x00 0x00"));

    ClientUpdateLocationObject sent(12, 3);
    sent.AddEntry(kDataLong, price);
    auto stream = Written(sent, true);
    *object->LongAt(price) = 0;
    object->SetLongChanged(price);
    {
        auto received = Remade(MID_CLIENT_UPDATELOCATIONOBJECT, *stream);
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(*object->LongAt(price), 258);
        EXPECT_TRUE(object->IsLongChanged(price));
    }
    EXPECT_FALSE(object->IsLongChanged(price));

    // An empty change list still reads its (empty) tail, plain and packed alike.
    for (bool packed : {false, true})
    {
        LocationServiceUpdateObject nothing(12);
        auto empty = Written(nothing, packed);
        EXPECT_NE(Remade(MID_LOCATIONSERVICE_UPDATEOBJECT, *empty), nullptr) << packed;
    }

    // An update for an object this side does not hold is refused with a console line.
    ClientUpdateLocationObject unknown(99, 3);
    unknown.AddEntry(kDataLong, price);
    auto unknownStream = Written(unknown, false);
    unknownStream->WriteRaw("\x01\x02\x03\x04", 4);
    logs.Clear();
    EXPECT_EQ(Remade(MID_CLIENT_UPDATELOCATIONOBJECT, *unknownStream), nullptr);
    EXPECT_EQ(logs.Lines().size(), 1u);
}
