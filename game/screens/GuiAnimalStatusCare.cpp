/*
 * Fills four bars and a health text for the animal selected in the animal list. OnInit binds the
 * layout's controls and builds one entry per bar, keyed by need code. Showing the tab starts a
 * timer whose ticks run UpdateValues, which passes each entry to UpdateEntry, and hiding or
 * unloading stops it. The value of a bar is either one need of the animal or a mean over a group
 * of needs, cut to 0..1 before it reaches the bar.
 */
#include "game/screens/GuiAnimalStatusCare.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAnimalStatus.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/ScreensHooks.h"

#include <string>

namespace
{
// Five refreshes a second.
constexpr std::uint16_t kCareUpdateTicks = 10;

// The needs averaged for the food bar. Code 54 is also kNeedMilk, which a suckling's bar reads
// alone instead of this mean.
constexpr NeedCode kCareFoodNeeds[] = {17, 18, 19, 20, 21, 22, 23, 25, 54, 30};
constexpr NeedCode kCareGroomingNeeds[] = {201, 200, 204};

// Null both for a code without a key and for an animal that lacks the value, so callers can tell
// "has no such need" from a need that stands at 0.
const float* CareNeedValue(GameObject& animal, NeedCode need)
{
    const KeyId key = NeedCodes::GetKey(NeedKey::Need, need);
    return key != 0 && animal.HasFloat(key) ? animal.FloatAt(key) : nullptr;
}

// The mean of the values the animal has among the needs; 0 when it has none of them.
template <std::size_t N> float CareMean(GameObject& animal, const NeedCode (&needs)[N])
{
    float sum = 0.0f;
    std::int32_t count = 0;
    for (const NeedCode need : needs)
    {
        // Needs the animal lacks are left out of the divisor too: with 0.5 and 0.7 present and a
        // third missing, the mean is 1.2 / 2 = 0.6, not 0.4.
        if (const float* value = CareNeedValue(animal, need))
        {
            sum += *value;
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// 0 unless above 0 (so a value that is not a number is 0), 1 unless below 1.
float CareUnit(float value)
{
    // Written as a negated comparison because every comparison with NaN is false; "value <= 0"
    // would let NaN through.
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    return value < 1.0f ? value : 1.0f;
}

// The name of a layout part for one cell: L"bargreen_" with 1 and 0 gives "bargreen_1_0".
std::wstring CareCell(const wchar_t* base, std::int32_t x, std::int32_t y)
{
    return base + std::to_wstring(x) + L"_" + std::to_wstring(y);
}
} // namespace

GuiAnimalStatusCare* GUIANIMALSTATUSCARE()
{
    return GuiAnimalStatusCare::Access();
}

GuiAnimalStatusCare::GuiAnimalStatusCare() : GuiScreen(L"animalstatus_care")
{
    startPosMovingIn = {-0.5f, 0.0f};
}

GuiAnimalStatusCare::~GuiAnimalStatusCare()
{
    // The listener was started with this object as its target, so it must not outlive it.
    m_timer.Stop();
}

void GuiAnimalStatusCare::Unload()
{
    // The timer stops first, so no tick finds the entries half cleared; the plain pointers to the
    // controls are dropped before the base class unloads.
    m_timer.Stop();
    m_entries.clear();
    m_exit = nullptr;
    m_health = nullptr;
    GuiAppContainer::Unload();
}

bool GuiAnimalStatusCare::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_entries.clear();
    // The lookup comes first, so binding is not tried for a button the layout lacks.
    if (!FindChild(L"exitanimalstatuscare", gui::GuiTypeButton, false, false) ||
        !GuiBindButton(this, L"exitanimalstatuscare", m_exit,
                       NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::HideIfInitialized),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_exit->AddHotKey(kEscapeKey);
    m_health = dynamic_cast<gui::Text*>(FindChild(L"health", gui::GuiTypeText, false, true));
    if (!m_health)
    {
        return false;
    }
    m_health->SetText(std::wstring(), true);
    // The map is keyed by need, so each cell needs a code of its own; a second entry with the same
    // code would replace the first.
    AddCareEntry(0, 0, kNeedEat);
    AddCareEntry(1, 0, kNeedWater);
    AddCareEntry(0, 1, kNeedSympathy);
    AddCareEntry(1, 1, kNeedCleanFur);
    SetTextColors(textColor, textShadowColor);
    return true;
}

void GuiAnimalStatusCare::AddCareEntry(std::int32_t x, std::int32_t y, NeedCode need)
{
    // All three parts are looked up before the bar is made, so a missing one leaves no half-built
    // bar or entry behind.
    auto* green =
        dynamic_cast<gui::Picture*>(FindChild(CareCell(L"bargreen_", x, y), gui::GuiTypePicture, false, false));
    auto* red = dynamic_cast<gui::Picture*>(FindChild(CareCell(L"barred_", x, y), gui::GuiTypePicture, false, false));
    auto* label = dynamic_cast<gui::Text*>(FindChild(CareCell(L"label_", x, y), gui::GuiTypeText, false, false));
    if (!green || !red || !label)
    {
        LogDebugFormat(LOGSOURCE(), L"Care entry not found!");
        return;
    }
    // The red picture is the full-length background, the green one the fill that shows the value.
    gui::LifeBar* bar = GuiCreateLifeBarFrom(red, this, green, 0, gui::LifeBar::kFromLeft);
    if (!bar)
    {
        return;
    }
    // The fill goes over the full-length background (the bar takes both in at its back), and the
    // bar, made after the layout, over the panel's background.
    bar->BringChildToFront(green);
    BringChildToFront(bar);
    m_entries[need] = CareEntry{bar, label, need};
}

void GuiAnimalStatusCare::OnShow()
{
    if (!loaded)
    {
        return;
    }
    m_timer.Start(kListenerName, this, &GuiAnimalStatusCare::UpdateValues, kCareUpdateTicks, 1);
    Container::Show();
}

void GuiAnimalStatusCare::OnHide()
{
    if (!loaded)
    {
        return;
    }
    m_timer.Stop();
    Container::Hide();
}

bool GuiAnimalStatusCare::UpdateValues(const EventData& /*event*/)
{
    if (!loaded)
    {
        return false;
    }
    // Without an animal the bars and the health text keep what they last showed.
    const GameObjectPtr animal = GuiAnimalStatus::GetSelectedAnimal();
    if (!animal)
    {
        return false;
    }
    for (auto& entry : m_entries)
    {
        UpdateEntry(entry.second);
    }
    if (m_health && SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        // The folder has to be selected before GetText, which is asked for the bare words "good"
        // and "ill".
        language->SelectFolder(layerName);
        // Healthy means no disease string or an empty one; the HasString test comes first so that
        // StringAt is read only for a string that exists.
        const bool healthy = !animal->HasString(DISEASE) || animal->StringAt(DISEASE)->empty();
        const std::wstring& text = language->GetText(healthy ? L"good" : L"ill").textual;
        // The text is set only on a change, not on each of the five ticks a second.
        if (m_health->text != text)
        {
            m_health->SetText(text, true);
        }
    }
    return false;
}

// Chooses where the bar's value comes from: milk alone or the food mean for kNeedEat, the grooming
// mean for kNeedCleanFur, the need's own value for the others. The animal is looked up here again,
// so the method does not depend on UpdateValues having found one.
void GuiAnimalStatusCare::UpdateEntry(CareEntry& entry)
{
    if (!entry.bar || !entry.label)
    {
        return;
    }
    const GameObjectPtr animal = GuiAnimalStatus::GetSelectedAnimal();
    if (!animal)
    {
        return;
    }
    float value = 0.0f;
    if (entry.need == kNeedEat)
    {
        if (ScreensHooks::Ask(&ScreensHooks::isAnimalSuckling, false, animal))
        {
            // A suckling without a milk need has nothing to show.
            if (const float* milk = CareNeedValue(*animal, kNeedMilk))
            {
                value = *milk;
            }
        }
        else
        {
            value = CareMean(*animal, kCareFoodNeeds);
        }
    }
    else if (entry.need == kNeedCleanFur)
    {
        value = CareMean(*animal, kCareGroomingNeeds);
    }
    else if (const float* own = CareNeedValue(*animal, entry.need))
    {
        value = *own;
    }
    else
    {
        // An animal without the need never gets it: the bar stays hidden.
        entry.bar->SetVisible(false);
    }
    // The bar takes a fraction, so 1.3 is shown as 1 and -0.2 as 0.
    entry.bar->SetFillFraction(CareUnit(value));
}
