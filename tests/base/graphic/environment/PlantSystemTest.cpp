// The plant system: which renderer the grass and alpha-blend switches build and when, the
// animation switch handed on, and the object and ground notifications that reach the renderer.
#include "base/graphic/environment/PlantSystem.h"
#include "GrassFixture.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/environment/GrassAlphaRenderer.h"
#include "base/graphic/environment/GrassNodeRenderer.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

namespace
{
class PlantSystemTest : public GrassFixture
{
protected:
    void TearDown() override
    {
        DeleteSingleton<PlantSystem>();
        DeleteSingleton<GameObjectManager>();
        GrassFixture::TearDown();
    }
    static bool IsAlpha(const PlantSystem& plants)
    {
        return dynamic_cast<GrassAlphaRenderer*>(plants.GetRenderer()) != nullptr;
    }
    static bool IsNodes(const PlantSystem& plants)
    {
        return dynamic_cast<GrassNodeRenderer*>(plants.GetRenderer()) != nullptr;
    }
};
} // namespace

TEST_F(PlantSystemTest, TheSwitchesBuildTheChosenRendererOnlyOnceStarted)
{
    StartStore("density = 2\n");
    PlantSystem* plants = PLANTSYSTEM();

    // Before the start the switches are only kept.
    plants->SetGrassEnabled(false);
    plants->SetAlphaBlendGrass(true);
    plants->SetGrassEnabled(true);
    EXPECT_FALSE(plants->HasRenderer());

    ASSERT_TRUE(plants->Initialize());
    EXPECT_TRUE(plants->m_initialised);
    EXPECT_TRUE(IsAlpha(*plants));
    EXPECT_EQ(plants->GetRendererCellCount(), kCells);

    // Alpha-blend switched while grass is off: kept, and built by the next enabling.
    plants->SetGrassEnabled(false);
    EXPECT_FALSE(plants->HasRenderer());
    plants->SetAlphaBlendGrass(false);
    EXPECT_FALSE(plants->HasRenderer());
    plants->SetGrassEnabled(true);
    EXPECT_TRUE(IsNodes(*plants));

    // With grass on, the other kind is built at once.
    plants->SetAlphaBlendGrass(true);
    EXPECT_TRUE(IsAlpha(*plants));
    EXPECT_TRUE(plants->IsGrassEnabled());

    // A level load builds the renderer anew; with grass off it only starts the system.
    plants->GetRenderer()->animation = false; // marks the old renderer
    ASSERT_TRUE(plants->Initialize());
    EXPECT_TRUE(plants->GetRenderer()->animation);
    plants->SetGrassEnabled(false);
    ASSERT_TRUE(plants->Initialize());
    EXPECT_FALSE(plants->HasRenderer());

    plants->ReleaseRenderer();
    EXPECT_FALSE(plants->m_initialised);
    plants->SetGrassEnabled(true);
    EXPECT_FALSE(plants->HasRenderer()) << "not started";
}

TEST_F(PlantSystemTest, TheAnimationSwitchIsKeptEvenWithoutARenderer)
{
    StartStore("density = 2\n");
    PlantSystem* plants = PLANTSYSTEM();
    plants->SetGrassEnabled(false);
    ASSERT_TRUE(plants->Initialize());
    plants->SetGrassAnimation(false);
    plants->SetGrassEnabled(true);
    ASSERT_TRUE(plants->HasRenderer());
    EXPECT_FALSE(plants->GetRenderer()->animation);
    plants->SetGrassAnimation(true);
    EXPECT_TRUE(plants->GetRenderer()->animation);
}

TEST_F(PlantSystemTest, ObjectsAndGroundChangesReachTheRenderer)
{
    StartStore("density = 2\n");
    PlantSystem* plants = PLANTSYSTEM();
    // Without a renderer the notifications go nowhere.
    plants->SetGrassEnabled(false);
    plants->OnObjectAdded(MakeBlocker(kCell, kCell));
    plants->UpdateRendererCells(1, {3});
    EXPECT_TRUE(plants->GetPendingCells().empty());

    plants->SetGrassEnabled(true);
    ASSERT_TRUE(plants->Initialize());
    GrassRenderer* renderer = plants->GetRenderer();
    // The renderer made without a "decals" atlas stays and draws nothing; its blocker counts are
    // made here as the atlas load would.
    renderer->ResetCellBlockers(kCells);
    plants->OnObjectAdded(MakeBlocker(kCell + 50.0f, kCell + 50.0f));
    EXPECT_TRUE(renderer->HasQueuedBlockerChanges());
    plants->UpdateGrass(nullptr, 0.0f);
    EXPECT_EQ(renderer->BlockerCount(1 + kPoints), 1);
    plants->OnObjectRemoved(MakeBlocker(kCell + 50.0f, kCell + 50.0f));
    plants->UpdateGrass(nullptr, 0.0f);
    EXPECT_EQ(renderer->BlockerCount(1 + kPoints), 0);

    plants->UpdateRendererCells(4, {3, -2, static_cast<std::int32_t>(kCells)});
    EXPECT_EQ(plants->GetPendingCells(), (std::set<std::int32_t>{3}));
    EXPECT_EQ(plants->GetLastUpdateKind(), 4);
}

TEST_F(PlantSystemTest, StandingObjectsCountOnceAndHideTheGrassOfEveryNewRenderer)
{
    StartStore("density = 2\n");
    PlantSystem* plants = PLANTSYSTEM();
    ASSERT_TRUE(plants->Initialize());
    const std::int32_t cell = 1 + kPoints;
    GameObjectPtr fence = MakeBlocker(kCell + 50.0f, kCell + 50.0f);
    fence->SetId(7);
    ASSERT_TRUE(GAMEOBJECTMANAGER()->AddObject(fence));
    GameObjectPtr stranger = MakeBlocker(kCell + 50.0f, kCell + 50.0f);
    stranger->SetId(8);
    // The renderers here have no atlas: their blocker counts are made as the atlas load would.
    const auto counted = [&]()
    {
        plants->GetRenderer()->ResetCellBlockers(kCells);
        plants->UpdateGrass(nullptr, 0.0f);
        return plants->GetRenderer()->BlockerCount(cell);
    };
    plants->GetRenderer()->ResetCellBlockers(kCells);
    plants->OnObjectAdded(fence);
    plants->OnObjectAdded(fence);
    plants->OnObjectRemoved(stranger);
    plants->UpdateGrass(nullptr, 0.0f);
    EXPECT_EQ(plants->GetRenderer()->BlockerCount(cell), 1) << "told of twice, counted once";

    // Grass switched off and on, and the other renderer kind: the standing fence still hides it.
    plants->SetGrassEnabled(false);
    plants->SetGrassEnabled(true);
    EXPECT_EQ(counted(), 1);
    plants->SetAlphaBlendGrass(true);
    EXPECT_EQ(counted(), 1);

    plants->OnObjectRemoved(fence);
    plants->UpdateGrass(nullptr, 0.0f);
    EXPECT_EQ(plants->GetRenderer()->BlockerCount(cell), 0) << "one removal undoes the one count";
    plants->OnObjectAdded(fence);
    EXPECT_EQ(plants->GetStandingObjectCount(), 1u);
    // An object gone from the park is not counted by the next renderer.
    GAMEOBJECTMANAGER()->Clear();
    plants->SetGrassEnabled(false);
    plants->SetGrassEnabled(true);
    EXPECT_EQ(counted(), 0);
    EXPECT_EQ(plants->GetStandingObjectCount(), 0u);
}
