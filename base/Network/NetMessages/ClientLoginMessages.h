#pragma once
// What the login service tells a client: where its object service is (3, with the user's own id
// in `contextId`), why the login failed (4), and the locations it may enter (9). Their texts are
// narrow, which packed streams do not carry: these messages work over plain streams only.
#include "base/Network/NetMessage.h"

#include <cstdint>
#include <string>
#include <vector>

class ClientLoginData : public ClientNetMessage
{
public:
    ClientLoginData() : NetMessage(MID_CLIENT_LOGINDATA) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    // Dotted-decimal IPv4 address.
    std::string objectServiceAddress;
    std::uint16_t objectServicePort = 0;
};

class ClientLoginFailed : public ClientNetMessage
{
public:
    ClientLoginFailed() : NetMessage(MID_CLIENT_LOGINFAILED) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::string reason = "no reason given";
};

class ClientUpdateLocationList : public ClientNetMessage
{
public:
    ClientUpdateLocationList() : NetMessage(MID_CLIENT_UPDATELOCATIONLIST) {}

    void WriteBody(NetStream* stream) override;
    // In a packed stream only an empty name list reads back.
    bool ReadBody(NetStream* stream) override;

    // Entry i of one list belongs to entry i of the other.
    std::vector<std::int32_t> locationIds;
    std::vector<std::string> locationNames;
};
