// Placing: the checks of CanPlace by kind, account and water, the blocking rules, and what
// PlaceObject creates and books.
#include "BuildFixture.h"
#include "HandMadeOperatorsGuide.h"
#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"

#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// The answer of the ground check. It lives outside the fixture because the hook's lambda captures
// nothing, and it is read at each call, so a test can change it halfway through.
bool g_levellable = true;

// Adds a ground check that the tests can steer and a way to block spending on a single account.
class BuildPlaceTest : public BuildFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as it builds the world. Its TearDown also resets the build
        // hooks, so this class needs none of its own.
        BuildFixture::SetUp();
        g_levellable = true;
        BuildHooks hooks;
        hooks.checkObjectGround = [](const GameObjectPtr&) { return g_levellable; };
        BuildHooks::Install(hooks);
    }

    // Blocks spending on the type (the deposit is far below its limit); the limit to unblock is
    // 1000.
    static void Block(const std::string& type)
    {
        // The same names in the same order as in BuildFixture::SetUp. A type that is not among
        // them blocks nothing and only changes the deposit.
        const std::vector<std::string> accounts = {"construction", "plant", "animal", "salary", "ground"};
        std::vector<std::int32_t> blocking(accounts.size(), INT32_MIN);
        std::vector<std::int32_t> unblocking(accounts.size(), 0);
        for (std::size_t i = 0; i < accounts.size(); ++i)
        {
            if (accounts[i] == type)
            {
                // For "plant" the blocking limits become INT32_MIN, 0, INT32_MIN, INT32_MIN,
                // INT32_MIN. The deposit of -500 set below is under the 0 but far above the
                // others, so just this account is blocked.
                blocking[i] = 0;
                unblocking[i] = 1000;
            }
        }
        // The full set is applied again on each call, which lifts the block that an earlier call
        // put on another account. The money test depends on this as it goes from row to row.
        ECOSIM()->ApplySettings({accounts, blocking, unblocking, 0.0f});
        ECOSIM()->SetDeposit(-500);
    }
};
} // namespace

// Each row blocks one account and asks whether the object may still be placed. The object's flags
// choose the account: a tree is tested on construction, although PlaceObject books its price on
// plant, and a visitor is held back by neither construction nor salary.
TEST_F(BuildPlaceTest, MoneyIsTestedOnTheAccountOfTheObjectsKind)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr lion = Make(L"lion", L"animal", NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr tree = Make(L"tree", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    // A sign with a staff flag, not the keeper type of the catalogue. It has no price and is still
    // refused on salary, so the block decides and not the cost.
    const GameObjectPtr keeper = Make(L"sign", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    keeper->AddBool("staff", true);
    const GameObjectPtr guest = Make(L"lamp", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    guest->AddBool("visitor", true);
    const struct
    {
        const char* blocked;
        const GameObjectPtr* object;
        bool moved;
        bool placeable;
    } cases[] = {
        {"animal", &lion, false, false},       {"animal", &lion, true, true},
        {"animal", &bench, false, true},       {"construction", &bench, false, false},
        {"construction", &tree, false, false}, {"plant", &tree, false, true},
        {"salary", &keeper, false, false},     {"construction", &keeper, false, true},
        {"construction", &guest, false, true}, {"salary", &guest, false, true},
    };
    for (const auto& c : cases)
    {
        Block(c.blocked);
        // An object that is only being moved is not bought, so a blocked account does not stop it.
        // The id is set back to 0 for the other rows, or the move would carry over.
        build->movedObjectId = c.moved ? (*c.object)->GetId() : 0;
        EXPECT_EQ(build->CanPlace(*c.object, nullptr), c.placeable)
            << c.blocked << " " << (*c.object)->GetName().size();
        if (!c.placeable)
        {
            EXPECT_EQ(build->shownHint, PlacementHint::kBlockedAcquirement);
            // The value is the limit at which spending opens again, the 1000 from Block, and not
            // the price or the current deposit.
            EXPECT_EQ(build->shownHintValue, 1000);
        }
        else
        {
            // The build system is the same for all rows, so this also shows that a passing check
            // replaces the hint of an earlier refusal.
            EXPECT_EQ(build->shownHint, PlacementHint::kToolHelp);
        }
    }
}

TEST_F(BuildPlaceTest, WaterDepthAndLevellingRefuseWithTheirHints)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr lion = Make(L"lion", L"animal", NiPoint3(300.0f, 300.0f, 0.0f));
    // MAXWATERDEPTH 40: exactly as deep is allowed, deeper refused.
    SetWaterDepth(40.0f);
    EXPECT_TRUE(build->CanPlace(lion, nullptr));
    SetWaterDepth(40.5f);
    EXPECT_FALSE(build->CanPlace(lion, nullptr));
    EXPECT_EQ(build->shownHint, PlacementHint::kWaterTooDeep);
    // Without ACTOR or OBSTACLE the spatial checks are skipped.
    const GameObjectPtr swimmer = Make(L"swimmer", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    // The water is still 40.5 deep, far over this limit of 1, so the check would refuse the
    // swimmer if it were made.
    swimmer->AddFloat("maxwaterdepth", 1.0f);
    EXPECT_TRUE(build->CanPlace(swimmer, nullptr));

    // With the water gone, only the ground check can refuse the leveller.
    SetWaterDepth(0.0f);
    const GameObjectPtr leveller = Make(L"leveller", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    EXPECT_TRUE(build->CanPlace(leveller, nullptr));
    // Object and place stay the same; only the hook's answer changes, so the refusal below comes
    // from the levelling check alone.
    g_levellable = false;
    EXPECT_FALSE(build->CanPlace(leveller, nullptr));
    EXPECT_EQ(build->shownHint, PlacementHint::kBuildOnFlatGround);
    // An empty pointer is refused and not dereferenced.
    EXPECT_FALSE(build->CanPlace(GameObjectPtr(), nullptr));
}

TEST_F(BuildPlaceTest, HintsReachTheOperatorsGuideWithTheColliderById)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->ShowHint(PlacementHint::kWaterTooDeep);
    EXPECT_EQ(build->shownHint, PlacementHint::kWaterTooDeep) << "no guide: kept only";

    GuiOperatorsGuide* guide = HandMadeOperatorsGuide(L"lion", L"animal");
    ASSERT_TRUE(guide->loaded);
    // For a collider the hint's value is an object id, and it is handed on to the guide.
    build->ShowHint(PlacementHint::kCollider, 42);
    EXPECT_EQ(guide->GetLastMessageCode(), GuiOperatorsGuide::kCollider);
    EXPECT_EQ(guide->GetLastMessageId(), 42);
    build->ShowHint(PlacementHint::kBlockedAcquirement, 1000);
    EXPECT_EQ(guide->GetLastMessageCode(), GuiOperatorsGuide::kBlockedAcquirement);
    // Here the value is an amount of money, so it must not arrive as an object id; the 0 also
    // shows that the 42 of the previous message is gone.
    EXPECT_EQ(guide->GetLastMessageId(), 0);
}

TEST_F(BuildPlaceTest, BlockingAndVerticalOverlapRules)
{
    // All objects stand on the same point, so the results below come from their flags and their
    // parent, not from distance.
    const auto make = [](const wchar_t* name) { return Make(name, L"test", NiPoint3(300.0f, 300.0f, 0.0f)); };
    const GameObjectPtr bench = make(L"bench");
    const GameObjectPtr droppings = make(L"sign");
    droppings->AddBool("shit", true);
    const GameObjectPtr waste = make(L"sign");
    waste->AddBool("waste", true);
    const GameObjectPtr jamb = make(L"sign");
    jamb->AddBool("jamb", true);
    const GameObjectPtr buildingJamb = make(L"sign");
    buildingJamb->AddBool("jamb", true);
    buildingJamb->AddBool("building", true);
    const GameObjectPtr fence = make(L"road_f3");
    const GameObjectPtr child = make(L"sign");
    // The parent variable may be missing on a fresh object, and ULongAt is dereferenced right
    // after.
    if (!child->HasULong(PARENTID))
    {
        child->AddULong("parentid", 0);
    }
    *child->ULongAt(PARENTID) = bench->GetId();
    // The order of the two objects matters: a child does not block its parent, but the parent
    // blocks the child. A jamb may stand in a fence unless it is also a building, and droppings
    // and waste do not block the bench.
    const struct
    {
        const GameObjectPtr* obj;
        const GameObjectPtr* other;
        bool blocking;
    } blocking[] = {
        {&bench, &droppings, false}, {&bench, &waste, false}, {&jamb, &fence, false}, {&buildingJamb, &fence, true},
        {&bench, &child, false},     {&child, &bench, true},  {&bench, &fence, true},
    };
    for (const auto& c : blocking)
    {
        EXPECT_EQ(BuildSystemImpl::IsBlockingObject(*c.obj, *c.other), c.blocking);
    }
    EXPECT_FALSE(BuildSystemImpl::IsBlockingObject(bench, GameObjectPtr()));

    // A gate that is no building under a deck: they collide only where [z, z + 2 h] overlap.
    const GameObjectPtr gate = make(L"gate");
    *gate->Vec3At(DIMENSION) = NiPoint3(10.0f, 10.0f, 50.0f);
    const GameObjectPtr deck = make(L"bench");
    *deck->Vec3At(DIMENSION) = NiPoint3(10.0f, 10.0f, 5.0f);
    // The gate fills z from 0 to 100 and the deck from its z to z + 10. At 99 they share one unit
    // and at 100 they only touch; at -9 the deck's top is at 1 and at -10 it is at 0. Touching
    // does not count as overlapping.
    const struct
    {
        float deckZ;
        bool overlaps;
    } heights[] = {{99.0f, true}, {100.0f, false}, {-9.0f, true}, {-10.0f, false}};
    for (const auto& c : heights)
    {
        gate->Vec3At(TRANSLATION)->z = 0.0f;
        deck->Vec3At(TRANSLATION)->z = c.deckZ;
        EXPECT_EQ(BuildSystemImpl::OverlapsVertically(gate, deck), c.overlaps) << c.deckZ;
        // The result must not depend on which of the two is the gate.
        EXPECT_EQ(BuildSystemImpl::OverlapsVertically(deck, gate), c.overlaps) << c.deckZ;
    }
    // Neither a gate nor a jambless rail: always.
    deck->Vec3At(TRANSLATION)->z = 1000.0f;
    // The bench ends at 60 and the deck starts at 1000, yet the answer is true: for such pairs the
    // heights are not compared, and the footprint alone decides.
    EXPECT_TRUE(BuildSystemImpl::OverlapsVertically(bench, deck));
}

TEST_F(BuildPlaceTest, PlacingCreatesTheObjectBooksItsPriceAndKeepsTheBuildObject)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    ECOSIM()->SetDeposit(10000);
    build->SetTool(L"test");
    PointAt(NiPoint3(300.0f, 300.0f, 0.0f));
    ASSERT_TRUE(build->CreateObjectFromData(L"bench", 0));
    const std::uint32_t preview = build->buildObjectId;
    // The spots are 100 apart and a bench is 80 wide, as its DIMENSION x of 40 is a half extent.
    // That leaves a gap of 20, so one placed bench does not block the next.
    for (int i = 0; i < 3; ++i)
    {
        build->OnMouseMove(NiPoint3(250.0f + 100.0f * i, 300.0f, 0.0f));
        build->BeginBuildAction();
        EXPECT_TRUE(build->PlaceObject(GameObjectPtr()));
        build->EndBuildAction();
    }
    // Three placements are paid for; creating the build object cost nothing.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 10000 - 3 * 100);
    EXPECT_EQ(build->buildObjectId, preview);
    std::vector<std::uint32_t> benches;
    GAMEOBJECTMANAGER()->CollectObjectIds(benches, L"bench", L"test");
    // Three placed benches and the build object, which stays in the world as a preview.
    ASSERT_EQ(benches.size(), 4u);
    // The build object may be at either end of the list. If it is the last one, the first is
    // taken, so the checks below look at a placed bench.
    const GameObjectPtr last = Object(benches.back() == preview ? benches.front() : benches.back());
    EXPECT_TRUE(last->TestBool(ACTIVE));
    // Each placed bench is named, with the running number of its kind.
    ASSERT_TRUE(last->HasWString(OBJECTNAME));
    // Finding the text at position 0 means that the name starts with it; the number that follows
    // is not compared.
    EXPECT_EQ(last->WStringAt(OBJECTNAME)->rfind(L"[bench] ", 0), 0u) << *last->WStringAt(OBJECTNAME);

    // A tree is booked on "plant" and the build object turns to a new random direction.
    build->SetTool(L"test");
    ASSERT_TRUE(build->CreateObjectFromData(L"tree", 0));
    build->gridSnapActive = true;
    EXPECT_TRUE(build->PlaceObject(GameObjectPtr()));
    EXPECT_EQ(ECOSIM()->GetAccountSums("plant").outgo, 40);
    const float turned = build->rotationAngle;
    // The remainder is the signed distance to the nearest quarter turn. An angle slightly below a
    // quarter gives a small negative number, where a plain modulo would give almost pi / 2 and
    // fail.
    EXPECT_NEAR(std::remainder(turned, kPi / 2.0f), 0.0f, 1e-4f);
    EXPECT_GE(turned, 0.0f);
    EXPECT_LE(turned, 2.0f * kPi);

    // Refused: nothing made, nothing booked.
    Block("construction");
    // The build object can still be created while the account is blocked; the refusal comes only
    // on placing.
    build->SetTool(L"test");
    ASSERT_TRUE(build->CreateObjectFromData(L"bench", 0));
    // Counted after the build object was made, so only a placed copy could change the number.
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    EXPECT_FALSE(build->PlaceObject(GameObjectPtr()));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    // Without a build object there is nothing to place.
    build->DropBuildObject(0);
    EXPECT_FALSE(build->PlaceObject(GameObjectPtr()));
}

TEST_F(BuildPlaceTest, APlacedStaffHomeTakesTheAreaSizedOnItsBuildObject)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->SetTool(L"test");
    PointAt(NiPoint3(300.0f, 300.0f, 0.0f));
    ASSERT_TRUE(build->CreateObjectFromData(L"warden", 0));
    const GameObjectPtr preview = Object(build->buildObjectId);
    ASSERT_TRUE(HasInfluenceRect(preview));
    // The three sizes differ from one another and from the 2000 in warden.ini, so a swapped or
    // uncopied value would show below.
    SetInfluenceRadius(preview, 400.0f);
    SetInfluenceRectWidth(preview, 800.0f);
    SetInfluenceRectHeight(preview, 200.0f);
    build->BeginBuildAction();
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    build->EndBuildAction();
    std::vector<std::uint32_t> wardens;
    GAMEOBJECTMANAGER()->CollectObjectIds(wardens, L"warden", L"test");
    ASSERT_EQ(wardens.size(), 2u);
    // One of the two is the build object; the other is the placed copy.
    const GameObjectPtr placed = Object(wardens.front() == preview->GetId() ? wardens.back() : wardens.front());
    EXPECT_FLOAT_EQ(GetInfluenceRadius(placed), 400.0f);
    EXPECT_FLOAT_EQ(GetInfluenceRectWidth(placed), 800.0f);
    EXPECT_FLOAT_EQ(GetInfluenceRectHeight(placed), 200.0f);
}

TEST_F(BuildPlaceTest, APathToolsClickPlacesNoCopyOfItsBuildObject)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    ECOSIM()->SetDeposit(10000);
    build->SetTool(L"test");
    PointAt(NiPoint3(300.0f, 300.0f, 0.0f));
    ASSERT_TRUE(build->CreateObjectFromData(L"road", 0));
    // The tool was set to test, but the buildtool entry in road.ini switches it to the fence tool.
    ASSERT_EQ(build->toolName, L"fencetool");
    // A build object exists and there is enough money, so the refusal below can only come from the
    // kind of tool.
    ASSERT_NE(build->buildObjectId, 0u);
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    EXPECT_FALSE(build->PlaceObject(GameObjectPtr()));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    EXPECT_EQ(ECOSIM()->GetDeposit(), 10000);
}

TEST_F(BuildPlaceTest, ANetworkClientPreparesItsMessagesAndCreatesNothing)
{
    MinimalApplication client;
    client.SetAppModeFlags(2);
    SetBaseApplication(&client);
    BuildSystemImpl* build = BUILDSYSTEM();
    build->SetTool(L"animal");
    PointAt(NiPoint3(300.0f, 300.0f, 0.0f));
    ASSERT_TRUE(build->CreateObjectFromData(L"lion", 0));
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    // On a client, success means that the message was prepared; neither the object count nor the
    // deposit changes here.
    EXPECT_TRUE(build->PlaceObject(GameObjectPtr()));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit);
    // Seven entries and the animal's life count and sex.
    EXPECT_EQ(build->lastClientMessageEntries, 9u);
}

TEST_F(BuildPlaceTest, MarksTintTheObjectAndTheColliderAndPutTheColourBack)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    // The focus texture is kept only by a system that has its layers.
    ASSERT_TRUE(FOCUSSYSTEM()->CreateLayers(1));
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr other = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    *other->Color4At(COLORFORTEXSET0) = Color4f(0.2f, 0.3f, 0.4f, 1.0f);
    // The second bench was given a colour of its own above. Restoring it can therefore be told
    // apart from painting it white, which is what the first bench has from its ini file.
    build->UpdatePlacementMarks(false, bench, other);
    EXPECT_EQ(*bench->Color4At(COLORFORTEXSET0), Color4f(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(*other->Color4At(COLORFORTEXSET0), Color4f(1.0f, 0.0f, 0.0f, 1.0f));
    // The id is remembered so that a later call can find this object again and restore its colour.
    EXPECT_EQ(build->highlightedId, other->GetId());
    // A bench has a rectangular footprint: its mark is the square texture, kept after the
    // focus lists were refilled.
    EXPECT_EQ(FOCUSSYSTEM()->GetFocusTextureName(), L"mlocked_q");
    std::set<std::uint32_t> listed;
    FOCUSSYSTEM()->CollectFocusObjects(listed);
    EXPECT_EQ(listed, (std::set<std::uint32_t>{bench->GetId(), other->GetId()}));

    // The earlier collider is not passed in; the build system puts its colour back from what it
    // kept.
    build->UpdatePlacementMarks(true, bench, GameObjectPtr());
    EXPECT_EQ(*bench->Color4At(COLORFORTEXSET0), Color4f(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(*other->Color4At(COLORFORTEXSET0), Color4f(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_EQ(build->highlightedId, 0u);
    EXPECT_EQ(FOCUSSYSTEM()->GetFocusTextureName(), L"mfree_q");

    // An actor's mark is round; without an object the mark is round too.
    const GameObjectPtr lion = Make(L"lion", L"animal", NiPoint3(300.0f, 300.0f, 0.0f));
    build->UpdatePlacementMarks(true, lion, GameObjectPtr());
    EXPECT_EQ(FOCUSSYSTEM()->GetFocusTextureName(), L"mfree");
    build->UpdatePlacementMarks(false, GameObjectPtr(), GameObjectPtr());
    EXPECT_EQ(FOCUSSYSTEM()->GetFocusTextureName(), L"mlocked");
}

TEST_F(BuildPlaceTest, StopToolPutsAHeldObjectDownOnlyWhereItMayStand)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr lion = Make(L"lion", L"animal", NiPoint3(300.0f, 300.0f, 0.0f));
    // Setting the id directly makes the lion the held object, without going through a pick-up.
    build->movedObjectId = lion->GetId();
    build->heightOffset = 20.0f;
    // Deeper than its MAXWATERDEPTH: the tool stays, nothing changes.
    SetWaterDepth(50.0f);
    // The water is 50 deep and the lion allows 40. A refused stop must leave both the held object
    // and its height offset as they were, so the player can carry on moving it.
    EXPECT_FALSE(build->StopTool());
    EXPECT_EQ(build->movedObjectId, lion->GetId());
    EXPECT_FLOAT_EQ(build->heightOffset, 20.0f);
    EXPECT_EQ(build->shownHint, PlacementHint::kWaterTooDeep);
    SetWaterDepth(0.0f);
    // On dry ground the same call succeeds and clears the held id together with the offset, so the
    // next object does not start raised by 20.
    EXPECT_TRUE(build->StopTool());
    EXPECT_EQ(build->movedObjectId, 0u);
    EXPECT_FLOAT_EQ(build->heightOffset, 0.0f);
}
