/*
 * Writes and reads the bodies of the login messages, field by field in matching order. A null
 * stream makes writing do nothing and reading fail.
 */
#include "base/Network/NetMessages/ClientLoginMessages.h"

#include "base/Network/NetStream.h"

void ClientLoginData::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // The port goes before the address, the reverse of their order in the class.
        stream->Write(objectServicePort);
        stream->Write(objectServiceAddress);
    }
}

bool ClientLoginData::ReadBody(NetStream* stream)
{
    return stream && stream->Read(objectServicePort) && stream->Read(objectServiceAddress);
}

void ClientLoginFailed::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(reason);
    }
}

bool ClientLoginFailed::ReadBody(NetStream* stream)
{
    return stream && stream->Read(reason);
}

void ClientUpdateLocationList::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // The lists travel separately and pair up only by position, so fill both to the same
        // length.
        stream->Write(locationIds);
        stream->Write(locationNames);
    }
}

bool ClientUpdateLocationList::ReadBody(NetStream* stream)
{
    return stream && stream->Read(locationIds) && stream->Read(locationNames);
}
