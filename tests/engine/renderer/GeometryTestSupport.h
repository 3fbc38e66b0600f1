#pragma once
// Geometry built in code for the buffer tests, and a fixture with one layer device per test
// suite (skipped where no GL 3.3 context can be made).
#include "LayerDevice.h"

#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Vertex v has position (v, v + 0.25, v + 0.5), normal (0, v, 1), colour (v / 100, 0.5, 1, 0.25)
// and in set s the coordinates (s + v / 10, s - v / 10).
NiTriShapeData* MakeShapeData(std::uint16_t vertices, bool normals, bool colors, std::uint16_t sets,
                              std::uint16_t normalSetBits = 0);
NiTriStripsData* MakeStripsData(std::uint16_t vertices);

// A partition over the first `vertices` vertices of a geometry in reverse order, each with the
// weights 0.1, 0.2, ... for its bones (the last one making the sum 1).
NiSkinPartition::Partition MakePartition(std::uint16_t vertices, std::uint16_t bonesPerVertex,
                                         std::uint16_t dataVertices);

template <class T> std::string BytesOf(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

class LayerDeviceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string reason;
        s_pkDevice = CreateLayerDevice(reason);
        s_kReason = reason;
    }
    static void TearDownTestSuite()
    {
        if (s_pkDevice)
        {
            s_pkDevice->Release();
            s_pkDevice = nullptr;
        }
    }
    void SetUp() override
    {
        if (!s_pkDevice)
        {
            GTEST_SKIP() << "no layer device: " << s_kReason;
        }
    }
    void TearDown() override
    {
        if (s_pkDevice)
        {
            d3d9::SetBufferFaults(s_pkDevice, {});
        }
    }

    static inline IDirect3DDevice9* s_pkDevice = nullptr;
    static inline std::string s_kReason;
};
