// Moves that follow no path of the mesh: carried along a path animation towards the pose at the
// interactor, riding at the mount with dismounting and shared ride figures, and jump starts.
#include "NavigationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <vector>

namespace carriedcases
{
using Nav = NavigationController;

class NavigationCarriedMovesTest : public NavigationFixture
{
protected:
    // A rider in the enter animation 455 towards a horse at (300, 200) facing 0.8.
    GameObjectPtr Rider(float moveTime)
    {
        GameObjectPtr rider = MakeActor(10, 100.0f, 100.0f);
        horse = MakeThing(20, 300.0f, 200.0f, 0.8f, Vec3f(40.0f, 20.0f, 30.0f));
        *rider->AnimCodeAt(ANIMATION) = 455;
        *rider->AnimCodeAt(TARGETANIM) = 411;
        *rider->ULongAt(INTERACTORID) = 20;
        *rider->LongAt(INTERACTORDIFF) = -1;
        *rider->Vec3At(BASETRANSLATION) = Vec3f(100.0f, 100.0f, 0.0f);
        *rider->Vec3At(BASEROTATION) = Vec3f();
        *rider->FloatAt(ANIMTIME) = 1.0f;
        *rider->FloatAt(MOVETIME) = moveTime;
        *rider->FloatAt(BLENDTIME) = 0.0f;
        return rider;
    }
    GameObjectPtr horse;
};

TEST_F(NavigationCarriedMovesTest, WithoutAPathTheRiderIsCarriedStraightToTheMount)
{
    GameObjectPtr rider = Rider(0.5f);
    std::int32_t next = 0;
    Nav::PathAnimationStep(rider, next);
    EXPECT_EQ(next, 455);
    EXPECT_NEAR(rider->Vec3At(TRANSLATION)->x, 200.0f, 1e-3f);
    EXPECT_NEAR(rider->Vec3At(TRANSLATION)->y, 150.0f, 1e-3f);
    EXPECT_NEAR(rider->Vec3At(ROTATION)->z, 0.4f, 1e-5f);

    // At the end: on the mount, the target action starts and the graphic is told to jump to it.
    *rider->FloatAt(MOVETIME) = 1.0f;
    Nav::PathAnimationStep(rider, next);
    EXPECT_EQ(next, 411);
    EXPECT_NEAR(rider->Vec3At(TRANSLATION)->x, 300.0f, 1e-3f);
    EXPECT_NEAR(rider->Vec3At(ROTATION)->z, 0.8f, 1e-5f);
    EXPECT_TRUE(*rider->BoolAt(FORCEANIMUPDATE));
    EXPECT_TRUE(*rider->BoolAt(SETANIMDIRECT));
}

TEST_F(NavigationCarriedMovesTest, ACarryThatRunsOverItsTimeEndsAtTheMount)
{
    // The last tick of a carry passes its end time, and without a target animation (or while
    // the move still blends) the carry goes on being stepped: it must stay on the mount.
    struct Case
    {
        const char* name;
        float moveTime;
        AnimCode target;
    };
    const std::vector<Case> cases = {
        {"one tick over, the target action starts", 1.02f, 411},
        {"long over without a target animation", 3.0f, 0},
    };
    GameObjectPtr rider = Rider(0.0f);
    for (const Case& c : cases)
    {
        *rider->FloatAt(MOVETIME) = c.moveTime;
        *rider->AnimCodeAt(TARGETANIM) = c.target;
        std::int32_t next = 0;
        Nav::PathAnimationStep(rider, next);
        EXPECT_NEAR(rider->Vec3At(TRANSLATION)->x, 300.0f, 1e-3f) << c.name;
        EXPECT_NEAR(rider->Vec3At(TRANSLATION)->y, 200.0f, 1e-3f) << c.name;
        EXPECT_NEAR(rider->Vec3At(ROTATION)->z, 0.8f, 1e-5f) << c.name;
    }
}

TEST_F(NavigationCarriedMovesTest, AVanishedMountEndsThePathAnimationWhereItIs)
{
    GameObjectPtr rider = Rider(1.0f);
    GAMEOBJECTMANAGER()->RemoveObject(20);
    const Vec3f before = *rider->Vec3At(TRANSLATION);
    std::int32_t next = 0;
    Nav::PathAnimationStep(rider, next);
    EXPECT_EQ(next, 110);
    EXPECT_EQ(*rider->Vec3At(TRANSLATION), before);
}

TEST_F(NavigationCarriedMovesTest, MountedRidersFollowTheMountShareItsFiguresAndDismount)
{
    GameObjectPtr rider = Rider(0.0f);
    *rider->AnimCodeAt(ANIMATION) = 411;
    for (const char* key : {"mountedvelocity", "mountedacceleration", "maxmountedvelocity", "maxmountedacceleration"})
    {
        if (!rider->HasFloat(KEYREGISTRY()->GetKeyId(key)))
        {
            rider->AddFloat(key, 0.0f);
        }
    }
    *rider->FloatAt(MAXMOUNTEDVELOCITY) = 9.0f;
    horse->AddFloat("mountedvelocity", 5.0f);
    horse->AddFloat("mountedacceleration", 2.0f);
    horse->AddAnimCode("animation", 114);
    std::int32_t next = 0;
    Nav::MountedStep(rider, next);
    EXPECT_EQ(next, 411);
    EXPECT_NEAR(rider->Vec3At(TRANSLATION)->x, 300.0f, 1e-3f);
    EXPECT_EQ(*rider->FloatAt(MOUNTEDVELOCITY), 5.0f);
    EXPECT_EQ(*rider->FloatAt(MOUNTEDACCELERATION), 2.0f);
    EXPECT_EQ(*rider->FloatAt(MAXMOUNTEDVELOCITY), 9.0f);
    EXPECT_EQ(*rider->FloatAt(MAXMOUNTEDACCELERATION), 2.0f);

    // A vehicle recharging at its station keeps its figures to itself.
    *horse->AnimCodeAt(ANIMATION) = 198;
    *horse->FloatAt(MOUNTEDVELOCITY) = 1.0f;
    Nav::MountedStep(rider, next);
    EXPECT_EQ(*rider->FloatAt(MOUNTEDVELOCITY), 5.0f);

    // A stand request dismounts: through the mount's dismount animation when it has one, which
    // carries the rider off itself.
    *rider->AnimCodeAt(TARGETANIM) = 110;
    horse->AddAnimCode("animdismount", 465);
    *rider->Vec3At(TRANSLATION) = Vec3f(250.0f, 200.0f, 0.0f);
    Nav::MountedStep(rider, next);
    EXPECT_EQ(next, 465);
    EXPECT_EQ(rider->Vec3At(TRANSLATION)->x, 250.0f);
}

TEST_F(NavigationCarriedMovesTest, JumpStarts)
{
    GameObjectPtr jumper = MakeActor(10, 100.0f, 100.0f);
    GameObjectPtr fence = MakeThing(20, 200.0f, 100.0f, 0.0f, Vec3f(5.0f, 40.0f, 25.0f));
    jumper->AddFloat("maxjumpheight", 100.0f);
    *jumper->AnimCodeAt(TARGETANIM) = 113;

    // No target: nothing to jump.
    std::int32_t animation = 146;
    EXPECT_FALSE(Nav::StartJump(jumper, nullptr, animation));
    EXPECT_EQ(*jumper->AnimCodeAt(TARGETANIM), 113);
    animation = 114;
    EXPECT_FALSE(Nav::StartJump(jumper, fence, animation));

    // The path jump without a path in the cast data becomes the ballistic one.
    animation = 404;
    EXPECT_TRUE(Nav::StartJump(jumper, fence, animation));
    EXPECT_EQ(animation, 146);
    EXPECT_EQ(*jumper->AnimCodeAt(TARGETANIM), 110);
    EXPECT_EQ(*jumper->AnimCodeAt(ANIMATION), 146);
    const Vec3f move = *jumper->Vec3At(MOVETRANSLATION);
    EXPECT_GT(move.x, 0.0f);
    EXPECT_GE(move.z, 4.0f);
    EXPECT_EQ(*jumper->FloatAt(MOVETIME), 0.0f);

    // Too high to jump: the request is taken, nothing starts.
    GameObjectPtr wall = MakeThing(21, 200.0f, 300.0f, 0.0f, Vec3f(5.0f, 40.0f, 500.0f));
    GameObjectPtr other = MakeActor(11, 100.0f, 300.0f);
    other->AddFloat("maxjumpheight", 100.0f);
    animation = 146;
    EXPECT_TRUE(Nav::StartJump(other, wall, animation));
    EXPECT_EQ(*other->AnimCodeAt(ANIMATION), 110);
}
} // namespace carriedcases
