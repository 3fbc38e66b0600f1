#pragma once
// The market of animals and staff over a private data folder: the game's variable schema, the
// market object (special\market) attached to the registered "market" controller, both global
// markets and disposal on, park level 1, 1,000 AI ticks a day and a seeded draw. The article
// types are written by each test (WriteArticle) before StartMarket reads them.
#include "HubFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/data/DataStart.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/MarketplaceController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/services/LevelSettings.h"

#include <string>
#include <vector>

class MarketplaceFixture : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(hooks);
        WriteData("datatypes.ini",
                  "controller = string_vector\ninterval = long\nmultiplicator = long\nprice = long\n"
                  "animal = bool\nstaff = bool\nkind = string\nmarket = bool\nattractiveness = float\n"
                  "maxamount = ulong\nmaxmarketvolume = ulong\nminmarketvolume = ulong\n"
                  "basemarketinflow = float\nbasemarketoutflow = float\nmarketpricevariation = float\n"
                  "minprice = ulong\nmaxprice = ulong\nchanceremovemarket = float\nbasesalary = long\n"
                  "agepubescence = long\nagedead = long\nneedcopulate = float\nneedrest = float\n"
                  "needwater = float\nneedeat = float\nneedflesh = float\nneedmilk = float\ndurationlactation = long\n"
                  "texturelist = string_vector\ndefaulttexture = string\nsterile = bool\n"
                  "diseasecure = string\nscaleneedrest = float\naccounttype = string\n");
        WriteData("special/market.ini", "market = 1\n");
        WriteData("controller/market.ini", "interval = 100\nchanceremovemarket = 0\n");
        GLOBALDATE()->m_TicksPerDay = 1000;
        LevelSettings* level = LEVELSETTINGS();
        level->globalMarketAnimalsEnabled = true;
        level->globalMarketStaffEnabled = true;
        level->disposalEnabled = true;
        STATISTIC()->m_parkLevel = 1;
        MTRAND()->Seed(1441);
        for (const KeyId flag : {ANIMAL, STAFF})
        {
            GAMEOBJECTMANAGER()->AddIndexFlag(flag);
        }
    }

    // One type of the article table, kept in the folder given ("animal", "maintenance", ...).
    void WriteArticle(const std::string& folder, const std::string& name, const std::string& text) const
    {
        WriteData(folder + "/" + name + ".ini", text);
    }

    // Reads the data afresh and registers the controller, which reads its table; the market
    // object is made and served unless told otherwise.
    void StartMarket(bool withMarketObject = true)
    {
        StartStore();
        AISYSTEM()->RegisterController("market", new MarketplaceController, 0);
        market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
        ASSERT_NE(market, nullptr);
        if (withMarketObject)
        {
            marketObject = Create(L"market", L"special", false);
            ASSERT_TRUE(marketObject);
            market->AddGameObject(marketObject->GetId());
        }
    }

    static GameObjectPtr Create(const wchar_t* name, const wchar_t* folder, bool activate = true)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, activate, 0, 0, 0);
        return object;
    }

    std::vector<std::uint32_t>& Stock() { return *marketObject->ULongListAt(INVENTORYLIST); }
    std::vector<std::uint32_t>& SellList() { return *marketObject->ULongListAt(SELLLIST); }
    bool Changed() const { return *marketObject->BoolAt(MARKETCHANGED); }
    void Update() { market->UpdateObject(marketObject); }
    // Stock objects of the type name.
    int StockOf(const std::wstring& name)
    {
        int count = 0;
        for (const std::uint32_t id : Stock())
        {
            const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            count += object && object->GetName() == name ? 1 : 0;
        }
        return count;
    }

    MarketplaceController* market = nullptr;
    GameObjectPtr marketObject;
};
