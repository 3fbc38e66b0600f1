/*
 * Moves the settings of a location to and from a stream as one fixed run of fields. The order of
 * the calls is the wire format and differs from the order of the members in the class, so a change
 * in WriteBody needs the same change in ReadBody. The two water movements go last, each packed
 * into one integer by WriteMove and unpacked by ReadMove.
 */
#include "base/Network/NetMessages/ClientCreateLocation.h"

#include "base/Application/ObjectFolders.h"
#include "base/Network/NetStream.h"

#include <bit>

namespace
{
void WriteMove(NetStream& stream, const WaterMove& move)
{
    // Packs the bit patterns, not the numeric values, so both floats come back exactly. For
    // example x = 1.0f (0x3F800000) and y = 2.0f (0x40000000) give 0x400000003F800000. The
    // widening to 64 bits must come before the shift by 32.
    const std::uint64_t bits = static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(move.x)) |
                               (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(move.y)) << 32);
    stream.Write(std::bit_cast<std::int64_t>(bits));
}

// Leaves the move as it was when the stream cannot deliver the value.
bool ReadMove(NetStream& stream, WaterMove& move)
{
    std::int64_t value = 0;
    if (!stream.Read(value))
    {
        return false;
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Narrowing to 32 bits drops the upper half and leaves x; the shift then brings y down.
    move.x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    move.y = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
    return true;
}
} // namespace

ClientCreateLocation::ClientCreateLocation()
    : NetMessage(MID_CLIENT_CREATELOCATION), groundTextureFolder(GetFolder("ground")),
      panoramaFolder(GetFolder("environment"))
{
}

void ClientCreateLocation::WriteBody(NetStream* stream)
{
    // Without a stream nothing is written, and the caller gets no sign of it.
    if (!stream)
    {
        return;
    }
    stream->Write(locationId);
    stream->Write(cellsPerTileSide);
    stream->Write(tileCount);
    stream->Write(cellSize);
    stream->Write(locationName);
    stream->Write(aiTime);
    stream->Write(startDate);
    // Minimum before maximum for each pair; the pointer list in ReadBody must keep this order.
    for (float value : {minWeather, maxWeather, minTemperature, maxTemperature, minWind, maxWind, minFog, maxFog})
    {
        stream->Write(value);
    }
    stream->Write(groundTexture);
    stream->Write(groundTextureFolder);
    stream->Write(panoramaTexture);
    stream->Write(panoramaFolder);
    stream->Write(waterColor);
    stream->Write(waterParameters);
    stream->Write(waterCullFlag);
    stream->Write(waterWireframe);
    WriteMove(*stream, waterMove0);
    WriteMove(*stream, waterMove1);
}

bool ClientCreateLocation::ReadBody(NetStream* stream)
{
    // Reading stops at the first field that fails, and the fields read before it keep their new
    // values.
    if (!stream ||
        !(stream->Read(locationId) && stream->Read(cellsPerTileSide) && stream->Read(tileCount) &&
          stream->Read(cellSize) && stream->Read(locationName) && stream->Read(aiTime) && stream->Read(startDate)))
    {
        return false;
    }
    // Pointers are needed here, since a braced list of the floats themselves would hold copies and
    // leave the members unset.
    for (float* value :
         {&minWeather, &maxWeather, &minTemperature, &maxTemperature, &minWind, &maxWind, &minFog, &maxFog})
    {
        if (!stream->Read(*value))
        {
            return false;
        }
    }
    return stream->Read(groundTexture) && stream->Read(groundTextureFolder) && stream->Read(panoramaTexture) &&
           stream->Read(panoramaFolder) && stream->Read(waterColor) && stream->Read(waterParameters) &&
           stream->Read(waterCullFlag) && stream->Read(waterWireframe) && ReadMove(*stream, waterMove0) &&
           ReadMove(*stream, waterMove1);
}
