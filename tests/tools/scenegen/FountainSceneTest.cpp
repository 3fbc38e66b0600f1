// The generated fountain loads back as a working particle effect: run through the scene update
// for a few seconds, it keeps a steady spray of particles that rise from the nozzle, fall, and
// stay inside the bound the renderer culls with.
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiParticleSystem.h"
#include "platform/win32/RandomNumbers.h"
#include "tools/scenegen/SceneBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class FountainSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }
};
} // namespace

TEST_F(FountainSceneTest, SprayRunsSteadilyAfterLoading)
{
    GeneratedScene scene = BuildFountainScene();
    NiStream writer;
    writer.InsertTopObject(scene.m_spRoot);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(writer.SaveToBuffer(buffer, size));
    NiStream reader;
    const bool loaded = reader.LoadFromBuffer(buffer, size);
    delete[] buffer;
    ASSERT_TRUE(loaded) << reader.GetLastErrorMessage();
    NiPointer<NiNode> root = NiDynamicCast<NiNode>(reader.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    auto* spray = NiDynamicCast<NiParticleSystem>(root->FindObjectByName("spray"));
    ASSERT_NE(spray, nullptr);
    ASSERT_EQ(spray->GetModifierCount(), 7u);
    root->SetTranslate(NiPoint3(10.0f, 20.0f, 0.0f));

    win32::srand(1);
    NiPSysData* data = spray->GetPSysData();
    float highest = -FLT_MAX;
    for (int frame = 0; frame <= 120; ++frame)
    {
        root->UpdateTree(static_cast<float>(frame) / 30.0f);
        for (std::uint16_t i = 0; i < data->GetActiveVertexCount(); ++i)
        {
            const NiPoint3& p = data->GetVertices()[i];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            highest = std::max(highest, p.z);
        }
    }
    // About 60 a second living about 1.6 s; never more than the capacity of 200.
    EXPECT_GT(data->GetActiveVertexCount(), 60);
    EXPECT_LE(data->GetActiveVertexCount(), 200);
    EXPECT_GT(highest, 1.5f);
    // World space: the particles are where the moved fountain is.
    const BoundSphere& bound = spray->GetWorldBound();
    EXPECT_NEAR(bound.m_kCenter.x, 10.0f, 2.0f);
    EXPECT_NEAR(bound.m_kCenter.y, 20.0f, 2.0f);
    // The bound measures a share of the particles each frame, so it may lag the fastest
    // (about 5 m/s) by two frames.
    for (std::uint16_t i = 0; i < data->GetActiveVertexCount(); ++i)
    {
        EXPECT_LE((data->GetVertices()[i] - bound.m_kCenter).Length(), bound.m_fRadius + 0.4f);
    }
}
