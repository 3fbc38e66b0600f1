// The visitor's pages of the object information panel: its cash in the header, its services,
// adrenalin, the species it has watched, its fun and how it finds the park.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/ObjectInfoKindEntries.h"
#include "game/screens/ObjectInfoPageParts.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Toilet, eat, drink, relax and sweetie, in the order the page shows them.
constexpr std::array<std::int32_t, 5> kVisitorServiceNeeds{35, 36, 37, 38, 68};
// The fun needs in ascending order: climb, play, ride, watch, stroke, shopping, info, entertainment.
constexpr std::array<std::int32_t, 8> kVisitorFunNeeds{5, 8, 39, 40, 41, 42, 52, 405};
constexpr std::int32_t kVisitorAdrenalinNeed = 404;

void CollectVisitorNeeds(const GameObjectPtr& visitor, const std::int32_t* codes, std::size_t count,
                         std::vector<IndicationEntry>& entries)
{
    for (std::size_t k = 0; k < count; ++k)
    {
        IndicationEntry entry;
        if (ObjectInfoNeedIndication(visitor, codes[k], entry))
        {
            entries.push_back(std::move(entry));
        }
    }
}

void CollectVisitorPark(const GameObjectPtr& visitor, std::vector<IndicationEntry>& entries)
{
    struct ParkValue
    {
        KeyId key;
        const wchar_t* messageName;
        const wchar_t* toolTipLabel;
    };
    const ParkValue values[] = {{SATCLEANNESS, L"cleanness", L"cleanness"},
                                {ANIMALWORLD, L"lowanimalworld", L"animalworld"},
                                {SATDECORATION, L"satdecoration", L"decoration"},
                                {SATPLANTS, L"satplants", L"plant"}};
    for (const ParkValue& value : values)
    {
        if (const float* level = FindValue<VariableMap::Float>(*visitor, value.key))
        {
            IndicationEntry entry;
            entry.messageName = value.messageName;
            entry.toolTip = ObjectInfoFolderText(L"need", value.toolTipLabel);
            entry.valueText = ObjectInfoPercentText(*level);
            entry.value = *level;
            entries.push_back(std::move(entry));
        }
    }
}

// The plural name of each species the visitor has watched, one a line, from the folder of the
// species. A species without a folder of its own shows the language's fallback text (its name):
// selecting a missing folder would leave the previous folder's table in place.
std::wstring WatchedSpeciesText(const GameObjectPtr& visitor, const std::wstring& screenFolder)
{
    LanguageImpl* language = LANGUAGE();
    std::wostringstream out;
    const std::vector<std::string>* watched = FindValue<VariableMap::StringList>(*visitor, WATCHEDSPECIESLIST);
    if (!watched || watched->empty())
    {
        language->SelectFolder(screenFolder);
        out << language->GetText(L"watchedspecieslist_empty").textual << L"\n";
        return out.str();
    }
    for (const std::string& species : *watched)
    {
        const std::wstring name = ToWide(species);
        if (language->SelectFolder(L"animal\\" + name))
        {
            out << language->GetText(name).textualplural << L"\n";
        }
        else
        {
            out << name << L"\n";
        }
    }
    return out.str();
}
} // namespace

bool CollectVisitorPageEntries(const GameObjectPtr& visitor, std::int32_t page, std::vector<IndicationEntry>& entries)
{
    if (!visitor)
    {
        return false;
    }
    switch (page)
    {
    case PageService:
        CollectVisitorNeeds(visitor, kVisitorServiceNeeds.data(), kVisitorServiceNeeds.size(), entries);
        return true;
    case PageFun:
        CollectVisitorNeeds(visitor, kVisitorFunNeeds.data(), kVisitorFunNeeds.size(), entries);
        return true;
    case PagePark:
        CollectVisitorPark(visitor, entries);
        return true;
    default:
        return false;
    }
}

void GuiObjectInfo::FillVisitorPages(const GameObjectPtr& visitor, GuiObjectInfo& screen, std::int32_t page,
                                     bool skipPageBody)
{
    if (!visitor)
    {
        return;
    }
    if (const std::int32_t* money = FindValue<VariableMap::Long>(*visitor, MONEY))
    {
        GuiSetTextIfChanged(screen.cashValueText, WStringFromInt(*money));
        for (gui::Component* part :
             {static_cast<gui::Component*>(screen.cashValueText), static_cast<gui::Component*>(screen.cashPicture)})
        {
            if (part)
            {
                part->SetVisible(true);
            }
        }
    }
    if (skipPageBody)
    {
        return;
    }
    gui::ScrollableContainer* area = screen.textContainer;
    const float scroll = area ? GuiStatisticScrollPosition(area) : 0.0f;
    if (area)
    {
        area->DeleteItems();
    }
    LANGUAGE()->SelectFolder(L"global");
    switch (page)
    {
    case PageGlobal:
        if (const float* adrenalin = ObjectInfoNeedLevel(visitor, kVisitorAdrenalinNeed))
        {
            screen.SetBarRow(0, ObjectInfoFolderText(L"need", L"adrenalin"), *adrenalin, false);
        }
        return;
    case PageAnimals:
    {
        screen.SetTableMode(kModeFreeText);
        if (!area)
        {
            return;
        }
        // The content shrinks back to the visible area (the size never drops below it).
        area->SetContentWidth(0);
        area->SetContentHeight(0);
        auto* text = new gui::Text(area);
        area->AddChild(text, true, true);
        text->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
        screen.ApplyTextStyle(text);
        text->SetText(WatchedSpeciesText(visitor, screen.name), true);
        area->ChildrenChanged();
        GuiStatisticRestoreScroll(area, scroll);
        return;
    }
    default:
        break;
    }
    std::vector<IndicationEntry> entries;
    if (!CollectVisitorPageEntries(visitor, page, entries))
    {
        screen.SwitchPage(PageMostUrgentNeed, true);
        return;
    }
    screen.FillIndications(entries);
}
