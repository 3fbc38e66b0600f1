#pragma once
// Changed terrain cells: to a client (14, from the location service) and to the location service
// (41, from a client that terraformed). The body ends in the terrain block of the listed cells as
// a tail (MessageTail.h), so each must be the last thing in its stream. Writing takes the values
// from the local terrain; reading writes them into it at once and refreshes what depends on the
// heights. An empty cell list ends the body: no tail is read and the terrain is not touched.
#include "base/Network/NetMessage.h"

#include <cstdint>
#include <vector>

class ClientUpdateLocationGround : public ClientNetMessage
{
public:
    ClientUpdateLocationGround() : NetMessage(MID_CLIENT_UPDATELOCATIONGROUND) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t locationId = 0;
    std::vector<std::int32_t> cells;
    // The terrain block as written or read.
    std::vector<std::uint8_t> terrainData;
};

class LocationServiceUpdateLocationGround : public LocationServiceNetMessage
{
public:
    LocationServiceUpdateLocationGround() : NetMessage(MID_LOCATIONSERVICE_UPDATEGROUND) {}

    // `contextId` a second time, the cells and the block.
    void WriteBody(NetStream* stream) override;
    // A message read names no sender: `senderUserId` becomes 0.
    bool ReadBody(NetStream* stream) override;

    // The sending client's user id. Not on the wire (peers rely on the layout), so a relay of a
    // received change reaches every client, the sender included.
    std::int32_t senderUserId = 0;
    std::vector<std::int32_t> cells;
    std::vector<std::uint8_t> terrainData;
};
