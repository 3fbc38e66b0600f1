/*
 * Writes and reads the bodies of the four messages to the object service. Each ReadBody takes its
 * fields in the order its WriteBody puts them. A null stream writes nothing and makes a read
 * return false, and a failed field stops the read with the earlier fields already changed.
 */
#include "base/Network/NetMessages/ObjectServiceMessages.h"

#include "base/Network/NetStream.h"

void ObjectServiceConnectLocationService::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(locationId);
        stream->Write(locationName);
    }
}

bool ObjectServiceConnectLocationService::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationId) && stream->Read(locationName);
}

void ObjectServiceDisconnectLocationService::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(locationId);
    }
}

bool ObjectServiceDisconnectLocationService::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationId);
}

void ObjectServiceEnterLocation::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(locationId);
        stream->Write(userId);
        // Holds its place on the wire, because the reader expects a value between the user id and
        // the name.
        stream->Write(reserved);
        stream->Write(userName);
    }
}

bool ObjectServiceEnterLocation::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationId) && stream->Read(userId) && stream->Read(reserved) &&
           stream->Read(userName);
}

void ObjectServiceLeaveLocation::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(locationId);
        stream->Write(userId);
        stream->Write(reserved);
    }
}

bool ObjectServiceLeaveLocation::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationId) && stream->Read(userId) && stream->Read(reserved);
}
