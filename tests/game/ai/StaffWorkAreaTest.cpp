// A staff member's work area: every influence answer comes from its linked object 0 (the centre
// snapped to a terrain cell, a square or a rectangle), damaged sizes from a save hold nothing,
// the walk back to the post, and the building side's creating, moving and removing of the area.
#include "StaffFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataStart.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffWorkArea.h"
#include "game/objects/AppGameObject.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Moves the position by whole steps in x and y. The cell field keeps the centre's value, so the
// copy is not a fresh lookup on the terrain; the area tests compare it by its coordinates.
PathPosition ShiftedFromCentre(const PathPosition& centre, std::int32_t dx, std::int32_t dy)
{
    PathPosition position = centre;
    position.x += dx;
    position.y += dy;
    return position;
}

using StaffWorkAreaTest = StaffFixture;

TEST_F(StaffWorkAreaTest, SquareOrRectangleAroundTheSnappedCentre)
{
    // The cells have to be laid before a centre is asked for, since the centre snaps to one and is
    // reported with cell -1 where there is none.
    LayCells();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float radius;
        float width;  // < -1e30: none
        float height; // < -1e30: none
        std::int32_t dx, dy;
        bool inside;
    };
    // The most negative finite float marks a size the area does not have. NaN could not serve as
    // the mark, because it is itself one of the damaged sizes tested.
    constexpr float kNone = -std::numeric_limits<float>::max();
    // A size reaches half its width or height to each side: 3 gives one step, 5 gives two. A
    // radius of 2.5 reaches two steps on each axis. The point (2, 2) lies about 2.83 away and is
    // still inside, which shows a square and not a circle.
    const Case cases[] = {
        {"width 3: half width 1, one away is inside", 50.0f, 3.0f, 3.0f, 1, 1, true},
        {"width 3: two away is outside", 50.0f, 3.0f, 3.0f, 2, 0, false},
        {"height 5: two away is inside", 50.0f, 3.0f, 5.0f, 0, -2, true},
        {"radius 2.5: two and two away is inside", 2.5f, kNone, kNone, 2, 2, true},
        {"radius 2.5: three away is outside", 2.5f, kNone, kNone, -3, 0, false},
        {"a width without a height is the square", 2.5f, 100.0f, kNone, 2, -2, true},
        {"... and not the wide rectangle", 2.5f, 100.0f, kNone, 10, 0, false},
        {"a radius that is not a number holds nothing", nan, kNone, kNone, 0, 0, false},
        {"an endless radius holds nothing", inf, kNone, kNone, 0, 0, false},
        {"a huge radius holds nothing", 1.0e30f, kNone, kNone, 0, 0, false},
        {"a width that is not a number holds nothing", 50.0f, nan, 3.0f, 0, 0, false},
        {"a huge height holds nothing", 50.0f, 3.0f, 3.0e38f, 0, 0, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id, 2);
        GameObjectPtr area = WorkArea(member, 100 + id, 350.0f, 450.0f, c.radius);
        // NaN compares unequal to the mark, so a NaN width is stored like a real one.
        if (c.width != kNone)
        {
            area->AddFloat("influencerectwidth", c.width);
        }
        if (c.height != kNone)
        {
            area->AddFloat("influencerectheight", c.height);
        }
        const PathPosition centre = controller.GetInfluencePosition(member);
        // A damaged size does not take the centre away; the cases with such sizes get a valid one
        // too, so "outside" comes from the size alone.
        ASSERT_NE(centre.cell, -1) << c.name;
        // Asks merely whether both sizes are present. The cases with a NaN width or a huge height
        // therefore have a rectangle, although it holds nothing.
        EXPECT_EQ(controller.HasInfluenceRect(member), c.width != kNone && c.height != kNone) << c.name;
        EXPECT_EQ(controller.IsCellInInfluence(member, ShiftedFromCentre(centre, c.dx, c.dy)), c.inside) << c.name;
        // The game object's own queries see the same area.
        bool inside = !c.inside;
        // The return value says that the question was answered; the answer itself comes through
        // the last argument. That one starts as the opposite of the expected value, so leaving it
        // untouched fails the case.
        ASSERT_TRUE(static_cast<InfluenceController&>(controller)
                        .IsInInfluence(*member, ShiftedFromCentre(centre, c.dx, c.dy), inside));
        EXPECT_EQ(inside, c.inside) << c.name;
        ++id;
    }
    // Each damaged area is reported once, however often it is asked.
    EXPECT_EQ(CountError(L"not a finite size in range"), 5);
}

// Guards against answers kept from an earlier query: each change to the area object has to show in
// the very next answer.
TEST_F(StaffWorkAreaTest, TheAnswersFollowTheAreaObjectAsItChanges)
{
    LayCells();
    GameObjectPtr member = Member(1, 2);
    GameObjectPtr area = WorkArea(member, 11, 350.0f, 450.0f, 1.0f);
    const PathPosition centre = controller.GetInfluencePosition(member);
    ASSERT_NE(centre.cell, -1);
    const PathPosition twoAcross = ShiftedFromCentre(centre, 2, 0);
    const PathPosition fourUp = ShiftedFromCentre(centre, 0, 4);
    EXPECT_FALSE(controller.IsCellInInfluence(member, twoAcross));
    // Goes through the member but changes the linked area. The radius grows from 1 to 2, which
    // just takes in the cell two steps away.
    controller.SetInfluenceRadius(member, 2.0f);
    EXPECT_TRUE(controller.IsCellInInfluence(member, twoAcross));
    // A width alone keeps the square; with a height added later the rectangle takes over.
    area->AddFloat("influencerectwidth", 1.0f);
    EXPECT_TRUE(controller.IsCellInInfluence(member, twoAcross));
    // Now both sizes exist. A width of 1 reaches no step sideways, so two across falls out, while
    // a height of 9 reaches four steps and takes in the cell four up. The radius of 2 no longer
    // counts.
    area->AddFloat("influencerectheight", 9.0f);
    EXPECT_FALSE(controller.IsCellInInfluence(member, twoAcross));
    EXPECT_TRUE(controller.IsCellInInfluence(member, fourUp));
    // A member linked to no area object any more has nothing inside.
    GAMEOBJECTMANAGER()->RemoveObject(area->GetId());
    // The centre was inside by definition before the removal, so it is the strictest cell to ask
    // about.
    EXPECT_FALSE(controller.IsCellInInfluence(member, centre));
}

TEST_F(StaffWorkAreaTest, TheCentreSnapsToTheTerrainCellUnderTheAnchorAndItsOffset)
{
    LayCells();
    GameObjectPtr first = Member(1, 2);
    GameObjectPtr second = Member(2, 2);
    GameObjectPtr third = Member(3, 2);
    GameObjectPtr outside = Member(4, 2);
    // The first two anchors differ by 80 and 60 units but lie over the same cell, so their centres
    // must be equal.
    WorkArea(first, 11, 310.0f, 420.0f, 100.0f);
    WorkArea(second, 12, 390.0f, 480.0f, 100.0f);
    GameObjectPtr shifted = WorkArea(third, 13, 310.0f, 420.0f, 100.0f);
    // Added to the anchor before snapping. From the same anchor as the first area it moves the
    // centre along x and leaves y unchanged.
    shifted->AddVec3("influenceoffset", Vec3f(100.0f, 0.0f, 0.0f));
    GameObjectPtr gone = WorkArea(outside, 14, 310.0f, 420.0f, 100.0f);
    // Far enough to put the shifted point off the terrain, although the anchor itself lies on it.
    gone->AddVec3("influenceoffset", Vec3f(-5000.0f, 0.0f, 0.0f));

    const PathPosition a = controller.GetInfluencePosition(first);
    const PathPosition b = controller.GetInfluencePosition(second);
    const PathPosition c = controller.GetInfluencePosition(third);
    ASSERT_NE(a.cell, -1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.x, c.x);
    EXPECT_EQ(a.y, c.y);
    // Off the terrain: no centre, nothing inside.
    EXPECT_EQ(controller.GetInfluencePosition(outside).cell, -1);
    // Cell a is where this area would be centred without its offset, so the check fails if the
    // anchor were used when the shifted point finds no cell.
    EXPECT_FALSE(controller.IsCellInInfluence(outside, a));
}

TEST_F(StaffWorkAreaTest, WithoutItsAreaObjectAMemberHasNoAreaAtAll)
{
    LayCells();
    // Two ways to have no area: this member was never linked, the orphan below was linked to an
    // object that is then removed. Both must give the same answers.
    GameObjectPtr lone = Member(1, 2);
    // Its own influence variables do not count.
    Put<VariableMap::Float>(lone, INFLUENCERADIUS, 500.0f);
    GameObjectPtr orphan = Member(2, 2);
    GameObjectPtr area = WorkArea(orphan, 3, 400.0f, 400.0f, 200.0f);
    GAMEOBJECTMANAGER()->RemoveObject(area->GetId());
    for (const GameObjectPtr& member : {lone, orphan})
    {
        EXPECT_FALSE(controller.HasInfluenceRadius(member));
        EXPECT_EQ(controller.GetInfluencePosition(member).cell, -1);
        EXPECT_EQ(controller.GetInfluenceRadius(member), 0.0f);
        EXPECT_EQ(controller.GetMaxInfluenceRadius(member), 0.0f);
        EXPECT_FALSE(controller.HasInfluenceRect(member));
        EXPECT_EQ(controller.GetInfluenceRectWidth(member), 0.0f);
        EXPECT_FALSE(controller.IsCellInInfluence(member, *member->PositionAt(POSITION)));
        // The setters have nothing to write to and must do nothing. The check after the loop shows
        // that the radius of 9 did not land in the lone member's own variable, which keeps its
        // 500.
        controller.SetInfluenceRadius(member, 9.0f);
        controller.SetInfluenceRectWidth(member, 9.0f);
        EXPECT_FALSE(controller.ReturnToWorkArea(member));
    }
    EXPECT_EQ(*lone->FloatAt(INFLUENCERADIUS), 500.0f);

    // With the area the setters write the area object.
    GameObjectPtr member = Member(4, 2);
    GameObjectPtr own = WorkArea(member, 5, 400.0f, 400.0f, 200.0f);
    // The width is present before the setter runs, so what is checked here is that it gets
    // overwritten.
    own->AddFloat("influencerectwidth", 1.0f);
    controller.SetInfluenceRadius(member, 250.0f);
    controller.SetInfluenceRectWidth(member, 30.0f);
    EXPECT_EQ(*own->FloatAt(INFLUENCERADIUS), 250.0f);
    EXPECT_EQ(*own->FloatAt(INFLUENCERECTWIDTH), 30.0f);
    EXPECT_EQ(controller.GetMaxInfluenceRadius(member), 400.0f);
    EXPECT_TRUE(controller.HasInfluenceRadius(member));
}

// Going back needs two things: the member is away from its area object, and its target animation
// is not an idle. The return value tells whether a walk was started.
TEST_F(StaffWorkAreaTest, TheWalkBackToThePost)
{
    struct Case
    {
        const char* name;
        bool atPost;
        AnimCode targetAnim;
        bool walks;
    };
    const Case cases[] = {
        {"away from the post it walks back", false, kAnimStand, true},
        {"at the post it stays", true, kAnimStand, false},
        {"an idle is not interrupted", false, 441, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id, 2);
        *member->AnimCodeAt(TARGETANIM) = c.targetAnim;
        // Placed away from where the fixture sets the member down; the case at the post then moves
        // the area onto the member.
        GameObjectPtr area = WorkArea(member, 20 + id, 600.0f, 650.0f, 100.0f);
        if (c.atPost)
        {
            *area->PositionAt(POSITION) = *member->PositionAt(POSITION);
        }
        EXPECT_EQ(controller.ReturnToWorkArea(member), c.walks) << c.name;
        if (c.walks)
        {
            // The walk goes to the exact position of the area object, not to the snapped centre of
            // its cell.
            EXPECT_EQ(*member->PositionAt(TARGETPOS), *area->PositionAt(POSITION)) << c.name;
        }
        ++id;
    }
}

TEST_F(StaffWorkAreaTest, TheBuildingSideCreatesMovesAndRemovesTheArea)
{
    LayCells();
    GameObjectPtr member = Member(1, 2);
    // Names the type of the area object to make. This member has no folder of its own for it, so
    // the type is taken from the folder of the member's type.
    member->AddStringList("emittertarget", {"keeperarea"});
    GameObjectPtr elsewhere = Member(50, 2);
    elsewhere->AddStringList("emittertarget", {"keeperarea"});
    elsewhere->AddStringList("emitterfolder", {"areas"});
    // An actor with a linked object that is not staff, kept for the removal at the end.
    GameObjectPtr visitor = Actor(3, 2);
    GameObjectPtr visitorLink = MakeThing(4, 100.0f, 100.0f, 0.0f, Vec3f(1.0f, 1.0f, 1.0f));
    Link(visitor, visitorLink);
    // The game's variable schema, as in the park: made objects can be linked.
    GameObjectHooks hooks;
    AddDataStoreHooks(hooks);
    AddAppGameObjectHooks(hooks);
    hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
    // Installed before any area is made, because objects get their variables through the hooks at
    // creation; the members above were already given theirs by the fixture.
    GameObjectHooks::Install(hooks);
    WriteData("datatypes.ini", "influenceradius = float\nmaxinfluenceradius = float\n");
    // The same type name exists in two folders with different radii, so the radius read back tells
    // which file was used: 300 for the member's own folder, 700 for the named one.
    WriteData("test/keeperarea.ini", "influenceradius = 300\nmaxinfluenceradius = 600\n");
    WriteData("areas/keeperarea.ini", "influenceradius = 700\nmaxinfluenceradius = 900\n");
    StartStore();

    // EMITTERFOLDER names the area type's folder in place of the member's own.
    CreateEmitterTargetObject(elsewhere);
    EXPECT_EQ(controller.GetInfluenceRadius(elsewhere), 700.0f);

    CreateEmitterTargetObject(member);
    const GameObjectPtr area = GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectId(member, 0));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->GetName(), L"keeperarea");
    // The link runs both ways: the member finds its area at index 0 and the area finds its member
    // there.
    EXPECT_EQ(GetLinkedObjectId(area, 0), member->GetId());
    EXPECT_EQ(controller.GetInfluenceRadius(member), 300.0f);
    EXPECT_EQ(*area->PositionAt(POSITION), *member->PositionAt(POSITION));

    // An already linked member (a re-loaded one) keeps its area; nothing is made twice.
    const std::size_t count = GAMEOBJECTMANAGER()->GetObjectCount();
    CreateEmitterTargetObject(member);
    // The object count catches a second area even if the member's link still pointed to the first.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), count);

    // Set down elsewhere, the member takes its area along.
    *member->PositionAt(POSITION) = collision->MeshPositionAtFloat(650.0f, 250.0f);
    // The position has to be written first: this call brings the area to where the member stands
    // now.
    PlaceLinkedObject(member);
    EXPECT_EQ(*area->PositionAt(POSITION), *member->PositionAt(POSITION));

    // Removing: only a staff member's area goes.
    DestroyStaffWorkArea(visitor->GetId());
    // Id 0 belongs to no object and must be ignored.
    DestroyStaffWorkArea(0);
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(4));
    // Kept apart, as the id is needed to look for the area after it has been removed.
    const std::uint32_t areaId = area->GetId();
    DestroyStaffWorkArea(member->GetId());
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(areaId));
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(member->GetId()));
}
} // namespace
