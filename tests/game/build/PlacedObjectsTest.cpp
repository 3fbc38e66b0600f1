// Placed objects: picking up and putting down, keyboard moves and turns, removal with its
// reselection, the rail chain and the influence sizes.
#include "BuildFixture.h"
#include "HandMadeOperatorsGuide.h"
#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/MultiSelection.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorHomeController.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/screens/DialogSystem.h"
#include "game/screens/SelectGameObject.h"

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Checks how the build system treats objects that already stand in the world, by calling it and
// then reading back the objects' variables and the global systems. The fixture installs hooks that
// write into one shared record, so a test can see which ground was flattened, locked or unlocked,
// in what order, and how many undo steps ran. Small helpers make benches, bare link pieces and
// rail lines, and set the focus and the camera. The systems are global, so the fixture empties the
// record before each test and clears the selection and the application after it.
struct PlacedObjectCalls
{
    // The three lists keep ids in the order of the calls. Tests compare them with whole vectors,
    // so a doubled or reordered call fails as well as a missing one.
    std::vector<std::uint32_t> flattened;
    std::vector<std::uint32_t> locked;
    std::vector<std::uint32_t> unlocked;
    int undoBegun = 0;
    int undoEnded = 0;
};
// Held at namespace scope because the hook lambdas capture nothing and must still reach it. It
// outlives a single test, hence the reset in SetUp.
PlacedObjectCalls g_placedCalls;

// The application says an editor's tool dialog is open: every object may be selected.
class EditorOpenApplication : public MinimalApplication
{
public:
    bool IsEditorDialogOpen() override { return true; }
};

class PlacedObjectsTest : public BuildFixture
{
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        // The reset comes after the base set-up, so nothing recorded before this point counts
        // towards the test.
        g_placedCalls = {};
        // Five hooks are set here; the other members of BuildHooks, if a test comes to need them,
        // keep their default-constructed state.
        BuildHooks hooks;
        hooks.flattenUnderObject = [](const GameObjectPtr& o) { g_placedCalls.flattened.push_back(o->GetId()); };
        hooks.lockGroundUnderObject = [](const GameObjectPtr& o) { g_placedCalls.locked.push_back(o->GetId()); };
        hooks.unlockGroundUnderObject = [](const GameObjectPtr& o) { g_placedCalls.unlocked.push_back(o->GetId()); };
        hooks.beginUndoStep = []
        {
            ++g_placedCalls.undoBegun;
            return true;
        };
        hooks.endUndoStep = []
        {
            ++g_placedCalls.undoEnded;
            return true;
        };
        BuildHooks::Install(hooks);
    }

    void TearDown() override
    {
        MultiSelectClear();
        // Tests register an application that is a local of the test body, so the global pointer
        // must not reach the next test.
        SetBaseApplication(nullptr);
        BuildFixture::TearDown();
    }

    // A placed bench standing fixed on the ground, colliding in the standard context.
    static GameObjectPtr FixedBench(const NiPoint3& at, const wchar_t* folder = L"test")
    {
        GameObjectPtr bench;
        GAMEOBJECTMANAGER()->CreateObject(bench, L"bench", folder, 0);
        Put<VariableMap::String>(bench, "collisiontype", "standard");
        Put<VariableMap::StringList>(bench, "collisioncontextadd", {"standard"});
        COLLISIONSYSTEM()->SetObjectTranslation(bench, at);
        COLLISIONSYSTEM()->AddGameObject(bench);
        // Sets the groundfixed flag that the tests read back. It adds nothing to the lists of the
        // hooks: the refused drop still finds the locked list empty after two benches were made
        // this way. Entries there come from the build system's own work.
        COLLISIONSYSTEM()->FixObstacleToGround(bench);
        return bench;
    }

    // The variable set, added first when the object has none.
    template <VariableMap M> static void Put(const GameObjectPtr& o, const char* name, const VariableValue<M>& value)
    {
        // Writes over the value in place when the object already has the variable, so callers need
        // not know what its template brings along. M is named at each call, which lets the value
        // be converted: {}, 5 or a plain string literal can be passed.
        if (VariableValue<M>* own = FindValue<M>(*o, KEYREGISTRY()->GetKeyId(name)))
        {
            *own = value;
        }
        else
        {
            o->AddVariable<M>(name, value);
        }
    }

    // A bare object of the manager (not registered anywhere) with the flag set.
    static GameObjectPtr Piece(const char* flag)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"sign", L"test", 0);
        Put<VariableMap::Bool>(object, flag, true);
        // Both link lists start out empty, so the links found later are those the test itself
        // makes with LinkObjectPtrs.
        Put<VariableMap::ULongList>(object, "linkedobjects", {});
        Put<VariableMap::BoolList>(object, "linkeddirections", {});
        return object;
    }

    // count jamb-less rail pieces linked one after the other (each piece's link direction 1 leads
    // to the piece before it), with straight-again ends to see.
    static std::vector<GameObjectPtr> RailLine(int count)
    {
        std::vector<GameObjectPtr> line;
        for (int i = 0; i < count; ++i)
        {
            GameObjectPtr piece = Piece("jamblessrail");
            // Any value but zero would do: deleting a neighbour sets an end to 0, and 0.3 makes
            // that change visible.
            Put<VariableMap::Float>(piece, "frontrotation", 0.3f);
            Put<VariableMap::Float>(piece, "backrotation", 0.3f);
            if (!line.empty())
            {
                // The earlier piece has to be the first argument. Swapped, the directions would
                // flip, and the chain test, which expects line[599] before line[601], would see
                // the two halves exchanged.
                LinkObjectPtrs(line.back(), piece);
            }
            line.push_back(piece);
        }
        return line;
    }

    // The pieces stand in a row from x, 100 apart.
    static void Stand(const std::vector<GameObjectPtr>& pieces, float x)
    {
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            // Written straight into the variables, since the pieces are registered in no system
            // that would have to hear of the move. Four pieces from x = 1500 stand at 1500, 1600,
            // 1700 and 1800.
            Put<VariableMap::Vec3>(pieces[i], "translation", Vec3f(x + 100.0f * static_cast<float>(i), 600.0f, 0.0f));
            Put<VariableMap::Vec3>(pieces[i], "dimension", Vec3f(10.0f, 10.0f, 10.0f));
            Put<VariableMap::Vec3>(pieces[i], "rotation", Vec3f());
        }
    }

    // Makes the focus exactly these objects. Clearing first matters because tests call this
    // several times, and left-over objects would be deleted or counted along with the new ones.
    static void Focus(const std::vector<GameObjectPtr>& objects)
    {
        FOCUSSYSTEM()->ClearFocus();
        for (const GameObjectPtr& object : objects)
        {
            FOCUSSYSTEM()->AddFocusObject(object->GetId(), CFocusSystemImpl::kMainList, 0);
        }
    }

    // Returns a set, so comparisons ignore the order in which objects were focused.
    static std::set<std::uint32_t> Focused()
    {
        std::set<std::uint32_t> ids;
        FOCUSSYSTEM()->CollectFocusObjects(ids);
        return ids;
    }

    // Asks the manager by id, because the pointer a test holds stays usable after the object was
    // removed and so says nothing about it.
    static bool Exists(const GameObjectPtr& object)
    {
        return GAMEOBJECTMANAGER()->ObjectOrNull(object->GetId()) != nullptr;
    }

    // Sets the heading in radians, as the z part of the master camera's rotation.
    static void CameraHeading(float heading)
    {
        CameraAt(NiPoint3(0.0f, 0.0f, 500.0f));
        const GameObjectPtr camera = Object(CAMERASYSTEM()->m_masterId);
        // The write below goes through the pointer that Vec3At returns, so the variable has to
        // exist first.
        if (!camera->HasVec3(ROTATION))
        {
            Put<VariableMap::Vec3>(camera, "rotation", Vec3f());
        }
        camera->Vec3At(ROTATION)->z = heading;
    }
};
} // namespace

// The expected offsets follow x = dx cos h - dy sin h and y = -dx sin h - dy cos h, where h is the
// camera's heading, or the object's own when ownAxes is set. With h = 0 the step (10, 20) becomes
// (10, -20); with h = 90 degrees (10, 0) becomes (0, -10). The heading that must not count is
// given a different value in each row but one kind: the first row turns the object by 1, the last
// turns the camera by half a circle.
TEST_F(PlacedObjectsTest, MoveObjectTurnsTheOffsetWithTheCameraOrTheObject)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const struct
    {
        float camera;
        float own;
        bool ownAxes;
        float dx;
        float dy;
        // Offsets from the starting point, not places in the world.
        float expectX;
        float expectY;
    } cases[] = {
        {0.0f, 1.0f, false, 10.0f, 20.0f, 10.0f, -20.0f},
        {kPi / 2.0f, 0.0f, false, 10.0f, 0.0f, 0.0f, -10.0f},
        {kPi / 2.0f, 0.0f, false, 0.0f, 10.0f, -10.0f, 0.0f},
        // The object's own heading, whatever the camera's.
        {0.0f, kPi / 2.0f, true, 10.0f, 0.0f, 0.0f, -10.0f},
        {kPi, 0.0f, true, 10.0f, 20.0f, 10.0f, -20.0f},
    };
    for (const auto& c : cases)
    {
        CameraHeading(c.camera);
        const GameObjectPtr bench = FixedBench(NiPoint3(600.0f, 600.0f, 0.0f));
        COLLISIONSYSTEM()->SetObjectRotation(bench, c.own);
        // The height step of 5 is the same in each row, and it is added unturned.
        EXPECT_TRUE(build->MoveObject(bench->GetId(), c.dx, c.dy, 5.0f, c.ownAxes));
        const Vec3f t = *bench->Vec3At(TRANSLATION);
        EXPECT_NEAR(t.x, 600.0f + c.expectX, 1e-3f) << c.camera << " " << c.own;
        EXPECT_NEAR(t.y, 600.0f + c.expectY, 1e-3f) << c.camera << " " << c.own;
        EXPECT_NEAR(t.z, 5.0f, 1e-3f);
        // Taken out of the world and put back.
        EXPECT_TRUE(bench->TestBool(GROUNDFIXED));
        // The next row starts at the same 600, 600, where a left-over bench could get its move
        // refused.
        GAMEOBJECTMANAGER()->RemoveObject(bench->GetId());
    }
    // An id that belongs to no object answers false. A refused move answers true, as the next test
    // shows, so the answer tells whether there was an object, not whether it moved.
    EXPECT_FALSE(build->MoveObject(987654, 1.0f, 0.0f, 0.0f, true));
}

TEST_F(PlacedObjectsTest, ARefusedMoveOrTurnIsUndoneAndStillAnswersTrue)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    CameraHeading(0.0f);
    const GameObjectPtr bench = FixedBench(NiPoint3(600.0f, 600.0f, 0.0f));
    // Stands exactly 100 along x from the first bench, so the first step below lands right on it.
    FixedBench(NiPoint3(700.0f, 600.0f, 0.0f));
    // Onto the other bench: refused, back where it was and fixed again.
    EXPECT_TRUE(build->MoveObject(bench->GetId(), 100.0f, 0.0f, 0.0f, false));
    EXPECT_EQ(*bench->Vec3At(TRANSLATION), Vec3f(600.0f, 600.0f, 0.0f));
    EXPECT_TRUE(bench->TestBool(GROUNDFIXED));
    // The refusal also leaves its reason behind as the shown hint.
    EXPECT_EQ(build->shownHint, PlacementHint::kCollider);
    // A free step goes through.
    EXPECT_TRUE(build->MoveObject(bench->GetId(), -50.0f, 0.0f, 0.0f, false));
    EXPECT_EQ(*bench->Vec3At(TRANSLATION), Vec3f(550.0f, 600.0f, 0.0f));
    // A value that is not finite moves nothing and leaves the object fixed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(build->MoveObject(bench->GetId(), nan, 0.0f, 0.0f, false));
    // Puts the bad value in the height and uses the object's own axes, so both ways of turning the
    // offset and a second coordinate are covered.
    EXPECT_TRUE(build->MoveObject(bench->GetId(), 0.0f, 0.0f, inf, true));
    EXPECT_EQ(*bench->Vec3At(TRANSLATION), Vec3f(550.0f, 600.0f, 0.0f));
    EXPECT_TRUE(bench->TestBool(GROUNDFIXED));

    Focus({bench});
    // Turns by an amount, not to a heading: the bench starts at 0 and ends at 0.5.
    EXPECT_TRUE(build->RotateFocusedObject(0.5f));
    EXPECT_NEAR(bench->Vec3At(ROTATION)->z, 0.5f, 1e-5f);
    EXPECT_TRUE(build->RotateFocusedObject(nan));
    EXPECT_NEAR(bench->Vec3At(ROTATION)->z, 0.5f, 1e-5f);
    // With construction blocked a placed object may not stand anywhere: the turn is undone.
    ECOSIM()->ApplySettings({{"construction"}, {0}, {1000}, 0.0f});
    ECOSIM()->SetDeposit(-500);
    // The same turn went through before the deposit fell to -500, so the blocked construction is
    // what refuses it now. Had it gone through, the heading would read 1.0.
    EXPECT_TRUE(build->RotateFocusedObject(0.5f));
    EXPECT_NEAR(bench->Vec3At(ROTATION)->z, 0.5f, 1e-5f);
    EXPECT_TRUE(bench->TestBool(GROUNDFIXED));

    FOCUSSYSTEM()->ClearFocus();
    // With no focused object there is nothing to turn, and the answer is false, unlike for a
    // refused turn.
    EXPECT_FALSE(build->RotateFocusedObject(0.5f));
}

TEST_F(PlacedObjectsTest, MoveSelectedObjectsMovesTheSelectionAlongTheCamerasAxes)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    CameraHeading(kPi / 2.0f);
    const GameObjectPtr a = FixedBench(NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr b = FixedBench(NiPoint3(600.0f, 600.0f, 0.0f));
    const GameObjectPtr untouched = FixedBench(NiPoint3(700.0f, 300.0f, 0.0f));
    // Gives this bench a heading of its own to show that it is ignored. Along its own axes the
    // step of 10 would give about 5.4 in x and -8.4 in y; along the camera's, a quarter turn
    // round, it gives 0 and -10.
    COLLISIONSYSTEM()->SetObjectRotation(a, 1.0f);
    ASSERT_TRUE(MultiSelectAdd(a->GetId()));
    ASSERT_TRUE(MultiSelectAdd(b->GetId()));
    build->MoveSelectedObjects(10.0f, 0.0f, 0.0f);
    EXPECT_NEAR(a->Vec3At(TRANSLATION)->y, 290.0f, 1e-3f);
    EXPECT_NEAR(b->Vec3At(TRANSLATION)->y, 590.0f, 1e-3f);
    EXPECT_NEAR(a->Vec3At(TRANSLATION)->x, 300.0f, 1e-3f);
    EXPECT_EQ(*untouched->Vec3At(TRANSLATION), Vec3f(700.0f, 300.0f, 0.0f));
}

TEST_F(PlacedObjectsTest, PickingUpReleasesTheGroundAndDroppingFixesItAgain)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    // The height of 140 lies between two steps, so the levelling at the drop shows: 100 is nearer
    // than 200.
    const GameObjectPtr leveller = Make(L"leveller", L"test", NiPoint3(600.0f, 600.0f, 140.0f));
    COLLISIONSYSTEM()->FixObstacleToGround(leveller);
    const GameObjectPtr child = FixedBench(NiPoint3(600.0f, 600.0f, 0.0f));
    const GameObjectPtr looseChild = Make(L"bench", L"test", NiPoint3(600.0f, 600.0f, 0.0f));
    // The list mixes a child fixed to the ground, an id that belongs to no object and a child that
    // is not fixed. The unknown id must be passed over without ending the walk, as the child after
    // it still has to be fixed at the drop.
    Put<VariableMap::ULongList>(leveller, "childidlist", {child->GetId(), 987654, looseChild->GetId()});

    GuiOperatorsGuide* guide = HandMadeOperatorsGuide(L"bench", L"test");
    ASSERT_TRUE(guide->loaded);
    build->PickUpObject(leveller->GetId());
    EXPECT_EQ(build->movedObjectId, leveller->GetId());
    EXPECT_TRUE(build->guideVisible);
    // The guide tells what is held, without a price: nothing is being bought.
    EXPECT_EQ(guide->GetObjectId(), static_cast<std::int32_t>(leveller->GetId()));
    EXPECT_EQ(guide->GetObject().Get(), leveller.Get());
    EXPECT_FALSE(guide->GetShowValue());
    // Either state will do, since the guide may still be on its way in when the test looks.
    EXPECT_TRUE(guide->IsShowing() || guide->IsShown());
    EXPECT_FALSE(leveller->TestBool(GROUNDFIXED));
    EXPECT_FALSE(child->TestBool(GROUNDFIXED));
    // The loose child is missing here because it was not fixed, so it had no ground to release.
    EXPECT_EQ(g_placedCalls.unlocked, (std::vector<std::uint32_t>{leveller->GetId(), child->GetId()}));

    EXPECT_TRUE(build->DropPickedObject());
    EXPECT_EQ(build->movedObjectId, 0u);
    EXPECT_FALSE(build->guideVisible);
    // Hidden, also while it was still on its way in.
    EXPECT_FALSE(guide->IsShowing() || guide->IsShown());
    // Levelled at the nearest height step (100), then fixed with its children.
    EXPECT_FLOAT_EQ(leveller->Vec3At(TRANSLATION)->z, 100.0f);
    // The children are not flattened: only the object that was held shapes the ground.
    EXPECT_EQ(g_placedCalls.flattened, std::vector<std::uint32_t>{leveller->GetId()});
    EXPECT_TRUE(leveller->TestBool(GROUNDFIXED));
    EXPECT_TRUE(child->TestBool(GROUNDFIXED));
    EXPECT_TRUE(looseChild->TestBool(GROUNDFIXED));
    // The held object comes first, then its children in the order of the list. The loose child is
    // now locked too, so a drop can fix more than the pick-up released.
    EXPECT_EQ(g_placedCalls.locked,
              (std::vector<std::uint32_t>{leveller->GetId(), child->GetId(), looseChild->GetId()}));
}

TEST_F(PlacedObjectsTest, ARefusedDropKeepsTheObjectHeldAndAVanishedOneIsLetGo)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr bench = FixedBench(NiPoint3(300.0f, 300.0f, 0.0f));
    FixedBench(NiPoint3(500.0f, 300.0f, 0.0f));
    build->PickUpObject(bench->GetId());
    // Moves the bench through the collision system, past the build system, so the drop itself has
    // to find that the place is taken.
    COLLISIONSYSTEM()->SetObjectTranslation(bench, NiPoint3(500.0f, 300.0f, 0.0f));
    EXPECT_FALSE(build->DropPickedObject());
    EXPECT_EQ(build->movedObjectId, bench->GetId());
    EXPECT_FALSE(bench->TestBool(GROUNDFIXED));
    EXPECT_TRUE(g_placedCalls.locked.empty());

    // The object goes while it is held. The drop must not wait for a good place then: it answers
    // true and forgets the id, or the tool could not be ended.
    GAMEOBJECTMANAGER()->RemoveObject(bench->GetId());
    EXPECT_TRUE(build->DropPickedObject());
    EXPECT_EQ(build->movedObjectId, 0u);
    EXPECT_FALSE(build->guideVisible);
    // Nothing held: nothing to do.
    EXPECT_TRUE(build->DropPickedObject());
    // Picking up an unknown id must leave nothing held.
    build->PickUpObject(987654);
    EXPECT_EQ(build->movedObjectId, 0u);
}

// The game saves right after stopping the tool, whatever the stop answers, and the tints go into
// the save: a refused stop must not leave the blocked marks on the objects.
TEST_F(PlacedObjectsTest, ARefusedStopTakesBackTheMarksOfTheHeldObjectAndItsCollider)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr bench = FixedBench(NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr other = FixedBench(NiPoint3(500.0f, 300.0f, 0.0f));
    // Deliberately not white, so that giving the colour back can be told from merely resetting it
    // to white.
    const Color4f own(0.2f, 0.4f, 0.6f, 1.0f);
    *other->Color4At(COLORFORTEXSET0) = own;
    build->PickUpObject(bench->GetId());
    // The answer is false because the place is taken. This call sets the red marks that the two
    // assertions below require before the stop is tried.
    EXPECT_FALSE(build->MoveBuildObject(bench, NiPoint3(500.0f, 300.0f, 0.0f)));
    ASSERT_EQ(*bench->Color4At(COLORFORTEXSET0), Color4f(1.0f, 0.0f, 0.0f, 1.0f)) << "the held bench shows blocked";
    ASSERT_EQ(*other->Color4At(COLORFORTEXSET0), Color4f(1.0f, 0.0f, 0.0f, 1.0f)) << "the bench in the way shows it";

    EXPECT_FALSE(build->StopTool());
    EXPECT_EQ(build->movedObjectId, bench->GetId()) << "still held";
    EXPECT_EQ(*bench->Color4At(COLORFORTEXSET0), Color4f(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(*other->Color4At(COLORFORTEXSET0), own);
    // No object is remembered as marked any more, so a later step will not put back a colour for a
    // second time.
    EXPECT_EQ(build->highlightedId, 0u);
}

TEST_F(PlacedObjectsTest, ALiveAnimalRestartsHangingAndADeadOneKeepsItsState)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    PointAt(NiPoint3(800.0f, 700.0f, 0.0f));
    // Both rounds begin with aistate 5 and differ in aistatetarget, so the target is what decides
    // whether the animal counts as dead.
    for (const bool dead : {false, true})
    {
        const GameObjectPtr lion = Make(L"lion", L"animal", NiPoint3(300.0f, 300.0f, 0.0f));
        Put<VariableMap::Long>(lion, "aistate", 5);
        Put<VariableMap::Long>(lion, "aistatetarget", dead ? 18 : 5);
        Put<VariableMap::AnimCode>(lion, "targetanim", 7);
        NavigationController::SetGravityMode(lion, true);

        build->PickUpObject(lion->GetId());
        EXPECT_FALSE(NavigationController::GetGravityMode(lion));
        // A live animal gets state target 1 and animation 161 and jumps to the pointer at x = 800.
        // A dead one keeps 18 and 7 and stays at 300. Gravity is off for both while they are held.
        EXPECT_EQ(StateMachine::GetAIStateTarget(lion), dead ? 18 : 1) << dead;
        EXPECT_EQ(*lion->AnimCodeAt(TARGETANIM), dead ? 7 : 161) << dead;
        const Vec3f at = *lion->Vec3At(TRANSLATION);
        EXPECT_EQ(at.x, dead ? 300.0f : 800.0f) << dead;

        // Sets the live animal's target to 9 in between, so the 1 seen after the drop comes from
        // the drop and is not left over from the pick-up.
        StateMachine::SetAIStateTarget(lion, dead ? 18 : 9);
        EXPECT_TRUE(build->DropPickedObject());
        EXPECT_TRUE(NavigationController::GetGravityMode(lion));
        EXPECT_EQ(StateMachine::GetAIStateTarget(lion), dead ? 18 : 1) << dead;
        GAMEOBJECTMANAGER()->RemoveObject(lion->GetId());
    }
}

TEST_F(PlacedObjectsTest, BeginningAMoveHoldsTheObjectAndPutsItAtThePointerAtOnce)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    PointAt(NiPoint3(800.0f, 700.0f, 0.0f));
    // In these rows the placement overlay is 1 for moving and 0 for rotating, and the drag mode is
    // the other way round. The ground is released when the obstacle flag is set, and the bench
    // jumps to the pointer only with atPointer.
    const struct
    {
        const char* what;
        const wchar_t* folder;
        bool heldBefore;
        bool rotating;
        bool obstacle;
        bool atPointer;
        float x; // where the bench stands afterwards
        bool groundFixed;
        int overlay;
        std::int32_t dragMode;
    } cases[] = {
        {"a fixed obstacle not yet held", L"test", false, false, true, true, 800.0f, false, 1, 0},
        // Held already: not picked up again; still fixed, as nothing asked to release it.
        {"held, no obstacle, rotating", L"animal", true, true, false, false, 300.0f, true, 0, 1},
        {"held, an obstacle fixed again meanwhile", L"test", true, false, true, false, 300.0f, false, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr bench = FixedBench(NiPoint3(300.0f, 300.0f, 0.0f), c.folder);
        if (c.heldBefore)
        {
            build->PickUpObject(bench->GetId());
            // Marked fixed again meanwhile.
            Put<VariableMap::Bool>(bench, "groundfixed", true);
        }
        // Forgets what the pick-up above released, so the count below covers BeginMoveObject
        // alone.
        g_placedCalls.unlocked.clear();
        // Neither of the expected values, so the call must have written the overlay kind itself.
        GRAPHICSYSTEM()->placementOverlayKind = -1;
        EXPECT_TRUE(build->BeginMoveObject(bench, c.rotating, c.obstacle, c.atPointer));
        EXPECT_EQ(build->movedObjectId, bench->GetId());
        EXPECT_EQ(bench->TestBool(GROUNDFIXED), c.groundFixed);
        // In the first row the call both picks the bench up and is told that it is an obstacle;
        // the ground must still be released one time, not two.
        EXPECT_EQ(g_placedCalls.unlocked.size(), c.obstacle ? 1u : 0u) << "released once";
        EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, c.x);
        EXPECT_EQ(GRAPHICSYSTEM()->placementOverlayKind, c.overlay);
        EXPECT_EQ(build->dragMode, c.dragMode);
        // Put back by hand so the next row starts without a drag.
        build->dragMode = 0;
        GAMEOBJECTMANAGER()->RemoveObject(bench->GetId());
        EXPECT_TRUE(build->DropPickedObject()) << "a vanished object is let go";
    }
    // An object that went starts nothing.
    const GameObjectPtr gone = FixedBench(NiPoint3(300.0f, 300.0f, 0.0f));
    GAMEOBJECTMANAGER()->RemoveObject(gone->GetId());
    // The pointer is not null here although the manager no longer has the object, so a null check
    // alone would not be enough.
    EXPECT_FALSE(build->BeginMoveObject(gone, false, true, true));
    EXPECT_FALSE(build->BeginMoveObject(GameObjectPtr(), false, true, true));
    EXPECT_EQ(build->movedObjectId, 0u);
}

TEST_F(PlacedObjectsTest, CanRemoveObjectByKindPlaceAndEditor)
{
    const auto benchAt = [](float x, const char* flag)
    {
        const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(x, 600.0f, 0.0f));
        if (flag)
        {
            Put<VariableMap::Bool>(bench, flag, true);
        }
        return bench;
    };
    // Carries the same railvehicle flag as a bench in the table, yet it can be removed: the ride
    // flag outweighs it.
    const GameObjectPtr ride = benchAt(600.0f, "railvehicle");
    Put<VariableMap::Bool>(ride, "ride", true);
    const struct
    {
        GameObjectPtr object;
        bool editorOpen;
        bool removable;
    } cases[] = {
        {benchAt(600.0f, nullptr), false, true},
        {benchAt(600.0f, "vehicle"), false, false},
        {benchAt(600.0f, "railvehicle"), true, false},
        {benchAt(600.0f, "railend"), false, false},
        {ride, false, true},
        // Beyond the terrain: only while the editor is open.
        {benchAt(5000.0f, nullptr), false, false},
        {benchAt(5000.0f, nullptr), true, true},
        {GameObjectPtr(), false, false},
    };
    CELLPARTITIONSYSTEM();
    for (const auto& c : cases)
    {
        if (c.editorOpen)
        {
            ASSERT_TRUE(DIALOGSYSTEM()->OpenDialog(0, std::make_unique<EditorDialog>()));
        }
        EXPECT_EQ(CanRemoveObject(c.object), c.removable)
            << (c.object ? c.object->GetId() : 0) << " editor " << c.editorOpen;
        // Runs for each row, opened or not, so an open editor cannot change the answer for the
        // next one.
        DIALOGSYSTEM()->CloseDialog(0);
    }
    // A rail is removable only when its whole chain stands inside.
    std::vector<GameObjectPtr> line = RailLine(3);
    Stand(line, 600.0f);
    EXPECT_TRUE(CanRemoveObject(line[0]));
    // Only the far end moves outside. The piece asked about still stands at x = 600, so the answer
    // must come from walking the chain.
    line[2]->Vec3At(TRANSLATION)->x = 5000.0f;
    EXPECT_FALSE(CanRemoveObject(line[0]));
}

TEST_F(PlacedObjectsTest, RailChainsStopAtTheLimitBuildingsPillarsAndTheirOwnStart)
{
    // 1,201 pieces: from the middle, 500 each way.
    const std::vector<GameObjectPtr> line = RailLine(1201);
    const std::vector<std::uint32_t> chain = CollectRailChain(line[600]);
    // The start plus 500 pieces each way makes 1,001. Pieces 0 to 99 and 1101 to 1200 are left
    // out.
    ASSERT_EQ(chain.size(), 1001u);
    EXPECT_EQ(chain[0], line[600]->GetId());
    // Direction 1 first (towards the start of the line), in the order reached.
    EXPECT_EQ(chain[1], line[599]->GetId());
    EXPECT_EQ(chain[500], line[100]->GetId());
    EXPECT_EQ(chain[501], line[601]->GetId());
    EXPECT_EQ(chain[1000], line[1100]->GetId());

    const std::vector<GameObjectPtr> short_ = RailLine(6);
    // A piece touching a building ends the chain before it; a pillar behind a piece ends it there,
    // from either side.
    LinkObjectPtrs(short_[1], Piece("building"));
    LinkObjectPtrs(Piece("pillar"), short_[4]);
    // From piece 3 the walk takes piece 2 and stops before piece 1, which touches the building.
    // The other way it stops before piece 4, because the pillar sits on that piece's direction 1
    // side, at the joint between 3 and 4. From piece 5 the walk therefore takes 4 and goes no
    // further.
    EXPECT_EQ(CollectRailChain(short_[3]), (std::vector<std::uint32_t>{short_[3]->GetId(), short_[2]->GetId()}));
    EXPECT_EQ(CollectRailChain(short_[5]), (std::vector<std::uint32_t>{short_[5]->GetId(), short_[4]->GetId()}));

    // A closed ring lists each piece once.
    const std::vector<GameObjectPtr> ring = RailLine(4);
    // Gives the first piece a direction 1 link to the last. Without a check for pieces already
    // reached, the walk would go round until the limit.
    LinkObjectPtrs(ring[3], ring[0]);
    EXPECT_EQ(CollectRailChain(ring[0]).size(), 4u);

    EXPECT_TRUE(CollectRailChain(Piece("fence")).empty());
    EXPECT_TRUE(CollectRailChain(GameObjectPtr()).empty());
}

TEST_F(PlacedObjectsTest, FocusingARailPieceFocusesItsChain)
{
    const std::vector<GameObjectPtr> line = RailLine(5);
    // Starts from the middle, so both directions have to be followed to reach all five pieces.
    BUILDSYSTEM()->FocusObject(line[2], false, true, false);
    std::set<std::uint32_t> expected;
    for (const GameObjectPtr& piece : line)
    {
        expected.insert(piece->GetId());
    }
    EXPECT_EQ(Focused(), expected);
}

TEST_F(PlacedObjectsTest, DeletingTheMiddleOfARailSelectsItsNeighbourAndStraightensTheEnds)
{
    // Lets every piece be selected, so the checks below show which neighbour was chosen and not
    // whether it may be selected.
    EditorOpenApplication app;
    SetBaseApplication(&app);
    const std::vector<GameObjectPtr> line = RailLine(3);
    Focus({line[1]});
    BUILDSYSTEM()->DeleteFocusedObjects();
    EXPECT_FALSE(Exists(line[1]));
    // Both neighbours are still there; the one in direction 1 is preferred.
    EXPECT_EQ(GetSelectedObjectId(), line[0]->GetId());
    // The piece behind (direction 0) gets its front end straight, the one ahead its back end.
    EXPECT_EQ(*line[2]->FloatAt(FRONTROTATION), 0.0f);
    // The ends that faced away from the gap keep their 0.3: only the two ends that lost their
    // partner are straightened.
    EXPECT_EQ(*line[2]->FloatAt(BACKROTATION), 0.3f);
    EXPECT_EQ(*line[0]->FloatAt(BACKROTATION), 0.0f);
    EXPECT_EQ(*line[0]->FloatAt(FRONTROTATION), 0.3f);
    EXPECT_EQ(g_placedCalls.undoBegun, 1);
    EXPECT_EQ(g_placedCalls.undoEnded, 1);

    // The neighbour ahead is removed as well: the one behind is selected.
    const std::vector<GameObjectPtr> other = RailLine(3);
    Focus({other[0], other[1]});
    BUILDSYSTEM()->DeleteFocusedObjects();
    EXPECT_EQ(GetSelectedObjectId(), other[2]->GetId());
}

TEST_F(PlacedObjectsTest, DeletingAFencePieceSelectsALinkedFencePieceElseAJamb)
{
    EditorOpenApplication app;
    SetBaseApplication(&app);
    // The first row lists a jamb before two fence pieces, so a fence piece wins by its kind and,
    // among equals, the first one linked wins. In the second row only jambs are left, and again
    // the first is taken. A sign is neither, so nothing is selected.
    const struct
    {
        const char* removed;
        std::vector<const char*> linked;
        int selected; // index into linked, -1 for none
    } cases[] = {
        {"jamb", {"jamb", "fence", "fence"}, 1},
        {"fence", {"jamb", "jamb"}, 0},
        {"fence", {"sign"}, -1},
    };
    for (const auto& c : cases)
    {
        const GameObjectPtr removed = Piece(c.removed);
        std::vector<GameObjectPtr> linked;
        for (const char* flag : c.linked)
        {
            linked.push_back(Piece(flag));
            LinkObjectPtrs(removed, linked.back());
        }
        // Selects the piece before it is deleted, so the 0 expected in the last row shows that the
        // old selection was really cleared.
        SelectGameObject(removed->GetId(), false);
        Focus({removed});
        BUILDSYSTEM()->DeleteFocusedObjects();
        EXPECT_FALSE(Exists(removed));
        EXPECT_EQ(GetSelectedObjectId(), c.selected < 0 ? 0u : linked[c.selected]->GetId()) << c.removed;
    }

    // The only linked fence part needs the jamb's link and goes with it: nothing is selected.
    const GameObjectPtr jamb = Piece("jamb");
    const GameObjectPtr part = Piece("fence");
    // The part has just this one link and needs at least one, so losing the jamb leaves it with
    // too few and it is removed too.
    Put<VariableMap::ULong>(part, "minnumlinks", 1);
    LinkObjectPtrs(jamb, part);
    SelectGameObject(jamb->GetId(), false);
    Focus({jamb});
    BUILDSYSTEM()->DeleteFocusedObjects();
    EXPECT_FALSE(Exists(part));
    EXPECT_EQ(GetSelectedObjectId(), 0u);
}

TEST_F(PlacedObjectsTest, FocusedObjectsGoInOneUndoStepAndSelectedOnesEachInTheirOwn)
{
    const GameObjectPtr a = FixedBench(NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr b = FixedBench(NiPoint3(600.0f, 300.0f, 0.0f));
    const GameObjectPtr outside = Make(L"bench", L"test", NiPoint3(5000.0f, 300.0f, 0.0f));
    const GameObjectPtr cart = FixedBench(NiPoint3(900.0f, 300.0f, 0.0f));
    Put<VariableMap::Bool>(cart, "vehicle", true);
    CELLPARTITIONSYSTEM();
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    Focus({a, b, outside, cart});
    // Set by hand, as if the bench were being held, so the deletion has to let go of it.
    BUILDSYSTEM()->movedObjectId = a->GetId();
    BUILDSYSTEM()->DeleteFocusedObjects();
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(b));
    EXPECT_TRUE(Exists(outside));
    EXPECT_TRUE(Exists(cart));
    EXPECT_EQ(BUILDSYSTEM()->movedObjectId, 0u);
    // The focus is emptied as a whole, though two of its objects were not removable and are still
    // there.
    EXPECT_TRUE(Focused().empty());
    EXPECT_EQ(g_placedCalls.undoBegun, 1);
    EXPECT_EQ(g_placedCalls.undoEnded, 1);
    // Sold: the benches' price came back.
    EXPECT_GT(ECOSIM()->GetDeposit(), deposit);

    const GameObjectPtr c = FixedBench(NiPoint3(300.0f, 600.0f, 0.0f));
    const GameObjectPtr d = FixedBench(NiPoint3(600.0f, 600.0f, 0.0f));
    ASSERT_TRUE(MultiSelectAdd(c->GetId()));
    ASSERT_TRUE(MultiSelectAdd(d->GetId()));
    ASSERT_TRUE(MultiSelectAdd(cart->GetId()));
    BUILDSYSTEM()->DeleteSelectedObjects();
    EXPECT_FALSE(Exists(c));
    EXPECT_FALSE(Exists(d));
    EXPECT_TRUE(Exists(cart));
    // One step from the focused run and one for each of the two benches removed here. The cart,
    // which stays, adds none.
    EXPECT_EQ(g_placedCalls.undoBegun, 3);
    EXPECT_EQ(g_placedCalls.undoEnded, 3);
}

TEST_F(PlacedObjectsTest, RailPiecesWhoseChainReachesOutsideStay)
{
    CELLPARTITIONSYSTEM();
    // Two rails: one wholly inside, one whose last piece lies beyond the terrain; a building
    // parts the second rail's first piece from the rest, so its chain stays inside.
    const std::vector<GameObjectPtr> inside = RailLine(3);
    Stand(inside, 200.0f);
    const std::vector<GameObjectPtr> reaching = RailLine(4);
    Stand(reaching, 1500.0f);
    LinkObjectPtrs(reaching[1], Piece("building"));
    std::vector<GameObjectPtr> all = inside;
    all.insert(all.end(), reaching.begin(), reaching.end());
    Focus(all);
    BUILDSYSTEM()->DeleteFocusedObjects();
    EXPECT_FALSE(Exists(inside[0]));
    EXPECT_FALSE(Exists(inside[2]));
    // Its neighbour touches the building, so the chain of this piece is the piece alone, at x =
    // 1500. The other three are linked as far as the last one at 1800, outside the terrain, and so
    // they all stay.
    EXPECT_FALSE(Exists(reaching[0]));
    EXPECT_TRUE(Exists(reaching[1]));
    EXPECT_TRUE(Exists(reaching[2]));
    EXPECT_TRUE(Exists(reaching[3]));
}

TEST_F(PlacedObjectsTest, ARemovedVisitorLowersTheEntrancesTarget)
{
    auto* home = new VisitorHomeController;
    AISYSTEM()->RegisterController("visitorhome", home, 0);
    const GameObjectPtr entrance = Piece("obstacle");
    Put<VariableMap::Long>(entrance, "numvisitortarget", 5);
    ASSERT_TRUE(AISYSTEM()->AddObjectToController("visitorhome", entrance));
    const GameObjectPtr visitor = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    Put<VariableMap::Bool>(visitor, "visitor", true);
    // Removed along with the visitor but without the visitor flag, so it must not lower the
    // target: 5 becomes 4, not 3.
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(600.0f, 300.0f, 0.0f));
    Focus({visitor, bench});
    BUILDSYSTEM()->DeleteFocusedObjects();
    EXPECT_FALSE(Exists(visitor));
    EXPECT_FALSE(Exists(bench));
    EXPECT_EQ(*entrance->LongAt(NUMVISITORTARGET), 4);
}

TEST_F(PlacedObjectsTest, ANetworkClientRemovesNothingAndItsAvatarEndsTheRun)
{
    MinimalApplication client;
    client.SetAppModeFlags(2);
    SetBaseApplication(&client);
    const GameObjectPtr a = FixedBench(NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr b = FixedBench(NiPoint3(600.0f, 300.0f, 0.0f));
    Focus({a, b});
    BUILDSYSTEM()->DeleteFocusedObjects();
    EXPECT_TRUE(Exists(a));
    EXPECT_TRUE(Exists(b));
    // The client's focus is cleared even though nothing was removed, and no undo step is begun.
    EXPECT_TRUE(Focused().empty());
    EXPECT_EQ(g_placedCalls.undoBegun, 0);

    // The avatar (the lower id) comes first: the focus stays as it was.
    Put<VariableMap::Bool>(a, "avatar", true);
    Focus({a, b});
    BUILDSYSTEM()->DeleteFocusedObjects();
    EXPECT_TRUE(Exists(a));
    EXPECT_TRUE(Exists(b));
    // The run ended at the avatar before it got to clearing the focus, in contrast to the first
    // run above.
    EXPECT_EQ(Focused(), (std::set<std::uint32_t>{a->GetId(), b->GetId()}));

    ASSERT_TRUE(MultiSelectAdd(b->GetId()));
    BUILDSYSTEM()->DeleteSelectedObjects();
    EXPECT_TRUE(Exists(b));
}

TEST_F(PlacedObjectsTest, InfluenceSizesStepByTheCellOntoTheMiddleOfACell)
{
    // Cells of 100.
    ASSERT_TRUE(TERRAIN()->Initialize(1, 9, 100.0f, 1));
    BuildSystemImpl* build = BUILDSYSTEM();
    // The radius steps by one cell of 100, is held within its limits and then goes to the middle
    // of its cell. 250 grows to 350, a middle already. 120 shrinks to 20, in the cell from 0 to
    // 100, so 50. 980 would be 1080, is capped at 1000 and lands on 1050. 50 cannot shrink below
    // the first cell and stays.
    const struct
    {
        float radius;
        bool grow;
        float expected;
    } radii[] = {
        {250.0f, true, 350.0f},
        {120.0f, false, 50.0f},
        // Capped at the maximum (1000), which lies in the cell from 1000 to 1100.
        {980.0f, true, 1050.0f},
        {50.0f, false, 50.0f},
    };
    const GameObjectPtr warden = Piece("staff");
    Put<VariableMap::Float>(warden, "maxinfluenceradius", 1000.0f);
    Put<VariableMap::Float>(warden, "influenceradius", 0.0f);
    Focus({warden});
    ASSERT_FALSE(HasInfluenceRect(warden));
    for (const auto& c : radii)
    {
        SetInfluenceRadius(warden, c.radius);
        // Makes sure the setter stores the value as given, so the rounding seen below comes from
        // the resize.
        ASSERT_FLOAT_EQ(GetInfluenceRadius(warden), c.radius);
        build->ResizeInfluenceArea(c.grow);
        EXPECT_FLOAT_EQ(GetInfluenceRadius(warden), c.expected) << c.radius << " " << c.grow;
    }

    // A rectangle's sides step by two cells; the radius follows the larger side.
    Put<VariableMap::Float>(warden, "influencerectwidth", 500.0f);
    Put<VariableMap::Float>(warden, "influencerectheight", 300.0f);
    ASSERT_TRUE(HasInfluenceRect(warden));
    // 500 plus two cells gives 700. The height stays at 300, so the radius takes the 700.
    build->ResizeInfluenceWidth(true);
    EXPECT_FLOAT_EQ(GetInfluenceRectWidth(warden), 700.0f);
    EXPECT_FLOAT_EQ(GetInfluenceRadius(warden), 700.0f);
    // With a rectangle this call changes both sides: 700 to 500 and 300 to 100. The radius then
    // follows the larger one, 500.
    build->ResizeInfluenceArea(false);
    EXPECT_FLOAT_EQ(GetInfluenceRectWidth(warden), 500.0f);
    EXPECT_FLOAT_EQ(GetInfluenceRectHeight(warden), 100.0f);
    EXPECT_FLOAT_EQ(GetInfluenceRadius(warden), 500.0f);

    // The build object comes before the focused one; anything but staff keeps its size.
    *warden->BoolAt(STAFF) = false;
    SetInfluenceRadius(warden, 250.0f);
    build->ResizeInfluenceArea(true);
    // As staff, the same step would have given 350.
    EXPECT_FLOAT_EQ(GetInfluenceRadius(warden), 250.0f);
}

TEST_F(PlacedObjectsTest, AddingFromAnObjectHandsItsPointAndItselfToTheBuildTools)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    PointAt(NiPoint3(100.0f, 100.0f, 0.0f));
    // A single object's entry: the build tools move no tool object for it, so the click places a
    // copy of its build object where that was made.
    for (const bool rail : {true, false})
    {
        const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
        // Kept away from the pointer at x = 100, so the preview's place shows which of the two
        // points was used.
        Put<VariableMap::Vec3>(bench, "fronttranslation", Vec3f(500.0f, 300.0f, 0.0f));
        const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
        EXPECT_TRUE(rail ? build->AddRailFromObject(bench) : build->AddFenceFromObject(bench));
        EXPECT_EQ(build->buildFolder, L"test");
        const GameObjectPtr preview = Object(build->buildObjectId);
        ASSERT_TRUE(preview);
        EXPECT_FLOAT_EQ(preview->Vec3At(TRANSLATION)->x, 100.0f) << rail;
        EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before + 2) << rail;
        // Ends the tool so the second round counts its objects without this round's preview.
        build->StopTool();
    }
    // A fence part's entry: its start jamb is caught by the part, and the click starts a fence
    // drag on it.
    ASSERT_TRUE(BUILDTOOLS()->Initialize());
    const GameObjectPtr part = Make(L"road_f3", L"test", NiPoint3(600.0f, 600.0f, 0.0f));
    // The pointer is put right on the part, so the start jamb is close enough to be caught by it.
    PointAt(NiPoint3(600.0f, 600.0f, 0.0f));
    EXPECT_TRUE(build->AddFenceFromObject(part));
    EXPECT_EQ(build->toolName, L"fencetool");
    const BuildControllerSet* set = BUILDTOOLS()->GetControllerSet();
    // Stops the test here if there is no current controller, as the lines below read through it.
    ASSERT_TRUE(set && set->GetCurrent());
    EXPECT_EQ(set->GetCurrentIndex(), BuildToolIndex::kFence);
    EXPECT_TRUE(set->GetCurrent()->dragStarted);
    // The fence is tied to the part itself and does not merely begin at the same place.
    EXPECT_EQ(SNAPSYSTEM()->startObjectId, part->GetId());
    build->StopTool();
    // Nothing to build from: the tool is stopped.
    build->SetTool(L"test");
    EXPECT_FALSE(build->AddRailFromObject(GameObjectPtr()));
    EXPECT_FALSE(build->AddFenceFromObject(GameObjectPtr()));
    EXPECT_TRUE(build->buildFolder.empty());
}
