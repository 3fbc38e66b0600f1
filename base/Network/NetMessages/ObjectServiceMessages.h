#pragma once
// What a location service or a client tells the object service, the server that keeps users and
// locations: a location service announces (24) and withdraws (25) itself, a client enters (28)
// and leaves (29) a location. They carry no context id and have no creator: their senders build,
// address and drop them, as the program has no transport. Names travel as narrow texts, which
// packed streams do not carry (24 and 28 then write no name and cannot be read).
#include "base/Network/NetMessage.h"

#include <cstdint>
#include <string>

class ObjectServiceConnectLocationService : public NetMessage
{
public:
    ObjectServiceConnectLocationService() : NetMessage(MID_OBJECTSERVICE_CONNECTLOCATIONSERVICE) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t locationId = 0;
    std::string locationName = "default";
};

class ObjectServiceDisconnectLocationService : public NetMessage
{
public:
    ObjectServiceDisconnectLocationService() : NetMessage(MID_OBJECTSERVICE_DISCONNECTLOCATIONSERVICE) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t locationId = 0;
};

class ObjectServiceEnterLocation : public NetMessage
{
public:
    ObjectServiceEnterLocation() : NetMessage(MID_OBJECTSERVICE_ENTERLOCATION) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t locationId = 0;
    std::int32_t userId = 0;
    // No sender sets it.
    std::int32_t reserved = 0;
    std::string userName = "Default User";
};

class ObjectServiceLeaveLocation : public NetMessage
{
public:
    ObjectServiceLeaveLocation() : NetMessage(MID_OBJECTSERVICE_LEAVELOCATION) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t locationId = 0;
    std::int32_t userId = 0;
    std::int32_t reserved = 0;
};
