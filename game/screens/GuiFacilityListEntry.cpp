/*
 * Fills one row of the facility list from its game object. InitDetails looks up the parts in the
 * row's layout and fixes their drawing order, and it fails if one is missing, so the later methods
 * can use them without testing each one. UpdateDetails then writes profit, maintenance,
 * attractiveness and the closed sign, while Select and Deselect only switch the highlight.
 */
#include "game/screens/GuiFacilityListEntry.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiObjectListSort.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ObjectListParts.h"
#include "game/screens/ScreensHooks.h"

#include <string>

GuiFacilityListEntry::GuiFacilityListEntry(GuiObjectList* owner) : GuiObjectListEntry(L"facilitylistentry", owner) {}

bool GuiFacilityListEntry::InitDetails()
{
    m_profitValue = FindObjectListPart<gui::Text>(this, L"profit_value", gui::GuiTypeText);
    m_profit = FindObjectListPart<gui::Text>(this, L"profit", gui::GuiTypeText);
    m_priceValue = FindObjectListPart<gui::Text>(this, L"pricevalue", gui::GuiTypeText);
    m_price = FindObjectListPart<gui::Text>(this, L"price", gui::GuiTypeText);
    m_levelBack = FindObjectListPart<gui::Picture>(this, L"attractivenesslevelback", gui::GuiTypePicture);
    auto* levelFull = FindObjectListPart<gui::Picture>(this, L"attractivenesslevel_full", gui::GuiTypePicture);
    if (!m_profitValue || !m_profit || !m_priceValue || !m_price || !m_levelBack || !levelFull)
    {
        return false;
    }
    // The bar is built from the full picture found above and the name of its empty counterpart.
    m_levelBar = GuiCreateLifeBar(this, levelFull, L"attractivenesslevel_empty", true, 1);
    m_highlight = FindObjectListPart<gui::Picture>(this, L"selecteditem", gui::GuiTypePicture);
    m_closedIcon = FindObjectListPart<gui::Picture>(this, L"closedicon", gui::GuiTypePicture);
    if (!m_levelBar || !m_highlight || !m_closedIcon)
    {
        return false;
    }
    // The highlight stays behind the values it marks.
    m_highlight->SetVisible(false);
    m_highlight->keepRelativeSize = false;
    // Each part is raised in turn, so the last one ends up on top: the level bar over its back,
    // the closed sign over everything in the list. The casts give the braced list a single element
    // type.
    for (gui::Component* part : {static_cast<gui::Component*>(m_profitValue), static_cast<gui::Component*>(m_profit),
                                 static_cast<gui::Component*>(m_priceValue), static_cast<gui::Component*>(m_price),
                                 static_cast<gui::Component*>(m_levelBack), static_cast<gui::Component*>(m_levelBar),
                                 static_cast<gui::Component*>(m_closedIcon)})
    {
        BringChildToFront(part);
        part->keepRelativeSize = false;
    }
    Deselect();
    return true;
}

void GuiFacilityListEntry::Select(bool notify)
{
    if (!loaded)
    {
        return;
    }
    m_highlight->SetVisible(true);
    // Without notify the row is only highlighted and the camera stays where it is.
    if (notify)
    {
        JumpCamera();
    }
}

void GuiFacilityListEntry::Deselect()
{
    // Unlike Select, this does not need the row to be loaded, only the highlight to exist, which
    // lets InitDetails call it.
    if (m_highlight)
    {
        m_highlight->SetVisible(false);
    }
}

void GuiFacilityListEntry::UpdateDetails(const GameObjectPtr& object)
{
    // The closed sign is the last part InitDetails looks up, so finding it set means the lookups
    // have run. That lets values be written before the row counts as loaded.
    if (!loaded && !m_closedIcon)
    {
        return;
    }
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty facility entry!");
        return;
    }
    // The 64-bit totals as they are: a large profit would read wrong cut to 32 bits.
    GuiSetTextIfChanged(m_profitValue, std::to_wstring(ObjectListProfit(object)));

    // The factor 0.2 makes a level of 5 a full bar: a facility at 3 that could reach 4 gets a fill
    // of 0.6 and a second fraction of 0.8.
    m_levelBar->secondFraction =
        ObjectListUnit(ScreensHooks::Ask(&ScreensHooks::computeMaxAttractiveness, 0.0f, object) * 0.2f);
    m_levelBar->SetFillFraction(
        ObjectListUnit(ScreensHooks::Ask(&ScreensHooks::computeAttractiveness, 0.0f, object) * 0.2f));
    // The back is raised before the bar, otherwise it would cover it.
    BringChildToFront(m_levelBack);
    BringChildToFront(m_levelBar);

    // The field named for a price shows the maintenance cost.
    GuiSetTextIfChanged(m_priceValue, std::to_wstring(ScreensHooks::Ask(&ScreensHooks::computeMaintenance, 0, object)));

    m_closedIcon->SetVisible(!object->TestBool(OPEN));
    BringChildToFront(m_closedIcon);
}
