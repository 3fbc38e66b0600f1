// The bundled cleaner, gardener, mechanic and veterinarian in the free-play park: each is made from
// its data with its controller, its skills and the tools its work puts into its grips, and gets its
// work area as the build system places it, without a debug or error line. Then the cleaner on its
// own, driven by its controllers: it walks to a cup dropped in its area and takes it away, and
// to a full waste bin and empties it. The veterinarian treats a lion ill with flu until it is cured,
// the mechanic repairs a broken-down toilet block and the gardener waters the dry ground of a bush,
// a tree and a flower bed. In a park with painted dry lawn, a gardener finds the lawn by itself and
// waters it; in the park as it is shipped, a mechanic finds the broken-down train station through
// its door and repairs it.
#include "BundledAIParkFixture.h"

#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/ai/GardenerAIController.h"
#include "game/ai/StaffWorkArea.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"

#include <cmath>
#include <string>
#include <vector>

namespace bundledstaffkinds
{
class BundledStaffKinds : public BundledAIPark
{
};

TEST_F(BundledStaffKinds, EachKindComesWithItsControllerSkillsToolsAndWorkArea)
{
    log->Clear();
    struct Case
    {
        const wchar_t* name;
        const char* controller;
        std::vector<std::string> skills;
        std::vector<const wchar_t*> tools;
    };
    const Case cases[] = {
        {L"cleaner", "cleanerai", {}, {L"rucksack_garbage", L"vacuum"}},
        {L"gardener", "gardenerai", {"irrigategras", "irrigateplant"}, {L"rucksack_jerrycan", L"watergun"}},
        {L"mechanic", "mechanicai", {}, {L"rucksack_toolbox", L"tool"}},
        {L"veterinarian",
         "veterinaryai",
         {"medicine", "ointment", "rest", "lightdisease", "severedisease"},
         {L"rucksack_firstaid", L"syringe"}},
    };
    float dx = -600.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const GameObjectPtr member = Create(c.name, L"staff", dx, 0.0f);
        dx += 400.0f;
        ASSERT_TRUE(member);
        EXPECT_EQ(member->controllerName, c.controller);
        if (!c.skills.empty())
        {
            EXPECT_EQ(*member->StringListAt(SKILLLIST), c.skills);
        }
        for (const wchar_t* tool : c.tools)
        {
            EXPECT_NE(Inventory::FindItem(member->GetId(), tool, L"item"), 0u) << testing::PrintToString(tool);
        }
        CreateEmitterTargetObject(member);
        const GameObjectPtr area = GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectId(member, 0));
        ASSERT_TRUE(area) << "no work area";
        EXPECT_EQ(area->GetName(), L"workarea");
    }
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(log->Debug(L""), 0) << log->DebugText();
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledStaffKinds, TheCleanerTakesAwayACupDroppedInItsArea)
{
    log->Clear();
    const GameObjectPtr cleaner = Create(L"cleaner", L"staff", 0.0f, 0.0f);
    ASSERT_TRUE(cleaner);
    CreateEmitterTargetObject(cleaner);
    NavigationController::SetGravityMode(cleaner, true);
    const GameObjectPtr cup = Create(L"colacup", L"item", 300.0f, 100.0f);
    ASSERT_TRUE(cup);
    const std::uint32_t cupId = cup->GetId();
    // It wants work, and its list names the cup as the candidate lists will.
    Satisfaction(cleaner, 53) = 0.0f;
    const KeyId jobs = NeedCodes::GetKey(NeedKey::List, 53);
    const KeyId values = NeedCodes::GetKey(NeedKey::ListValue, 53);
    ASSERT_TRUE(cleaner->HasULongList(jobs));
    *cleaner->ULongListAt(jobs) = {cupId};
    *cleaner->FloatListAt(values) = {1.0f};
    EXPECT_TRUE(RunUntilTrue([&] { return !GAMEOBJECTMANAGER()->ObjectOrNull(cupId); }, 6000))
        << "the cup is still there: state " << *cleaner->LongAt(AISTATE) << ", animation "
        << *cleaner->AnimCodeAt(ANIMATION);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledStaffKinds, TheCleanerEmptiesAFullWasteBinInItsArea)
{
    log->Clear();
    const GameObjectPtr cleaner = Create(L"cleaner", L"staff", 0.0f, 0.0f);
    ASSERT_TRUE(cleaner);
    CreateEmitterTargetObject(cleaner);
    NavigationController::SetGravityMode(cleaner, true);
    const GameObjectPtr bin = Create(L"wastebin", L"decoration", 300.0f, 100.0f);
    ASSERT_TRUE(bin);
    // Full: no room left.
    *bin->FloatAt(DECAY) = 0.0f;
    Satisfaction(cleaner, 53) = 0.0f;
    *cleaner->ULongListAt(NeedCodes::GetKey(NeedKey::List, 53)) = {bin->GetId()};
    *cleaner->FloatListAt(NeedCodes::GetKey(NeedKey::ListValue, 53)) = {1.0f};
    EXPECT_TRUE(RunUntilTrue([&] { return *bin->FloatAt(DECAY) >= 1.0f; }, 6000))
        << "the bin is still full: state " << *cleaner->LongAt(AISTATE) << ", animation "
        << *cleaner->AnimCodeAt(ANIMATION) << ", room " << *bin->FloatAt(DECAY);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledStaffKinds, TheVeterinarianCuresASickLion)
{
    log->Clear();
    const GameObjectPtr vet = Create(L"veterinarian", L"staff", 0.0f, 0.0f);
    ASSERT_TRUE(vet);
    CreateEmitterTargetObject(vet);
    NavigationController::SetGravityMode(vet, true);
    const GameObjectPtr lion = Create(L"lion", L"animal", 300.0f, 100.0f);
    ASSERT_TRUE(lion);
    *lion->StringAt(DISEASE) = "flu";
    Satisfaction(vet, 53) = 0.0f;
    *vet->ULongListAt(LISTWORKACTOR) = {lion->GetId()};
    *vet->FloatListAt(LISTWORKACTORVALUE) = {1.0f};
    bool healing = false;
    const auto cured = [&]
    {
        healing = healing || *vet->AnimCodeAt(ANIMATION) == 302;
        return lion->StringAt(DISEASE)->empty();
    };
    EXPECT_TRUE(RunUntilTrue(cured, 6000))
        << "the lion is still ill: state " << *vet->LongAt(AISTATE) << ", animation " << *vet->AnimCodeAt(ANIMATION);
    EXPECT_TRUE(healing) << "cured by something else than the veterinarian's treatment";
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledStaffKinds, TheMechanicRepairsABrokenDownToiletBlock)
{
    log->Clear();
    const GameObjectPtr mechanic = Create(L"mechanic", L"staff", 0.0f, 0.0f);
    ASSERT_TRUE(mechanic);
    CreateEmitterTargetObject(mechanic);
    NavigationController::SetGravityMode(mechanic, true);
    const GameObjectPtr toilets = Create(L"toiletblock", L"building", 500.0f, 0.0f);
    ASSERT_TRUE(toilets);
    *toilets->FloatAt(DECAY) = 1.0f;
    Satisfaction(mechanic, 53) = 0.0f;
    *mechanic->ULongListAt(NeedCodes::GetKey(NeedKey::List, 53)) = {toilets->GetId()};
    *mechanic->FloatListAt(NeedCodes::GetKey(NeedKey::ListValue, 53)) = {1.0f};
    EXPECT_TRUE(RunUntilTrue([&] { return *toilets->FloatAt(DECAY) == 0.0f; }, 6000))
        << "still worn: state " << *mechanic->LongAt(AISTATE) << ", animation " << *mechanic->AnimCodeAt(ANIMATION)
        << ", wear " << *toilets->FloatAt(DECAY);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledStaffKinds, TheGardenerWatersTheDryGroundUnderABushATreeAndAFlowerBed)
{
    // Each plant is reached from one of its sides: a plant that allows none is never watered.
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
    };
    for (const Case c : {Case{L"bush", L"plant"}, Case{L"oak", L"plant"}, Case{L"rose", L"plant\\flowers"}})
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        log->Clear();
        const GameObjectPtr gardener = Create(L"gardener", L"staff", 0.0f, 0.0f);
        ASSERT_TRUE(gardener);
        CreateEmitterTargetObject(gardener);
        NavigationController::SetGravityMode(gardener, true);
        const GameObjectPtr plant = Create(c.name, c.folder, 300.0f, -200.0f);
        ASSERT_TRUE(plant);
        float* water = GardenerAIController::CellIrrigation(*plant->IntAt(CELL));
        ASSERT_NE(water, nullptr);
        *water = 0.0f;
        Satisfaction(gardener, 53) = 0.0f;
        *gardener->ULongListAt(NeedCodes::GetKey(NeedKey::List, 53)) = {plant->GetId()};
        *gardener->FloatListAt(NeedCodes::GetKey(NeedKey::ListValue, 53)) = {1.0f};
        EXPECT_TRUE(RunUntilTrue([&] { return *water >= 0.9f; }, 6000))
            << "still dry: state " << *gardener->LongAt(AISTATE) << ", animation " << *gardener->AnimCodeAt(ANIMATION)
            << ", irrigation " << *water;
        EXPECT_EQ(log->Errors(L""), 0);
        AppGameObject::DestroyObject(plant->GetId(), false, false, true);
        AppGameObject::DestroyObject(gardener->GetId(), false, false, true);
    }
}
} // namespace bundledstaffkinds

namespace bundledstafflawn
{
// Half the side of the patch of dry lawn the level paints east of the park's middle, and how far
// east its middle lies.
constexpr float kLawnHalf = 300.0f;
constexpr float kLawnEast = 900.0f;

// The free-play park with a patch of "lawndry" painted by the level maker, as a park saved with
// lawn in it loads.
class BundledDryLawn : public BundledAIPark
{
protected:
    bool BuildLevel(std::string& text, std::string& error) override
    {
        return BuildFurnishedParkLevelText(
            testsupport::BundledDataPath(), Layout(), L"freeplay.loc",
            [](std::string& problems)
            {
                const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
                if (!PaintLevelSurface(L"lawndry", middle + kLawnEast - kLawnHalf, middle - kLawnHalf,
                                       middle + kLawnEast + kLawnHalf, middle + kLawnHalf))
                {
                    problems += "no dry lawn surface\n";
                    return false;
                }
                return true;
            },
            text, error);
    }
    // The grid point (a cell's lower corner) just west and south of the patch's middle.
    static std::int32_t LawnMiddleCell()
    {
        TerrainImpl* terrain = TERRAIN();
        const float middle = terrain->GetTerrainSize() * 0.5f;
        const auto column = static_cast<std::int32_t>(std::floor((middle + kLawnEast) / terrain->GetCellSize()));
        const auto row = static_cast<std::int32_t>(std::floor(middle / terrain->GetCellSize()));
        return column + row * terrain->GetNumGridPoints();
    }
};

TEST_F(BundledDryLawn, AGardenerFindsTheDryLawnOnItsOwnAndWatersIt)
{
    log->Clear();
    float* water = GardenerAIController::CellIrrigation(LawnMiddleCell());
    ASSERT_NE(water, nullptr);
    ASSERT_NEAR(*water, 0.2f, 1e-4f) << "the dry lawn loads with its own irrigation";
    const GameObjectPtr gardener = Create(L"gardener", L"staff", kLawnEast - kLawnHalf - 300.0f, 0.0f);
    ASSERT_TRUE(gardener);
    CreateEmitterTargetObject(gardener);
    NavigationController::SetGravityMode(gardener, true);
    Satisfaction(gardener, 53) = 0.0f;
    EXPECT_TRUE(RunUntilTrue([&] { return *water > 0.5f; }, 6000))
        << "still dry: state " << *gardener->LongAt(AISTATE) << ", animation " << *gardener->AnimCodeAt(ANIMATION)
        << ", irrigation " << *water;
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledstafflawn

namespace bundledstationdoor
{
// The free-play park as it is shipped, with its train station's door.
class BundledStationDoor : public BundledAIPark
{
protected:
    FreePlayLayout Layout() const override
    {
        FreePlayLayout layout;
        layout.stationDoor = true;
        return layout;
    }
};

// The park's train station wears like any ride: broken down, a mechanic beside it finds it through
// its door on its own (nothing put into its job list) and repairs it.
TEST_F(BundledStationDoor, AMechanicFindsAndRepairsTheBrokenDownTrainStation)
{
    log->Clear();
    GameObjectPtr station;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        station = object->GetName() == L"trainstation" ? object : station;
    }
    ASSERT_TRUE(station);
    ASSERT_TRUE(station->HasFloat(DECAY)) << "the station carries no wear";
    ASSERT_TRUE(station->TestBool(RIDE));
    ASSERT_NE(FindLinkedObjectIdWithFlag(station->GetId(), DOOR), 0u) << "the station has no door";
    *station->FloatAt(DECAY) = 1.0f;
    const Vec3f at = *station->Vec3At(TRANSLATION);
    const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
    const GameObjectPtr mechanic = Create(L"mechanic", L"staff", at.x - middle, at.y - middle - 600.0f);
    ASSERT_TRUE(mechanic);
    CreateEmitterTargetObject(mechanic);
    NavigationController::SetGravityMode(mechanic, true);
    Satisfaction(mechanic, 53) = 0.0f;
    EXPECT_TRUE(RunUntilTrue([&] { return *station->FloatAt(DECAY) < 0.5f; }, 6000))
        << "still worn: state " << *mechanic->LongAt(AISTATE) << ", animation " << *mechanic->AnimCodeAt(ANIMATION)
        << ", wear " << *station->FloatAt(DECAY);
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledstationdoor
