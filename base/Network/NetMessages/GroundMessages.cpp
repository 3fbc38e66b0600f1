/*
 * Sends changed terrain cells as a cell list followed by the terrain block for those cells. Both
 * messages share the two helpers below and differ only in the number written ahead of the list.
 * The list has to come first, because it tells the terrain code which cells the block belongs to.
 */
#include "base/Network/NetMessages/GroundMessages.h"

#include "base/Network/NetMessages/MessageTail.h"
#include "base/Network/NetStream.h"
#include "base/Network/TerrainData.h"

namespace
{
void WriteCellsAndBlock(NetStream& stream, const std::vector<std::int32_t>& cells, std::vector<std::uint8_t>& block)
{
    stream.Write(cells);
    WriteMessageTail(stream, block, [&](NetStream& blockStream) { WriteTerrainData(cells, blockStream); });
}

bool ReadCellsAndBlock(NetStream& stream, std::vector<std::int32_t>& cells, std::vector<std::uint8_t>& block)
{
    // Cleared before anything can return, so neither a failed read nor an empty list leaves the
    // bytes of an earlier block behind.
    block.clear();
    if (!stream.Read(cells))
    {
        return false;
    }
    if (cells.empty())
    {
        return true;
    }
    // Uses the list just read to place the values.
    return ReadMessageTail(stream, block, [&](NetStream& blockStream) { return ReadTerrainData(cells, blockStream); });
}
} // namespace

void ClientUpdateLocationGround::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(locationId);
        WriteCellsAndBlock(*stream, cells, terrainData);
    }
}

bool ClientUpdateLocationGround::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationId) && ReadCellsAndBlock(*stream, cells, terrainData);
}

void LocationServiceUpdateLocationGround::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(contextId);
        WriteCellsAndBlock(*stream, cells, terrainData);
    }
}

bool LocationServiceUpdateLocationGround::ReadBody(NetStream* stream)
{
    // Reset before the first read, so it is 0 even when the read fails.
    senderUserId = 0;
    return stream && stream->Read(contextId) && ReadCellsAndBlock(*stream, cells, terrainData);
}
