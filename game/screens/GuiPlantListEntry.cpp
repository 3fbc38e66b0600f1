/*
 * Shows one plant as a row of the list, with its satisfaction, sale price and attractiveness
 * level. InitDetails finds the layout's parts and builds the two bars from them, and fails if one
 * is missing. UpdateDetails relies on those parts and fills them from the plant, while Select and
 * Deselect only switch the highlight and, on request, move the camera.
 */
#include "game/screens/GuiPlantListEntry.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ObjectListParts.h"
#include "game/screens/ScreensHooks.h"

#include <string>

namespace
{
// Under this the plant is unhappy and its bar turns red.
constexpr float kPlantEntryRedBelow = 0.5f;
} // namespace

GuiPlantListEntry::GuiPlantListEntry(GuiObjectList* owner) : GuiObjectListEntry(L"plantlistentry", owner) {}

bool GuiPlantListEntry::InitDetails()
{
    m_satisfaction = FindObjectListPart<gui::Text>(this, L"satisfaction", gui::GuiTypeText);
    m_salePrice = FindObjectListPart<gui::Text>(this, L"saleprice", gui::GuiTypeText);
    m_salePriceValue = FindObjectListPart<gui::Text>(this, L"salepricevalue", gui::GuiTypeText);
    m_highlight = FindObjectListPart<gui::Picture>(this, L"selecteditem", gui::GuiTypePicture);
    // The green and the full level picture are kept only as locals, since they are needed just to
    // build the bars. The red one is a member because UpdateDetails shows and hides it.
    auto* green = FindObjectListPart<gui::Picture>(this, L"satisfactionbargreen", gui::GuiTypePicture);
    m_satisfactionRed = FindObjectListPart<gui::Picture>(this, L"satisfactionbarred", gui::GuiTypePicture);
    auto* levelFull = FindObjectListPart<gui::Picture>(this, L"attractivenesslevel_full", gui::GuiTypePicture);
    m_levelBack = FindObjectListPart<gui::Picture>(this, L"attractivenesslevelback", gui::GuiTypePicture);
    // Every part is required, because UpdateDetails and Select use them without testing for null.
    if (!m_satisfaction || !m_salePrice || !m_salePriceValue || !m_highlight || !green || !m_satisfactionRed ||
        !levelFull || !m_levelBack)
    {
        return false;
    }
    m_satisfactionBar = GuiCreateLifeBar(this, green, L"satisfactionbarred", true, 1);
    m_levelBar = GuiCreateLifeBar(this, levelFull, L"attractivenesslevel_empty", true, 1);
    if (!m_satisfactionBar || !m_levelBar)
    {
        return false;
    }
    // The highlight stays behind the values it marks.
    m_highlight->SetVisible(false);
    m_highlight->keepRelativeSize = false;
    for (gui::Component* part :
         {static_cast<gui::Component*>(m_satisfaction), static_cast<gui::Component*>(m_salePrice),
          static_cast<gui::Component*>(m_salePriceValue), static_cast<gui::Component*>(m_satisfactionBar),
          static_cast<gui::Component*>(m_levelBack), static_cast<gui::Component*>(m_levelBar)})
    {
        // Each part goes in front of those before it, so the order of the list matters: the level
        // bar comes last and ends up over its background, m_levelBack.
        BringChildToFront(part);
        part->keepRelativeSize = false;
    }
    Deselect();
    return true;
}

void GuiPlantListEntry::Select(bool notify)
{
    // Before loading is done the highlight may not have been found. Deselect tests the pointer
    // instead, so InitDetails can call it whatever the state of loaded.
    if (!loaded)
    {
        return;
    }
    m_highlight->SetVisible(true);
    // With notify false the row is only marked and the camera stays where it is.
    if (notify)
    {
        JumpCamera();
    }
}

void GuiPlantListEntry::Deselect()
{
    if (m_highlight)
    {
        m_highlight->SetVisible(false);
    }
}

void GuiPlantListEntry::UpdateDetails(const GameObjectPtr& object)
{
    // An update is let through before loaded is set once the level bar exists, the last member
    // that InitDetails assigns.
    if (!loaded && !m_levelBar)
    {
        return;
    }
    // A missing plant is logged and the row keeps the values it showed before.
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty plant entry!");
        return;
    }
    // A plant without SATISFACTION is shown as fully satisfied, with 1.0.
    const float satisfaction = ObjectListUnit(object->HasFloat(SATISFACTION) ? *object->FloatAt(SATISFACTION) : 1.0f);
    // The limit itself isn't unhappy: 0.5 hides the red picture and sets secondFraction to 0.5,
    // while 0.4 shows it and sets secondFraction to 0.
    const bool unhappy = satisfaction < kPlantEntryRedBelow;
    // The green part covers the red one from one half up; below it only the red part shows.
    m_satisfactionBar->secondFraction = unhappy ? 0.0f : satisfaction;
    m_satisfactionBar->SetFillFraction(satisfaction);
    m_satisfactionRed->SetVisible(unhappy);

    // The price is asked for anew on each update, and the text is touched only when it differs
    // from the one shown.
    GuiSetTextIfChanged(m_salePriceValue, std::to_wstring(ScreensHooks::Ask(&ScreensHooks::getSellValue, 0, object)));

    UpdateObjectListLevelBar(this, m_levelBack, m_levelBar, object);
}
