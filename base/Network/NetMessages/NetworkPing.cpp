/*
 * Writes and reads the ping body in one fixed field order, which both sides must keep, and builds
 * the message through the shared template.
 */
#include "base/Network/NetMessages/NetworkPing.h"

#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetStream.h"

void NetworkPing::Write(NetStream* stream)
{
    if (!stream)
    {
        return;
    }
    WriteHeader(stream);
    // Both bases have a contextId, so each must be named by its class.
    stream->Write(ClientNetMessage::contextId);
    stream->Write(LocationServiceNetMessage::contextId);
    stream->Write(sendCounter);
}

bool NetworkPing::Read(NetStream* stream)
{
    return ReadHeader(stream) && stream->Read(ClientNetMessage::contextId) &&
           stream->Read(LocationServiceNetMessage::contextId) && stream->Read(sendCounter);
}

NetMessage* CreateNetworkPing(NetStream* stream)
{
    return CreateNetMessage<NetworkPing>(stream);
}
