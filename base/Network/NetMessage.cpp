/*
 * Fixes the field order of messages: an optional time stamp, the id, a context id for the two
 * families, then the body a class supplies. Each Write has a Read that takes the same steps in the
 * same order, so a change to one needs the same change in the other.
 */
#include "base/Network/NetMessage.h"

#include "base/Network/NetStream.h"

namespace
{
// The one header step both families share: the base header, then their context id.
void WriteFamilyHeader(NetStream* stream, std::int32_t contextId)
{
    if (stream)
    {
        stream->Write(contextId);
    }
}

bool ReadFamilyHeader(NetStream* stream, std::int32_t& contextId)
{
    return stream && stream->Read(contextId);
}
} // namespace

void NetMessage::WriteHeader(NetStream* stream) const
{
    if (!stream)
    {
        return;
    }
    // The flag itself is not written. A reading object made with a different setting would take
    // the time-stamp byte for the id, or the reverse.
    if (hasTimeStamp)
    {
        stream->Write(timeStampId);
        stream->Write(timeStamp);
    }
    stream->Write(id);
}

bool NetMessage::ReadHeader(NetStream* stream)
{
    if (!stream)
    {
        return false;
    }
    if (hasTimeStamp && !(stream->Read(timeStampId) && stream->Read(timeStamp)))
    {
        return false;
    }
    return stream->Read(id);
}

void NetMessage::Write(NetStream* stream)
{
    WriteHeader(stream);
    // The body is called even for a null stream, so an override has to test the pointer itself.
    // When reading, a null stream already fails in the header and ReadBody is not reached.
    WriteBody(stream);
}

void NetMessage::WriteBody(NetStream*) {}

bool NetMessage::Read(NetStream* stream)
{
    return ReadHeader(stream) && ReadBody(stream);
}

bool NetMessage::ReadBody(NetStream*)
{
    return true;
}

std::string NetMessage::Dump() const
{
    std::string text = "Type: " + GetNetMessageName(id) + "\n";
    if (hasTimeStamp)
    {
        text += "Delay: " + std::to_string(GetDelay()) + "\n";
    }
    return text;
}

void ClientNetMessage::Write(NetStream* stream)
{
    WriteHeader(stream);
    WriteFamilyHeader(stream, contextId);
    WriteBody(stream);
}

bool ClientNetMessage::Read(NetStream* stream)
{
    // The chain stops at the first failure, so ReadBody runs only once the id and contextId are
    // filled in.
    return ReadHeader(stream) && ReadFamilyHeader(stream, contextId) && ReadBody(stream);
}

void LocationServiceNetMessage::Write(NetStream* stream)
{
    WriteHeader(stream);
    WriteFamilyHeader(stream, contextId);
    WriteBody(stream);
}

bool LocationServiceNetMessage::Read(NetStream* stream)
{
    return ReadHeader(stream) && ReadFamilyHeader(stream, contextId) && ReadBody(stream);
}
