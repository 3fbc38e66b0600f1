// Building on the bundled free-play park with the game's build systems started as in a run: the
// park bench chosen from the catalogue follows the pointer, snaps to the grid and turns, three are
// placed and paid for, one is refused over a pond dug with the terraform tools, an oak is booked
// as a plant, a lion is made as old as its type says, fence parts are stopped by a placed post or
// bench, and a catalogue fence dragged over a bush is paid for and clears the bush.
#include "BundledLevel.h"
#include "BundledWayTool.h"
#include "TempFolder.h"

#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerraformSystem.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/GuiBuildData.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr std::int64_t kDeposit = 1000000;
// The middle of the four-tile park's ground, and a pond away from where the benches go.
const NiPoint3 kGround(3000.0f, 3000.0f, 0.0f);
const NiPoint3 kPond(4200.0f, 4200.0f, 0.0f);
constexpr float kWaterLevel = -50.0f;

// The angle in [0, 2 pi).
float Normalised(float angle)
{
    float a = std::fmod(angle, 2.0f * kPi);
    return a < 0.0f ? a + 2.0f * kPi : a;
}

// The nearest place at which a footprint of the half extents, turned by the heading, has its
// edges on grid lines of the interval: found by walking the candidate places around the pointer.
float NearestAlignedCentre(float pointer, float half, float interval)
{
    const float cells = std::ceil(2.0f * std::floor(half) / interval - 1e-4f);
    const float offset = cells * interval * 0.5f;
    float best = pointer;
    float bestDistance = 1e30f;
    for (float centre = std::floor(pointer / interval) * interval - 2.0f * interval + std::fmod(offset, interval);
         centre < pointer + 2.0f * interval; centre += interval)
    {
        if (std::fabs(centre - pointer) < bestDistance)
        {
            bestDistance = std::fabs(centre - pointer);
            best = centre;
        }
    }
    return best;
}

class BundledBuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectPtr way;
        ASSERT_TRUE(testsupport::StartBundledWayTool(4, kDeposit, kGround, way, &index));
        AppGameObject::DestroyObject(way->GetId(), false, false, false);
        build = BUILDSYSTEM();
        build->toolName.clear();
        // The catalogue reaches the build system as the program wires it.
        ScreensHooks screens;
        AddBuildSystemScreensHooks(screens);
        ScreensHooks::Install(screens);
        PointAt(kGround);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        testsupport::StopBundledWayTool();
    }

    static void PointAt(const NiPoint3& point)
    {
        GRAPHICSYSTEM()->mouseOnGround = true;
        GRAPHICSYSTEM()->mouseWorldPosition = point;
    }

    // The entries the catalogue lists for the category (with its sub-folders when asked).
    static std::vector<GuiBuildoptionsItemRecord> Entries(GuiBuildData& catalogue, const std::wstring& category,
                                                          bool withSubfolders)
    {
        std::vector<GuiBuildoptionsItemRecord> items;
        std::set<std::wstring> categories;
        EXPECT_TRUE(catalogue.SetCategory(category, withSubfolders, false));
        catalogue.CollectItems(items, categories, "", {});
        return items;
    }

    GameObjectPtr Preview() const { return GAMEOBJECTMANAGER()->ObjectOrNull(build->buildObjectId); }

    // The placed objects of the type (the preview is none of them).
    std::vector<GameObjectPtr> Placed(const wchar_t* name) const
    {
        std::vector<GameObjectPtr> placed;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (object && object->GetName() == name && id != build->buildObjectId)
            {
                placed.push_back(object);
            }
        }
        return placed;
    }

    // A pond: the ground under the point lowered by a press of the "lower" tool, then the park's
    // water surface set between the pond's floor and the dry ground.
    static void DigPond(const NiPoint3& at)
    {
        BUILDTOOLS()->SelectTool(L"terraformtool", L"terrain", L"lower");
        TerraformSystem* terraform = TERRAFORMSYSTEM();
        ASSERT_TRUE(terraform->m_Active);
        float height = 0.0f;
        TERRAIN()->GetHeightAt(nullptr, at.x, at.y, height);
        // The brush follows the pointer as the tool's moves take it.
        BUILDTOOLS()->OnMouseMove(0, NiPoint3(at.x, at.y, height), GameObjectPtr());
        terraform->BeginStroke(height);
        terraform->SetBrushPosition(NiPoint3(at.x, at.y, height));
        terraform->MousePressedCallback(EventData{evtKeyPress, TerraformSystem::kLeftMouseKey});
        terraform->MouseIsDownCallback(EventData{evtKeyRelease, TerraformSystem::kLeftMouseKey});
        terraform->EndStroke();
        BUILDTOOLS()->EndTool();
        APPTERRAIN()->SetWaterLevel(kWaterLevel, false);
    }

    testsupport::TempFolder folder;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    BuildSystemImpl* build = nullptr;
};

// The bench of the catalogue's decoration follows the pointer onto the grid, turns a quarter at a
// time from an unsnapped accumulator, is placed three times at the price of three benches, and is
// refused over deep water with the water hint while nothing is paid.
TEST_F(BundledBuild, TheCatalogueBenchFollowsSnapsTurnsAndIsPlacedThreeTimes)
{
    GuiBuildData catalogue;
    const std::vector<GuiBuildoptionsItemRecord> items = Entries(catalogue, L"decoration", false);
    const GuiBuildoptionsItemRecord* bench = nullptr;
    for (const GuiBuildoptionsItemRecord& item : items)
    {
        bench = item.objectName == L"parkbench" ? &item : bench;
    }
    ASSERT_NE(bench, nullptr);
    // Grid snap switched on, as its key does, before the bench is taken.
    build->gridSnapActive = true;
    catalogue.OnItemActivated(*bench, nullptr);
    ASSERT_NE(Preview(), nullptr);
    EXPECT_EQ(Preview()->GetName(), L"parkbench");
    EXPECT_EQ(build->buildFolder, L"decoration");
    const Vec3f half = *Preview()->Vec3At(DIMENSION);
    ASSERT_GT(half.x, 0.0f);

    // The pointer's ground points.
    const float interval = build->gridSnapInterval;
    auto expectSnappedAt = [&](const NiPoint3& pointer, const char* label)
    {
        const float heading = BuildSystemImpl::GetRotationZ(Preview());
        const float turnedX = std::fabs(std::cos(heading)) * half.x + std::fabs(std::sin(heading)) * half.y + 0.05f;
        const float turnedY = std::fabs(std::sin(heading)) * half.x + std::fabs(std::cos(heading)) * half.y + 0.05f;
        const Vec3f at = *Preview()->Vec3At(TRANSLATION);
        EXPECT_FLOAT_EQ(at.x, NearestAlignedCentre(pointer.x, turnedX, interval)) << label;
        EXPECT_FLOAT_EQ(at.y, NearestAlignedCentre(pointer.y, turnedY, interval)) << label;
    };
    const NiPoint3 pointers[] = {{3013.0f, 3027.0f, 0.0f}, {3141.0f, 2962.0f, 0.0f}, {2880.0f, 3304.0f, 0.0f}};
    for (const NiPoint3& pointer : pointers)
    {
        EXPECT_TRUE(build->OnMouseMove(pointer)) << static_cast<int>(build->shownHint) << " " << build->shownHintValue;
        expectSnappedAt(pointer, "following");
    }

    // Turns of 0.6: the object shows the nearest quarter of the sum, not of each step.
    const float start = BuildSystemImpl::GetRotationZ(Preview());
    EXPECT_FLOAT_EQ(Normalised(start), Normalised(std::round(start / (kPi / 2.0f)) * (kPi / 2.0f)));
    const int quarters[] = {0, 1, 1, 2};
    for (const int quarter : quarters)
    {
        build->RotateBuildObject(0.6f, false);
        EXPECT_NEAR(Normalised(BuildSystemImpl::GetRotationZ(Preview()) - start), quarter * kPi / 2.0f, 1e-4f)
            << quarter;
    }
    build->RotateBuildObject(-1.2f, false);
    EXPECT_NEAR(Normalised(BuildSystemImpl::GetRotationZ(Preview()) - start), kPi / 2.0f, 1e-4f);
    // Turned a quarter, the footprint's long side lies across: the snap follows it.
    const NiPoint3 across(3013.0f, 3027.0f, 0.0f);
    EXPECT_TRUE(build->OnMouseMove(across));
    expectSnappedAt(across, "turned");

    // Three placed, each at the bench's price on the construction account.
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    const std::int32_t construction = ECOSIM()->GetOutgo("construction");
    const std::int32_t price = ECOSIM()->PurchasePrice(Preview());
    EXPECT_EQ(price, 120);
    for (int i = 0; i < 3; ++i)
    {
        const NiPoint3 pointer(2600.0f + 400.0f * static_cast<float>(i), 2600.0f, 0.0f);
        ASSERT_TRUE(build->OnMouseMove(pointer)) << i;
        EXPECT_TRUE(build->PlaceObject(GameObjectPtr())) << i;
    }
    EXPECT_EQ(Placed(L"parkbench").size(), 3u);
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit - 3 * price);
    EXPECT_EQ(ECOSIM()->GetOutgo("construction"), construction + 3 * price);

    // On the third bench's place the bench is in the way.
    EXPECT_FALSE(build->OnMouseMove(NiPoint3(3400.0f, 2600.0f, 0.0f)));
    EXPECT_EQ(build->shownHint, PlacementHint::kCollider);

    // Over the pond the water is deeper than the bench may stand in.
    DigPond(kPond);
    const std::int64_t dug = ECOSIM()->GetDeposit();
    ASSERT_GT(TERRAIN()->GetWaterDepthAt(kPond.x, kPond.y), 20.0f);
    ASSERT_EQ(TERRAIN()->GetWaterDepthAt(2600.0f, 2600.0f), 0.0f);
    EXPECT_FALSE(build->OnMouseMove(kPond));
    EXPECT_EQ(build->shownHint, PlacementHint::kWaterTooDeep);
    EXPECT_FALSE(build->PlaceObject(GameObjectPtr()));
    EXPECT_EQ(Placed(L"parkbench").size(), 3u);
    EXPECT_EQ(ECOSIM()->GetDeposit(), dug);
    // Back on dry ground it may stand again.
    EXPECT_TRUE(build->OnMouseMove(NiPoint3(2600.0f, 3400.0f, 0.0f)));
    build->StopTool();
}

// A plant is paid from the plant account, not from construction; a lion is made and placed with
// the life its type's "defaultage" gives (years of 360 days), paid from the animal account.
TEST_F(BundledBuild, APlantIsBookedAsPlantAndAnAnimalTakesItsDefaultAge)
{
    EcoSimImpl* economy = ECOSIM();
    const std::int32_t construction = economy->GetOutgo("construction");

    build->SetTool(L"plant");
    ASSERT_TRUE(build->CreateObjectFromData(L"oak", 0));
    ASSERT_TRUE(build->OnMouseMove(NiPoint3(2600.0f, 2600.0f, 0.0f)));
    const std::int32_t oakPrice = economy->PurchasePrice(Preview());
    EXPECT_GT(oakPrice, 0);
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    ASSERT_EQ(Placed(L"oak").size(), 1u);
    EXPECT_EQ(economy->GetOutgo("plant"), oakPrice);
    EXPECT_EQ(economy->GetOutgo("construction"), construction);
    build->StopTool();

    build->SetTool(L"animal");
    PointAt(NiPoint3(3400.0f, 3400.0f, 0.0f));
    ASSERT_TRUE(build->CreateObjectFromData(L"lion", 0));
    const std::int64_t life = 4 * 360 * GLOBALDATE()->TicksPerDay();
    ASSERT_TRUE(Preview()->HasInt64(LIFECOUNT));
    EXPECT_EQ(*Preview()->Int64At(LIFECOUNT), life);
    ASSERT_TRUE(build->OnMouseMove(NiPoint3(3400.0f, 3400.0f, 0.0f)));
    const std::int32_t lionPrice = economy->PurchasePrice(Preview());
    std::set<std::uint32_t> before;
    for (const GameObjectPtr& lion : Placed(L"lion"))
    {
        before.insert(lion->GetId());
    }
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    // The park's own lions are not the one just placed.
    std::vector<GameObjectPtr> placed;
    for (const GameObjectPtr& lion : Placed(L"lion"))
    {
        if (before.count(lion->GetId()) == 0)
        {
            placed.push_back(lion);
        }
    }
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_TRUE(placed.front()->HasInt64(LIFECOUNT));
    EXPECT_EQ(*placed.front()->Int64At(LIFECOUNT), life);
    EXPECT_EQ(economy->GetOutgo("animal"), lionPrice);
    build->StopTool();
}
// The food category of the catalogue lists the kiosk and the restaurant but none of the kiosk's
// parts; the kiosk comes with its board and both attachments once each, in hand and placed, and the
// restaurant, which levels its ground, is placed and paid for.
TEST_F(BundledBuild, TheCatalogueKioskComesWithItsPartsAndTheRestaurantLevelsItsGround)
{
    GuiBuildData catalogue;
    const std::vector<GuiBuildoptionsItemRecord> items = Entries(catalogue, L"service", true);
    std::set<std::wstring> listed;
    for (const GuiBuildoptionsItemRecord& item : items)
    {
        listed.insert(item.folder + L"\\" + item.objectName);
    }
    EXPECT_EQ(listed.count(L"service\\food\\snackkiosk"), 1u);
    EXPECT_EQ(listed.count(L"service\\food\\diner"), 1u);
    for (const wchar_t* part :
         {L"service\\food\\kioskboard", L"service\\food\\kioskcanopy", L"service\\food\\kioskmenu"})
    {
        EXPECT_EQ(listed.count(part), 0u) << std::string(part, part + std::wcslen(part));
    }

    auto partsOf = [](const GameObjectPtr& object)
    {
        std::set<std::uint32_t> ids;
        OBJECTSUBORDINATOR()->CollectDescendants(object->GetId(), ids);
        std::multiset<std::wstring> names;
        for (const std::uint32_t id : ids)
        {
            if (const GameObjectPtr part = GAMEOBJECTMANAGER()->ObjectOrNull(id))
            {
                names.insert(part->GetName());
            }
        }
        return names;
    };
    const std::multiset<std::wstring> parts = {L"kioskboard", L"kioskcanopy", L"kioskmenu"};
    build->SetTool(L"service\\food");
    ASSERT_TRUE(build->CreateObjectFromData(L"snackkiosk", 0));
    EXPECT_EQ(partsOf(Preview()), parts);
    // Made once each: asking again adds nothing.
    EXPECT_TRUE(build->CreateDefaultAttachments(Preview()));
    EXPECT_EQ(partsOf(Preview()), parts);
    ASSERT_TRUE(build->OnMouseMove(NiPoint3(2600.0f, 2600.0f, 0.0f)));
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    const std::vector<GameObjectPtr> kiosks = Placed(L"snackkiosk");
    ASSERT_EQ(kiosks.size(), 1u);
    EXPECT_EQ(partsOf(kiosks.front()), parts);
    build->StopTool();

    const std::int32_t construction = ECOSIM()->GetOutgo("construction");
    build->SetTool(L"service\\food");
    PointAt(NiPoint3(3400.0f, 3400.0f, 0.0f));
    ASSERT_TRUE(build->CreateObjectFromData(L"diner", 0));
    EXPECT_TRUE(Preview()->TestBool(TERRAFORMER));
    const std::int32_t price = ECOSIM()->PurchasePrice(Preview());
    ASSERT_TRUE(build->OnMouseMove(NiPoint3(3400.0f, 3400.0f, 0.0f)));
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    EXPECT_EQ(Placed(L"diner").size(), 1u);
    EXPECT_EQ(ECOSIM()->GetOutgo("construction"), construction + price);
    build->StopTool();
}

// Fence posts, rail pieces and gates check their place against the collision shape of the fence
// tool, which every fence part and the bench join: put on a placed post or bench, each is refused
// with it as the collider. A shape name the collision system does not know would find nothing in
// the way.
TEST_F(BundledBuild, FencePartsAreStoppedByAPlacedPostOrBench)
{
    struct Blocker
    {
        const wchar_t* name;
        const wchar_t* folder;
        NiPoint3 at;
    };
    const Blocker blockers[] = {{L"woodfence_j", L"fence", NiPoint3(3000.0f, 2600.0f, 0.0f)},
                                {L"parkbench", L"decoration", NiPoint3(2600.0f, 3000.0f, 0.0f)}};
    struct Part
    {
        const wchar_t* name;
        const wchar_t* folder;
    };
    const Part parts[] = {{L"woodfence_j", L"fence"},
                          {L"stonewall_j", L"fence"},
                          {L"woodfence_f", L"fence"},
                          {L"gate", L"fence"},
                          {L"woodengate_gate", L"separator"}};
    auto label = [](const wchar_t* a, const wchar_t* b)
    { return std::string(a, a + std::wcslen(a)) + " on " + std::string(b, b + std::wcslen(b)); };
    for (const Blocker& blocker : blockers)
    {
        const std::uint32_t placed = build->CreateDefaultChildren(blocker.name, blocker.folder, blocker.at, 0.0f, 0);
        ASSERT_NE(placed, 0u);
        ASSERT_TRUE(build->AddToWorld(placed));
        for (const Part& part : parts)
        {
            const std::uint32_t id = build->CreateDefaultChildren(part.name, part.folder, blocker.at, 0.0f, 0);
            ASSERT_NE(id, 0u) << label(part.name, blocker.name);
            std::set<std::uint32_t> colliders;
            EXPECT_FALSE(build->CanPlace(GAMEOBJECTMANAGER()->ObjectOrNull(id), &colliders))
                << label(part.name, blocker.name);
            EXPECT_EQ(build->shownHint, PlacementHint::kCollider) << label(part.name, blocker.name);
            EXPECT_EQ(colliders.count(placed), 1u) << label(part.name, blocker.name);
            AppGameObject::DestroyObject(id, false, false, false);
        }
    }
}

// The fence controller as a drag drives it, with the pointer's ground point as the fixture sets it
// (the fixture has no camera to pick through).
class PointedFence : public CFenceBuildController
{
public:
    bool GetCursorPoint(GameObjectPtr obj, NiPoint3* out) override
    {
        return CPathBuildController::GetCursorPoint(obj, out);
    }
};

// The catalogue's test fence dragged across a bush: every post and rail that stands is booked on
// "construction" at its own price (a rail by its length, which it keeps once built), and the bush
// under it is found as an obstacle and sold.
TEST_F(BundledBuild, ADraggedFenceIsPaidPartByPartAndClearsTheBushUnderIt)
{
    EcoSimImpl* economy = ECOSIM();
    auto ids = [this](const wchar_t* name)
    {
        std::set<std::uint32_t> found;
        for (const GameObjectPtr& object : Placed(name))
        {
            found.insert(object->GetId());
        }
        return found;
    };
    const std::set<std::uint32_t> parkBushes = ids(L"bush");
    build->SetTool(L"plant");
    ASSERT_TRUE(build->CreateObjectFromData(L"bush", 0));
    ASSERT_TRUE(build->OnMouseMove(NiPoint3(3000.0f, 2600.0f, 0.0f)));
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    build->StopTool();
    std::set<std::uint32_t> bushes = ids(L"bush");
    ASSERT_EQ(bushes.size(), parkBushes.size() + 1);

    GameObjectPtr fenceType;
    GAMEOBJECTMANAGER()->CreateObject(fenceType, L"testfence", L"separator", 0);
    ASSERT_TRUE(fenceType);
    BUILDTOOLS()->toolFolder = L"separator";
    COLLISIONSYSTEM()->AddGameObject(fenceType);
    COLLISIONSYSTEM()->SetObjectTranslation(fenceType, NiPoint3(2600.0f, 2600.0f, 0.0f));
    PointedFence fence;
    PointAt(NiPoint3(2600.0f, 2600.0f, 0.0f));
    ASSERT_TRUE(fence.BeginDrag(fenceType));
    PointAt(NiPoint3(3400.0f, 2600.0f, 0.0f));
    fence.UpdateDrag(fenceType);
    ASSERT_TRUE(fence.pathValid);
    const std::int32_t construction = economy->GetOutgo("construction");
    const std::int32_t sales = economy->GetIncome("facilitysale");
    ASSERT_TRUE(fence.EndDrag(fenceType));
    fence.Cancel();
    COLLISIONSYSTEM()->RemoveGameObject(fenceType->GetId());
    GAMEOBJECTMANAGER()->RemoveObject(fenceType->GetId());

    std::int32_t standing = 0;
    for (const wchar_t* name : {L"testfence_j", L"testfence_f"})
    {
        for (const GameObjectPtr& object : Placed(name))
        {
            EXPECT_GT(economy->PurchasePrice(object), 0) << "a bundled fence part without a price";
            standing += economy->PurchasePrice(object);
        }
    }
    const std::vector<GameObjectPtr> rails = Placed(L"testfence_f");
    ASSERT_FALSE(rails.empty());
    // Activated on commit, each rail keeps the length between its posts (less the room each end
    // leaves at its post), not its model's.
    float length = 0.0f;
    for (const GameObjectPtr& rail : rails)
    {
        length += 2.0f * rail->Vec3At(DIMENSION)->x;
    }
    EXPECT_NEAR(length, 800.0f - 2.0f * 10.0f * static_cast<float>(rails.size()), 1.0f);
    EXPECT_GT(standing, 0);
    EXPECT_EQ(economy->GetOutgo("construction") - construction, standing);
    EXPECT_EQ(ids(L"bush"), parkBushes) << "the bush under the fence stays";
    EXPECT_GT(economy->GetIncome("facilitysale"), sales);
}
} // namespace
