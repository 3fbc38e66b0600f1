#pragma once
// The build system over a private data folder: a "buildsystem" settings object, catalogue types
// (a bench, a kiosk with a default child and attachments, a tree, an animal, a swimmer, a
// terraformer, fence parts and a gate), the game's variable schema, a 9 x 9 terrain of cells of
// 200 with the path-finding library's flat ground mesh, and the economy's accounts. Every
// singleton goes after each test.
#include "TempFolder.h"

#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

constexpr float kPi = std::numbers::pi_v<float>;

class BuildFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Written into the data folder before the store reads it.
    virtual void WriteData() {}

    // A placed-looking object of the type, registered with the collision system.
    static GameObjectPtr Make(const wchar_t* name, const wchar_t* folder, const NiPoint3& position);
    static GameObjectPtr Object(std::uint32_t id);
    // The pointer is over the ground at the point.
    static void PointAt(const NiPoint3& point);
    // The master camera object stands at the point.
    static void CameraAt(const NiPoint3& point);
    // Water stands `depth` above the flat ground (0 switches it off).
    static void SetWaterDepth(float depth);

    testsupport::TempFolder folder;

public:
    // The console and debug log lines of the test.
    static std::vector<std::wstring> console;
    static std::vector<std::wstring> debug;
};
