/*
 * Builds the connection-lost message through the shared CreateNetMessage template.
 */
#include "base/Network/NetMessages/NetworkConnectionLost.h"

#include "base/Network/NetMessageFactory.h"

NetMessage* CreateNetworkConnectionLost(NetStream* stream)
{
    return CreateNetMessage<NetworkConnectionLost>(stream);
}
