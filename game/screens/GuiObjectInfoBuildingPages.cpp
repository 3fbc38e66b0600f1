// The pages of every other building: the finances, an entrance's visitors now and over all
// months; a building that earns opens its finances in place of the pages it does not have.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The place of the new visitors among a month's counts.
constexpr std::size_t kNewVisitorsCount = StatisticMonthData::kCountCount - 1;

std::wstring BuildingPageText(const wchar_t* label)
{
    return LANGUAGE()->GetText(label).textual;
}

void FillEntranceVisitors(const GameObjectPtr& object, GuiObjectInfo& screen)
{
    if (!object->HasString(ACCOUNTTYPE) || *object->StringAt(ACCOUNTTYPE) != "entrance")
    {
        return;
    }
    const auto inPark = static_cast<std::int64_t>(GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR).size());
    std::int64_t total = 0;
    for (const StatisticMonthData& month : GetStatisticMonths())
    {
        total += month.counts[kNewVisitorsCount];
    }
    // Visitors placed with the park came through no month: the total is never below the park.
    total = std::max(total, inPark);
    screen.SetColumnRow(0, L"", BuildingPageText(L"Current"), BuildingPageText(L"Total"));
    screen.SetColumnRow(1, BuildingPageText(L"visitor"), WStringFromInt64(inPark), WStringFromInt64(total));
}

bool HasPage(const GuiObjectInfo& screen, std::int32_t page)
{
    return std::find(screen.availablePages.begin(), screen.availablePages.end(), page) != screen.availablePages.end();
}
} // namespace

void GuiObjectInfo::FillBuildingPages(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page,
                                      bool skipPageBody)
{
    if (!object || (skipPageBody && page != PageMostUrgentNeed))
    {
        return;
    }
    const bool hasIncome = object->HasLong(FEE) || object->HasLong(INCOME);
    LANGUAGE()->SelectFolder(L"global");
    switch (page)
    {
    case PageStatistic:
        screen.FillFinances(object);
        break;
    case PageVisitors:
        FillEntranceVisitors(object, screen);
        break;
    default:
        // Only to a page the object offers: a rail vehicle earns without a finance page, and the
        // switch would come straight back here, refresh after refresh.
        if (hasIncome && HasPage(screen, PageStatistic))
        {
            screen.SwitchPage(PageStatistic, true);
        }
        break;
    }
}
