// The animation a gravity actor gets by medium (land, water, air), by its vertical move and by
// whether it flies or dives; the height clamps and the drop of path and target.
#include "NavigationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/ObjectMeshPath.h"
#include "game/ai/NavigationController.h"

#include <vector>

namespace fallcases
{
using Nav = NavigationController;

// Adds nothing to the fixture: the tests here call FallStep directly with a ground height and a
// swim level they pass in, so the flat fixture terrain serves for planning the path and not for
// the medium.
class NavigationFallTest : public NavigationFixture
{
};

TEST_F(NavigationFallTest, TheAnimationFitsTheMedium)
{
    // A Walker has both FLYMODE and DIVEMODE false, and the other two kinds set just their own
    // flag, so no row covers an actor that flies and dives at once.
    enum Kind
    {
        Walker,
        Flyer,
        Diver
    };
    struct Case
    {
        const char* name;
        Kind kind;
        float ground;
        float swim;
        float z;
        // The vertical part of MOVETRANSLATION, positive upwards; the horizontal part is the same
        // in each row.
        float v;
        // The code handed to FallStep, which overwrites it in place; the result is compared with
        // the expected code below. The same height and speed can end differently by this value: a
        // flyer at 100 rising with 5 gets 154 from 114, but 148 from 110.
        std::int32_t next;
        std::int32_t expected;
        // Differs from z just where the step moves the actor to a level. A walker landing at -3 is
        // lifted to the ground at 0, and a diver at -120 or -95 is put on the bottom at -100.
        float expectedZ;
        // True where the step must remove the path planned beforehand. A false row also proves
        // that GoTo did leave a path on the actor, as the check would fail without one.
        bool dropsPath;
    };
    // Land: swim level at the ground; water: ground at -100, swim level 0.
    const std::vector<Case> cases = {
        {"land, rising from the ground: jump up", Walker, 0, 0, 0, 5, 114, 146, 0, true},
        {"land, a flyer rising low climbs", Flyer, 0, 0, 100, 5, 114, 154, 100, false},
        {"land, a flyer rising high flies", Flyer, 0, 0, 200, 5, 114, 152, 200, false},
        {"land, a flyer rising stands in the air", Flyer, 0, 0, 100, 5, 110, 148, 100, false},
        {"land, falling in the air: jump down", Walker, 0, 0, 50, -5, 114, 147, 50, true},
        {"land, a flyer falling descends", Flyer, 0, 0, 50, -5, 110, 155, 50, false},
        {"land, landing: stand", Walker, 0, 0, -3, -5, 114, 110, 0, false},
        {"land, level near the ground: back on land", Walker, 0, 0, 5, 0, 130, 110, 0, false},
        {"land, level high up: jump down", Walker, 0, 0, 30, -1, 114, 147, 30, true},
        {"land, a flyer level walking in the air keeps flying", Flyer, 0, 0, 5, 0, 114, 154, 0, false},
        {"water, at the surface a walk swims", Walker, -100, 0, 3, 0, 114, 134, 0, false},
        {"water, at the surface a stand floats", Walker, -100, 0, -5, 0, 110, 130, 0, false},
        {"water, at the surface a flyer walking flies", Flyer, -100, 0, 0, 0, 114, 152, 0, false},
        {"water, surface, moving a little: wstand", Walker, -100, 0, 0, 2, 114, 130, 0, false},
        {"water, a diver falling dives", Diver, -100, 0, -60, -5, 114, 141, -60, false},
        {"water, a diver falling near the surface dives down", Diver, -100, 0, -20, -5, 114, 144, -20, false},
        {"water, shallow: no diving", Diver, -30, 0, -20, -5, 114, 130, -20, true},
        {"water, a swimmer falling under water stands in it", Walker, -100, 0, -20, -5, 114, 130, -20, true},
        {"water, on the bottom a diver dives", Diver, -100, 0, -120, -5, 114, 141, -100, false},
        {"water, rising out of it slowly", Walker, -100, 0, 0, 5, 114, 130, 0, true},
        {"water, leaping out of it", Walker, -100, 0, 0, 12, 114, 146, 0, true},
        {"water, rising under water surfaces", Walker, -100, 0, -50, 5, 134, 143, -50, true},
        {"water, a flyer taking off from it", Flyer, -100, 0, 0, 5, 110, 148, 0, false},
        {"water, falling into it from high up", Walker, -100, 0, 40, -5, 114, 147, 40, true},
        {"water, level high above it", Walker, -100, 0, 40, 0, 130, 147, 40, false},
        {"water, submerged without diving rises", Walker, -100, 0, -50, 0, 110, 143, -50, false},
        {"water, dead at the surface", Walker, -100, 0, 0, 0, 200, 226, 0, false},
        {"water, near the bottom a diver stops", Diver, -100, 0, -95, 0, 109, 136, -100, false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        // Each row has its own actor and its own line across the mesh, 20 units apart, since the
        // actors of earlier rows stay in place. The 28 rows run from y = 20 to y = 560, inside the
        // 800 wide ground.
        const float y = 20.0f + 20.0f * static_cast<float>(id - 10);
        GameObjectPtr actor = MakeActor(id++, 100.0f, y);
        ASSERT_TRUE(Nav::GoTo(actor, At(600, static_cast<std::int32_t>(y)), -1.0f, 113, nullptr, -1, true));
        *actor->BoolAt(GRAVITYMODE) = true;
        *actor->BoolAt(FLYMODE) = c.kind == Flyer;
        *actor->BoolAt(DIVEMODE) = c.kind == Diver;
        // The limit between climbing and flying for the rising flyers that come in with 114: at
        // 100 the row expects 154, at 200 it expects 152.
        actor->AddFloat("flyheight", 150.0f);
        *actor->Vec3At(MOVETRANSLATION) = Vec3f(1.0f, 0.0f, c.v);
        *actor->FloatAt(BLENDTIME) = 0.0f;
        actor->Vec3At(TRANSLATION)->z = c.z;
        std::int32_t next = c.next;
        Nav::FallStep(actor, next, c.ground, c.swim, 1);
        EXPECT_EQ(next, c.expected) << c.name;
        EXPECT_FLOAT_EQ(actor->Vec3At(TRANSLATION)->z, c.expectedZ) << c.name;
        EXPECT_EQ(GetObjectMeshPath(*actor) == nullptr, c.dropsPath) << c.name;
        // Of the present rows this picks just the landing one, with z = -3 and v = -5. A move left
        // on the actor there would carry its downward part into the next step.
        if (c.expected == 110 && c.v < 0.0f)
        {
            EXPECT_EQ(*actor->Vec3At(MOVETRANSLATION), Vec3f()) << c.name << ": a landing clears the move";
        }
    }
}

TEST_F(NavigationFallTest, AMediumThatNoLongerFitsDropsTheTargetAnimation)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    // The request names 113, so the 110 found after the step shows that the step itself replaced
    // the target.
    ASSERT_TRUE(Nav::GoTo(actor, At(600, 100), -1.0f, 113, nullptr, -1, true));
    *actor->BoolAt(GRAVITYMODE) = true;
    *actor->FloatAt(BLENDTIME) = 0.0f;
    // Level on land with a swim animation that has no land form: it is dropped.
    std::int32_t next = 141;
    Nav::FallStep(actor, next, 0.0f, 0.0f, 1);
    EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 110);
    EXPECT_EQ(GetObjectMeshPath(*actor), nullptr);
}
} // namespace fallcases
