// The fence preview's objects on the fixture's flat ground: the jamb and part lists following the
// post points (changed only at their end, the end jamb, default children, types the data lacks),
// the stepped wall's parts by length, placing and stretching, the helpers and the smooth-join test.
#include "FenceFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CSnapSystemImpl.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A mesh path of fixed points, released as the library's paths are.
class FixedMeshPath : public iMeshPath
{
public:
    // The points are moved in and not changed afterwards, so the pointer that points() hands out
    // stays valid for the life of the path.
    explicit FixedMeshPath(std::vector<cPosition> points) : m_points(std::move(points)) {}
    // Releasing destroys the object itself, so a path must come from new, as those in the tests
    // below do. One on the stack would be destroyed twice.
    void release() override { delete this; }
    int size() const override { return static_cast<int>(m_points.size()); }
    // The checked at() throws for an index past the end. A negative index turns into a huge
    // unsigned one and throws too, so a wrong index fails the test instead of reading stray
    // memory.
    cPosition pointAt(int index) const override { return m_points.at(static_cast<std::size_t>(index)); }
    const cPosition* points() const override { return m_points.data(); }
    // The length is not worked out from the points: it is 0 whatever they are, so an expectation
    // about path length can't be tested with this class.
    std::uint32_t pathLength() const override { return 0; }

private:
    std::vector<cPosition> m_points;
};

// A path point at whole x and y with cell 0. The tests' paths differ in x and y alone.
cPosition At(std::int32_t x, std::int32_t y)
{
    cPosition p;
    p.x = x;
    p.y = y;
    p.cell = 0;
    return p;
}

// The angle's distance from the expected one, whole turns ignored.
float TurnDistance(float angle, float expected)
{
    // std::remainder brings the difference into the range from -pi to pi. An angle of -pi against
    // an expected pi differs by a whole turn, which becomes 0, while a plain subtraction would
    // report about 6.28.
    const float d = std::remainder(angle - expected, 2.0f * kPi);
    return std::fabs(d);
}

// Posts at the given x on one line of constant y, with z at 0. AlongX({100, 300}) gives (100, 200,
// 0) and (300, 200, 0), so the gaps between the numbers are the segment lengths.
std::vector<NiPoint3> AlongX(std::initializer_list<float> xs, float y = 200.0f)
{
    std::vector<NiPoint3> points;
    for (const float x : xs)
    {
        points.emplace_back(x, y, 0.0f);
    }
    return points;
}

// Adds a build object whose jamb is sunk into the ground, in three files tied by name: sunk for
// the tool, sunk_j for the jamb and sunk_f for the part, the same suffixes the picket's objects
// carry.
class FencePreviewTest : public FenceFixture
{
protected:
    void WriteData() override
    {
        // The base data has to be written as well, because this override adds nothing but the sunk
        // types.
        FenceFixture::WriteData();
        folder.Write("init/test/sunk.ini", "buildtool = fencetool\ndimension = 10, 10, 50\n");
        // The deepness of 15 is what lowers this jamb by 15 when grid snap is off. The part then
        // has to add it back to stay at its own height.
        folder.Write("init/test/sunk_j.ini", "jamb = 1\nobstacle = 1\ncollisiontype = obstacle\n"
                                             "dimension = 10, 10, 60\ndeepness = 15\n");
        // The minheight of 3 raises the part above the ground on top of that correction, so both
        // shifts show up in one z value.
        folder.Write("init/test/sunk_f.ini", "fence = 1\nobstacle = 1\ncollisiontype = obstacle\n"
                                             "dimension = 50, 4, 40\nsize = 100, 8, 80\nminheight = 3\n");
    }
};
} // namespace

// The steps run on one controller without a reset: each sync starts from the lists the one before
// it left. Their order matters, since a list that grows from three posts is expected to end
// differently from one made at once.
TEST_F(FencePreviewTest, TheListsFollowThePostsAndChangeOnlyAtTheirEnd)
{
    const GameObjectPtr picket = BuildObject(L"picket");
    // This goes with the picketend_j expected in the second step, where a single post is added to
    // an existing fence.
    controller->hasEndJambType = true;
    struct Step
    {
        std::vector<NiPoint3> points;
        std::vector<std::wstring> jambs;
        std::size_t parts;
    };
    // In each step the parts number one fewer than the jambs, as a part fills the gap between two
    // neighbours, and 0 when there are no posts.
    const std::vector<Step> steps = {
        // Made from nothing: three at once are plain jambs.
        {AlongX({100, 300, 500}), {L"picket_j", L"picket_j", L"picket_j"}, 2},
        // One more post: the new last one is an end jamb.
        {AlongX({100, 300, 500, 700}), {L"picket_j", L"picket_j", L"picket_j", L"picketend_j"}, 3},
        // Shorter: the end goes, the rest stays.
        {AlongX({100, 300}), {L"picket_j", L"picket_j"}, 1},
        // One post has no part.
        {AlongX({100}), {L"picket_j"}, 0},
        {{}, {}, 0},
    };
    std::vector<std::uint32_t> previousJambs;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.points.size());
        // A copy, because the sync changes partIds in place. A reference would show the new list,
        // and the dropped ids could no longer be checked.
        const std::vector<std::uint32_t> oldParts = controller->partIds;
        controller->SyncPreviewObjects(step.points, picket);
        EXPECT_EQ(NamesOf(controller->jambIds), step.jambs);
        EXPECT_EQ(controller->partIds.size(), step.parts);
        for (const std::uint32_t id : controller->partIds)
        {
            EXPECT_EQ(NameOf(id), L"picket_f");
        }
        // Entries that stay keep their objects; the others are gone from the manager.
        for (std::size_t i = 0; i < previousJambs.size(); ++i)
        {
            // The loop runs over the old ids, so a jamb that was just added isn't compared with
            // anything. Going from four posts to two, indices 0 and 1 must keep their ids and 2
            // and 3 must be gone.
            if (i < controller->jambIds.size())
            {
                EXPECT_EQ(controller->jambIds[i], previousJambs[i]);
            }
            else
            {
                EXPECT_FALSE(Object(previousJambs[i]));
            }
        }
        // Starts at the new size to visit just the dropped tail: from three parts to one it checks
        // the old parts 1 and 2. When the list grows, the loop doesn't run.
        for (std::size_t i = controller->partIds.size(); i < oldParts.size(); ++i)
        {
            EXPECT_FALSE(Object(oldParts[i]));
        }
        // Has to stay at the end of the step, after the comparisons with the earlier list.
        previousJambs = controller->jambIds;
    }
    // Only the build object is left.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 1u);
}

// The limit is strict: a first gap of 19.9 is under the jamb's width of 20 and costs a post and a
// part, while a gap of exactly 20 keeps all three posts.
TEST_F(FencePreviewTest, AFirstSegmentNarrowerThanAJambHasOnePostFewer)
{
    const GameObjectPtr picket = BuildObject(L"picket");
    struct Case
    {
        float gap;
        std::size_t jambs;
        std::size_t parts;
    };
    // The jamb is 20 wide.
    for (const Case& c : {Case{15.0f, 2, 1}, Case{19.9f, 2, 1}, Case{20.0f, 3, 2}, Case{200.0f, 3, 2}})
    {
        SCOPED_TRACE(c.gap);
        controller->SyncPreviewObjects(AlongX({100, 100 + c.gap, 600}), picket);
        EXPECT_EQ(controller->jambIds.size(), c.jambs);
        EXPECT_EQ(controller->partIds.size(), c.parts);
    }
    // A single point is never shortened.
    controller->SyncPreviewObjects(AlongX({100}), picket);
    EXPECT_EQ(controller->jambIds.size(), 1u);
    EXPECT_TRUE(controller->partIds.empty());
}

// Jambs and parts fail differently. Without the jamb type no parts are made either, but without
// the part type the jambs still appear, and placing them with an empty part list must work.
TEST_F(FencePreviewTest, ATypeTheDataLacksIsLoggedAndNothingOfItIsMade)
{
    const GameObjectPtr bare = BuildObject(L"bare");
    controller->SyncPreviewObjects(AlongX({100, 300, 500}), bare);
    EXPECT_TRUE(controller->jambIds.empty());
    EXPECT_TRUE(controller->partIds.empty());
    EXPECT_TRUE(Logged(debug, L"bare_j in test not found"));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 1u);

    // Clearing the log makes sure the next message found comes from the second sync.
    debug.clear();
    const GameObjectPtr partless = BuildObject(L"partless");
    controller->SyncPreviewObjects(AlongX({100, 300, 500}), partless);
    EXPECT_EQ(NamesOf(controller->jambIds), (std::vector<std::wstring>{L"partless_j", L"partless_j", L"partless_j"}));
    EXPECT_TRUE(controller->partIds.empty());
    EXPECT_TRUE(Logged(debug, L"partless_f in test not found"));
    // The five are the two build objects, bare and partless, and the three jambs. A half-made part
    // left in the manager would raise the count.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 5u);
    // The jambs still stand where the points are.
    controller->PlaceJambs(controller->jambIds, AlongX({100, 300, 500}));
    controller->PlaceParts(controller->partIds, controller->jambIds, AlongX({100, 300, 500}));
    EXPECT_FLOAT_EQ(Object(controller->jambIds[2])->Vec3At(TRANSLATION)->x, 500.0f);
}

// The link between a jamb and its child is held on both sides: the jamb lists the child's id in
// CHILDIDLIST, and the child has the jamb's id in PARENTID.
TEST_F(FencePreviewTest, ADefaultChildIsMadeAndDroppedWithItsJamb)
{
    const GameObjectPtr capped = BuildObject(L"capped");
    controller->SyncPreviewObjects(AlongX({100, 300, 500}), capped);
    ASSERT_EQ(controller->jambIds.size(), 3u);
    std::vector<std::uint32_t> knobs;
    for (const std::uint32_t id : controller->jambIds)
    {
        const GameObjectPtr jamb = Object(id);
        ASSERT_TRUE(jamb->HasULongList(CHILDIDLIST));
        ASSERT_EQ(jamb->ULongListAt(CHILDIDLIST)->size(), 1u);
        const GameObjectPtr knob = Object(jamb->ULongListAt(CHILDIDLIST)->front());
        ASSERT_TRUE(knob);
        EXPECT_EQ(knob->GetName(), L"knob");
        EXPECT_EQ(*knob->ULongAt(PARENTID), id);
        // Ids are kept rather than pointers, so the lookups after the next sync ask the manager
        // whether the child still exists.
        knobs.push_back(knob->GetId());
    }
    // One post fewer drops the third jamb, and its knob must go with it. A knob left behind would
    // be an object without a parent.
    controller->SyncPreviewObjects(AlongX({100, 300}), capped);
    EXPECT_TRUE(Object(knobs[0]));
    EXPECT_TRUE(Object(knobs[1]));
    EXPECT_FALSE(Object(knobs[2]));
}

TEST_F(FencePreviewTest, AWallTakesThePartWhoseStepFitsEachSegment)
{
    const GameObjectPtr wall = BuildObject(L"wall");
    // The two lists belong together by index: the step at index 1, 200, selects the name at index
    // 1, brick200.
    wall->AddFloatList("fencestepsizelist", {100.0f, 200.0f, 300.0f});
    wall->AddStringList("fencepartlist", {"brick100", "brick200", "brick300"});
    // Segments of 195 (within 10 of 200), 50 (shorter than every step: the first), 315 (15 past
    // the longest: none) and 300.
    const std::vector<NiPoint3> points = AlongX({0, 195, 245, 560, 860}, 100.0f);
    controller->ResizeSteppedParts(points, controller->partIds, wall);
    ASSERT_EQ(controller->partIds.size(), 4u);
    EXPECT_EQ(NameOf(controller->partIds[0]), L"brick200");
    EXPECT_EQ(NameOf(controller->partIds[1]), L"brick100");
    // A segment without a fitting part keeps its place in the list with id 0. That holds the later
    // parts at the index of their own segment, as the brick300 at index 3 shows.
    EXPECT_EQ(controller->partIds[2], 0u);
    EXPECT_EQ(NameOf(controller->partIds[3]), L"brick300");
    EXPECT_TRUE(Logged(console, L"no suitable part found for stepped fence build?"));

    // The same lengths keep their parts; a segment of another length gets a new one.
    const std::vector<std::uint32_t> before = controller->partIds;
    // These points give segments of 100, 50, 315 and 300, so the first alone changes its length,
    // from 195. Its old brick200 must leave the manager, while equal ids for the segments of 50
    // and 300 show that those parts were not rebuilt.
    controller->ResizeSteppedParts(AlongX({0, 100, 150, 465, 765}, 100.0f), controller->partIds, wall);
    EXPECT_EQ(NameOf(controller->partIds[0]), L"brick100");
    EXPECT_FALSE(Object(before[0]));
    EXPECT_EQ(controller->partIds[1], before[1]);
    EXPECT_EQ(controller->partIds[3], before[3]);

    // Fewer points drop the parts beyond them.
    controller->ResizeSteppedParts(AlongX({0, 100}, 100.0f), controller->partIds, wall);
    EXPECT_EQ(controller->partIds.size(), 1u);
    EXPECT_FALSE(Object(before[3]));
}

TEST_F(FencePreviewTest, AWallWithoutUsableStepDataBuildsNoPartsAndSaysWhy)
{
    // The two flags say whether a list is added to the wall at all, which is not the same as
    // adding an empty one: a missing step list and an empty step list lead to different messages.
    struct Case
    {
        const char* what;
        bool names;
        bool steps;
        std::vector<float> stepSizes;
        std::vector<std::string> partNames;
        const wchar_t* message;
    };
    // With more steps than parts, the segment of 200 fits the step at index 1, but there is no
    // name at that index. It must end as no suitable part, not as a read past the name list.
    const std::vector<Case> cases = {
        {"no part list", false, true, {100.0f}, {}, L"No fence part data given?!"},
        {"no step list", true, false, {}, {"brick100"}, L"No fence step data given?!"},
        {"empty step list", true, true, {}, {"brick100"}, L"no suitable part found for stepped fence build?"},
        {"more steps than parts",
         true,
         true,
         {100.0f, 200.0f},
         {"brick100"},
         L"no suitable part found for stepped fence build?"},
        {"a part the data lacks", true, true, {200.0f}, {"nosuchbrick"}, L"nosuchbrick in separator\\nosuchbrick"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        console.clear();
        debug.clear();
        // A new wall for each case, so that lists added for one case don't reach the next. It is
        // removed again at the end of the round.
        const GameObjectPtr wall = BuildObject(L"wall");
        if (c.steps)
        {
            wall->AddFloatList("fencestepsizelist", c.stepSizes);
        }
        if (c.names)
        {
            wall->AddStringList("fencepartlist", c.partNames);
        }
        std::vector<std::uint32_t> parts;
        controller->ResizeSteppedParts(AlongX({0, 200}, 100.0f), parts, wall);
        // This holds for an empty list as well as for one filled with 0, so a case may give up
        // before or after making the entries.
        EXPECT_TRUE(std::all_of(parts.begin(), parts.end(), [](std::uint32_t id) { return id == 0; }));
        // Some messages go to the console and others to the debug log. Both were cleared at the
        // start of the round, so a match belongs to this case.
        EXPECT_TRUE(Logged(console, c.message) || Logged(debug, c.message));
        GAMEOBJECTMANAGER()->RemoveObject(wall->GetId());
    }
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 0u);
}

// DIMENSION holds half extents. In the level case half of 200 less the kept 5 gives x 95, and half
// the height of 80 gives z 40. A rise adds half the height between the moved ends: the vertical
// case keeps 5 at both ends of 30, leaving 20, so z is 40 + 10.
TEST_F(FencePreviewTest, APartIsStretchedBetweenItsEndsKeepingItsConnectionDistance)
{
    struct Case
    {
        const char* what;
        NiPoint3 a;
        NiPoint3 b;
        bool connection;
        NiPoint3 back;
        NiPoint3 front;
        // The centre's z is that of the lower given point, not the middle: the sloped case rises
        // from 0 to 40 and expects 0. The vertical case expects 0 too, although its back end has
        // moved up to 5.
        NiPoint3 centre;
        // Measured on the ground plane: the sloped case expects 100, half of its 200 along y,
        // without the rise. The least value is 1, so a part without ground length still has an
        // extent.
        float dimensionX;
        float dimensionZ;
    };
    // The part is 80 high and keeps 5 from each end.
    const std::vector<Case> cases = {
        {"level, long", {100, 200, 0}, {300, 200, 0}, true, {105, 200, 0}, {295, 200, 0}, {200, 200, 0}, 95.0f, 40.0f},
        {"no connection distance",
         {100, 200, 0},
         {300, 200, 0},
         false,
         {100, 200, 0},
         {300, 200, 0},
         {200, 200, 0},
         100.0f,
         40.0f},
        // Half-length 10 is not more than 5 + 10: it stays whole.
        {"short", {100, 200, 0}, {120, 200, 0}, true, {105, 200, 0}, {115, 200, 0}, {110, 200, 0}, 10.0f, 40.0f},
        {"sloped", {100, 200, 0}, {100, 400, 40}, false, {100, 200, 0}, {100, 400, 40}, {100, 300, 0}, 100.0f, 60.0f},
        // No length: no direction, the least half-length.
        {"one point",
         {100, 200, 10},
         {100, 200, 10},
         true,
         {100, 200, 10},
         {100, 200, 10},
         {100, 200, 10},
         1.0f,
         40.0f},
        {"vertical", {100, 200, 0}, {100, 200, 30}, true, {100, 200, 5}, {100, 200, 25}, {100, 200, 0}, 1.0f, 50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectPtr part;
        // A new part for each case, since stretching writes the part's DIMENSION and a later case
        // must start from the data's values.
        GAMEOBJECTMANAGER()->CreateObject(part, L"picket_f", L"test", 0);
        CFenceBuildController::StretchPartBetween(c.a, part, c.b, c.connection, true);
        const NiPoint3 back = *part->Vec3At(BACKTRANSLATION);
        const NiPoint3 front = *part->Vec3At(FRONTTRANSLATION);
        const NiPoint3 centre = *part->Vec3At(TRANSLATION);
        for (const auto& [got, want] :
             {std::pair{back, c.back}, std::pair{front, c.front}, std::pair{centre, c.centre}})
        {
            EXPECT_NEAR(got.x, want.x, 1e-3f);
            EXPECT_NEAR(got.y, want.y, 1e-3f);
            EXPECT_NEAR(got.z, want.z, 1e-3f);
        }
        EXPECT_NEAR(part->Vec3At(DIMENSION)->x, c.dimensionX, 1e-3f);
        EXPECT_NEAR(part->Vec3At(DIMENSION)->z, c.dimensionZ, 1e-3f);
        GAMEOBJECTMANAGER()->RemoveObject(part->GetId());
    }
}

TEST_F(FencePreviewTest, JambsStandOnThePostsFacingAlongTheFenceAndPartsSpanThem)
{
    const GameObjectPtr picket = BuildObject(L"picket");
    // Along x, then back: the first jamb faces away from the fence.
    const std::vector<NiPoint3> points = AlongX({100, 300, 200});
    controller->SyncPreviewObjects(points, picket);
    controller->PlaceJambs(controller->jambIds, points);
    controller->PlaceParts(controller->partIds, controller->jambIds, points);
    ASSERT_EQ(controller->jambIds.size(), 3u);
    // The segments head along +x (0) and then back along -x (pi). The second and third jambs take
    // the heading of the segment that leads to them. The first has none, so it takes the opposite
    // of the segment that leaves it.
    const float headings[] = {kPi, 0.0f, kPi};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const GameObjectPtr jamb = Object(controller->jambIds[i]);
        EXPECT_FLOAT_EQ(jamb->Vec3At(TRANSLATION)->x, points[i].x);
        EXPECT_LT(TurnDistance(jamb->Vec3At(ROTATION)->z, headings[i]), 1e-4f) << i;
    }
    ASSERT_EQ(controller->partIds.size(), 2u);
    const GameObjectPtr first = Object(controller->partIds[0]);
    EXPECT_FLOAT_EQ(first->Vec3At(TRANSLATION)->x, 200.0f);
    EXPECT_NEAR(first->Vec3At(ROTATION)->z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(first->Vec3At(DIMENSION)->x, 95.0f);
    const GameObjectPtr second = Object(controller->partIds[1]);
    EXPECT_FLOAT_EQ(second->Vec3At(TRANSLATION)->x, 250.0f);
    // Compared without ignoring whole turns, unlike the jambs, so a part turned by -pi would fail
    // here although it faces the same way.
    EXPECT_NEAR(second->Vec3At(ROTATION)->z, kPi, 1e-5f);
    // The back end belongs to the post the segment starts from. This one starts at 300 and runs
    // towards 200, so keeping 5 puts it at 295, and the centre is at 250.
    EXPECT_FLOAT_EQ(second->Vec3At(BACKTRANSLATION)->x, 295.0f);

    // The part list may run ahead of the jambs: a part without both jambs stays where it is.
    std::vector<std::uint32_t> oneJamb{controller->jambIds[0]};
    // A value that placing would not produce: had the part been placed again, its x would be back
    // at 250.
    second->Vec3At(TRANSLATION)->x = 7.0f;
    controller->PlaceParts(controller->partIds, oneJamb, points);
    EXPECT_FLOAT_EQ(second->Vec3At(TRANSLATION)->x, 7.0f);
}

TEST_F(FencePreviewTest, ASunkJambStandsOnTheGroundUnderGridSnapAndBelowItOtherwise)
{
    const GameObjectPtr sunk = BuildObject(L"sunk");
    const std::vector<NiPoint3> points = AlongX({100, 300});
    for (const bool snap : {true, false})
    {
        SCOPED_TRACE(snap);
        // Set before the placing calls, whose result depends on it. The second round syncs the
        // same two posts again, so the difference between the rounds comes from the placement.
        BUILDSYSTEM()->gridSnapActive = snap;
        controller->SyncPreviewObjects(points, sunk);
        controller->PlaceJambs(controller->jambIds, points);
        controller->PlaceParts(controller->partIds, controller->jambIds, points);
        ASSERT_EQ(controller->jambIds.size(), 2u);
        const float jambZ = Object(controller->jambIds[0])->Vec3At(TRANSLATION)->z;
        EXPECT_FLOAT_EQ(jambZ, snap ? 0.0f : -15.0f);
        // The part takes the jamb's sunk height back and its own MINHEIGHT on top.
        const GameObjectPtr part = Object(controller->partIds[0]);
        // With snap the jamb is at 0 and the part's back end at 0 + 15 + 3 = 18. Without snap the
        // jamb is at -15 and the back end at 3.
        EXPECT_FLOAT_EQ(part->Vec3At(BACKTRANSLATION)->z, jambZ + 15.0f + 3.0f);
    }
}

// The folder part ends before the last backslash. Without a backslash, or with one as the first
// character, the result is empty.
TEST_F(FencePreviewTest, PathHelpers)
{
    EXPECT_EQ(CFenceBuildController::PathFolderPart(L"separator\\brick\\brick100"), L"separator\\brick");
    EXPECT_EQ(CFenceBuildController::PathFolderPart(L"test\\knob"), L"test");
    EXPECT_EQ(CFenceBuildController::PathFolderPart(L"knob"), L"");
    EXPECT_EQ(CFenceBuildController::PathFolderPart(L"\\knob"), L"");
    EXPECT_EQ(CFenceBuildController::PathFolderPart(L""), L"");

    struct Case
    {
        float x;
        float y;
        float nx;
        float ny;
    };
    for (const Case& c : {Case{3, 4, 0.6f, 0.8f}, Case{0, -2, 0, -1}, Case{0, 0, 0, 0}, Case{1e-7f, 0, 0, 0}})
    {
        float x = c.x;
        float y = c.y;
        // Works in place on both values: (3, 4) has length 5 and becomes (0.6, 0.8). A length of
        // 1e-7 counts as none and gives (0, 0), which avoids dividing by almost nothing.
        CFenceBuildController::Normalize2D(x, y);
        EXPECT_FLOAT_EQ(x, c.nx);
        EXPECT_FLOAT_EQ(y, c.ny);
    }

    const GameObjectPtr part = BuildObject(L"picket_f");
    EXPECT_FLOAT_EQ(CFenceBuildController::GetSizeVariable(part).z, 80.0f);
    const GameObjectPtr bare = BuildObject(L"bare");
    // A missing size gives zeros and a log line instead of a failure, so callers get a usable
    // vector either way.
    EXPECT_FLOAT_EQ(CFenceBuildController::GetSizeVariable(bare).z, 0.0f);
    EXPECT_TRUE(Logged(debug, L"variable \"size\" does not exist at game object \"bare\"!"));
}

TEST_F(FencePreviewTest, TheSmoothJoinComparesThePathWithTheObjectItMeets)
{
    const GameObjectPtr picket = BuildObject(L"picket");
    const GameObjectPtr target = Make(L"picket_j", L"test", NiPoint3(100.0f, 200.0f, 0.0f));
    CSnapSystemImpl* snap = SNAPSYSTEM();
    // The check takes the object it meets from the snap system rather than as an argument, so the
    // start id and side have to be set before the calls.
    snap->startObjectId = target->GetId();
    snap->startSide = SnapSide::kFront;

    // No path, and a path of one point, pass without looking further.
    controller->pathValid = true;
    EXPECT_TRUE(controller->CheckSmoothJoin(picket, true, 10.0f));
    // One point has no direction to compare with the target's heading, so the join passes and
    // pathValid stays as it was.
    SetObjectMeshPath(*picket, new FixedMeshPath({At(100, 200)}));
    EXPECT_TRUE(controller->CheckSmoothJoin(picket, true, 10.0f));
    EXPECT_TRUE(controller->pathValid);

    struct Case
    {
        const char* what;
        float targetHeading;
        SnapSide side;
        float limit;
        bool smooth;
    };
    // The path runs along +x (heading 0).
    const std::vector<Case> cases = {
        {"straight on", 0.0f, SnapSide::kFront, 10.0f, true},
        {"a quarter turn", kPi / 2.0f, SnapSide::kFront, 45.0f, false},
        {"a quarter turn within a wide limit", kPi / 2.0f, SnapSide::kFront, 95.0f, true},
        {"reversed at the back side", kPi, SnapSide::kBack, 10.0f, true},
        {"reversed at the front side", kPi, SnapSide::kFront, 10.0f, false},
        {"the data's limit: 90 degrees", kPi / 2.0f - 0.1f, SnapSide::kFront, -1.0f, true},
    };
    SetObjectMeshPath(*picket, new FixedMeshPath({At(100, 200), At(300, 200)}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        target->Vec3At(ROTATION)->z = c.targetHeading;
        snap->startSide = c.side;
        // Set again for each case, because a refused join clears it and the next result would
        // otherwise be mixed with the last.
        controller->pathValid = true;
        EXPECT_EQ(controller->CheckSmoothJoin(picket, true, c.limit), c.smooth);
        EXPECT_EQ(controller->pathValid, c.smooth);
    }
    // MAXZANGLE and MAXZANGLE2 narrow or widen the data's limit.
    target->Vec3At(ROTATION)->z = kPi / 4.0f;
    // The target now stands at 45 degrees. With maxzangle alone the limit is 30 and the join
    // fails. Adding maxzangle2 at 50 lets it pass with maxzangle still on the object, so
    // maxzangle2 takes precedence.
    picket->AddFloat("maxzangle", 30.0f);
    EXPECT_FALSE(controller->CheckSmoothJoin(picket, true, -1.0f));
    picket->AddFloat("maxzangle2", 50.0f);
    EXPECT_TRUE(controller->CheckSmoothJoin(picket, true, -1.0f));
    SetObjectMeshPath(*picket, nullptr);
}

TEST_F(FencePreviewTest, ShowPreviewPlacesFocusesAndLetsTheBuildObjectGo)
{
    const GameObjectPtr picket = BuildObject(L"picket");
    // Two conditions are tested one at a time: the controller must hold a build object, and the
    // caller must pass one. Failing either returns false.
    EXPECT_FALSE(controller->ShowPreview(picket)) << "no build object kept";
    controller->buildObject = picket;
    EXPECT_FALSE(controller->ShowPreview(GameObjectPtr()));

    controller->pathPoints = AlongX({100, 300, 500});
    controller->pathValid = true;
    ASSERT_TRUE(controller->ShowPreview(picket));
    // After a successful preview the controller gives up its pointer, so buildObject has to be set
    // again before another call.
    EXPECT_FALSE(controller->buildObject);
    ASSERT_EQ(controller->jambIds.size(), 3u);
    ASSERT_EQ(controller->partIds.size(), 2u);
    EXPECT_FLOAT_EQ(Object(controller->partIds[1])->Vec3At(TRANSLATION)->x, 400.0f);
    // Free: every jamb and part outlined as buildable.
    const std::vector<std::uint32_t>& outlined = FOCUSSYSTEM()->GetAreaList(1);
    EXPECT_EQ(outlined.size(), 5u);
    EXPECT_EQ(BUILDSYSTEM()->shownHint, PlacementHint::kToolHelp);
    EXPECT_FALSE(controller->previewBlocked);
}

// Uses the controller the set selects for the picket, not the fixture's own, so the choice of
// controller, the drag and the cleanup are tested together.
TEST_F(FencePreviewTest, ADragShowsItsPreviewAndLeavingTheToolLeavesNothingForTheSave)
{
    BUILDSYSTEM()->gridSnapInterval = 100.0f;
    ASSERT_TRUE(BUILDTOOLS()->Initialize());
    BuildControllerSet* set = BUILDTOOLS()->GetControllerSet();
    ASSERT_TRUE(set);
    const GameObjectPtr picket = Make(L"picket", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
    BUILDSYSTEM()->buildFolder = L"test";
    BUILDSYSTEM()->buildObjectId = picket->GetId();
    set->SelectForObject(picket);
    PointAt(NiPoint3(200.0f, 200.0f, 0.0f));
    ASSERT_TRUE(set->BeginDrag());
    // The cast is not checked at run time. It relies on the picket having selected the fence
    // controller, and the test after it catches only a missing one.
    auto* fence = static_cast<CFenceBuildController*>(set->GetCurrent());
    ASSERT_TRUE(fence);
    // The drag's update for the end the pointer picked last (the fixture has no camera to pick with).
    fence->lastEndPoint = NiPoint3(600.0f, 200.0f, 0.0f);
    // From the drag's start at 200 to the end at 600, a post every 200 gives 200, 400 and 600.
    ASSERT_TRUE(fence->UpdateEndPoint(picket, false));
    // A post every 200: three jambs, two parts, none of them registered with the collision system.
    EXPECT_EQ(NamesOf(fence->jambIds), (std::vector<std::wstring>{L"picket_j", L"picket_j", L"picket_j"}));
    EXPECT_EQ(NamesOf(fence->partIds), (std::vector<std::wstring>{L"picket_f", L"picket_f"}));
    ASSERT_EQ(fence->pathPoints.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(Object(fence->jambIds[i])->Vec3At(TRANSLATION)->x, fence->pathPoints[i].x);
        EXPECT_FALSE(Object(fence->jambIds[i])->placed);
    }
    EXPECT_FALSE(Object(fence->partIds[0])->placed);
    EXPECT_FALSE(fence->previewBlocked);
    EXPECT_FALSE(fence->buildObject);

    // The save leaves the tool first; it then writes every object the manager still holds.
    BUILDSYSTEM()->StopTool();
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        const std::wstring& name = object->GetName();
        EXPECT_TRUE(name != L"picket_j" && name != L"picket_f" && name != L"picket") << id;
    }
    EXPECT_TRUE(fence->jambIds.empty());
    EXPECT_TRUE(fence->partIds.empty());
    // Shutdown follows the last use of fence, which was obtained from the tools' controller set.
    BUILDTOOLS()->Shutdown();
}

// The doubled post at 300 gives a middle segment of length 0, where a direction found by dividing
// by the length would be NaN. The post isn't merged away: all four jambs and three parts are
// expected. The first gap is 200, so the rule for a narrow first segment doesn't apply.
TEST_F(FencePreviewTest, JambsOnTopOfEachOtherGiveAPartOfTheLeastLengthAndNoNaN)
{
    const GameObjectPtr picket = BuildObject(L"picket");
    controller->buildObject = picket;
    controller->pathPoints = AlongX({100, 300, 300, 500});
    controller->pathValid = true;
    ASSERT_TRUE(controller->ShowPreview(picket));
    ASSERT_EQ(controller->jambIds.size(), 4u);
    ASSERT_EQ(controller->partIds.size(), 3u);
    const GameObjectPtr between = Object(controller->partIds[1]);
    EXPECT_FLOAT_EQ(between->Vec3At(DIMENSION)->x, 1.0f);
    EXPECT_FLOAT_EQ(between->Vec3At(TRANSLATION)->x, 300.0f);
    for (const std::uint32_t id : controller->partIds)
    {
        const GameObjectPtr part = Object(id);
        for (const KeyId key : {TRANSLATION, ROTATION, FRONTTRANSLATION, BACKTRANSLATION, DIMENSION})
        {
            const NiPoint3 v = *part->Vec3At(key);
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << id << " " << key;
        }
    }
    for (const std::uint32_t id : controller->jambIds)
    {
        EXPECT_TRUE(std::isfinite(Object(id)->Vec3At(ROTATION)->z));
    }
}

TEST_F(FencePreviewTest, ShowPreviewChecksWithTheBuildObjectsHeightAndTheJoinAtItsEnd)
{
    // A post of another fence under the first part, at the part's own height.
    const GameObjectPtr post = Make(L"picket_j", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
    ASSERT_TRUE(post);
    struct Case
    {
        const char* what;
        float sizeZ; // the build object's size z: the check's tolerance
        bool blocked;
    };
    for (const Case& c : {Case{"the picket's own size", 1.0f, true}, Case{"no height", 0.0f, false}})
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr picket = BuildObject(L"picket");
        // The size z is the one thing that differs between the cases: with 1 the post blocks the
        // preview, with 0 it goes unnoticed.
        picket->Vec3At(KEYREGISTRY()->GetKeyId("size"))->z = c.sizeZ;
        controller->buildObject = picket;
        controller->pathPoints = AlongX({100, 300, 500});
        controller->pathValid = true;
        controller->previewBlocked = false;
        ASSERT_TRUE(controller->ShowPreview(picket));
        EXPECT_EQ(controller->previewBlocked, c.blocked);
        EXPECT_EQ(controller->collider, c.blocked ? post : GameObjectPtr());
        // Let go of here so that the second case, which expects no collider, doesn't see the post
        // found by the first.
        controller->collider = nullptr;
        GAMEOBJECTMANAGER()->RemoveObject(picket->GetId());
    }
    // The next path also runs from (100, 200) to (300, 200), past this post. Taking it out of the
    // collision system leaves the join as the reason for a refusal.
    COLLISIONSYSTEM()->RemoveGameObject(post->GetId());

    // Caught at its end by an object turned against the path's last leg (heading a half turn from
    // it, beyond the default 90 degrees), a smooth path is refused.
    const GameObjectPtr target = Make(L"picket_j", L"test", NiPoint3(700.0f, 700.0f, 0.0f));
    SNAPSYSTEM()->endObjectId = target->GetId();
    SNAPSYSTEM()->endSide = SnapSide::kFront;
    // The last leg runs from (300, 200) to (300, 400), a heading of pi/2. Against 1.5 pi that is a
    // difference of 180 degrees.
    target->Vec3At(ROTATION)->z = 1.5f * kPi;
    for (const bool smooth : {false, true})
    {
        SCOPED_TRACE(smooth);
        const GameObjectPtr picket = BuildObject(L"picket");
        if (smooth)
        {
            // Without this key the join isn't enforced, and the same turned target leaves the path
            // valid.
            picket->AddBool("smoothpath", true);
        }
        SetObjectMeshPath(*picket, new FixedMeshPath({At(100, 200), At(300, 200), At(300, 400)}));
        controller->buildObject = picket;
        controller->pathValid = true;
        // True even for the refused path: the refusal shows in pathValid and in the missing
        // buildable outlines, not in the return value.
        ASSERT_TRUE(controller->ShowPreview(picket));
        EXPECT_EQ(controller->pathValid, !smooth);
        EXPECT_EQ(FOCUSSYSTEM()->GetAreaList(1).empty(), smooth);
        SetObjectMeshPath(*picket, nullptr);
        GAMEOBJECTMANAGER()->RemoveObject(picket->GetId());
    }
    // The snap system is shared state, so the end object set above is cleared once the cases are
    // done.
    SNAPSYSTEM()->endObjectId = 0;
}
