/*
 * Shows one visitor's satisfaction, money and attractiveness level in a list row. InitDetails
 * finds the controls and builds the level bar; UpdateDetails then reads the object's values,
 * compares them with those last shown and writes only what changed. Select and Deselect switch the
 * highlight.
 */
#include "game/screens/GuiVisitorListEntry.h"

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

#include <string>

GuiVisitorListEntry::GuiVisitorListEntry(GuiObjectList* owner) : GuiObjectListEntry(L"visitorlistentry", owner) {}

// Each part looked up here is required, and one missing part fails the row. The full-level picture
// stays local because it is needed only to build the bar.
bool GuiVisitorListEntry::InitDetails()
{
    m_satisfaction = FindObjectListPart<gui::Text>(this, L"satisfaction", gui::GuiTypeText);
    m_satisfactionValue = FindObjectListPart<gui::Text>(this, L"satisfactionvalue", gui::GuiTypeText);
    m_credits = FindObjectListPart<gui::Text>(this, L"credits", gui::GuiTypeText);
    m_creditsValue = FindObjectListPart<gui::Text>(this, L"creditsvalue", gui::GuiTypeText);
    m_highlight = FindObjectListPart<gui::Picture>(this, L"selecteditem", gui::GuiTypePicture);
    m_levelBack = FindObjectListPart<gui::Picture>(this, L"attractivenesslevelback", gui::GuiTypePicture);
    auto* levelFull = FindObjectListPart<gui::Picture>(this, L"attractivenesslevel_full", gui::GuiTypePicture);
    if (!m_satisfaction || !m_satisfactionValue || !m_credits || !m_creditsValue || !m_highlight || !m_levelBack ||
        !levelFull)
    {
        return false;
    }
    m_levelBar = GuiCreateLifeBar(this, levelFull, L"attractivenesslevel_empty", true, 1);
    if (!m_levelBar)
    {
        return false;
    }
    // The highlight stays behind the values it marks.
    m_highlight->SetVisible(false);
    m_highlight->keepRelativeSize = false;
    // The order counts: each part goes in front of the previous one, so the bar ends up before its
    // background picture.
    for (gui::Component* part :
         {static_cast<gui::Component*>(m_satisfaction), static_cast<gui::Component*>(m_satisfactionValue),
          static_cast<gui::Component*>(m_credits), static_cast<gui::Component*>(m_creditsValue),
          static_cast<gui::Component*>(m_levelBack), static_cast<gui::Component*>(m_levelBar)})
    {
        BringChildToFront(part);
        part->keepRelativeSize = false;
    }
    Deselect();
    return true;
}

void GuiVisitorListEntry::Select(bool notify)
{
    if (!loaded)
    {
        return;
    }
    m_highlight->SetVisible(true);
    // Without notify the row is highlighted but the camera stays where it is.
    if (notify)
    {
        JumpCamera();
    }
}

void GuiVisitorListEntry::Deselect()
{
    // Unlike Select, this does not ask for loaded, so the pointer itself is tested.
    if (m_highlight)
    {
        m_highlight->SetVisible(false);
    }
}

void GuiVisitorListEntry::UpdateDetails(const GameObjectPtr& object)
{
    // InitDetails creates the bar after finding the other parts, so an existing bar means they are
    // there as well. Values can therefore be filled in even before loaded is set.
    if (!loaded && !m_levelBar)
    {
        return;
    }
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty visitor entry!");
        return;
    }
    // A visitor without the value counts as fully satisfied.
    const float satisfaction = object->HasFloat(SATISFACTION) ? *object->FloatAt(SATISFACTION) : 1.0f;
    // The first update passes because not-a-number is unequal to every value, itself included.
    if (satisfaction != m_shownSatisfaction)
    {
        GuiSetTextIfChanged(m_satisfactionValue, ObjectListSatisfactionText(object));
        m_shownSatisfaction = satisfaction;
    }

    // A visitor's level is what it thinks of the park, one to five; a fifth of the bar each.
    const float level =
        static_cast<float>(object->HasULong(ATTRACTIVENESSLEVEL) ? *object->ULongAt(ATTRACTIVENESSLEVEL) : 1u) * 0.2f;
    // Level 3 gives 3 * 0.2 = 0.6 of the bar; a visitor without a level counts as level 1 and
    // gives 0.2.
    const float fill = ObjectListUnit(level);
    if (fill != m_shownLevel)
    {
        m_levelBar->secondFraction = fill;
        m_levelBar->SetFillFraction(fill);
        m_shownLevel = fill;
    }

    const std::int32_t money = object->HasLong(MONEY) ? *object->LongAt(MONEY) : 0;
    // An empty optional differs from every number, so even a first amount of 0 is written.
    if (money != m_shownMoney)
    {
        GuiSetTextIfChanged(m_creditsValue, std::to_wstring(money));
        m_shownMoney = money;
    }
}
