/*
 * Writes and reads the short bodies of the location messages, each starting with the location id.
 * WriteBody does nothing on a null stream, while ReadBody reports failure for it or for the first
 * field that cannot be read.
 */
#include "base/Network/NetMessages/ClientLocationMessages.h"

#include "base/Network/NetStream.h"

#include <sstream>

void ClientCreateLocationFailed::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(locationId);
        stream->Write(reason);
    }
}

bool ClientCreateLocationFailed::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationId) && stream->Read(reason);
}

void ClientDestroyLocation::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(locationId);
    }
}

bool ClientDestroyLocation::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationId);
}

void ClientUpdateLocationWater::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(locationId);
        stream->Write(waterHeight);
    }
}

bool ClientUpdateLocationWater::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationId) && stream->Read(waterHeight);
}

std::string ClientUpdateLocationWater::Dump() const
{
    std::ostringstream text;
    // Default stream formatting shortens the number: a height of 12.345678 shows as 12.3457, while
    // the body carries the float itself.
    text << NetMessage::Dump() << "\nWaterheight = " << waterHeight;
    return text.str();
}
