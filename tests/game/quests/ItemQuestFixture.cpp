#include "ItemQuestFixture.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/quest/Command.h"
#include "base/quest/QuestFactory.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/MarketplaceController.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"

void ItemQuestFixture::SetUp()
{
    ParkObjectiveFixture::SetUp();
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    objects.registerVariables = &AppGameObject::RegisterVariablesHook;
    GameObjectHooks::Install(objects);
    EconomyHooks economy;
    AddAppGameObjectEconomyHooks(economy);
    economy.isDead = [](const GameObjectPtr& object) { return AppGameObject::GetAIState(object); };
    EconomyHooks::Reset();
    EconomyHooks::Install(economy);

    folder.Write("init/datatypes.ini",
                 "avatar = bool\ninventory = bool\nanimalowner = bool\nactor = bool\n"
                 "animal = bool\nkind = string\ntool = bool\nfodder = bool\nclothes = bool\n"
                 "unique = bool\nminlevel = ulong\nslotlist = string_vector\n"
                 "parentslotlist = string_vector\nparentnodename = string\nmaxnumanimal = ushort\n"
                 "achievementid = ushort\nlocationentrance = bool\nmarket = bool\n"
                 "controller = string_vector\ninterval = long\nchanceremovemarket = float\n"
                 "maxmarketvolume = ulong\nminmarketvolume = ulong\n");
    folder.Write("init/usermanager.ini", "maxnumanimal = 2\n");
    folder.Write("init/avatar/avatar.ini", "avatar = 1\ninventory = 1\nanimalowner = 1\nslotlist = hand\n");
    folder.Write("init/tool/rake.ini",
                 "tool = 1\nunique = 1\nparentslotlist = hand\nparentnodename = hand\nachievementid = 7\n");
    folder.Write("init/tool/bucket.ini", "fodder = 1\nparentslotlist = hand\nparentnodename = hand\n");
    folder.Write("init/tool/crown.ini", "tool = 1\nminlevel = 9\n");
    folder.Write("init/animal/pony.ini", "animal = 1\nactor = 1\nkind = pony\nmaxmarketvolume = 2\n");
    folder.Write("init/special/market.ini", "market = 1\n");
    folder.Write("init/controller/market.ini", "interval = 100\nchanceremovemarket = 0\n");
    folder.Write("init/test/crate.ini", "kind = crate\n");
    folder.Write("init/test/gate.ini", "locationentrance = 1\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    ASSERT_TRUE(USERMANAGER()->ReadSettings());

    avatar = Create(L"avatar", L"avatar", true);
    ASSERT_TRUE(avatar);
    USERMANAGER()->SetAvatarId(avatar->GetId());
}

void ItemQuestFixture::TearDown()
{
    avatar = nullptr;
    GameObjectHooks::Reset();
    ParkObjectiveFixture::TearDown();
}

GameObjectPtr ItemQuestFixture::Create(const wchar_t* name, const wchar_t* folder, bool activate)
{
    GameObjectPtr object;
    AppGameObject::CreateObject(object, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, activate, 0, 0, 0);
    return object;
}

GameObjectPtr ItemQuestFixture::Bare(const wchar_t* name, const wchar_t* folder)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
    return object;
}

void ItemQuestFixture::SetMarker(const GameObjectPtr& object, const std::wstring& marker)
{
    if (std::wstring* value = FindValue<VariableMap::WString>(*object, OBJECTMARKER))
    {
        *value = marker;
    }
    else
    {
        object->AddWString("objectmarker", marker);
    }
}

std::vector<std::uint32_t> ItemQuestFixture::ObjectsOf(const std::wstring& name, const std::wstring& folder)
{
    std::vector<std::uint32_t> ids;
    GAMEOBJECTMANAGER()->CollectObjectIds(ids, name, folder);
    return ids;
}

std::unique_ptr<::Command> ItemQuestFixture::MakeCommand(const std::string& body)
{
    XMLDocument document;
    if (!document.OpenText("<command>" + body + "</command>\n") || !document.Enter("command"))
    {
        return nullptr;
    }
    return std::unique_ptr<::Command>(QuestFactory::CreateCommand(&document));
}

std::unique_ptr<::Command> ItemQuestFixture::SavedCommand(::Command& command)
{
    const std::wstring path = folder.ProgramPath() + L"\\command.xml";
    {
        XMLDocument document;
        if (!document.Open(path, XMLDocument::kCreate) || !document.Enter("command") ||
            !document.SetString("type", QuestFactory::GetCommandKeyword(command.GetTypeCode())) ||
            !command.Save(&document))
        {
            return nullptr;
        }
        document.Leave();
        document.Close();
    }
    XMLDocument document;
    if (!document.Open(path, XMLDocument::kRead) || !document.Enter("command"))
    {
        return nullptr;
    }
    return std::unique_ptr<::Command>(QuestFactory::CreateCommand(&document));
}

void ItemQuestFixture::StartMarket()
{
    AISYSTEM()->RegisterController("market", new MarketplaceController, 0);
    market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
    ASSERT_NE(market, nullptr);
    market->EnsureMarketObject();
    if (market->GetMarketObjectId() == 0)
    {
        // The market object attaches through its CONTROLLER list while the AI system runs; here
        // the test attaches it.
        for (const std::uint32_t id : ObjectsOf(L"market", L"special"))
        {
            market->AddGameObject(id);
        }
    }
    ASSERT_NE(market->GetMarketObjectId(), 0u);
}

std::vector<std::uint32_t> ItemQuestFixture::Offered(const std::wstring& name) const
{
    std::vector<std::uint32_t> offered;
    market->GetMarketItems(offered, 0);
    std::erase_if(offered,
                  [&](std::uint32_t id)
                  {
                      const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
                      return !object || (!name.empty() && object->GetName() != name);
                  });
    return offered;
}

std::uint32_t ItemQuestFixture::Held(const std::wstring& name, const std::wstring& folder) const
{
    return Inventory::CountItems(avatar->GetId(), name, folder);
}

std::int32_t ItemQuestFixture::Owned(const std::wstring& name, const std::wstring& folder) const
{
    return USERMANAGER()->CountOwnedActors(avatar->GetId(), name, folder, -1);
}
