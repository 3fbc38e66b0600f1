// The bundled quests that bring things in, played in-process on the free-play park with the
// game's quest registry and a user of a private home: the market mission's pre commands open the
// animal market and put three horses on it, and once the park keeps them its reward unlocks the
// medal's achievement, which the user's file keeps; the keeper's whistle quest gives the whistle
// and is fulfilled when the avatar puts it on through the inventory; the keeper's flu quest makes
// a horse ill; a purchase in the gift shop fulfils the objective that waits for it. No error line
// is written.
#include "BundledLevel.h"
#include "BundledVisitorParkStart.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"
#include "TemporaryHome.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAI.h"
#include "game/ai/MarketplaceController.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/Kontor.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/quests/ItemObjectives.h"
#include "game/services/LevelSettings.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Returns the same 5000 on each call, so whatever reads this clock sees no time pass during a
// test.
std::uint32_t ItemQuestClock()
{
    return 5000;
}

// The medal's "achievementid" in the bundled data.
constexpr std::uint16_t kMedalAchievement = 12;

// SetUp builds a running park, a quest system and a logged-in user; a test then gives a quest,
// changes the park or the inventory, and checks what became of the quest.
class BundledItemQuests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp at once. The test body is then skipped but TearDown
        // still runs, so TearDown has to cope with members that were never filled.
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, levelText, error))
            << error;
        // Opened before the park starts and not cleared by the tests, so an error line from the
        // start-up also fails their closing check.
        log.emplace(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(StartBundledVisitorPark(index, application, hub, &ItemQuestClock, levelText));
        // A fixed seed makes the random draws repeat from run to run.
        MTRAND()->Seed(162);
        QuestSystem* quests = QUESTSYSTEM();
        const std::wstring init = win32::ToProgramPath((testsupport::BundledDataPath() / "init").string());
        ASSERT_TRUE(quests->Initialize({init}, false));
        ASSERT_TRUE(AppQuestSystemInit());

        // The home must stand before the user manager starts, so that Ann's file lands in the
        // temporary folder.
        home = std::make_unique<testsupport::TemporaryHome>(folder.Path() / "home");
        ASSERT_TRUE(home->ready);
        UserManager* users = USERMANAGER();
        ASSERT_TRUE(users->Initialize());
        ASSERT_TRUE(users->CreateUser(L"Ann"));
        ASSERT_TRUE(users->GetAvatar(avatar));
    }
    void TearDown() override
    {
        // The order matters: quests and the avatar handle go while the object manager is still
        // filled, and the global application pointer is emptied before the application it points
        // to is destroyed.
        QUESTSYSTEM()->Clear();
        avatar = nullptr;
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        home.reset();
        SetBaseApplication(nullptr);
        application.reset();
        EconomyHooks::Reset();
        testsupport::StopBundledPark();
    }

    // The user's quest of that name, given with its pre commands run.
    std::int32_t Give(const wchar_t* name)
    {
        // Stays 0 when the quest is not given, which callers check. EXPECT is used because ASSERT
        // cannot return from a function with a result.
        std::int32_t id = 0;
        EXPECT_TRUE(USERMANAGER()->AddQuestEx(name, id, true));
        return id;
    }
    // False for a finished quest and equally for an id never given, so a test first sees it true
    // before it takes false as fulfilment.
    static bool Active(std::int32_t id)
    {
        QuestHandle quest;
        return QUESTSYSTEM()->FindQuest(id, quest);
    }

    // Declared first and so destroyed last, after the members whose files lie in it.
    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    std::unique_ptr<testsupport::TemporaryHome> home;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
    GameObjectPtr avatar;
};

TEST_F(BundledItemQuests, TheMarketMissionOffersThreeHorsesAndItsRewardIsKeptWithTheUser)
{
    auto* market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
    ASSERT_NE(market, nullptr);
    // The market object has to exist before its id is read; 0 means there is none.
    market->EnsureMarketObject();
    const std::uint32_t marketId = market->GetMarketObjectId();
    ASSERT_NE(marketId, 0u);
    // Emptied and closed first, so that the open market and the three horses found below can only
    // come from the mission's pre commands.
    market->ClearMarket();
    LEVELSETTINGS()->globalMarketAnimalsEnabled = false;

    const std::int32_t id = Give(L"mission_market");
    ASSERT_NE(id, 0);
    EXPECT_TRUE(LEVELSETTINGS()->globalMarketAnimalsEnabled);
    std::vector<std::uint32_t> offered;
    ASSERT_TRUE(market->GetMarketItems(offered, ANIMAL));
    ASSERT_EQ(offered.size(), 3u);
    for (const std::uint32_t horse : offered)
    {
        EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(horse)->GetName(), L"horse");
    }

    QuestSystem* quests = QUESTSYSTEM();
    // Horses on offer must not count yet: this update leaves the mission active, and the one after
    // the purchases ends it.
    quests->Update(EventData{});
    EXPECT_TRUE(Active(id)) << "the horses are still on offer";
    EXPECT_FALSE(USERMANAGER()->IsAchievementUnlocked(kMedalAchievement));
    for (const std::uint32_t horse : offered)
    {
        ASSERT_TRUE(market->BuyFromMarket(marketId, horse));
    }
    quests->Update(EventData{});
    EXPECT_FALSE(Active(id)) << "three horses in the park fulfil the mission";
    EXPECT_TRUE(USERMANAGER()->IsAchievementUnlocked(kMedalAchievement));

    // The user's file keeps the achievement: read back into a user manager that forgot it.
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->SaveCurrentUser());
    // The path must match the name the user manager saves under: for user id 1 it would end in
    // Ann-1.usr.
    const std::wstring path =
        GetBaseFolder(kBaseFolderSettings, true) + L"Ann-" + std::to_wstring(users->GetCurrentUserId()) + L".usr";
    // Forgotten in memory only after saving, so the achievement can come back only from the file.
    users->RemoveUnlockedAchievement(kMedalAchievement);
    ASSERT_TRUE(users->ReadUserFile(0, path));
    EXPECT_TRUE(users->IsAchievementUnlocked(kMedalAchievement));
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledItemQuests, TheWhistleQuestWaitsUntilTheAvatarPutsTheWhistleOn)
{
    const std::int32_t id = Give(L"keeper_whistle");
    ASSERT_NE(id, 0);
    const std::uint32_t whistle = Inventory::FindItem(avatar->GetId(), L"whistle", L"item");
    ASSERT_NE(whistle, 0u) << "the pre command gives it";
    QuestSystem* quests = QUESTSYSTEM();
    // The whistle is already in the inventory here, so this update shows that owning it is not
    // enough.
    quests->Update(EventData{});
    EXPECT_TRUE(Active(id));
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), whistle, 0, true, true, true));
    quests->Update(EventData{});
    EXPECT_FALSE(Active(id));
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledItemQuests, TheFluQuestMakesAHorseIll)
{
    // Two horses are placed 200 units apart, at x 4900 and 5100; a failed creation shows up as an
    // empty handle in the loop below.
    const auto create = [](float x)
    {
        GameObjectPtr horse;
        AppGameObject::CreateObject(horse, L"horse", L"animal", NiPoint3(x, 5000.0f, 0.0f), -1.0f, true, 0, 0, 0);
        return horse;
    };
    const GameObjectPtr horses[] = {create(4900.0f), create(5100.0f)};
    // Given after the horses exist, since the illness is looked for right away, with no quest
    // update between.
    ASSERT_NE(Give(L"keeper_flu"), 0);
    int ill = 0;
    for (const GameObjectPtr& horse : horses)
    {
        ASSERT_TRUE(horse);
        // A horse without the variable yields null and counts as healthy.
        const std::string* disease = FindValue<VariableMap::String>(*horse, DISEASE);
        ill += disease && *disease == "flu" ? 1 : 0;
    }
    // Exactly one: the test accepts either horse, but not both.
    EXPECT_EQ(ill, 1);
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace

// Builds its quest by hand instead of taking a bundled one, so that the two objectives differ only
// in the item's name.
TEST_F(BundledItemQuests, AShopPurchaseReachesTheObjectiveWaitingForIt)
{
    const float middle = 5000.0f;
    GameObjectPtr shop;
    // The shop stands at 5000 - 1500 = 3500 on both axes.
    AppGameObject::CreateObject(shop, L"giftshop", L"building", NiPoint3(middle - 1500.0f, middle - 1500.0f, 0.0f),
                                0.0f, true, 0, 0, 0);
    ASSERT_TRUE(shop);
    Kontor* kontor = KONTORCATALOGUE();
    ASSERT_TRUE(kontor->Initialize());
    // The catalogue is pointed at the shop before it loads from it.
    kontor->SetKontorObject(shop->GetId());
    kontor->LoadFromObject(true);
    ECOSIM()->SetDeposit(100000);

    // 31 is the quest's id, which AddQuest must return and FindQuest looks up.
    auto* quest = new Quest(L"shopping", 31);
    for (const wchar_t* name : {L"strawhat", L"umbrella"})
    {
        // The cast relies on the type code naming this very class; a null from the factory stays
        // null and is caught by the next check.
        auto* purchased = static_cast<ItemPurchased*>(QuestFactory::CreateObjectiveByCode(ItemPurchased::kTypeCode));
        ASSERT_NE(purchased, nullptr);
        purchased->m_objectName = name;
        purchased->m_objectFolder = L"shop\\clothes";
        quest->AddObjective(purchased);
    }
    // AddQuest is handed a document, so an empty quest element serves, the objectives being
    // already attached.
    folder.Write("shopping.xml", "<quest></quest>");
    XMLDocument empty;
    ASSERT_TRUE(empty.Open(folder.ProgramPath() + L"\\shopping.xml", XMLDocument::kRead));
    empty.Enter("quest", true);
    ASSERT_EQ(QUESTSYSTEM()->AddQuest(L"test", QuestHandle(quest), false, &empty), 31);
    QuestHandle held;
    ASSERT_TRUE(QUESTSYSTEM()->FindQuest(31, held));

    ASSERT_TRUE(kontor->Purchase(avatar->GetId(), L"strawhat", L"shop\\clothes", 1));
    // No quest update comes between: the purchase itself must reach the objective. Index 0 is the
    // straw hat and 1 the umbrella, in the order they were added.
    EXPECT_TRUE(held->GetObjectives()[0]->IsFullfilled());
    EXPECT_FALSE(held->GetObjectives()[1]->IsFullfilled()) << "another item";
    held = QuestHandle();
    EXPECT_EQ(log->Errors(L""), 0);
}
