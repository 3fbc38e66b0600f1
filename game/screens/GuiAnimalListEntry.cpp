/*
 * Fills one row of the animal list from its object. InitDetails finds the parts of the layout and
 * fails without them; it has to run before UpdateDetails can write the sex pictures, satisfaction,
 * price and level bar. Select and Deselect switch the highlight, and Select can move the camera as
 * well. The sale price and one of the bar's two values come from ScreensHooks, the rest from the
 * object's own keys.
 */
#include "game/screens/GuiAnimalListEntry.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
template <class T> T* AnimalEntryFind(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(container->FindChild(name, type, false, true));
}

// Far inside the range of long long, so the cast in UpdateDetails is defined, and below 2 to the
// 53rd, so a double still holds each whole number exactly.
constexpr double kMaxPercent = 1.0e15;

// 0 unless above 0 (a value that is not a number too), at most 1.
float AnimalEntryUnit(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}
} // namespace

GuiAnimalListEntry::GuiAnimalListEntry(GuiObjectList* owner) : GuiObjectListEntry(L"animallistentry", owner) {}

bool GuiAnimalListEntry::InitDetails()
{
    m_satisfaction = AnimalEntryFind<gui::Text>(this, L"satisfaction", gui::GuiTypeText);
    m_satisfactionValue = AnimalEntryFind<gui::Text>(this, L"satisfactionvalue", gui::GuiTypeText);
    auto* salePrice = AnimalEntryFind<gui::Text>(this, L"saleprice", gui::GuiTypeText);
    m_salePriceValue = AnimalEntryFind<gui::Text>(this, L"salepricevalue", gui::GuiTypeText);
    m_highlight = AnimalEntryFind<gui::Picture>(this, L"selecteditem", gui::GuiTypePicture);
    m_levelBack = AnimalEntryFind<gui::Picture>(this, L"attractivenesslevelback", gui::GuiTypePicture);
    auto* levelFull = AnimalEntryFind<gui::Picture>(this, L"attractivenesslevel_full", gui::GuiTypePicture);
    if (!m_satisfaction || !m_satisfactionValue || !salePrice || !m_salePriceValue || !m_highlight || !m_levelBack ||
        !levelFull)
    {
        return false;
    }
    m_levelBar = GuiCreateLifeBar(this, levelFull, L"attractivenesslevel_empty", true, 1);
    m_male = AnimalEntryFind<gui::Picture>(this, L"male", gui::GuiTypePicture);
    m_female = AnimalEntryFind<gui::Picture>(this, L"female", gui::GuiTypePicture);
    if (!m_levelBar || !m_male || !m_female)
    {
        return false;
    }
    for (gui::Component* part :
         {static_cast<gui::Component*>(m_satisfaction), static_cast<gui::Component*>(m_satisfactionValue),
          static_cast<gui::Component*>(salePrice), static_cast<gui::Component*>(m_salePriceValue),
          static_cast<gui::Component*>(m_levelBack), static_cast<gui::Component*>(m_male),
          static_cast<gui::Component*>(m_female)})
    {
        // The highlight is left out, so it stays behind the texts and pictures of the row it
        // marks.
        BringChildToFront(part);
    }
    for (gui::Component* part :
         {static_cast<gui::Component*>(m_satisfaction), static_cast<gui::Component*>(m_satisfactionValue),
          static_cast<gui::Component*>(salePrice), static_cast<gui::Component*>(m_salePriceValue),
          static_cast<gui::Component*>(m_highlight), static_cast<gui::Component*>(m_levelBack),
          static_cast<gui::Component*>(m_levelBar), static_cast<gui::Component*>(m_male),
          static_cast<gui::Component*>(m_female)})
    {
        part->keepRelativeSize = false;
    }
    m_highlight->SetVisible(false);
    Deselect();
    return true;
}

void GuiAnimalListEntry::Select(bool notify)
{
    if (!loaded)
    {
        return;
    }
    m_highlight->SetVisible(true);
    if (notify)
    {
        JumpCamera();
    }
}

void GuiAnimalListEntry::Deselect()
{
    // Tests the pointer and not loaded, because InitDetails calls this itself and a row may be
    // deselected before its parts were found.
    if (m_highlight)
    {
        m_highlight->SetVisible(false);
    }
}

void GuiAnimalListEntry::UpdateDetails(const GameObjectPtr& object)
{
    // The male picture is found near the end of InitDetails, so a row not yet marked loaded can
    // already be filled once it is there.
    if (!loaded && !m_male)
    {
        return;
    }
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty animal entry!");
        return;
    }
    // Without SEX the value is -1 and neither picture shows.
    const std::int32_t sex = object->HasShort(SEX) ? *object->ShortAt(SEX) : -1;
    m_male->SetVisible(sex == 1);
    m_female->SetVisible(sex == 0);

    // A missing value reads as 100%. 0.756 becomes 75.6 and shows as 76%; an infinite value or one
    // that is not a number shows as 0%.
    const float satisfaction = object->HasFloat(SATISFACTION) ? *object->FloatAt(SATISFACTION) : 1.0f;
    // A value out of all measure still reads as a whole number (beyond the range of one it
    // could not be converted).
    const double percent =
        std::isfinite(satisfaction)
            ? std::clamp(std::round(static_cast<double>(satisfaction) * 100.0), -kMaxPercent, kMaxPercent)
            : 0.0;
    GuiSetTextIfChanged(m_satisfactionValue, std::to_wstring(static_cast<long long>(percent)) + L"%");

    // The factor 0.2 makes 5 a full bar. With ATTRACTIVENESS 4 and a computed 3, secondFraction is
    // 0.8 and the fill 0.6; the maximum keeps the second value from falling below the fill, and a
    // computed 7 is cut to 1.
    const float base = (object->HasFloat(ATTRACTIVENESS) ? *object->FloatAt(ATTRACTIVENESS) : 0.0f) * 0.2f;
    const float computed = ScreensHooks::Ask(&ScreensHooks::computeAttractiveness, 0.0f, object) * 0.2f;
    m_levelBar->secondFraction = AnimalEntryUnit(std::max(base, computed));
    m_levelBar->SetFillFraction(AnimalEntryUnit(computed));
    // The bar comes last, so that it ends up above its background.
    BringChildToFront(m_levelBack);
    BringChildToFront(m_levelBar);

    if (m_salePriceValue)
    {
        GuiSetTextIfChanged(m_salePriceValue,
                            std::to_wstring(ScreensHooks::Ask(&ScreensHooks::getSellValue, 0, object)));
    }
}
