/*
 * Writes and reads the bodies for an avatar entering or leaving, with the user id first in both.
 * Writing to a null stream does nothing, and reading from one fails.
 */
#include "base/Network/NetMessages/LocationServiceAvatarMessages.h"

#include "base/Network/NetStream.h"

void LocationServiceEnterAvatar::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(userId);
        stream->Write(reserved);
        stream->Write(userName);
    }
}

bool LocationServiceEnterAvatar::ReadBody(NetStream* stream)
{
    // Stops at the first failure, so userName keeps its earlier value when a number before it
    // cannot be read.
    return stream && stream->Read(userId) && stream->Read(reserved) && stream->Read(userName);
}

void LocationServiceLeaveAvatar::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(userId);
        stream->Write(saveAvatar);
    }
}

bool LocationServiceLeaveAvatar::ReadBody(NetStream* stream)
{
    return stream && stream->Read(userId) && stream->Read(saveAvatar);
}
