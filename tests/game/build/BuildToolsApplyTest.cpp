// A path tool's click: ending a drag, starting a way and a fence-like drag, placing gates with
// their jambs, child, fee and vendor lists; and the placement test of the tool object in the order
// of its checks.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Begun and ended steps are counted apart, not as a balance, so a test can tell one step closed
// and another opened from nothing having happened at all.
int g_toolStepsBegun = 0;
int g_toolStepsEnded = 0;
// One entry for each recordCreation call, in call order: the object's id and whether it was paid
// for. The order matters, since tests expect the gate at the front, before its unpaid jambs.
std::vector<std::pair<std::uint32_t, bool>> g_toolRecorded;
// The answer of the checkObjectGround hook for whatever object is asked about. A test that sets it
// to false has to set it back before its next case, or terraforming objects keep being refused.
bool g_toolGroundLevellable = true;

class BuildToolsApplyTest : public BuildFixture
{
protected:
    void WriteData() override
    {
        // The fixture's own type list is read back and the new keys are appended to it. Writing
        // only the new lines would drop the types that the fixture's other entries depend on.
        folder.Write("init/datatypes.ini",
                     folder.Read("init/datatypes.ini") +
                         "defaultjamb = string\nemitterfolder = string_vector\nemittertarget = string_vector\n"
                         "emitteroffset = vec3float\nvendor = bool\nprovideitemlist = string_vector\n"
                         "upgradelist = string_vector\ndefaultupgradeopenlist = bool_vector\nmaxfee = long\n"
                         "defaultfee = long\nraildecoration = bool\nsnaptoborder = bool\npillar = bool\n"
                         "rail = bool\ncollisioncontextadd = string_vector\n");
        // Every obstacle of these tests stands in the fence tool's collision context.
        const std::string solid = "obstacle = 1\ncollisiontype = fencetool\ncollisioncontextadd = fencetool\n";
        // A wooden fence's gate: the catalogue entry, the gate it places and the fence's jamb.
        folder.Write("init/test/wgate.ini", "gate = 1\nbuildtool = fencetool\nprice = 70\n");
        // A size is a full extent while a dimension is measured from the centre, so this gate
        // reaches 100 to each side. Its defaultjamb names the fence without a suffix; the jamb
        // type looked up is that name with "_j" added.
        folder.Write("init/test/wgate_gate.ini", "gate = 1\n" + solid +
                                                     "size = 200, 20, 200\nprice = 70\n"
                                                     "defaultjamb = wfence\nemitterfolder = test\n"
                                                     "emitteroffset = 10, 5, 0\ndefaultchild = test\\sign\n");
        folder.Write("init/test/wfence_j.ini", "jamb = 1\n" + solid + "size = 20, 20, 220\n");
        // A gate whose default jamb and default child name types that do not exist.
        folder.Write("init/test/ngate_gate.ini",
                     "gate = 1\n" + solid +
                         "size = 200, 20, 200\ndefaultjamb = nofence\nemitterfolder = test\n"
                         "defaultchild = test\\nosign\n");
        // A toll gate that sells: two items the AI knows and one it does not, three upgrades of
        // which the data opens the first.
        folder.Write("init/test/toll.ini", "gate = 1\nbuildtool = fencetool\n");
        // The single open flag covers only the first of three upgrades, and the three items
        // include one that the findFacility hook does not know. Both lists therefore have to be
        // brought to the right length when the gate is placed.
        folder.Write("init/test/toll_gate.ini", "gate = 1\nvendor = 1\n" + solid +
                                                    "size = 200, 20, 200\nprice = 200\nmaxfee = 9\ndefaultfee = 4\n"
                                                    "provideitemlist = item\\umbrella, item\\ghost, item\\cap\n"
                                                    "upgradelist = upgrade\\roof, upgrade\\bell, upgrade\\lamp\n"
                                                    "defaultupgradeopenlist = 1\n");
        // A rail gate: its emitter would be stretched along it.
        folder.Write("init/test/rgate_gate.ini",
                     "gate = 1\nrail = 1\n" + solid + "size = 200, 20, 200\nprice = 90\nemittertarget = post\n");
        // Used in several roles: the post is 20 from centre to end along x and 10 along y. The
        // limits in the placement cases, such as 19 against 20, are measured against these
        // numbers.
        folder.Write("init/test/post.ini", solid + "dimension = 20, 10, 50\nprice = 10\n");
        folder.Write("init/test/crate.ini", solid + "dimension = 40, 20, 30\n");
        folder.Write("init/test/part.ini", "fence = 1\n" + solid + "dimension = 200, 10, 100\n");
        // A wooden fence's part: a gate on it is put between two new jambs of the fence's type.
        folder.Write("init/test/wfence_f.ini", "fence = 1\n" + solid + "dimension = 200, 10, 100\n");
        folder.Write("init/test/wroad.ini", "buildtool = waytool\n");
        // A rail entry and its pieces (the first follows the cursor).
        folder.Write("init/test/rroad.ini", "jamblessrail = 1\nbuildtool = railtool\n");
        // Its collision type is "obstacle" and it has no fencetool context, unlike the other solid
        // types here. Its dimension of 50 is replaced where a test needs a longer rail.
        folder.Write("init/test/rpiece.ini",
                     "jamblessrail = 1\nobstacle = 1\ncollisiontype = obstacle\ndimension = 50, 10, 10\n");
        // The fence entry of the fixture ("road") starts at its jamb.
        folder.Write("init/test/road_j.ini", "jamb = 1\n" + solid + "dimension = 10, 10, 60\n");
    }

    void SetUp() override
    {
        BuildFixture::SetUp();
        g_toolStepsBegun = 0;
        g_toolStepsEnded = 0;
        g_toolRecorded.clear();
        g_toolGroundLevellable = true;
        BuildHooks hooks;
        // The object is ignored; the flag alone decides, so a case can make the ground unfit
        // without shaping any terrain.
        hooks.checkObjectGround = [](const GameObjectPtr&) { return g_toolGroundLevellable; };
        hooks.beginUndoStep = []
        {
            ++g_toolStepsBegun;
            return true;
        };
        hooks.endUndoStep = []
        {
            ++g_toolStepsEnded;
            return true;
        };
        // Only the id and the paid flag are kept; the third argument is not looked at.
        hooks.recordCreation = [](const GameObjectPtr& object, bool paid, bool)
        {
            g_toolRecorded.emplace_back(object->GetId(), paid);
            return true;
        };
        BuildHooks::Install(hooks);
        AppGameObjectHooks objectHooks;
        // The fee is written even for an unknown key, which gets 5 along with a false return. The
        // vendor test then expects 0 for that item, so the caller has to go by the return value
        // and not by the fee.
        objectHooks.findFacility = [](const std::string& key, std::int32_t& fee)
        {
            fee = key == "item\\umbrella" ? 3 : 5;
            return key == "item\\umbrella" || key == "item\\cap";
        };
        AppGameObjectHooks::Install(objectHooks);
        // Far more than any price here, so a booking is never short of money and shows as an exact
        // difference, such as 100000 - 70.
        ECOSIM()->SetDeposit(100000);
        // This has to follow the data files and hooks set up above. If it fails, the fatal
        // assertion in SetUp keeps the test body from running without a controller set.
        ASSERT_TRUE(BUILDTOOLS()->Initialize());
    }

    void TearDown() override
    {
        // These hooks were installed by this class, so it takes them out again; a later test would
        // otherwise still get the two item fees from here.
        AppGameObjectHooks::Reset();
        BuildFixture::TearDown();
    }

    // Blocks "construction": the deposit is below its limit; 1000 unblocks it.
    static void BlockConstruction()
    {
        // The three lists are matched by index, so they need the same length. Only index 0 gets
        // limits: blocked below 0, free again from 1000. No deposit can fall below INT32_MIN, so
        // the other accounts stay open while -500 blocks construction.
        const std::vector<std::string> accounts = {"construction", "plant", "animal", "salary", "ground"};
        std::vector<std::int32_t> blocking(accounts.size(), INT32_MIN);
        std::vector<std::int32_t> unblocking(accounts.size(), 0);
        blocking[0] = 0;
        unblocking[0] = 1000;
        ECOSIM()->ApplySettings({accounts, blocking, unblocking, 0.0f});
        ECOSIM()->SetDeposit(-500);
    }

    // A path tool chosen by hand, as its selection leaves it: the tool's names, the pointer at the
    // point, the tool object that follows it (for a gate entry the gate, also the build object)
    // and the entry's build object, both known to the collision system. The build object's id.
    static std::uint32_t Arm(const wchar_t* tool, const wchar_t* key, const wchar_t* toolObject, const NiPoint3& at)
    {
        // Sets the tool's state directly, without going through a selection. A way tool passes no
        // tool object, and then toolObjectId is left as it was, so a follower from an earlier Arm
        // has to be removed by Disarm first.
        CBuildToolsImpl* tools = BUILDTOOLS();
        tools->currentTool = tool;
        tools->toolFolder = L"test";
        tools->toolKey = key;
        PointAt(at);
        if (!toolObject)
        {
            return Make(key, L"test", at)->GetId();
        }
        const GameObjectPtr follower = Make(toolObject, L"test", at);
        tools->toolObjectId = follower->GetId();
        // A gate plays both parts: the object that follows the pointer is also the build object,
        // so the returned id equals toolObjectId. For a fence or rail entry a second object is
        // made from the key, and the two ids differ.
        return follower->TestBool(GATE) ? follower->GetId() : Make(key, L"test", at)->GetId();
    }
    // The tool let go: a drag cancelled, the tool object gone.
    static void Disarm()
    {
        CBuildToolsImpl* tools = BUILDTOOLS();
        // The drag is cancelled while the tool object still exists; only then is the object
        // removed.
        tools->controllerSet->Deselect();
        if (tools->toolObjectId != 0)
        {
            // The object is registered in two places and has to leave both. Left in the collision
            // system, it could still block what the next case places on the same spot. The build
            // object made from the key is not removed here.
            COLLISIONSYSTEM()->RemoveGameObject(tools->toolObjectId);
            GAMEOBJECTMANAGER()->RemoveObject(tools->toolObjectId);
        }
        tools->toolObjectId = 0;
    }

    static void SetVec3(const GameObjectPtr& object, const char* name, const NiPoint3& value)
    {
        // An object has only the fields its type gave it, so a missing one is added before it is
        // written. The assignment below runs in both cases and so overwrites a value that was
        // already there.
        if (!object->HasVec3ByName(name))
        {
            object->AddVec3(name, value);
        }
        *object->Vec3AtByName(name) = value;
    }
    // Gives the object the link lists the links are kept in.
    static const GameObjectPtr& Linkable(const GameObjectPtr& object)
    {
        // Lists that exist are left alone, so calling this on an object that is already linked
        // does not lose its links.
        if (!object->HasULongList(LINKEDOBJECTS))
        {
            object->AddULongList("linkedobjects", {});
        }
        if (!object->HasBoolList(LINKEDDIRECTIONS))
        {
            object->AddBoolList("linkeddirections", {});
        }
        // The caller's own reference comes back, which allows Linkable(Make(...)) in one
        // expression. The result has to be copied into a GameObjectPtr in that same statement, as
        // the callers do; a reference to it would outlive the temporary.
        return object;
    }
    // Searches for part of a line, so whatever the log puts around the message does not matter.
    static bool Logged(const std::vector<std::wstring>& lines, const std::wstring& text)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    }
    // Can only switch a flag on. To be without one, a case needs a fresh object.
    static void SetBool(const GameObjectPtr& object, const char* name)
    {
        if (!object->HasBoolByName(name))
        {
            object->AddBool(name, true);
        }
        *object->BoolAtByName(name) = true;
    }
};
} // namespace

TEST_F(BuildToolsApplyTest, ThePlacementTestRunsItsChecksInOrderAndTheFirstFailingOneDecides)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    BuildSystemImpl* build = BUILDSYSTEM();
    CELLPARTITIONSYSTEM();
    const auto makeAt = [](const wchar_t* name, float x, float y, float z = 0.0f)
    { return Make(name, L"test", NiPoint3(x, y, z)); };
    // Gives the part a slope: its ends lie 100 to either side of its centre along x, and back and
    // front are their heights. The difference between the two is what the gate cases are about.
    const auto setEnds = [](const GameObjectPtr& part, float back, float front)
    {
        const NiPoint3 t = *part->Vec3At(TRANSLATION);
        SetVec3(part, "backtranslation", NiPoint3(t.x - 100.0f, t.y, back));
        SetVec3(part, "fronttranslation", NiPoint3(t.x + 100.0f, t.y, front));
    };
    struct Case
    {
        const char* what;
        // Makes the tool object's surroundings; gives back the snap target (null for none).
        std::function<GameObjectPtr(const GameObjectPtr&)> arrange;
        // kToolHelp stands for a passed test; with any other hint the object must be refused.
        PlacementHint hint;
        bool valueIsCollider = false;
    };
    // Declared outside the table because the rows capture it by reference. The collider rows put
    // their crate here, so the loop can compare its id with the value shown beside the hint.
    GameObjectPtr bench;
    // Several rows break two rules at once, and those fix the order: account, ground levelling,
    // deep water, rail decoration, gate height, park, colliders, border. Each names the hint of
    // the earlier check. Moving a check in the code changes which hint the player sees and fails
    // one of these rows.
    const Case cases[] = {
        {"a blocked account comes first",
         [](const GameObjectPtr& obj)
         {
             // The ground is made unfit as well, so this row also shows that the account is looked
             // at before the levelling.
             BlockConstruction();
             SetBool(obj, "terraformer");
             g_toolGroundLevellable = false;
             return GameObjectPtr();
         },
         PlacementHint::kBlockedAcquirement},
        {"ground that cannot be levelled before deep water",
         [](const GameObjectPtr& obj)
         {
             SetBool(obj, "terraformer");
             g_toolGroundLevellable = false;
             obj->AddFloat("maxwaterdepth", 10.0f);
             SetWaterDepth(20.0f);
             return GameObjectPtr();
         },
         PlacementHint::kBuildOnFlatGround},
        {"deep water before a rail decoration without its rail",
         [](const GameObjectPtr& obj)
         {
             obj->AddFloat("maxwaterdepth", 10.0f);
             SetWaterDepth(20.0f);
             SetBool(obj, "raildecoration");
             return GameObjectPtr();
         },
         PlacementHint::kWaterTooDeep},
        {"a rail decoration longer than its rail",
         [&](const GameObjectPtr& obj)
         {
             SetBool(obj, "raildecoration");
             const GameObjectPtr rail = makeAt(L"part", 600.0f, 600.0f);
             SetBool(rail, "jamblessrail");
             // One less than the post's 20, so the decoration sticks out beyond the rail it would
             // stand on.
             rail->Vec3At(DIMENSION)->x = 19.0f;
             return rail;
         },
         PlacementHint::kNotEnoughSpace},
        {"a rail decoration on a fence part",
         [&](const GameObjectPtr& obj)
         {
             // A target is given, but it carries no jamblessrail flag, so it does not count as a
             // rail.
             SetBool(obj, "raildecoration");
             return makeAt(L"part", 600.0f, 600.0f);
         },
         PlacementHint::kRailDecoration},
        {"a gate wider than its sloping part",
         [&](const GameObjectPtr& obj)
         {
             SetBool(obj, "gate");
             const GameObjectPtr part = makeAt(L"part", 600.0f, 600.0f);
             // The part is both too short, 19 against 20, and sloping by 30. The expected hint is
             // about space, so the length is compared before the slope.
             part->Vec3At(DIMENSION)->x = 19.0f;
             setEnds(part, 0.0f, 30.0f);
             return part;
         },
         PlacementHint::kNotEnoughSpace},
        {"a gate on a sloping part",
         [&](const GameObjectPtr& obj)
         {
             SetBool(obj, "gate");
             const GameObjectPtr part = makeAt(L"part", 600.0f, 600.0f);
             // Just above the tolerated difference of 0.05, which the next row shows to be still
             // allowed.
             setEnds(part, 0.0f, 0.06f);
             return part;
         },
         PlacementHint::kBuildOnGround},
        {"a gate on a part whose ends differ by 0.05",
         [&](const GameObjectPtr& obj)
         {
             SetBool(obj, "gate");
             const GameObjectPtr part = makeAt(L"part", 600.0f, 600.0f);
             setEnds(part, 0.0f, 0.05f);
             return part;
         },
         PlacementHint::kToolHelp},
        {"a building gate more than 5 above the ground",
         [](const GameObjectPtr& obj)
         {
             SetBool(obj, "gate");
             SetBool(obj, "building");
             // The limit is 5 and belongs to the allowed side: 5.5 is refused here and exactly 5.0
             // passes in the next row.
             obj->Vec3At(TRANSLATION)->z = 5.5f;
             return GameObjectPtr();
         },
         PlacementHint::kBuildOnGround},
        {"a building gate 5 above the ground",
         [](const GameObjectPtr& obj)
         {
             SetBool(obj, "gate");
             SetBool(obj, "building");
             obj->Vec3At(TRANSLATION)->z = 5.0f;
             return GameObjectPtr();
         },
         PlacementHint::kToolHelp},
        {"outside the park before a collider",
         [&](const GameObjectPtr& obj)
         {
             // With its centre at x 5 and a reach of 20 the post sticks out over the edge at 0.
             // The crate on the same spot would collide, but the park check comes first.
             COLLISIONSYSTEM()->SetObjectTranslation(obj, NiPoint3(5.0f, 600.0f, 0.0f));
             makeAt(L"crate", 5.0f, 600.0f);
             return GameObjectPtr();
         },
         PlacementHint::kBuildInsidePark},
        {"a collider",
         [&](const GameObjectPtr&)
         {
             bench = makeAt(L"crate", 600.0f, 600.0f);
             return GameObjectPtr();
         },
         PlacementHint::kCollider, true},
        {"a border object off the border",
         [](const GameObjectPtr& obj)
         {
             SetBool(obj, "snaptoborder");
             // The distance from the edge may be at most the object's reach of 20, so 21 is off
             // the border and the 20 of the next row is still on it.
             COLLISIONSYSTEM()->SetObjectTranslation(obj, NiPoint3(21.0f, 600.0f, 0.0f));
             return GameObjectPtr();
         },
         PlacementHint::kNotOnBorder},
        {"a border object exactly its depth from the edge",
         [](const GameObjectPtr& obj)
         {
             SetBool(obj, "snaptoborder");
             COLLISIONSYSTEM()->SetObjectTranslation(obj, NiPoint3(20.0f, 600.0f, 0.0f));
             return GameObjectPtr();
         },
         PlacementHint::kToolHelp},
        {"a border gate measures by its depth across",
         [](const GameObjectPtr& obj)
         {
             SetBool(obj, "snaptoborder");
             SetBool(obj, "gate");
             // The two measures are set apart on purpose: 5 along the gate and 10 across. At 11
             // the gate is off the border and at 10, in the next row, it is on it, so the 10 is
             // what counts; by its length of 5 both would fail.
             obj->Vec3At(DIMENSION)->x = 5.0f;
             COLLISIONSYSTEM()->SetObjectTranslation(obj, NiPoint3(11.0f, 600.0f, 0.0f));
             return GameObjectPtr();
         },
         PlacementHint::kNotOnBorder},
        {"a border gate its depth across from the edge, though farther than its length",
         [](const GameObjectPtr& obj)
         {
             SetBool(obj, "snaptoborder");
             SetBool(obj, "gate");
             obj->Vec3At(DIMENSION)->x = 5.0f;
             COLLISIONSYSTEM()->SetObjectTranslation(obj, NiPoint3(10.0f, 600.0f, 0.0f));
             return GameObjectPtr();
         },
         PlacementHint::kToolHelp},
        {"a collider before a border object off the border",
         [&](const GameObjectPtr& obj)
         {
             SetBool(obj, "snaptoborder");
             // The post stands at 600, far from the edge, so the border rule is broken too, and
             // the collider still wins.
             bench = makeAt(L"crate", 600.0f, 600.0f);
             return GameObjectPtr();
         },
         PlacementHint::kCollider, true},
        {"a building gate above the ground before outside the park",
         [](const GameObjectPtr& obj)
         {
             SetBool(obj, "gate");
             SetBool(obj, "building");
             COLLISIONSYSTEM()->SetObjectTranslation(obj, NiPoint3(5.0f, 600.0f, 0.0f));
             // Written after the move, since SetObjectTranslation is given a height of 0 and would
             // undo a height set before it.
             obj->Vec3At(TRANSLATION)->z = 5.5f;
             return GameObjectPtr();
         },
         PlacementHint::kBuildOnGround},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new post for each row, because the rows add flags and change dimensions that would
        // otherwise pile up.
        const GameObjectPtr post = makeAt(L"post", 600.0f, 600.0f);
        const GameObjectPtr target = c.arrange(post);
        // Another hint with the value 77 is put up beforehand, so a row that expects a different
        // hint shows that the placement test replaced it rather than finding it there already.
        build->ShowHint(PlacementHint::kWaterTooDeep, 77);
        EXPECT_EQ(tools->CanPlaceToolObject(post, target), c.hint == PlacementHint::kToolHelp);
        EXPECT_EQ(build->shownHint, c.hint);
        if (c.hint == PlacementHint::kBlockedAcquirement)
        {
            // The amount shown is the deposit at which the account opens again, the 1000 from
            // BlockConstruction, and not the 500 that is missing.
            EXPECT_EQ(build->shownHintValue, 1000);
        }
        if (c.valueIsCollider)
        {
            EXPECT_EQ(build->shownHintValue, bench->GetId());
        }
        // Everything of the case goes.
        std::vector<std::uint32_t> ids;
        // The ids are gathered first, because removing objects while walking the manager's own
        // container would pull entries out from under the loop.
        for (const auto& entry : GAMEOBJECTMANAGER()->GetObjects())
        {
            ids.push_back(entry.first);
        }
        for (const std::uint32_t id : ids)
        {
            COLLISIONSYSTEM()->RemoveGameObject(id);
            GAMEOBJECTMANAGER()->RemoveObject(id);
        }
        // Undoes what a row may have changed outside its objects: account limits, deposit, ground
        // flag and water. An account left blocked would decide all later rows, as it is checked
        // first.
        ECOSIM()->ApplySettings({{"construction"}, {INT32_MIN}, {0}, 0.0f});
        ECOSIM()->SetDeposit(100000);
        g_toolGroundLevellable = true;
        SetWaterDepth(0.0f);
    }
}

TEST_F(BuildToolsApplyTest, AGateOnItsOwnStandsWithItsJambsChildAndPriceAndTheNextGateFollows)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    PointAt(NiPoint3(400.0f, 400.0f, 0.0f));
    // ApplyTool takes this id by reference and puts the next gate's id into it, so it can't be
    // const and the placed gate has to be held through its own pointer.
    std::uint32_t buildId = Arm(L"fencetool", L"wgate", L"wgate_gate", NiPoint3(400.0f, 400.0f, 0.0f));
    const GameObjectPtr gate = Object(buildId);
    ASSERT_TRUE(gate);
    ASSERT_EQ(gate->GetName(), L"wgate_gate");
    ASSERT_EQ(tools->toolObjectId, buildId);
    COLLISIONSYSTEM()->SetObjectTranslation(gate, NiPoint3(400.0f, 400.0f, 0.0f));
    COLLISIONSYSTEM()->SetObjectRotation(gate, 0.0f);

    ASSERT_TRUE(tools->ApplyTool(buildId, GameObjectPtr()));
    EXPECT_TRUE(AppGameObject::IsActive(gate));
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000 - 70) << "the gate is booked, its jambs are not";
    ASSERT_FALSE(g_toolRecorded.empty());
    // The gate is recorded before its jambs and as paid. The jambs are recorded as unpaid, which
    // matches the single price of 70 taken from the deposit.
    EXPECT_EQ(g_toolRecorded.front(), std::make_pair(gate->GetId(), true));

    // A jamb beside each end: the gate's half length and the offset along it, the offset's y
    // across it, on whole units at the ground.
    std::vector<std::uint32_t> jambs;
    GAMEOBJECTMANAGER()->CollectObjectIds(jambs, L"wfence_j", L"test");
    ASSERT_EQ(jambs.size(), 2u);
    std::vector<NiPoint3> places;
    for (const std::uint32_t id : jambs)
    {
        const GameObjectPtr jamb = Object(id);
        EXPECT_TRUE(AppGameObject::IsActive(jamb));
        places.push_back(*jamb->Vec3At(TRANSLATION));
        // Turned a quarter turn back from the gate.
        const float heading = jamb->Vec3At(ROTATION)->z;
        // The heading is compared through its cosine and sine, so a result that differs by a full
        // turn still counts as the same direction.
        EXPECT_NEAR(std::cos(heading), 0.0f, 1e-4f);
        EXPECT_NEAR(std::sin(heading), -1.0f, 1e-4f);
        const std::vector<std::uint32_t>& links = *jamb->ULongListAt(LINKEDOBJECTS);
        EXPECT_EQ(links, std::vector<std::uint32_t>{gate->GetId()});
        EXPECT_NE(std::find(g_toolRecorded.begin(), g_toolRecorded.end(), std::make_pair(id, false)),
                  g_toolRecorded.end());
    }
    // The ids come in no promised order, so the places are sorted by x before they are compared.
    std::sort(places.begin(), places.end(), [](const NiPoint3& a, const NiPoint3& b) { return a.x < b.x; });
    // The gate reaches 100 from its centre and the emitter offset adds 10, which puts the jambs at
    // 400 - 110 = 290 and 400 + 110 = 510. The offset's 5 goes sideways: 400 - 5 = 395.
    EXPECT_EQ(places[0], NiPoint3(290.0f, 395.0f, 0.0f));
    EXPECT_EQ(places[1], NiPoint3(510.0f, 395.0f, 0.0f));
    EXPECT_EQ(GetLinkCount(gate), 2u);

    // The default child hangs below the gate.
    ASSERT_TRUE(gate->HasULongList(CHILDIDLIST));
    ASSERT_EQ(gate->ULongListAt(CHILDIDLIST)->size(), 1u);
    const GameObjectPtr child = Object(gate->ULongListAt(CHILDIDLIST)->front());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetName(), L"sign");
    // The tie is kept on both sides: the gate lists the child, and the child names the gate as its
    // parent.
    EXPECT_EQ(*child->ULongAt(PARENTID), gate->GetId());

    // A fresh gate follows the cursor in a new undo step.
    EXPECT_NE(buildId, gate->GetId());
    const GameObjectPtr next = Object(buildId);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetName(), L"wgate_gate");
    EXPECT_EQ(tools->toolObjectId, buildId);
    EXPECT_FALSE(AppGameObject::IsActive(next));
    // Arm begins no step itself, so these counts come from ApplyTool alone: one step closed with
    // the placed gate and one opened for the gate that follows.
    EXPECT_EQ(g_toolStepsEnded, 1);
    EXPECT_EQ(g_toolStepsBegun, 1);
}

TEST_F(BuildToolsApplyTest, DefaultJambsOnlyUpTo100AboveTheGroundAndOfATypeThatExists)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    const struct
    {
        float height;
        const wchar_t* gateType;
        std::size_t jambs;
        bool missingType;
    } cases[] = {{100.0f, L"wgate_gate", 2, false}, {100.5f, L"wgate_gate", 0, false}, {0.0f, L"ngate_gate", 0, true}};
    // Along the ground mesh, apart enough that no gate meets the jambs before it.
    float x = 150.0f;
    // Jambs of earlier rows stay in the world, so the total is compared with a running sum: 2,
    // then still 2, then 2 again.
    std::size_t made = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        // Cleared for each row, since the missing-type messages are expected in one row and must
        // be absent in the others.
        debug.clear();
        PointAt(NiPoint3(x, 400.0f, 0.0f));
        std::uint32_t buildId = Arm(L"fencetool", L"wgate", c.gateType, NiPoint3(x, 400.0f, 0.0f));
        const GameObjectPtr gate = Object(buildId);
        ASSERT_TRUE(gate);
        COLLISIONSYSTEM()->SetObjectTranslation(gate, NiPoint3(x, 400.0f, c.height));
        // The height is also written straight into the object, so the limit is tested against
        // exactly the row's number. At 100 the jambs are still made, at 100.5 they are not.
        gate->Vec3At(TRANSLATION)->z = c.height;
        ASSERT_TRUE(tools->ApplyTool(buildId, GameObjectPtr()));
        EXPECT_TRUE(AppGameObject::IsActive(gate));
        EXPECT_EQ(GetLinkCount(gate), c.jambs);
        made += c.jambs;
        std::vector<std::uint32_t> jambs;
        GAMEOBJECTMANAGER()->CollectObjectIds(jambs, L"wfence_j", L"test");
        EXPECT_EQ(jambs.size(), made);
        EXPECT_EQ(Logged(debug, L"nofence_j in test not found"), c.missingType);
        // The missing child is logged and not made; the gate stands without it.
        EXPECT_EQ(Logged(debug, L"Invalid defaultchild (test\\nosign) of ngate_gate"), c.missingType);
        // The child does not depend on the jambs: the gate at 100.5 has none and still gets its
        // sign.
        EXPECT_EQ(gate->HasULongList(CHILDIDLIST) ? gate->ULongListAt(CHILDIDLIST)->size() : 0u,
                  c.missingType ? 0u : 1u);
        // The click left a new gate following the pointer. It is taken away here, or it would
        // remain where the next row builds.
        Disarm();
        // A gate with its jambs takes up 100 + 10 + 10 = 120 to each side of its centre. Two
        // neighbours need 240, so a step of 250 keeps them 10 apart.
        x += 250.0f;
    }
}

TEST_F(BuildToolsApplyTest, DefaultJambsStandAtTheGatesEndsWhateverItsHeading)
{
    // The gate is 200 long with an emitter offset of (10, 5): its jambs stand 110 from its centre
    // along its heading (which runs towards (cos, -sin)), 5 to the side, as a snapped object's.
    CBuildToolsImpl* tools = BUILDTOOLS();
    constexpr float kQuarter = 1.57079633f;
    // The first place is the jamb at the gate's back end, the second the one at its front. Turned
    // to +y, the back lies at -110 in y and the sideways 5 goes to +x; turned to -y, both signs
    // swap.
    const struct
    {
        const char* what;
        float heading;
        NiPoint3 first, second;
    } cases[] = {
        {"along x", 0.0f, NiPoint3(-110.0f, -5.0f, 0.0f), NiPoint3(110.0f, -5.0f, 0.0f)},
        {"along +y", -kQuarter, NiPoint3(5.0f, -110.0f, 0.0f), NiPoint3(5.0f, 110.0f, 0.0f)},
        {"along -y", kQuarter, NiPoint3(-5.0f, 110.0f, 0.0f), NiPoint3(-5.0f, -110.0f, 0.0f)},
    };
    float x = 200.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PointAt(NiPoint3(x, 400.0f, 0.0f));
        std::uint32_t buildId = Arm(L"fencetool", L"wgate", L"wgate_gate", NiPoint3(x, 400.0f, 0.0f));
        const GameObjectPtr gate = Object(buildId);
        ASSERT_TRUE(gate);
        COLLISIONSYSTEM()->SetObjectRotation(gate, c.heading);
        ASSERT_TRUE(tools->ApplyTool(buildId, GameObjectPtr()));
        const std::vector<std::uint32_t>* links = gate->ULongListAt(LINKEDOBJECTS);
        ASSERT_TRUE(links);
        std::vector<NiPoint3> jambs;
        for (const std::uint32_t id : *links)
        {
            // The gate's links are read in their stored order, because the rows tell first from
            // second, and anything linked that is not a jamb is passed over.
            if (const GameObjectPtr jamb = Object(id); jamb && jamb->GetName() == L"wfence_j")
            {
                jambs.push_back(*jamb->Vec3At(TRANSLATION) - NiPoint3(x, 400.0f, 0.0f));
            }
        }
        ASSERT_EQ(jambs.size(), 2u);
        for (const auto& [got, want] : {std::pair{jambs[0], c.first}, std::pair{jambs[1], c.second}})
        {
            // Jambs are set on whole units, which can move one by up to half a unit; the rest of
            // the 0.51 is room for float error in the quarter turn.
            EXPECT_NEAR(got.x, want.x, 0.51f);
            EXPECT_NEAR(got.y, want.y, 0.51f);
        }
        Disarm();
        x += 300.0f;
    }
}

TEST_F(BuildToolsApplyTest, AVendorGateSizesItsItemListsToItsItemsAndOpensTheFirst)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    PointAt(NiPoint3(400.0f, 400.0f, 0.0f));
    std::uint32_t buildId = Arm(L"fencetool", L"toll", L"toll_gate", NiPoint3(400.0f, 400.0f, 0.0f));
    const GameObjectPtr gate = Object(buildId);
    ASSERT_TRUE(gate);
    // Lists out of step with the items, as an edited object may carry them.
    ASSERT_TRUE(gate->HasLongList(PROVIDEITEMFEELIST));
    ASSERT_TRUE(gate->HasBoolList(PROVIDEITEMOPENLIST));
    *gate->LongListAt(PROVIDEITEMFEELIST) = {9};
    *gate->BoolListAt(PROVIDEITEMOPENLIST) = {true, true, true, true, true};
    debug.clear();

    ASSERT_TRUE(tools->ApplyTool(buildId, GameObjectPtr()));
    // The list is cut or grown to one fee for each item. The hook gives 3 for the umbrella and 5
    // for the cap; the unknown item gets 0, and the old 9 is overwritten.
    EXPECT_EQ(*gate->LongListAt(PROVIDEITEMFEELIST), (std::vector<std::int32_t>{3, 0, 5}));
    // The unknown item keeps what it had; only the first is open.
    EXPECT_EQ(*gate->BoolListAt(PROVIDEITEMOPENLIST), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Logged(debug, L"Invalid entry (item\\ghost) in provideitemlist of toll_gate"));
    // The data gives one flag for three upgrades; the two without a flag are filled in as closed.
    EXPECT_EQ(*gate->BoolListAt(UPGRADEOPENLIST), (std::vector<bool>{true, false, false}));
    ASSERT_TRUE(gate->HasLong(FEE));
    EXPECT_EQ(*gate->LongAt(FEE), 4);
    EXPECT_EQ(GetLinkCount(gate), 0u) << "no default jamb";
}

TEST_F(BuildToolsApplyTest, AClickThatCannotStartAnythingChangesNothing)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    const std::uint32_t fenceId = Arm(L"fencetool", L"road", L"road_j", NiPoint3(400.0f, 400.0f, 0.0f));
    const std::uint32_t jambId = tools->toolObjectId;
    ASSERT_NE(jambId, 0u);
    // Counted once before the loop. As a refused click may neither make nor remove an object, the
    // number has to hold for all rows.
    const std::size_t objects = GAMEOBJECTMANAGER()->GetObjectCount();
    const struct
    {
        const char* what;
        bool onGround;
        std::uint32_t buildId;
        const wchar_t* tool;
        std::uint32_t toolObjectId;
    } cases[] = {
        {"no ground under the pointer", false, fenceId, L"fencetool", jambId},
        {"no build object", true, 0, L"fencetool", jambId},
        {"a ground tool", true, fenceId, L"groundtool", jambId},
        {"no tool object", true, fenceId, L"fencetool", 0},
    };
    // Each row takes away one condition and keeps the others, so each of them is seen to be enough
    // to refuse the click by itself.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GRAPHICSYSTEM()->mouseOnGround = c.onGround;
        tools->currentTool = c.tool;
        tools->toolObjectId = c.toolObjectId;
        std::uint32_t id = c.buildId;
        EXPECT_FALSE(tools->ApplyTool(id, GameObjectPtr()));
        EXPECT_EQ(id, c.buildId);
        EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), objects);
        EXPECT_EQ(*Object(jambId)->Vec3At(TRANSLATION), NiPoint3(400.0f, 400.0f, 0.0f));
    }
    // Without a controller set nothing is asked at all.
    GRAPHICSYSTEM()->mouseOnGround = true;
    tools->currentTool = L"fencetool";
    tools->toolObjectId = jambId;
    // The state is first put back to what a working click needs, so the controller set dropped by
    // Shutdown is the one thing left to cause the refusal.
    tools->Shutdown();
    std::uint32_t id = fenceId;
    EXPECT_FALSE(tools->ApplyTool(id, GameObjectPtr()));
    EXPECT_TRUE(Object(jambId));
}

TEST_F(BuildToolsApplyTest, AFenceStartsOnTheGroundOnAFencePartOrOnAJamb)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    // The expectations below depend on whether a fence controller is registered. With one the drag
    // has to start and use up the following jamb; without one the click must leave that jamb in
    // place.
    const bool fencesDrag = tools->controllerSet->GetController(BuildToolIndex::kFence) != nullptr;

    // On the ground: the build object goes to the ground under the jamb, less its depth.
    PointAt(NiPoint3(300.0f, 300.0f, 0.0f));
    std::uint32_t fenceId = Arm(L"fencetool", L"road", L"road_j", NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr fence = Object(fenceId);
    ASSERT_TRUE(fence);
    fence->AddFloat("deepness", 5.0f);
    const GameObjectPtr jamb = Object(tools->toolObjectId);
    ASSERT_TRUE(jamb);
    // The jamb is set apart from the pointer, 320 against 300, and raised to 40. The fence is then
    // expected at the jamb's x but at ground height, so the result shows which value comes from
    // where: 0 - 5 = -5.
    COLLISIONSYSTEM()->SetObjectTranslation(jamb, NiPoint3(320.0f, 300.0f, 40.0f));
    const bool started = tools->ApplyTool(fenceId, GameObjectPtr());
    EXPECT_EQ(started, fencesDrag);
    EXPECT_EQ(*fence->Vec3At(TRANSLATION), NiPoint3(320.0f, 300.0f, -5.0f));
    // The jamb that follows the cursor goes only with a drag that runs.
    EXPECT_EQ(tools->toolObjectId == 0, started);
    // The local pointer keeps the jamb's data readable after its removal; what is asked here is
    // whether the manager still knows the id.
    EXPECT_EQ(Object(jamb->GetId()) == nullptr, started);
    Disarm();

    // On a fence part (not at a free end): the jamb is caught by the part and the drag starts on
    // it (the commit splits the part there); without a fence controller nothing starts.
    const GameObjectPtr part = Make(L"part", L"test", NiPoint3(600.0f, 300.0f, 0.0f));
    PointAt(NiPoint3(600.0f, 300.0f, 0.0f));
    fenceId = Arm(L"fencetool", L"road", L"road_j", NiPoint3(600.0f, 300.0f, 0.0f));
    const std::uint32_t onPartId = tools->toolObjectId;
    ASSERT_NE(onPartId, 0u);
    COLLISIONSYSTEM()->SetObjectTranslation(Object(onPartId), NiPoint3(600.0f, 300.0f, 0.0f));
    EXPECT_EQ(tools->ApplyTool(fenceId, GameObjectPtr()), fencesDrag);
    // The snap system remembers the caught part in both cases, with or without a controller to run
    // the drag.
    EXPECT_EQ(SNAPSYSTEM()->startObjectId, part->GetId());
    EXPECT_EQ(tools->toolObjectId == 0, fencesDrag);
    EXPECT_EQ(Object(onPartId) == nullptr, fencesDrag);
    EXPECT_EQ(tools->controllerSet->GetCurrentIndex(), fencesDrag ? BuildToolIndex::kFence : BuildToolIndex::kNone);
    Disarm();

    // On a jamb: the build object stands on it, turned as it is, lowered by the depth of the jamb
    // that followed the cursor (not its own).
    const GameObjectPtr standing = Make(L"road_j", L"test", NiPoint3(300.0f, 600.0f, 0.0f));
    COLLISIONSYSTEM()->SetObjectRotation(standing, kPi / 2.0f);
    PointAt(NiPoint3(300.0f, 600.0f, 0.0f));
    fenceId = Arm(L"fencetool", L"road", L"road_j", NiPoint3(300.0f, 600.0f, 0.0f));
    const GameObjectPtr onJamb = Object(tools->toolObjectId);
    ASSERT_TRUE(onJamb);
    // Two different depths show which one is used. The fence lands at -3, the depth of the jamb
    // that followed the cursor, and not at -7, its own.
    onJamb->AddFloat("deepness", 3.0f);
    Object(fenceId)->AddFloat("deepness", 7.0f);
    // The following jamb is 5 away from the standing one, so the expected x of 300 can only come
    // from the jamb that was clicked.
    COLLISIONSYSTEM()->SetObjectTranslation(onJamb, NiPoint3(305.0f, 600.0f, 0.0f));
    const std::uint32_t onJambId = onJamb->GetId();
    EXPECT_EQ(tools->ApplyTool(fenceId, standing), fencesDrag);
    EXPECT_EQ(*Object(fenceId)->Vec3At(TRANSLATION), NiPoint3(300.0f, 600.0f, -3.0f));
    EXPECT_FLOAT_EQ(Object(fenceId)->Vec3At(ROTATION)->z, kPi / 2.0f);
    // Here too the jamb that follows the cursor goes only with a drag that runs.
    EXPECT_EQ(tools->toolObjectId == 0, fencesDrag);
    EXPECT_EQ(Object(onJambId) == nullptr, fencesDrag);
}

TEST_F(BuildToolsApplyTest, AWayStartsAtThePointerAndTheNextClickOnlyEndsTheDrag)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    PointAt(NiPoint3(300.0f, 300.0f, 0.0f));
    // A way has no follower, so the entry's own object comes back from Arm and toolObjectId is not
    // touched.
    std::uint32_t wayId = Arm(L"waytool", L"wroad", nullptr, NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr way = Object(wayId);
    ASSERT_TRUE(way);
    // The pointer moves on after the way was made at 300, so an x of 350 proves that the click
    // places the start and does not keep the old position.
    PointAt(NiPoint3(350.0f, 300.0f, 0.0f));
    ASSERT_TRUE(tools->ApplyTool(wayId, GameObjectPtr()));
    EXPECT_EQ(way->Vec3At(TRANSLATION)->x, 350.0f);
    EXPECT_EQ(tools->controllerSet->GetCurrentIndex(), BuildToolIndex::kWay);
    CPathBuildController* controller = tools->controllerSet->GetCurrent();
    ASSERT_TRUE(controller && controller->dragStarted);

    // With the drag running, a click ends it whatever lies under the pointer.
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(500.0f, 500.0f, 0.0f));
    PointAt(NiPoint3(500.0f, 500.0f, 0.0f));
    const std::size_t objects = GAMEOBJECTMANAGER()->GetObjectCount();
    // The bench is handed over as the clicked target, but a running drag comes first: the bench
    // does not move, the build id stays and no object is added. The return value is left
    // unchecked.
    tools->ApplyTool(wayId, bench);
    EXPECT_EQ(wayId, way->GetId());
    EXPECT_TRUE(controller->dragStarted) << "the drag goes on from the built end";
    EXPECT_EQ(tools->controllerSet->GetCurrentIndex(), BuildToolIndex::kWay);
    EXPECT_EQ(*bench->Vec3At(TRANSLATION), NiPoint3(500.0f, 500.0f, 0.0f));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), objects);
    Disarm();
    EXPECT_FALSE(controller->dragStarted);
}

TEST_F(BuildToolsApplyTest, TheTargetsRailNeighboursAndPillarsAndAJambsGatesDoNotCollide)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    BuildSystemImpl* build = BUILDSYSTEM();
    // Everything is put on one point, so all of it overlaps, and the placement test can pass only
    // by leaving out the right objects.
    const NiPoint3 at(400.0f, 400.0f, 0.0f);
    const auto rail = [&]
    {
        const GameObjectPtr piece = Linkable(Make(L"part", L"test", at));
        SetBool(piece, "jamblessrail");
        return piece;
    };
    const auto pillar = [&]
    {
        const GameObjectPtr post = Linkable(Make(L"post", L"test", at));
        SetBool(post, "pillar");
        return post;
    };
    // previous -> target -> next, each with the pillar at its far end.
    const GameObjectPtr target = rail();
    const GameObjectPtr next = rail();
    const GameObjectPtr previous = rail();
    const GameObjectPtr targetPillar = pillar();
    const GameObjectPtr previousPillar = pillar();
    // The argument order sets the direction: the first object becomes the one found from the
    // second when looking forward. Swapping them would turn the chain round, which the two
    // assertions below would catch.
    LinkObjectPtrs(next, target);
    LinkObjectPtrs(targetPillar, target);
    LinkObjectPtrs(target, previous);
    LinkObjectPtrs(previousPillar, previous);
    ASSERT_EQ(FindLinkedObjectByDirection(target, JAMBLESSRAIL, true), next->GetId());
    ASSERT_EQ(FindLinkedObjectByDirection(target, JAMBLESSRAIL, false), previous->GetId());

    const GameObjectPtr decoration = Make(L"post", L"test", at);
    SetBool(decoration, "raildecoration");
    decoration->Vec3At(DIMENSION)->x = 10.0f;
    // Five objects overlap the decoration and none counts: the target, both neighbouring rails,
    // the target's own pillar and the previous piece's pillar, which stands where the target
    // begins.
    EXPECT_TRUE(tools->CanPlaceToolObject(decoration, target));
    // The pillar at the far end of the next piece is no neighbour of the target's.
    const GameObjectPtr farPillar = pillar();
    // This pillar hangs on the next piece and so belongs to that piece's far end. The rule is
    // about who a pillar is linked to, not where it stands, since all of them share one point.
    LinkObjectPtrs(farPillar, next);
    EXPECT_FALSE(tools->CanPlaceToolObject(decoration, target));
    EXPECT_EQ(build->shownHint, PlacementHint::kCollider);
    EXPECT_EQ(build->shownHintValue, farPillar->GetId());
    // A jambless rail placed itself is not tested for colliders.
    SetBool(decoration, "jamblessrail");
    EXPECT_TRUE(tools->CanPlaceToolObject(decoration, target));

    // A jamb onto a jamb passes over gates, not over other things.
    const NiPoint3 there(200.0f, 600.0f, 0.0f);
    const GameObjectPtr standing = Make(L"road_j", L"test", there);
    const GameObjectPtr jamb = Make(L"road_j", L"test", there);
    Make(L"wgate_gate", L"test", there);
    // Two things overlap the jamb here: the standing jamb is left out as the target, and the gate
    // because a jamb goes onto a jamb.
    EXPECT_TRUE(tools->CanPlaceToolObject(jamb, standing));
    // Without a target the exception is gone, and the standing jamb itself is reported as the
    // collider.
    EXPECT_FALSE(tools->CanPlaceToolObject(jamb, GameObjectPtr()));
    EXPECT_EQ(build->shownHintValue, standing->GetId());
    const GameObjectPtr bench = Make(L"crate", L"test", there);
    EXPECT_FALSE(tools->CanPlaceToolObject(jamb, standing));
    EXPECT_EQ(build->shownHintValue, bench->GetId());
}

TEST_F(BuildToolsApplyTest, APathToolsClickThroughTheBuildSystemPlacesTheGate)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    PointAt(NiPoint3(400.0f, 400.0f, 0.0f));
    build->SetTool(L"test");
    // The catalogue entry "wgate" brings in the fence tool through its buildtool key, and from
    // here on PlaceObject has to hand the click to that tool instead of placing the object itself.
    ASSERT_TRUE(build->CreateObjectFromData(L"wgate", 0));
    ASSERT_EQ(build->toolName, L"fencetool");
    const std::uint32_t first = build->buildObjectId;
    const GameObjectPtr gate = Object(first);
    ASSERT_TRUE(gate);
    EXPECT_TRUE(build->PlaceObject(GameObjectPtr()));
    EXPECT_TRUE(AppGameObject::IsActive(gate));
    // The id that the tool replaced has to reach the build system's own field, or the next click
    // would act on the gate that already stands.
    EXPECT_NE(build->buildObjectId, first);
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000 - 70);
}

TEST_F(BuildToolsApplyTest, AGateOntoAFencePartSplitsItBetweenTwoJambsAndIsBooked)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    const GameObjectPtr part = Make(L"wfence_f", L"test", NiPoint3(400.0f, 400.0f, 0.0f));
    SetVec3(part, "backtranslation", NiPoint3(200.0f, 400.0f, 0.0f));
    SetVec3(part, "fronttranslation", NiPoint3(600.0f, 400.0f, 0.0f));
    Linkable(part);
    // The ids of the old end jambs are kept to tell them from the two new ones, which are of the
    // same type.
    std::vector<std::uint32_t> ends;
    for (const float x : {200.0f, 600.0f})
    {
        const GameObjectPtr end = Linkable(Make(L"wfence_j", L"test", NiPoint3(x, 400.0f, 0.0f)));
        LinkObjectPtrs(end, part);
        ends.push_back(end->GetId());
    }
    const std::uint32_t partId = part->GetId();
    std::uint32_t buildId = Arm(L"fencetool", L"wgate", L"wgate_gate", NiPoint3(400.0f, 400.0f, 0.0f));
    const GameObjectPtr gate = Object(buildId);
    ASSERT_TRUE(gate);
    EXPECT_TRUE(tools->ApplyTool(buildId, part));
    EXPECT_TRUE(AppGameObject::IsActive(gate));
    // Only the gate is charged; the new jambs and the two pieces made from the old part cost
    // nothing.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000 - 70);
    ASSERT_FALSE(g_toolRecorded.empty());
    EXPECT_EQ(g_toolRecorded.front(), std::make_pair(gate->GetId(), true));
    // The part is gone; two jambs of the fence's own type stand at the gate's ends (the gate
    // reaches 100 from its centre, its emitter 10 further), each holding the gate and a side.
    EXPECT_FALSE(Object(partId));
    std::vector<std::uint32_t> jambs;
    GAMEOBJECTMANAGER()->CollectObjectIds(jambs, L"wfence_j", L"test");
    std::vector<float> xs;
    for (const std::uint32_t id : jambs)
    {
        if (id != ends[0] && id != ends[1])
        {
            xs.push_back(Object(id)->Vec3At(TRANSLATION)->x);
            const std::vector<std::uint32_t>& links = *Object(id)->ULongListAt(LINKEDOBJECTS);
            EXPECT_NE(std::find(links.begin(), links.end(), gate->GetId()), links.end());
            // The gate on one side and the remaining piece of fence on the other; a third link
            // would mean that the removed part was still listed.
            EXPECT_EQ(links.size(), 2u);
        }
    }
    std::sort(xs.begin(), xs.end());
    // 400 - 110 and 400 + 110, the same distance as for a gate that stands on its own.
    EXPECT_EQ(xs, (std::vector<float>{290.0f, 510.0f}));
    std::vector<std::uint32_t> sides;
    GAMEOBJECTMANAGER()->CollectObjectIds(sides, L"wfence_f", L"test");
    EXPECT_EQ(sides.size(), 2u);
    // The next gate follows the pointer.
    EXPECT_NE(buildId, gate->GetId());
}

TEST_F(BuildToolsApplyTest, ASnappedObjectIsStretchedAlongItsTargetAndGraphicsLoseTheWholeTree)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    const GameObjectPtr target = Linkable(Make(L"part", L"test", NiPoint3(400.0f, 400.0f, 0.0f)));
    const std::size_t objects = GAMEOBJECTMANAGER()->GetObjectCount();
    debug.clear();
    // An unknown type gives 0, writes a log line and leaves no half-made object behind.
    EXPECT_EQ(tools->CreateSnappedObject(L"nothing", L"test", target), 0u);
    EXPECT_TRUE(Logged(debug, L"nothing in test not found"));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), objects);

    // The snap system's end object is joined too, its joint angle at that end reset.
    const GameObjectPtr next = Linkable(Make(L"part", L"test", NiPoint3(800.0f, 400.0f, 0.0f)));
    // Any value but zero will do; it has to be there so that its reset can be seen.
    next->AddFloat("frontrotation", 0.7f);
    SNAPSYSTEM()->endObjectId = next->GetId();
    SNAPSYSTEM()->endSide = SnapSide::kFront;
    const std::uint32_t id = tools->CreateSnappedObject(L"post", L"test", target);
    // The end object is shared state in the snap system. It is cleared straight after the call so
    // that nothing later joins itself to this piece.
    SNAPSYSTEM()->endObjectId = 0;
    const GameObjectPtr post = Object(id);
    ASSERT_TRUE(post);
    // Along the target's full length (its DIMENSION x is 200 either side of its centre).
    EXPECT_EQ(*post->Vec3At(BACKTRANSLATION), NiPoint3(200.0f, 400.0f, 0.0f));
    EXPECT_EQ(*post->Vec3At(FRONTTRANSLATION), NiPoint3(600.0f, 400.0f, 0.0f));
    EXPECT_EQ(*post->Vec3At(TRANSLATION), NiPoint3(400.0f, 400.0f, 0.0f));
    EXPECT_TRUE(AppGameObject::IsActive(post));
    const std::vector<std::uint32_t>& links = *target->ULongListAt(LINKEDOBJECTS);
    EXPECT_NE(std::find(links.begin(), links.end(), id), links.end());
    const std::vector<std::uint32_t>& nextLinks = *next->ULongListAt(LINKEDOBJECTS);
    EXPECT_NE(std::find(nextLinks.begin(), nextLinks.end(), id), nextLinks.end());
    EXPECT_FLOAT_EQ(*next->FloatAtByName("frontrotation"), 0.0f);
    EXPECT_NE(std::find(g_toolRecorded.begin(), g_toolRecorded.end(), std::make_pair(id, false)), g_toolRecorded.end());

    GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    graphics->allObjects = true;
    const GameObjectPtr parent = Make(L"kiosk", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
    const GameObjectPtr child = Make(L"sign", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
    if (!parent->HasULongList(CHILDIDLIST))
    {
        parent->AddULongList("childidlist", {});
    }
    *parent->ULongListAt(CHILDIDLIST) = {child->GetId()};
    const GameObjectPtr other = Make(L"bench", L"test", NiPoint3(600.0f, 200.0f, 0.0f));
    for (const GameObjectPtr& object : {parent, child, other})
    {
        graphics->AddObject(object);
        ASSERT_TRUE(graphics->HasObject(object));
    }
    // Removal follows the child list, so the sign goes with the kiosk although only the kiosk is
    // passed; the bench is in no list and stays.
    tools->RemoveFromGraphics(parent);
    EXPECT_FALSE(graphics->HasObject(parent));
    EXPECT_FALSE(graphics->HasObject(child));
    EXPECT_TRUE(graphics->HasObject(other));
    // A null pointer has to be accepted without any effect.
    tools->RemoveFromGraphics(GameObjectPtr());
}

TEST_F(BuildToolsApplyTest, ASnappedObjectRunsTheWayItsTargetHeadsWhateverTheHeading)
{
    // A heading runs towards (cos, -sin): a target turned a quarter either way runs along y, and
    // the snapped object's back end must lie at the target's back end, not its front. The
    // emitter's sideways offset stays on the same side of the heading.
    CBuildToolsImpl* tools = BUILDTOOLS();
    constexpr float kQuarter = 1.57079633f;
    struct Case
    {
        const char* what;
        float heading;
        NiPoint3 emitterOffset;
        NiPoint3 back;
        NiPoint3 front;
    };
    const Case cases[] = {
        {"along x", 0.0f, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f)},
        {"along +y", -kQuarter, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(400.0f, 200.0f, 0.0f),
         NiPoint3(400.0f, 600.0f, 0.0f)},
        {"along -y", kQuarter, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(400.0f, 600.0f, 0.0f),
         NiPoint3(400.0f, 200.0f, 0.0f)},
        {"along x, offset", 0.0f, NiPoint3(10.0f, 5.0f, 3.0f), NiPoint3(190.0f, 395.0f, 3.0f),
         NiPoint3(610.0f, 395.0f, 3.0f)},
        {"along +y, offset", -kQuarter, NiPoint3(10.0f, 5.0f, 3.0f), NiPoint3(405.0f, 190.0f, 3.0f),
         NiPoint3(405.0f, 610.0f, 3.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets a new target. Those of earlier rows stay on the same spot, as creating a
        // snapped object is not refused because of them.
        const GameObjectPtr target = Linkable(Make(L"part", L"test", NiPoint3(400.0f, 400.0f, 0.0f)));
        COLLISIONSYSTEM()->SetObjectRotation(target, c.heading);
        // The offset's x lengthens both ends, y moves the object sideways and z lifts it. Along +y
        // with (10, 5, 3) the ends are at 400 - 210 = 190 and 400 + 210 = 610 in y, with x at 405
        // and z at 3.
        SetVec3(target, "emitteroffset", c.emitterOffset);
        const GameObjectPtr post = Object(tools->CreateSnappedObject(L"post", L"test", target));
        ASSERT_TRUE(post);
        const NiPoint3 back = *post->Vec3At(BACKTRANSLATION);
        const NiPoint3 front = *post->Vec3At(FRONTTRANSLATION);
        for (const auto& [got, want] : {std::pair{back, c.back}, std::pair{front, c.front}})
        {
            EXPECT_NEAR(got.x, want.x, 0.01f);
            EXPECT_NEAR(got.y, want.y, 0.01f);
            EXPECT_NEAR(got.z, want.z, 0.01f);
        }
    }
}

TEST_F(BuildToolsApplyTest, ARailGateStandsAndARailIsStartedFromItsFrontEnd)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    BuildSystemImpl* build = BUILDSYSTEM();
    std::uint32_t buildId = Arm(L"railtool", L"rgate", L"rgate_gate", NiPoint3(400.0f, 400.0f, 0.0f));
    const GameObjectPtr gate = Object(buildId);
    ASSERT_TRUE(gate);
    // Set by hand, because this is the point from which the rail is expected to go on.
    SetVec3(gate, "fronttranslation", NiPoint3(500.0f, 400.0f, 0.0f));
    debug.clear();
    ASSERT_TRUE(tools->ApplyTool(buildId, GameObjectPtr()));
    EXPECT_TRUE(AppGameObject::IsActive(gate));
    // Only the gate's 90 is booked. The emitter that comes with it has a price of 10 in its data,
    // which is not charged.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000 - 90);
    // No next gate: the rail goes on from the gate, which the add-rail step found selected.
    EXPECT_EQ(buildId, 0u);
    EXPECT_EQ(tools->toolObjectId, 0u);
    EXPECT_EQ(build->selectedObjectId, gate->GetId());
    EXPECT_EQ(build->pendingStart, NiPoint3(500.0f, 400.0f, 0.0f));
    EXPECT_FALSE(build->pendingStartValid);
    // A lower bound only, as the exact number of steps is not part of what is promised here.
    EXPECT_GE(g_toolStepsEnded, 1);
    // The emitter stands along the gate, linked to it.
    std::vector<std::uint32_t> posts;
    GAMEOBJECTMANAGER()->CollectObjectIds(posts, L"post", L"test");
    ASSERT_EQ(posts.size(), 1u);
    const std::vector<std::uint32_t>& links = *Object(posts[0])->ULongListAt(LINKEDOBJECTS);
    EXPECT_EQ(links, std::vector<std::uint32_t>{gate->GetId()});
    EXPECT_TRUE(AppGameObject::IsActive(Object(posts[0])));
}

TEST_F(BuildToolsApplyTest, ARailStartsOnAFreeBackEndTurnedRoundFromItsFirstPiece)
{
    CBuildToolsImpl* tools = BUILDTOOLS();
    CSnapSystemImpl* snap = SNAPSYSTEM();
    // A lone rail piece from its back end at x 250 to its front end at x 550.
    const GameObjectPtr lone = Make(L"rpiece", L"test", NiPoint3(400.0f, 400.0f, 0.0f));
    ASSERT_TRUE(lone);
    Linkable(lone);
    // Lengthened from 50 to 150 so that the reach fits the two ends given below, 400 - 150 = 250
    // and 400 + 150 = 550.
    lone->Vec3At(DIMENSION)->x = 150.0f;
    // Registered again with its length.
    COLLISIONSYSTEM()->RemoveGameObject(lone->GetId());
    COLLISIONSYSTEM()->AddGameObject(lone);
    SetVec3(lone, "backtranslation", NiPoint3(250.0f, 400.0f, 0.0f));
    SetVec3(lone, "fronttranslation", NiPoint3(550.0f, 400.0f, 0.0f));
    // The first piece follows the cursor beside the back end.
    PointAt(NiPoint3(270.0f, 430.0f, 0.0f));
    // The first piece is 20 and 30 units off the back end, about 36 in all, so the start has to be
    // found by snapping and not by an exact hit.
    std::uint32_t railId = Arm(L"railtool", L"rroad", L"rpiece", NiPoint3(270.0f, 430.0f, 0.0f));
    const GameObjectPtr first = Object(tools->toolObjectId);
    const GameObjectPtr rail = Object(railId);
    ASSERT_TRUE(first && rail);
    Linkable(first);
    // A heading of its own, so that the check at the end shows it being replaced by the first
    // piece's heading plus half a turn.
    COLLISIONSYSTEM()->SetObjectRotation(rail, 1.0f);

    const bool started = tools->ApplyTool(railId, GameObjectPtr());
    ASSERT_EQ(snap->startObjectId, lone->GetId());
    ASSERT_EQ(snap->startSide, SnapSide::kBack);
    // The rail starts at the end, turned like the first piece and round by half a turn.
    EXPECT_EQ(*rail->Vec3At(TRANSLATION), snap->snapPoint);
    // The lone piece is joined at its back, so the new rail has to run away from it. Cosine and
    // sine are compared because adding half a turn may take the angle past a full one.
    const float expected = first->Vec3At(ROTATION)->z + kPi;
    const float heading = rail->Vec3At(ROTATION)->z;
    EXPECT_NEAR(std::cos(heading), std::cos(expected), 1e-4f);
    EXPECT_NEAR(std::sin(heading), std::sin(expected), 1e-4f);
    // The first piece goes only with a drag that runs.
    EXPECT_EQ(tools->toolObjectId == 0, started);
    Disarm();
}
