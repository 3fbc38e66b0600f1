#pragma once
// Tells a peer's handlers that its connection is gone; on the wire the single id byte 1.
#include "base/Network/NetMessage.h"

class NetworkConnectionLost : public NetMessage
{
public:
    NetworkConnectionLost() : NetMessage(MID_NETWORK_CONNECTIONLOST) {}
};

NetMessage* CreateNetworkConnectionLost(NetStream* stream);
