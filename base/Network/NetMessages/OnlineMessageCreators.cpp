/*
 * Maps the message ids of two families, client and location service, to functions that build the
 * messages. Each creator names one class for CreateNetMessage, and two constant tables pair the
 * creators with their ids. A connection gets its family's table as a span and passes it to
 * InstallMessageCreators, which enters each pair in the given factory. A new message needs a
 * creator here and in the header, a table row and a larger size for that table.
 */
#include "base/Network/NetMessages/OnlineMessageCreators.h"

#include "base/Network/NetMessages/ClientCreateLocation.h"
#include "base/Network/NetMessages/ClientLocationMessages.h"
#include "base/Network/NetMessages/ClientLoginMessages.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/GroundMessages.h"
#include "base/Network/NetMessages/LocationServiceAvatarMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"

#include <array>

// clang-format off
NetMessage* CreateClientLoginData(NetStream* stream) { return CreateNetMessage<ClientLoginData>(stream); }
// The creators share one signature, so the compiler cannot tell them apart: a class or table row
// paired with the wrong id still builds.
NetMessage* CreateClientLoginFailed(NetStream* stream) { return CreateNetMessage<ClientLoginFailed>(stream); }
NetMessage* CreateClientUpdateLocationList(NetStream* stream) { return CreateNetMessage<ClientUpdateLocationList>(stream); }
NetMessage* CreateClientCreateLocation(NetStream* stream) { return CreateNetMessage<ClientCreateLocation>(stream); }
NetMessage* CreateClientCreateLocationFinished(NetStream* stream) { return CreateNetMessage<ClientCreateLocationFinished>(stream); }
NetMessage* CreateClientCreateLocationFailed(NetStream* stream) { return CreateNetMessage<ClientCreateLocationFailed>(stream); }
NetMessage* CreateClientDestroyLocation(NetStream* stream) { return CreateNetMessage<ClientDestroyLocation>(stream); }
// The ground messages end in a byte block without a length, so nothing may follow one in its
// stream.
NetMessage* CreateClientUpdateLocationGround(NetStream* stream) { return CreateNetMessage<ClientUpdateLocationGround>(stream); }
NetMessage* CreateClientUpdateLocationWater(NetStream* stream) { return CreateNetMessage<ClientUpdateLocationWater>(stream); }
NetMessage* CreateClientCreateLocationObject(NetStream* stream) { return CreateNetMessage<ClientCreateLocationObject>(stream); }
NetMessage* CreateClientDestroyLocationObject(NetStream* stream) { return CreateNetMessage<ClientDestroyLocationObject>(stream); }
// The shared reader of this body, ReadObjectUpdateBody, applies the values to the object while it
// reads.
NetMessage* CreateClientUpdateLocationObject(NetStream* stream) { return CreateNetMessage<ClientUpdateLocationObject>(stream); }
NetMessage* CreateClientLocationObjectOperation(NetStream* stream) { return CreateNetMessage<ClientLocationObjectOperation>(stream); }
NetMessage* CreateClientMoveLocationObject(NetStream* stream) { return CreateNetMessage<ClientMoveLocationObject>(stream); }

// The location service's family starts here. Its destroy and move bodies have the same layout as
// their client counterparts, but the first value has a different meaning.
NetMessage* CreateLocationServiceCreateObject(NetStream* stream) { return CreateNetMessage<LocationServiceCreateObject>(stream); }
NetMessage* CreateLocationServiceDestroyObject(NetStream* stream) { return CreateNetMessage<LocationServiceDestroyObject>(stream); }
NetMessage* CreateLocationServiceUpdateObject(NetStream* stream) { return CreateNetMessage<LocationServiceUpdateObject>(stream); }
NetMessage* CreateLocationServiceObjectOperation(NetStream* stream) { return CreateNetMessage<LocationServiceObjectOperation>(stream); }
NetMessage* CreateLocationServiceUpdateLocationGround(NetStream* stream) { return CreateNetMessage<LocationServiceUpdateLocationGround>(stream); }
NetMessage* CreateLocationServiceEnterAvatar(NetStream* stream) { return CreateNetMessage<LocationServiceEnterAvatar>(stream); }
NetMessage* CreateLocationServiceLeaveAvatar(NetStream* stream) { return CreateNetMessage<LocationServiceLeaveAvatar>(stream); }
NetMessage* CreateLocationServiceMoveObject(NetStream* stream) { return CreateNetMessage<LocationServiceMoveObject>(stream); }
NetMessage* CreateLocationServiceCreateUserObject(NetStream* stream) { return CreateNetMessage<LocationServiceCreateUserObject>(stream); }
// clang-format on

namespace
{
// The size is written out: a row too many fails to compile, but a row too few leaves an entry with
// id 0 and a null creator, which would still be handed to SetCreator.
constexpr std::array<NetMessageCreatorEntry, 14> kClientCreators = {{
    {MID_CLIENT_LOGINDATA, CreateClientLoginData},
    {MID_CLIENT_LOGINFAILED, CreateClientLoginFailed},
    {MID_CLIENT_UPDATELOCATIONLIST, CreateClientUpdateLocationList},
    {MID_CLIENT_CREATELOCATION, CreateClientCreateLocation},
    {MID_CLIENT_CREATELOCATIONFINISHED, CreateClientCreateLocationFinished},
    {MID_CLIENT_CREATELOCATIONFAILED, CreateClientCreateLocationFailed},
    {MID_CLIENT_DESTROYLOCATION, CreateClientDestroyLocation},
    {MID_CLIENT_UPDATELOCATIONGROUND, CreateClientUpdateLocationGround},
    {MID_CLIENT_UPDATELOCATIONWATER, CreateClientUpdateLocationWater},
    {MID_CLIENT_CREATELOCATIONOBJECT, CreateClientCreateLocationObject},
    {MID_CLIENT_DESTROYLOCATIONOBJECT, CreateClientDestroyLocationObject},
    {MID_CLIENT_UPDATELOCATIONOBJECT, CreateClientUpdateLocationObject},
    {MID_CLIENT_LOCATIONOBJECTOPERATION, CreateClientLocationObjectOperation},
    {MID_CLIENT_MOVELOCATIONOBJECT, CreateClientMoveLocationObject},
}};

// The ids need not be contiguous or sorted, as the table is walked from start to end and not
// indexed by id.
constexpr std::array<NetMessageCreatorEntry, 9> kLocationServiceCreators = {{
    {MID_LOCATIONSERVICE_CREATEOBJECT, CreateLocationServiceCreateObject},
    {MID_LOCATIONSERVICE_DESTROYOBJECT, CreateLocationServiceDestroyObject},
    {MID_LOCATIONSERVICE_UPDATEOBJECT, CreateLocationServiceUpdateObject},
    {MID_LOCATIONSERVICE_OBJECTOPERATION, CreateLocationServiceObjectOperation},
    {MID_LOCATIONSERVICE_UPDATEGROUND, CreateLocationServiceUpdateLocationGround},
    {MID_LOCATIONSERVICE_ENTERAVATAR, CreateLocationServiceEnterAvatar},
    {MID_LOCATIONSERVICE_LEAVEAVATAR, CreateLocationServiceLeaveAvatar},
    {MID_LOCATIONSERVICE_MOVEOBJECT, CreateLocationServiceMoveObject},
    {MID_LOCATIONSERVICE_CREATEUSEROBJECT, CreateLocationServiceCreateUserObject},
}};
} // namespace

std::span<const NetMessageCreatorEntry> ClientMessageCreators()
{
    // The span points into a constant table that lives as long as the program, so callers may keep
    // it.
    return kClientCreators;
}

std::span<const NetMessageCreatorEntry> LocationServiceMessageCreators()
{
    return kLocationServiceCreators;
}

// An empty span gives true. A refused entry does not undo those installed before it.
bool InstallMessageCreators(NetMessageFactory& factory, std::span<const NetMessageCreatorEntry> creators)
{
    bool all = true;
    for (const NetMessageCreatorEntry& entry : creators)
    {
        // SetCreator stands left of && so that it runs even after a refusal; the other way round,
        // a refusal at the second of 14 entries would skip the remaining 12.
        all = factory.SetCreator(entry.id, entry.creator) && all;
    }
    return all;
}
