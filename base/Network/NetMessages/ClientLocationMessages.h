#pragma once
// What the location service tells a client about the location itself: it is complete (11), it
// could not be made (12, with a narrow reason: plain streams only), it is gone (13), and its
// water level (15).
#include "base/Network/NetMessage.h"

#include <cstdint>
#include <string>

class ClientCreateLocationFinished : public ClientNetMessage
{
public:
    ClientCreateLocationFinished() : NetMessage(MID_CLIENT_CREATELOCATIONFINISHED) {}
};

class ClientCreateLocationFailed : public ClientNetMessage
{
public:
    ClientCreateLocationFailed() : NetMessage(MID_CLIENT_CREATELOCATIONFAILED) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    // Filled by the sending service; nothing here reads it.
    std::int32_t locationId = 0;
    std::string reason = "Error";
};

class ClientDestroyLocation : public ClientNetMessage
{
public:
    ClientDestroyLocation() : NetMessage(MID_CLIENT_DESTROYLOCATION) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t locationId = 0;
};

class ClientUpdateLocationWater : public ClientNetMessage
{
public:
    ClientUpdateLocationWater() : NetMessage(MID_CLIENT_UPDATELOCATIONWATER) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;
    // The base text, an empty line and "Waterheight = <height>" (six significant digits).
    std::string Dump() const override;

    std::int32_t locationId = 0;
    float waterHeight = 0.0f;
};
