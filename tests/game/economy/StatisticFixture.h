#pragma once
// A small park for the statistics: the bank of EcoSimFixture with the account types "food",
// "salary" and "fees", the object manager indexing the kinds the evaluation walks, the need
// tables (for the adrenalin figure) and a calendar at a given day.
#include "EcoSimFixture.h"

#include "base/GameObject/GameObjectPtr.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class GameObject;

class StatisticFixture : public EcoSimFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An object entered into the manager after `fill` gave it its variables; active unless fill
    // says otherwise (ACTIVE is added first, so fill may change it).
    GameObjectPtr Make(const std::wstring& name, const std::function<void(GameObject&)>& fill);
    // The calendar at that day of January of year 1 (500 ticks a day).
    void SetDay(std::int32_t day);
    // The names of the running campaigns, in the marketing system's order.
    static std::vector<std::wstring> RunningCampaigns();

    // Objects the object layer takes as dead (by id).
    static std::set<std::uint32_t> dead;

private:
    std::uint32_t m_nextId = 100;
};
