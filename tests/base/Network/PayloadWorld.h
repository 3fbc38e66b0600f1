#pragma once
// The world the payload tests work in: console lines captured, the game-object manager, and the
// collision system holding the small test ground mesh. Everything is gone after each test.
#include "GroundMesh.h"
#include "LogCapture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class iMesh;
class NetStream;

// The key id of a name (registered when new).
KeyId PayloadKey(const char* name);
// A stream owning a new bit stream.
std::unique_ptr<NetStream> NewPayloadStream(bool packed);

class PayloadWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new object of the manager under that id.
    GameObjectPtr MakeObject(std::uint32_t id);
    // A path of two points on the ground mesh.
    void GivePath(GameObject& object, int toX = 700, int toY = 650);

    LogCapture logs;
    iMesh* mesh = nullptr;
};
