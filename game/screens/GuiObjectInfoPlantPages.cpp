// The pages of a plant, and of a terrain cell or held object (which the panel shows without an
// id): what the ground of the cell yields, and the plant's rest.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ObjectInfoKindEntries.h"
#include "game/screens/ObjectInfoPageParts.h"
#include "game/screens/ScreensHooks.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Fills the panel for a plant or for a cell view, told apart by whether the screen has a focused
// object id. Without an id the page number is ignored and the goods collected for the object are
// listed; with one, only the status page gets content, a single bar for the plant's rest.
constexpr std::int32_t kPlantRestNeed = 10;
} // namespace

void CollectCellYieldEntries(const GameObjectPtr& cell, std::vector<IndicationEntry>& entries)
{
    std::vector<std::pair<std::int32_t, float>> goods;
    ScreensHooks::Tell(&ScreensHooks::collectGoodsStock, cell, goods);
    const std::wstring unit = ObjectInfoFolderText(L"global", L"kg");
    for (const auto& [code, amount] : goods)
    {
        // A code without a name has no label to look up for its tooltip, so it is left out.
        const std::string& word = NeedCodes::GetName(static_cast<NeedCode>(code));
        if (word.empty())
        {
            continue;
        }
        IndicationEntry entry;
        entry.messageName = ToWide(word);
        entry.toolTip = ObjectInfoFolderText(L"need", entry.messageName);
        entry.valueText = WStringFromFloat(amount) + L" " + unit;
        // A yield has no maximum to compare with, so the bar is full and the amount stands in the
        // text alone.
        entry.value = 1.0f;
        entries.push_back(std::move(entry));
    }
}

void GuiObjectInfo::FillPlantPages(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page,
                                   bool skipPageBody)
{
    if (!object || skipPageBody)
    {
        return;
    }
    const bool cellView = screen.focusedObjectId == 0;
    LANGUAGE()->SelectFolder(L"global");
    if (cellView)
    {
        const std::int32_t* cell = FindValue<VariableMap::Int>(*object, CELL);
        // With CELL missing or negative, FillIndications is not called at all, which differs from
        // calling it with an empty list.
        if (cell && *cell >= 0)
        {
            std::vector<IndicationEntry> entries;
            CollectCellYieldEntries(object, entries);
            screen.FillIndications(entries);
        }
        return;
    }
    if (page == PageStatus)
    {
        // No bar is set when the plant has no level for this need.
        if (const float* rest = ObjectInfoNeedLevel(object, kPlantRestNeed))
        {
            const std::wstring label =
                ObjectInfoFolderText(L"need", ToWide(NeedCodes::GetName(static_cast<NeedCode>(kPlantRestNeed))));
            screen.SetBarRow(0, label, *rest, true);
        }
    }
}
