#pragma once
// A user's avatar enters (42) or leaves (43) the location service's location. The user name of
// 42 is narrow, which packed streams do not carry: 42 works over plain streams only.
#include "base/Network/NetMessage.h"

#include <cstdint>
#include <string>

class LocationServiceEnterAvatar : public LocationServiceNetMessage
{
public:
    LocationServiceEnterAvatar() : NetMessage(MID_LOCATIONSERVICE_ENTERAVATAR) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    // The key under which the service keeps the client.
    std::int32_t userId = 0;
    // The sender's affair; nothing here reads it.
    std::int32_t reserved = 0;
    std::string userName = "Default User";
};

class LocationServiceLeaveAvatar : public LocationServiceNetMessage
{
public:
    LocationServiceLeaveAvatar() : NetMessage(MID_LOCATIONSERVICE_LEAVEAVATAR) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t userId = 0;
    // Whether the avatar goes to the object database before it is removed.
    bool saveAvatar = true;
};
