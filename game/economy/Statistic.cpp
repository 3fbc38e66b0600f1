#include "game/economy/Statistic.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiNotice.h"

Statistic* STATISTIC()
{
    return AccessSingleton<Statistic>();
}

Statistic::Statistic()
{
    SetCollectionDate();
}

Statistic::~Statistic()
{
    ReleaseSingleton(this);
}

bool Statistic::Init()
{
    DataObjectRef data(L"statistic", L".");
    if (!data)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Statistic: the data object \"statistic\" does not exist");
        return false;
    }
    m_AttractivenessWeighting = Config::GetFloat("attractivenessweighting", data, nullptr, m_AttractivenessWeighting);
    m_SellValueWeighting = Config::GetFloat("sellvalueweighting", data, nullptr, m_SellValueWeighting);
    m_VisitorWeighting = Config::GetFloat("visitorweighting", data, nullptr, m_VisitorWeighting);
    m_AdrenalinWeighting = Config::GetFloat("adrenalinweighting", data, nullptr, m_AdrenalinWeighting);
    m_GuestbookWeighting = Config::GetFloat("guestbookweighting", data, nullptr, m_GuestbookWeighting);
    m_LossWeighting = Config::GetFloat("lossweighting", data, nullptr, m_LossWeighting);
    m_ParkLevelInterval = Config::GetULong("parklevelinterval", data, nullptr, m_ParkLevelInterval);
    // Only a park that sets a limit has one: the parameter is never added with its default.
    if (data.GetObject()->HasULongByName("maxnumanimals"))
    {
        m_MaxNumAnimals = Config::GetULong("maxnumanimals", data, nullptr, m_MaxNumAnimals);
    }
    return true;
}

void Statistic::Reset()
{
    m_AnimalSatisfaction = 0.0f;
    m_VisitorSatisfaction = 0.0f;
    m_VisitorAdrenalin = 0.0f;
    m_StaffSatisfaction = 0.0f;
    m_PlantSatisfaction = 0.0f;
    m_ParkSellValue = 0.0;
    ResetCounts();
    m_birthCounter.clear();
    m_months.clear();
    m_evaluations = 0;
}

void Statistic::NotifyParkLevelChanged()
{
    if (!IsEditorState(GetApplication()))
    {
        GUINOTICE()->Add(GuiNoticeEntry(m_ParkLevel >= m_MaxParkLevel ? "highestparklevel" : "newparklevel"));
    }
    // The front menu's park-level box and the build options read the level when they are shown;
    // neither keeps a copy to refresh yet.
}
