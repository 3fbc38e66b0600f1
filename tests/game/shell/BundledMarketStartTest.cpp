// The shipped free-play park started straight into play, headless with the game's systems started
// as in a run: the park is loaded as the program loads it at its start (twice, as a start straight
// into the park does), with the loader's calls into the terrain and the marketplace the program
// installs. The load makes the market, the level's settings open its animal market, the market's
// first looks stock animals to buy, and a save made right after the start holds the market.
#include "BundledLevel.h"
#include "BundledVisitorParkStart.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"
#include "base/utils/XMLDocument.h"
#include "game/ai/AppAI.h"
#include "game/ai/MarketplaceController.h"
#include "game/ai/MarketplaceServicesHooks.h"
#include "game/economy/EconomyHooks.h"
#include "game/location/LocationHooks.h"
#include "game/services/LevelSettings.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ServicesHooks.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::uint32_t MarketStartClock()
{
    return 5000;
}

class BundledMarketStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The park as the shipped level holds it.
        FreePlayLayout layout;
        layout.kiosk = true;
        layout.stationDoor = true;
        layout.wasteBinAndGate = true;
        layout.animalMarket = true;
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), layout, levelText, error)) << error;
        log.emplace(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(StartBundledVisitorPark(index, application, hub, &MarketStartClock, levelText));
        MTRAND()->Seed(158);
        ServicesHooks services;
        AddAppTerrainServicesHooks(services);
        AddMarketplaceServicesHooks(services);
        ServicesHooks::Install(services);
    }
    void TearDown() override
    {
        ServicesHooks::Reset();
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        application.reset();
        EconomyHooks::Reset();
        testsupport::StopBundledPark();
    }

    // The level loaded as a location, as the ingame state's start loads it.
    bool LoadAsTheStartDoes() const
    {
        XMLDocument document;
        if (!document.OpenText(levelText))
        {
            return false;
        }
        LOADSAVE()->SetIsLocation(true);
        return LOADSAVE()->Load(document, L"loc");
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
};

TEST_F(BundledMarketStart, TheStraightStartsLoadMakesTheMarketWhichOffersAnimalsAndIsSaved)
{
    auto* market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
    ASSERT_NE(market, nullptr);
    for (int load = 1; load <= 2; ++load)
    {
        SCOPED_TRACE(load);
        ASSERT_TRUE(LoadAsTheStartDoes());
        EXPECT_TRUE(LEVELSETTINGS()->globalMarketAnimalsEnabled) << "the level's settings open the animal market";
        const GameObjectPtr marketObject = GAMEOBJECTMANAGER()->ObjectOrNull(market->GetMarketObjectId());
        ASSERT_TRUE(marketObject) << "the load makes the market";
        EXPECT_EQ(marketObject->GetName(), L"market");
        EXPECT_EQ(marketObject->GetFolder(), L"special");
    }

    // The market's first looks stock animals, which the trade shop's buy list asks for.
    const GameObjectPtr marketObject = GAMEOBJECTMANAGER()->ObjectOrNull(market->GetMarketObjectId());
    ASSERT_TRUE(marketObject);
    std::vector<std::uint32_t> animals;
    for (int update = 0; update < 10 && animals.empty(); ++update)
    {
        market->UpdateObject(marketObject);
        market->GetMarketItems(animals, ANIMAL);
    }
    EXPECT_FALSE(animals.empty()) << "the market offers animals";

    XMLDocument saved;
    ASSERT_TRUE(LOADSAVE()->Save(saved));
    const std::string text = saved.Tree().WriteText();
    EXPECT_NE(text.find("<name.st>market</name.st>"), std::string::npos) << "the saved park holds its market";
    EXPECT_EQ(log->Errors(L""), 0) << log->DebugText();
}
} // namespace
