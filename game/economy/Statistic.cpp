#include "game/economy/Statistic.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"

Statistic* STATISTIC()
{
    return AccessSingleton<Statistic>();
}

Statistic::~Statistic()
{
    ReleaseSingleton(this);
}

void Statistic::Reset()
{
    m_months.clear();
    m_objectCount = 0;
    m_activeObjectCount = 0;
    m_evaluations = 0;
    m_AnimalSatisfaction = 0.0f;
    m_VisitorSatisfaction = 0.0f;
    m_Visitors = 0;
    m_Animals = 0;
}

void Statistic::EvaluateMonth()
{
    ++m_evaluations;
    CountObjects();
    CollectMonth(true);
}

void Statistic::CollectMonth(bool current)
{
    if (!current)
    {
        CountObjects();
    }
    FillRunningRecord();
    if (!current)
    {
        ECOSIM()->ClearMonthSums();
        const CDateImpl* date = GLOBALDATE();
        m_months.push_back(MonthRecord{date->m_Year, date->m_Month});
    }
}

void Statistic::CountObjects()
{
    const GameObjectManager* manager = GAMEOBJECTMANAGER();
    m_objectCount = static_cast<std::int32_t>(manager->GetObjectCount());
    m_activeObjectCount = 0;
    for (const auto& entry : manager->GetObjects())
    {
        if (entry.second && entry.second->HasBool(ACTIVE) && entry.second->TestBool(ACTIVE))
        {
            ++m_activeObjectCount;
        }
    }
}

void Statistic::FillRunningRecord()
{
    // A record keeps the month it was started in: a month is closed after the calendar moved on.
    if (m_months.empty())
    {
        const CDateImpl* date = GLOBALDATE();
        m_months.push_back(MonthRecord{date->m_Year, date->m_Month});
    }
    MonthRecord& record = m_months.back();
    const EcoSimImpl* economy = ECOSIM();
    record.deposit = economy->GetDeposit();
    record.income = 0;
    record.outgo = 0;
    for (const std::string& type : economy->GetAccountTypes())
    {
        const EcoSimImpl::AccountSums sums = economy->GetAccountSums(type);
        record.income += sums.income;
        record.outgo += sums.outgo;
    }
    record.objectCount = m_objectCount;
    record.activeObjectCount = m_activeObjectCount;
}
