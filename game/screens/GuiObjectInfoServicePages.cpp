// The pages of a service: a waste container's fill on its messages page, the finances, the decay
// and ride data, the visitor counts.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiObjectInfo.h"

#include <cmath>
#include <vector>

namespace
{
std::wstring ServicePageText(const wchar_t* folder, const wchar_t* label)
{
    LANGUAGE()->SelectFolder(folder);
    return LANGUAGE()->GetText(label).textual;
}

// How full the container is, over the first indication cell: a full one asks to be emptied.
void ShowWasteContainerFill(const GameObjectPtr& object, GuiObjectInfo& screen)
{
    const float fill = 1.0f - *object->FloatAt(DECAY);
    IndicationEntry entry;
    entry.valueText = WStringFromFloat(std::floor(fill * 100.0f + 0.5f)) + L"%";
    if (fill >= 1.0f)
    {
        entry.messageName = L"dump";
        entry.toolTip = ServicePageText(L"blogmessage", L"dump");
        entry.value = 0.0f;
    }
    else
    {
        entry.messageName = L"garbage";
        entry.toolTip = ServicePageText(L"need", L"garbage");
        entry.value = 1.0f;
    }
    screen.FillIndications(std::vector<IndicationEntry>{entry});
}
} // namespace

void GuiObjectInfo::FillServicePages(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page,
                                     bool skipPageBody)
{
    if (!object)
    {
        return;
    }
    // The panel has just drawn the messages page (and so skips the body): the fill goes over it.
    if (page == PageMostUrgentNeed && object->TestBool(WASTECONTAINER) && object->HasFloat(DECAY))
    {
        ShowWasteContainerFill(object, screen);
    }
    if (skipPageBody)
    {
        return;
    }
    LANGUAGE()->SelectFolder(L"global");
    switch (page)
    {
    case PageStatistic:
        screen.FillFinances(object);
        break;
    case PageRide:
        if (object->HasFloat(DECAY))
        {
            screen.SetBarRow(0, LANGUAGE()->GetText(L"decay").textual, 1.0f - *object->FloatAt(DECAY), true);
        }
        if (object->TestBool(VEHICLE))
        {
            screen.FillRideData(object);
        }
        break;
    case PageVisitors:
        screen.FillVisitorCounts(object);
        break;
    default:
        break;
    }
}
