// The pie menu's sale on the bundled park with the game's build system and economy wired as in a
// run: a lion placed from the catalogue, focused and sold leaves the park and its sale is booked.
#include "BundledLevel.h"
#include "BundledWayTool.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "game/ai/AICommandScreensHooks.h"
#include "game/build/BuildCommandScreensHooks.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyCommandScreensHooks.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/ObjectCommandScreensHooks.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/ServicesCommandScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace
{
constexpr std::int64_t kSellDeposit = 1000000;
const NiPoint3 kSellGround(3000.0f, 3000.0f, 0.0f);

// The fixture borrows the way tool's park start, then swaps its tool state and hooks for what a
// sale needs. Members are destroyed only after TearDown, so the index handed over by pointer
// outlives the running park.
class BundledPieMenuSell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the park starts, so that lines logged during the start already go to the
        // temporary folder.
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectPtr way;
        ASSERT_TRUE(testsupport::StartBundledWayTool(4, kSellDeposit, kSellGround, way, &index));
        // The start hands back a way object that this test has no use for; it is removed and the
        // tool name emptied, so SetTool later begins with no tool selected.
        AppGameObject::DestroyObject(way->GetId(), false, false, false);
        build = BUILDSYSTEM();
        build->toolName.clear();
        // Each call adds its part to the same struct, which is installed once complete; the test's
        // selectAndFocusObject call goes through it.
        ScreensHooks screens;
        AddBuildSystemScreensHooks(screens);
        AddBuildCommandScreensHooks(screens);
        AddEconomyCommandScreensHooks(screens);
        AddObjectCommandScreensHooks(screens);
        AddAICommandScreensHooks(screens);
        AddServicesCommandScreensHooks(screens);
        ScreensHooks::Install(screens);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        testsupport::StopBundledWayTool();
    }

    testsupport::TempFolder folder;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    BuildSystemImpl* build = nullptr;
};
} // namespace

TEST_F(BundledPieMenuSell, AFocusedLionIsSoldAndItsSaleBooked)
{
    // The ids from before the placing tell the new lion from any that already lived in the park.
    std::set<std::uint32_t> before;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        before.insert(id);
    }
    build->SetTool(L"animal");
    // No real mouse moves here, so the ground hit is written by hand, at the same point that
    // OnMouseMove gets.
    GRAPHICSYSTEM()->mouseOnGround = true;
    GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(3400.0f, 3400.0f, 0.0f);
    ASSERT_TRUE(build->CreateObjectFromData(L"lion", 0));
    ASSERT_TRUE(build->OnMouseMove(NiPoint3(3400.0f, 3400.0f, 0.0f)));
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    build->StopTool();
    GameObjectPtr lion;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->GetName() == L"lion" && before.count(id) == 0)
        {
            lion = object;
        }
    }
    ASSERT_TRUE(lion);
    // The id outlasts the pointer, which is dropped before the sale; the lookup afterwards needs
    // it.
    const std::uint32_t lionId = lion->GetId();
    ScreensHooks::Get().selectAndFocusObject(lion);
    ASSERT_EQ(BuildSystemImpl::GetFocusedObject(), lionId);

    // Read after the placing, so the lion's purchase cannot enter the differences.
    EcoSimImpl* economy = ECOSIM();
    const std::int64_t deposit = economy->GetDeposit();
    const std::int32_t income = economy->GetIncome("animalsale");
    // Without an owner the item acts on the focused object.
    GuiPieMenuSell sell;
    ASSERT_TRUE(sell.IsApplicable(lion));
    lion = GameObjectPtr();
    sell.Execute();

    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(lionId));
    const std::int32_t booked = economy->GetIncome("animalsale") - income;
    // Without this check a sale that booked nothing would pass the next line as 0 == 0. A sale of
    // 500 must raise both income and deposit by 500.
    EXPECT_GT(booked, 0);
    EXPECT_EQ(economy->GetDeposit() - deposit, booked);
    EXPECT_EQ(BuildSystemImpl::GetFocusedObject(), 0u);
}
