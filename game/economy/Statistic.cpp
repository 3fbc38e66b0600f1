/*
 * Holds the set-up, clearing and level announcement of the park's statistics. Init lays the
 * settings of a data object over the values already held, while Reset clears only what belongs to
 * one location's run. NotifyParkLevelChanged reads the stored level, so a caller has to write the
 * new level before calling it.
 */
#include "game/economy/Statistic.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiFrontMenu.h"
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
    // Each setting passes its present value as the default, which is how a missing entry leaves
    // the member unchanged.
    m_attractivenessWeighting = Config::GetFloat("attractivenessweighting", data, nullptr, m_attractivenessWeighting);
    m_sellValueWeighting = Config::GetFloat("sellvalueweighting", data, nullptr, m_sellValueWeighting);
    m_visitorWeighting = Config::GetFloat("visitorweighting", data, nullptr, m_visitorWeighting);
    m_adrenalinWeighting = Config::GetFloat("adrenalinweighting", data, nullptr, m_adrenalinWeighting);
    m_guestbookWeighting = Config::GetFloat("guestbookweighting", data, nullptr, m_guestbookWeighting);
    m_lossWeighting = Config::GetFloat("lossweighting", data, nullptr, m_lossWeighting);
    m_parkLevelInterval = Config::GetULong("parklevelinterval", data, nullptr, m_parkLevelInterval);
    // Only a park that sets a limit has one: the parameter is never added with its default.
    if (data.GetObject()->HasULongByName("maxnumanimals"))
    {
        m_maxNumAnimals = Config::GetULong("maxnumanimals", data, nullptr, m_maxNumAnimals);
    }
    return true;
}

void Statistic::Reset()
{
    m_animalSatisfaction = 0.0f;
    m_visitorSatisfaction = 0.0f;
    m_visitorAdrenalin = 0.0f;
    m_staffSatisfaction = 0.0f;
    m_plantSatisfaction = 0.0f;
    m_parkSellValue = 0.0;
    ResetCounts();
    m_birthCounter.clear();
    m_months.clear();
    m_evaluations = 0;
}

void Statistic::NotifyParkLevelChanged()
{
    // Only the notice depends on the editor state; the front menu below is updated in either case.
    if (!IsEditorState(GetApplication()))
    {
        // Levels at or above the maximum count as highest: with a maximum of 6, level 5 gives
        // "newparklevel" and level 6 gives "highestparklevel".
        GUINOTICE()->Add(GuiNoticeEntry(m_parkLevel >= m_maxParkLevel ? "highestparklevel" : "newparklevel"));
    }
    // The level can change while no front menu exists, so its presence is tested before it is
    // used.
    if (SingletonExists<GuiFrontMenu>())
    {
        GUIFRONTMENU()->ShowParkLevel();
    }
    // The build options read the level when they are shown; they keep no copy to refresh yet.
}
