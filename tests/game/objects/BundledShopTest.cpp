// The gift shop of the bundled data sells through the shop catalogue with the object layer
// making, handing over and destroying the objects: three straw hats reach the keeper's inventory
// with three purchase events and one "buy" sound, a goat becomes one of the keeper's actors with
// no item event, and nothing is written to the error log.
#include "FakeAudioDevice.h"
#include "LogLines.h"
#include "TempFolder.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/ItemPurchasedEvent.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Kontor.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The types of the purchase events the quests heard, as "folder\name".
std::vector<std::wstring> g_bundledShopPurchases;

// An objective used purely as a listener: it notes the type of each purchase event it receives and
// returns false from OnEvent. The notes go to a global list because the quest, not the test, holds
// the recorder.
class BundledShopPurchaseRecorder : public Objective
{
public:
    BundledShopPurchaseRecorder() : Objective(kItemPurchasedTypeCode) {}
    bool OnEvent(Objective* event) override
    {
        if (auto* purchase = dynamic_cast<ItemPurchasedEvent*>(event))
        {
            g_bundledShopPurchases.push_back(purchase->GetFolderName() + L"\\" + purchase->GetObjectName());
        }
        return false;
    }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
};

class BundledShop : public BundledSchemaFixture
{
protected:
    void SetUp() override
    {
        BundledSchemaFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        SetLogFolder(m_logs.ProgramPath() + L"\\log\\");
        m_log = std::make_unique<LogLines>(m_logs.ProgramPath() + L"\\log\\");
        // The list outlives a single test, so it is emptied before the quest can hear anything.
        g_bundledShopPurchases.clear();
        EconomyHooks economy;
        AddAppGameObjectEconomyHooks(economy);
        EconomyHooks::Install(economy);
        AppGameObjectHooks layer;
        // Links the two layers for the end of the test: when the object layer destroys a shop, the
        // catalogue is told and can let go of it.
        layer.shopObjectDestroyed = &Kontor::OnShopObjectDestroyed;
        AppGameObjectHooks::Install(layer);
        m_audio = std::make_unique<testsupport::FakeAudio>();
        m_audio->AddFile(GetFolder("sound"), L"buy");

        auto* quest = new Quest(L"shopping", 11);
        quest->AddObjective(new BundledShopPurchaseRecorder());
        // AddQuest is given an XML document, so an empty quest element is supplied; the one
        // objective was already added in code.
        m_logs.Write("shopping.xml", "<quest></quest>");
        XMLDocument empty;
        ASSERT_TRUE(empty.Open(m_logs.ProgramPath() + L"\\shopping.xml", XMLDocument::kRead));
        empty.Enter("quest", true);
        // The returned id must be the 11 given to the quest above.
        ASSERT_EQ(QUESTSYSTEM()->AddQuest(L"test", QuestHandle(quest), false, &empty), 11);
    }
    void TearDown() override
    {
        // Audio, hooks and log reader are taken down before the base fixture removes the data they
        // were set up on.
        m_audio.reset();
        AppGameObjectHooks::Reset();
        EconomyHooks::Reset();
        m_log.reset();
        BundledSchemaFixture::TearDown();
    }

    static GameObjectPtr Make(const wchar_t* name, const wchar_t* folder)
    {
        // The handle starts out empty and is filled by CreateObject, so the test asserts on it
        // before using the object.
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, false, 0, 0, 0);
        return object;
    }

    // Declared first and therefore destroyed last, after the log reader and the audio.
    testsupport::TempFolder m_logs;
    std::unique_ptr<LogLines> m_log;
    std::unique_ptr<testsupport::FakeAudio> m_audio;
};

TEST_F(BundledShop, TheGiftShopSellsHatsToTheInventoryAndGoatsToTheActors)
{
    const GameObjectPtr keeper = Make(L"zookeeper", L"user");
    ASSERT_TRUE(keeper);
    const GameObjectPtr shop = Make(L"giftshop", L"building");
    ASSERT_TRUE(shop);

    Kontor* kontor = KONTORCATALOGUE();
    ASSERT_TRUE(kontor->Initialize());
    // The default shop was made for its kind lists and is gone again.
    std::vector<std::wstring> clothes;
    // The catalogue is pointed at the shop made above and then filled from it; the expected kinds
    // and counts below are those of this gift shop.
    kontor->SetKontorObject(shop->GetId());
    kontor->LoadFromObject(true);
    EXPECT_TRUE(kontor->GetItemsOfKind(CLOTHES, clothes));
    // The vectors are compared element by element, so the order counts too: the raincape comes
    // before the straw hat.
    EXPECT_EQ(clothes, (std::vector<std::wstring>{L"shop\\clothes\\raincape", L"shop\\clothes\\strawhat"}));
    EXPECT_EQ(kontor->CountCategoryItems(L"actor"), 1);

    const std::int64_t before = ECOSIM()->GetDeposit();
    // The keeper may start with items, so the check is on growth: held + 3.
    const std::size_t held = keeper->ULongListAt(INVENTORYLIST)->size();
    ASSERT_TRUE(kontor->Purchase(keeper->GetId(), L"strawhat", L"shop\\clothes", 3));
    EXPECT_EQ(keeper->ULongListAt(INVENTORYLIST)->size(), held + 3);
    // Buying three at once gives three events, one for each hat, but the sound is played once for
    // the whole purchase.
    EXPECT_EQ(g_bundledShopPurchases, std::vector<std::wstring>(3, L"shop\\clothes\\strawhat"));
    EXPECT_EQ(m_audio->Device().CountPlays(L"sound\\buy.wav"), 1u);
    // Only the direction is checked for the hats; the goat's exact price is checked further down.
    EXPECT_LT(ECOSIM()->GetDeposit(), before);

    // A fresh starting figure, so the cost of the hats does not enter the goat's sum.
    const std::int64_t beforeGoat = ECOSIM()->GetDeposit();
    ASSERT_TRUE(kontor->Purchase(keeper->GetId(), L"goat", L"actor", 1));
    // The list is asserted to exist before it is dereferenced, and to hold exactly one id before
    // front() is taken as the goat.
    ASSERT_TRUE(keeper->HasULongList(USERACTORLIST));
    ASSERT_EQ(keeper->ULongListAt(USERACTORLIST)->size(), 1u);
    const GameObjectPtr goat = GAMEOBJECTMANAGER()->ObjectOrNull(keeper->ULongListAt(USERACTORLIST)->front());
    ASSERT_TRUE(goat);
    EXPECT_EQ(goat->GetName(), L"goat");
    EXPECT_FALSE(goat->TestBool(ACTIVE));
    // Still the three from the hats: the goat added none.
    EXPECT_EQ(g_bundledShopPurchases.size(), 3u);
    // A price above zero gives the next check its force. At zero, the deposit would match even if
    // nothing had been charged.
    EXPECT_GT(ECOSIM()->PurchasePrice(goat), 0) << "the goat has its price";
    EXPECT_EQ(ECOSIM()->GetDeposit(), beforeGoat - ECOSIM()->PurchasePrice(goat));

    // Destroying the held shop empties the catalogue.
    AppGameObject::DestroyObjectRecursive(shop->GetId(), nullptr, nullptr, false, false, false);
    // Both follow from the destroy hook installed in SetUp: the catalogue holds no shop, and the
    // count for the empty category name is down to 0.
    EXPECT_EQ(kontor->GetKontorObject(), 0u);
    EXPECT_EQ(kontor->CountCategoryItems(L""), 0);
    // Checked last so that it covers the purchases and the destruction alike.
    EXPECT_EQ(m_log->Errors(L""), 0) << m_log->DebugText();
}
} // namespace
