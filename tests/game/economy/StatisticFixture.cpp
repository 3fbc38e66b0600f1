/*
 * Builds and takes down the small park that the statistic tests share. SetUp puts language texts,
 * code tables, index flags, the dead-object hook and the account types in place on top of
 * EcoSimFixture, then sets the calendar to day 1. Tests then add objects through Make and move
 * time with SetDay, which sets the tick counter and lets the calendar work out the date.
 */
#include "StatisticFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/MarketingSystem.h"

std::set<std::uint32_t> StatisticFixture::dead;

void StatisticFixture::SetUp()
{
    EcoSimFixture::SetUp();
    folder.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\n"
                                     L"message\tnewparklevel\tA new park level.\n"
                                     L"message\thighestparklevel\tThe highest park level.\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    for (const KeyId flag : {OPEN, VISITOR, ANIMAL, STAFF, ANIMALDEVICE, SERVICE, PLANT, DECORATION})
    {
        // Done before any object is made, so that Make's objects are indexed by these flags on
        // entry.
        GAMEOBJECTMANAGER()->AddIndexFlag(flag);
    }
    // The set is static and outlives a test; ids start at 100 again in each fixture, so leftovers
    // would mark new objects dead.
    dead.clear();
    EconomyHooks hooks;
    hooks.isDead = [](const GameObjectPtr& object) { return object && dead.count(object->GetId()) > 0; };
    EconomyHooks::Install(hooks);
    economy->ApplySettings({{"food", "salary", "fees"}, {}, {}, 0.0f});
    GLOBALDATE()->m_TicksPerDay = 500;
    SetDay(1);
}

void StatisticFixture::TearDown()
{
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
    EcoSimFixture::TearDown();
}

GameObjectPtr StatisticFixture::Make(const std::wstring& name, const std::function<void(GameObject&)>& fill)
{
    GameObjectPtr object(new GameObject(name, L"test"));
    object->SetId(m_nextId++);
    object->AddBool("active", true);
    // Runs before AddObject, so the kind flags are present when the manager takes the object in.
    fill(*object);
    GAMEOBJECTMANAGER()->AddObject(object);
    return object;
}

void StatisticFixture::SetDay(std::int32_t day)
{
    CDateImpl* date = GLOBALDATE();
    date->SetStartDate(1, 1, 1);
    // Day 1 is tick 0 and day 31 is tick 30 x 500 = 15000.
    AITIME()->m_Count = static_cast<std::int64_t>(day - 1) * date->m_TicksPerDay;
    date->Update(true);
}

std::vector<std::wstring> StatisticFixture::RunningCampaigns()
{
    std::vector<std::wstring> names;
    for (const GameObjectPtr& campaign : MARKETINGSYSTEM()->GetCampaigns())
    {
        names.push_back(campaign->GetName());
    }
    return names;
}
