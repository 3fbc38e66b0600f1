// Dung: an animal playing its dung animation leaves a pile of its type on the ground behind it
// when nothing lies near the spot, and the piles there grow while it goes on; another object on
// the spot, the blend into the animation, a network client and a replay leave nothing.
#include "CollisionWorld.h"
#include "PerishablesFixture.h"

#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/Network/RecordSystem.h"
#include "game/ai/ShitEmitterController.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
class ShitEmitterControllerTest : public PerishablesFixture
{
protected:
    void SetUp() override
    {
        PerishablesFixture::SetUp();
        ASSERT_TRUE(testsupport::StartCollisionWorld());
    }
    void TearDown() override
    {
        RECORDSYSTEM()->SetReplayActive(false);
        GAMEOBJECTMANAGER()->Clear();
        PerishablesFixture::TearDown();
        testsupport::StopCollisionWorld();
    }
    void WriteTypes() override
    {
        WriteData("test/pile.ini", "shit = 1\ndecayspeed = 0\nsize = 20, 20, 5\n");
        WriteData("test/bucket.ini", "decayspeed = 0\nsize = 20, 20, 5\n");
    }

    // An animal at (x, y) facing the heading, playing the animation, leaving "pile" 50 behind it.
    GameObjectPtr Animal(float x, float y, float heading, AnimCode animation = 205, bool offset = true)
    {
        // A new id, as the game hands them out (a chosen one could take the id of a pile).
        GameObjectPtr animal;
        GAMEOBJECTMANAGER()->CreateObject(animal, L"animal", L"test", 0);
        testvars::Put<VariableMap::Vec3>(*animal, "translation", Vec3f(x, y, 0.0f));
        testvars::Put<VariableMap::Vec3>(*animal, "rotation", Vec3f(0.0f, 0.0f, heading));
        testvars::Put<VariableMap::AnimCode>(*animal, "animation", animation);
        testvars::Put<VariableMap::StringList>(*animal, "emittertarget", {"pile"});
        if (offset)
        {
            testvars::Put<VariableMap::Vec3>(*animal, "emitteroffset", Vec3f(-50.0f, 0.0f, 0.0f));
        }
        return animal;
    }
    static std::vector<GameObjectPtr> Piles()
    {
        std::vector<std::uint32_t> ids;
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, L"pile", L"test");
        std::vector<GameObjectPtr> piles;
        for (const std::uint32_t id : ids)
        {
            piles.push_back(GAMEOBJECTMANAGER()->ObjectOrNull(id));
        }
        return piles;
    }

    ShitEmitterController controller;
};

TEST_F(ShitEmitterControllerTest, APileBehindTheAnimalGrowsWhileTheAnimationGoesOn)
{
    const GameObjectPtr animal = Animal(400.0f, 400.0f, static_cast<float>(M_PI / 2));
    EXPECT_TRUE(controller.AttachObject(animal));
    controller.UpdateObject(animal);
    std::vector<GameObjectPtr> piles = Piles();
    ASSERT_EQ(piles.size(), 1u);
    const GameObjectPtr pile = piles[0];
    // 50 behind, turned with the heading as the game turns offsets (a quarter turn takes -x to
    // +y), on the ground.
    EXPECT_NEAR(pile->Vec3At(TRANSLATION)->x, 400.0f, 1e-3f);
    EXPECT_NEAR(pile->Vec3At(TRANSLATION)->y, 450.0f, 1e-3f);
    EXPECT_NEAR(pile->Vec3At(TRANSLATION)->z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(*pile->FloatAt(DECAY), 0.98f);
    std::vector<float> decays;
    for (int i = 0; i < 2; ++i)
    {
        controller.UpdateObject(animal);
        decays.push_back(*pile->FloatAt(DECAY));
    }
    EXPECT_NEAR(decays[0], 0.96f, 1e-6f);
    EXPECT_NEAR(decays[1], 0.94f, 1e-6f);
    for (int i = 0; i < 60; ++i)
    {
        controller.UpdateObject(animal);
    }
    EXPECT_EQ(*pile->FloatAt(DECAY), 0.0f);
    EXPECT_EQ(Piles().size(), 1u);
}

TEST_F(ShitEmitterControllerTest, NothingIsLeftWhereItMustNotBe)
{
    struct Case
    {
        const char* what;
        AnimCode animation;
        bool blending;
        std::uint32_t mode;
        bool replay;
    };
    const Case cases[] = {
        {"another animation", 110, false, kAppModeLocal, false},
        {"blending into the dung animation", 205, true, kAppModeLocal, false},
        {"a network client", 205, false, kAppModeClient, false},
        {"a replay", 205, false, kAppModeLocal, true},
    };
    // Something else on the spot: no pile, and it is left alone.
    const GameObjectPtr bucket = Create(L"bucket", 350.0f, 400.0f);
    ASSERT_TRUE(bucket);
    const GameObjectPtr beside = Animal(400.0f, 400.0f, 0.0f);
    controller.UpdateObject(beside);
    EXPECT_TRUE(Piles().empty());
    EXPECT_EQ(*bucket->FloatAt(DECAY), 0.0f);

    MinimalApplication application;
    SetBaseApplication(&application);
    for (const Case& c : cases)
    {
        const GameObjectPtr animal = Animal(600.0f, 600.0f, 0.0f, c.animation);
        if (c.blending)
        {
            testvars::PutFloat(*animal, "blendtime", 0.5f);
            testvars::PutFloat(*animal, "movetime", 0.1f);
        }
        application.SetAppModeFlags(c.mode);
        RECORDSYSTEM()->SetReplayActive(c.replay);
        EXPECT_EQ(controller.AttachObject(animal), c.mode == kAppModeLocal && !c.replay) << c.what;
        controller.UpdateObject(animal);
        EXPECT_TRUE(Piles().empty()) << c.what;
    }
    SetBaseApplication(nullptr);
    RECORDSYSTEM()->SetReplayActive(false);

    // Without an offset the pile lies under the animal; an empty type list leaves none.
    const GameObjectPtr here = Animal(200.0f, 600.0f, 0.0f, 205, false);
    controller.UpdateObject(here);
    ASSERT_EQ(Piles().size(), 1u);
    EXPECT_NEAR(Piles()[0]->Vec3At(TRANSLATION)->x, 200.0f, 1e-3f);
    const GameObjectPtr empty = Animal(600.0f, 200.0f, 0.0f);
    *empty->StringListAt(EMITTERTARGET) = {};
    controller.UpdateObject(empty);
    EXPECT_EQ(Piles().size(), 1u);
    EXPECT_FALSE(controller.AttachObject(GameObjectPtr()));
}
} // namespace
