#include "base/graphic/focus/ProjectedTextureLayer.h"
#include "base/utils/ThreadManager.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "utilities/CollectorScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
std::uint32_t ProjectedTriangles(const DecalLayer& layer)
{
    std::uint32_t count = 0;
    for (const NiPointer<NiTriShape>& batch : layer.GetBatches())
    {
        count += static_cast<NiTriShapeDynamicData*>(batch->GetModelData())->GetActiveTriangleCount();
    }
    return count;
}

// The lowest and highest height of the layer's vertices.
std::pair<float, float> ProjectedHeights(const DecalLayer& layer)
{
    float low = 1.0e30f;
    float high = -1.0e30f;
    for (const NiPointer<NiTriShape>& batch : layer.GetBatches())
    {
        auto* data = static_cast<NiTriShapeDynamicData*>(batch->GetModelData());
        for (std::uint16_t i = 0; i < data->GetActiveVertexCount(); ++i)
        {
            low = std::min(low, data->GetVertices()[i].z);
            high = std::max(high, data->GetVertices()[i].z);
        }
    }
    return {low, high};
}

class ProjectedTextureLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pool.Start(2);
        // 16 x 16 unit cells at height 0.
        ground = MakeGround(2, 8);
        layer = new ProjectedTextureLayer(512, 10.0f, &pool);
        layer->SetTerrainRoot(ground);
        layer->SetCentre(NiPoint3(8.0f, 8.0f, 5.0f));
        layer->SetRadius(2.0f);
        layer->SetTextureScales(0.25f, 0.25f);
        texture = new NiSourceTexture();
    }
    void TearDown() override
    {
        layer = nullptr;
        pool.Stop();
    }

    ThreadManager pool;
    NiPointer<NiNode> ground;
    NiPointer<ProjectedTextureLayer> layer;
    NiPointer<NiTexture> texture;
};
} // namespace

TEST_F(ProjectedTextureLayerTest, WithoutATextureNothingIsCollectedOrDrawn)
{
    EXPECT_FALSE(layer->layerDirty); // clear from the start
    layer->Render(nullptr);
    EXPECT_EQ(ProjectedTriangles(*layer), 0u);
    layer->SetTexture(texture);
    layer->ClearTexture();
    layer->Render(nullptr);
    EXPECT_EQ(ProjectedTriangles(*layer), 0u);
}

TEST_F(ProjectedTextureLayerTest, EveryDrawnFrameCollectsTheGroundUnderTheCentreAnew)
{
    layer->SetTexture(texture);
    layer->Render(nullptr);
    const std::uint32_t first = ProjectedTriangles(*layer);
    // The view spans 2.1 units around (8, 8): at least the 4 x 4 cells inside it, two triangles each.
    EXPECT_GE(first, 32u);
    EXPECT_LT(first, 2u * 16u * 16u);
    layer->Render(nullptr);
    EXPECT_EQ(ProjectedTriangles(*layer), first);
    EXPECT_FALSE(layer->GetJobs().empty());
    // The bounds follow the centre with 1.05 x the radius.
    const BoundSphere& bound = layer->GetBatches()[0]->GetModelData()->GetBound();
    EXPECT_EQ(bound.m_kCenter, NiPoint3(8.0f, 8.0f, 5.0f));
    EXPECT_FLOAT_EQ(bound.m_fRadius, 2.1f);
}

TEST_F(ProjectedTextureLayerTest, GroundBelowTheCentreIsLiftedToItOnlyWhileClamped)
{
    layer->SetTexture(texture);
    struct Case
    {
        bool clamp;
        float height; // of every vertex: the ground (0) or the centre (5), plus the offset 10
    };
    for (const Case test : {Case{true, 15.0f}, Case{false, 10.0f}})
    {
        layer->clampBelowCentre = test.clamp;
        layer->Render(nullptr);
        ASSERT_GT(ProjectedTriangles(*layer), 0u);
        EXPECT_EQ(ProjectedHeights(*layer), std::make_pair(test.height, test.height)) << test.clamp;
    }
    // Texture coordinates come from the horizontal offset to the centre: the corner (9, 8) is
    // one unit right of it, u = 1 x 0.25 + 0.5, v = 0.5.
    auto* data = static_cast<NiTriShapeDynamicData*>(layer->GetBatches()[0]->GetModelData());
    bool found = false;
    for (std::uint16_t i = 0; i < data->GetActiveVertexCount(); ++i)
    {
        if (data->GetVertices()[i].x == 9.0f && data->GetVertices()[i].y == 8.0f)
        {
            EXPECT_FLOAT_EQ(data->GetTextures()[i].u, 0.75f);
            EXPECT_FLOAT_EQ(data->GetTextures()[i].v, 0.5f);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ProjectedTextureLayerTest, ALayerOutOfViewOnlyGetsFreshBoundsAndIsDrawnOnceTheyAreInView)
{
    layer->SetTexture(texture);
    layer->SetCentre(NiPoint3(12.0f, 12.0f, 5.0f));
    NiPointer<NiCamera> elsewhere = MakeCameraLookingDown(500.0f, 500.0f, 300.0f, 10.0f, 10.0f);
    // Sees 9 to 15 each way: the layer, not the origin where unplaced bounds sit.
    NiPointer<NiCamera> above = MakeCameraLookingDown(12.0f, 12.0f, 300.0f, 3.0f, 3.0f);
    // No bounds yet: the first frame only places them, even for a camera above the layer.
    layer->Render(above);
    EXPECT_EQ(ProjectedTriangles(*layer), 0u);
    EXPECT_FLOAT_EQ(layer->GetBatches()[0]->GetWorldBound().m_fRadius, 2.1f);
    layer->Render(elsewhere);
    EXPECT_EQ(ProjectedTriangles(*layer), 0u);
    layer->Render(above);
    EXPECT_GT(ProjectedTriangles(*layer), 0u);
}
