#pragma once
// The creators of the client messages (ids 3, 4, 9 to 15, 17 to 21) and of the location-service
// messages (36, 37, 39 to 44, 49). The client connection installs the first set, the location
// service's connection the second, each after the factory's Initialize.
#include "base/Network/NetMessageFactory.h"

#include <cstdint>
#include <span>

class NetStream;

NetMessage* CreateClientLoginData(NetStream* stream);
NetMessage* CreateClientLoginFailed(NetStream* stream);
NetMessage* CreateClientUpdateLocationList(NetStream* stream);
NetMessage* CreateClientCreateLocation(NetStream* stream);
NetMessage* CreateClientCreateLocationFinished(NetStream* stream);
NetMessage* CreateClientCreateLocationFailed(NetStream* stream);
NetMessage* CreateClientDestroyLocation(NetStream* stream);
NetMessage* CreateClientUpdateLocationGround(NetStream* stream);
NetMessage* CreateClientUpdateLocationWater(NetStream* stream);
NetMessage* CreateClientCreateLocationObject(NetStream* stream);
NetMessage* CreateClientDestroyLocationObject(NetStream* stream);
NetMessage* CreateClientUpdateLocationObject(NetStream* stream);
NetMessage* CreateClientLocationObjectOperation(NetStream* stream);
NetMessage* CreateClientMoveLocationObject(NetStream* stream);

NetMessage* CreateLocationServiceCreateObject(NetStream* stream);
NetMessage* CreateLocationServiceDestroyObject(NetStream* stream);
NetMessage* CreateLocationServiceUpdateObject(NetStream* stream);
NetMessage* CreateLocationServiceObjectOperation(NetStream* stream);
NetMessage* CreateLocationServiceUpdateLocationGround(NetStream* stream);
NetMessage* CreateLocationServiceEnterAvatar(NetStream* stream);
NetMessage* CreateLocationServiceLeaveAvatar(NetStream* stream);
NetMessage* CreateLocationServiceMoveObject(NetStream* stream);
NetMessage* CreateLocationServiceCreateUserObject(NetStream* stream);

struct NetMessageCreatorEntry
{
    std::uint8_t id;
    NetMessageCreator creator;
};

// Each family's ids with their creators.
std::span<const NetMessageCreatorEntry> ClientMessageCreators();
std::span<const NetMessageCreatorEntry> LocationServiceMessageCreators();
// Installs a family's creators; false when the factory refused one (not built yet).
bool InstallMessageCreators(NetMessageFactory& factory, std::span<const NetMessageCreatorEntry> creators);
