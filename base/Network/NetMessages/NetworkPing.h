#pragma once
// The echo a client times its connection with. It belongs to both families and carries both
// context ids: on the wire the header, the client's context id, the location service's, and the
// sender's performance-counter value at sending time in the 64-bit form (17 bytes in a plain
// stream).
#include "base/Network/NetMessage.h"

#include <cstdint>

class NetworkPing : public ClientNetMessage, public LocationServiceNetMessage
{
public:
    NetworkPing() : NetMessage(MID_NETWORK_PING) {}

    void Write(NetStream* stream) override;
    bool Read(NetStream* stream) override;

    std::int64_t sendCounter = 0;
};

NetMessage* CreateNetworkPing(NetStream* stream);
