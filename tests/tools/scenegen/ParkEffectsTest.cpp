// The park's generated particle effects load back and run: leaves born on the oak's crown sink
// to the ground and go there; pebbles thrown from the chute bounce, drawn by one mesh each.
#include "tools/scenegen/ParkEffects.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiMeshParticleSystem.h"
#include "engine/particles/NiPSysFieldModifier.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ParkEffectsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }

    static NiPointer<NiNode> SaveAndLoad(const GeneratedScene& scene)
    {
        NiStream writer;
        writer.InsertTopObject(scene.m_spRoot);
        char* buffer = nullptr;
        std::uint32_t size = 0;
        EXPECT_TRUE(writer.SaveToBuffer(buffer, size));
        NiStream reader;
        const bool loaded = reader.LoadFromBuffer(buffer, size);
        delete[] buffer;
        EXPECT_TRUE(loaded) << reader.GetLastErrorMessage();
        return loaded ? NiDynamicCast<NiNode>(reader.GetObjectAt(0)) : nullptr;
    }
};
} // namespace

TEST_F(ParkEffectsTest, LeavesFallFromTheCrownToTheGround)
{
    NiPointer<NiNode> root = SaveAndLoad(BuildFallingLeavesScene());
    ASSERT_NE(root, nullptr);
    auto* leaves = NiDynamicCast<NiParticleSystem>(root->FindObjectByName("falling"));
    ASSERT_NE(leaves, nullptr);
    auto* flurry = NiDynamicCast<NiPSysFieldModifier>(leaves->GetModifierByName("flurry"));
    ASSERT_NE(flurry, nullptr);
    win32::srand(1);
    NiPSysData* data = leaves->GetPSysData();
    float lowest = FLT_MAX;
    float strongest = 0.0f;
    for (int frame = 0; frame <= 300; ++frame)
    {
        root->UpdateTree(static_cast<float>(frame) / 30.0f);
        strongest = std::max(strongest, flurry->GetMagnitude());
        for (std::uint16_t i = 0; i < data->GetActiveVertexCount(); ++i)
        {
            const NiPoint3& p = data->GetVertices()[i];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            // Within the crown's reach, never below the ground they die on.
            ASSERT_LE(std::fabs(p.x), 8.0f);
            ASSERT_LE(std::fabs(p.y), 8.0f);
            ASSERT_LE(p.z, 14.5f);
            ASSERT_GE(p.z, -0.05f);
            lowest = std::min(lowest, p.z);
        }
    }
    EXPECT_GT(data->GetActiveVertexCount(), 30);
    EXPECT_LT(lowest, 2.0f);
    // The gust controller drives the flurry's strength.
    EXPECT_GT(strongest, 1.0f);
}

TEST_F(ParkEffectsTest, PebblesBounceAsMeshes)
{
    NiPointer<NiNode> root = SaveAndLoad(BuildPebblesScene());
    ASSERT_NE(root, nullptr);
    auto* stones = NiDynamicCast<NiMeshParticleSystem>(root->FindObjectByName("stones"));
    ASSERT_NE(stones, nullptr);
    NiMeshPSysData* data = stones->GetMeshPSysData();
    ASSERT_NE(data, nullptr);
    win32::srand(1);
    float highestAfterBounce = 0.0f;
    for (int frame = 0; frame <= 450; ++frame)
    {
        root->UpdateTree(static_cast<float>(frame) / 30.0f);
        for (std::uint16_t i = 0; i < data->GetActiveVertexCount(); ++i)
        {
            const NiPoint3& p = data->GetVertices()[i];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            // The ground holds them (a step may end a hair past the plane before the bounce).
            ASSERT_GE(p.z, -0.01f);
            NiAVObject* mesh = data->GetMeshNode()->GetAt(i);
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->GetTranslate(), p);
            if (data->GetParticleInfo()[i].m_fAge > 1.5f)
            {
                highestAfterBounce = std::max(highestAfterBounce, p.z);
            }
        }
    }
    EXPECT_GT(data->GetActiveVertexCount(), 10);
    // Some pebble is still up in the air after its first fall: the ground gave it back.
    EXPECT_GT(highestAfterBounce, 0.05f);
    EXPECT_GT(stones->GetWorldBound().m_fRadius, 0.0f);
}
