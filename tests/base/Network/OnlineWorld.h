#pragma once
// The world of the online-message tests: the payload world (console lines, game objects, the
// ground mesh), a 9 x 9-point terrain with cells of 100 units, and the factory with the creators
// of both message families. Everything is gone after each test.
#include "PayloadWorld.h"

#include <cstdint>
#include <memory>
#include <vector>

class NetMessage;
class NetStream;
class TerrainImpl;

class OnlineWorld : public PayloadWorld
{
protected:
    static constexpr std::int32_t kSide = 9;

    void SetUp() override;
    void TearDown() override;

    // The message written into a new stream of that mode.
    static std::unique_ptr<NetStream> Written(NetMessage& message, bool packed);
    // What the factory makes of the stream for the message's id (null when the read fails).
    static std::unique_ptr<NetMessage> Remade(std::uint8_t id, NetStream& stream);
    // Gives grid point i stored height h + i / 1000 and surface fields derived from i and h, so
    // each point differs from the others and from the defaults.
    void MarkCell(std::int32_t index, float h);

    TerrainImpl* terrain = nullptr;
};
