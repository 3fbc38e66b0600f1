/*
 * Fills one row of the staff list with an employee's work satisfaction, salary and skill bar.
 * InitDetails has to succeed first: it finds the parts of the layout, sets the fixed labels and
 * creates the bar. UpdateDetails then writes the current values and can be repeated, while Select
 * and Deselect just switch the highlight picture.
 */
#include "game/screens/GuiStaffListEntry.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>
#include <string>

namespace
{
// Share of the bar per skill, so five skills fill it.
constexpr float kStaffSkillStep = 0.2f;

template <class T> T* StaffEntryFind(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(container->FindChild(name, type, false, true));
}

void StaffEntrySetText(gui::Text* text, const std::wstring& value)
{
    // Skips SetText when nothing changed, which spares the work on repeated updates.
    if (text && text->text != value)
    {
        text->SetText(value, true);
    }
}

// Limits to 0..1. NaN fails the comparison and gives 0; a value of 1.4 gives 1.
float StaffEntryUnit(float value)
{
    return value > 0.0f ? std::fmin(value, 1.0f) : 0.0f;
}
} // namespace

// Without a value the row reads 1.0, shown as 100%, whereas CompareByWorkSatisfaction treats the
// same employee as having none and sorts it last.
float StaffWorkSatisfaction(const GameObjectPtr& object)
{
    const KeyId key = NeedCodes::GetKey(NeedKey::Sat, NeedCodes::GetCode("work"));
    return object && key != 0 && object->HasFloat(key) ? *object->FloatAt(key) : 1.0f;
}

GuiStaffListEntry::GuiStaffListEntry(GuiObjectList* owner) : GuiObjectListEntry(L"stafflistentry", owner) {}

bool GuiStaffListEntry::InitDetails()
{
    m_salary = StaffEntryFind<gui::Text>(this, L"salary", gui::GuiTypeText);
    m_salaryValue = StaffEntryFind<gui::Text>(this, L"salaryvalue", gui::GuiTypeText);
    m_satWork = StaffEntryFind<gui::Text>(this, L"satwork", gui::GuiTypeText);
    m_satWorkValue = StaffEntryFind<gui::Text>(this, L"satworkvalue", gui::GuiTypeText);
    m_highlight = StaffEntryFind<gui::Picture>(this, L"selecteditem", gui::GuiTypePicture);
    m_skillBack = StaffEntryFind<gui::Picture>(this, L"attractivenesslevelback", gui::GuiTypePicture);
    auto* levelFull = StaffEntryFind<gui::Picture>(this, L"attractivenesslevel_full", gui::GuiTypePicture);
    if (!m_salary || !m_salaryValue || !m_satWork || !m_satWorkValue || !m_highlight || !m_skillBack || !levelFull)
    {
        return false;
    }
    for (gui::Component* part : {static_cast<gui::Component*>(m_salary), static_cast<gui::Component*>(m_salaryValue),
                                 static_cast<gui::Component*>(m_satWork), static_cast<gui::Component*>(m_satWorkValue),
                                 static_cast<gui::Component*>(m_highlight), static_cast<gui::Component*>(m_skillBack)})
    {
        // Clicks go through to the row.
        part->acceptsClicks = false;
        part->keepRelativeSize = false;
    }
    LanguageImpl* language = LANGUAGE();
    // The folder has to be selected before the two GetText calls, which look up their labels in
    // it.
    language->SelectFolder(L"stafflist");
    StaffEntrySetText(m_satWork, language->GetText(L"satwork").textual);
    StaffEntrySetText(m_salary, language->GetText(L"salary").textual);
    m_highlight->SetVisible(false);
    m_skillBar = GuiCreateLifeBar(this, levelFull, L"attractivenesslevel_empty", true, 0);
    if (!m_skillBar)
    {
        return false;
    }
    m_skillBar->keepRelativeSize = false;
    // Done after the bar was created, so that the texts are not covered by it.
    for (gui::Component* part : {static_cast<gui::Component*>(m_satWork), static_cast<gui::Component*>(m_satWorkValue),
                                 static_cast<gui::Component*>(m_salary), static_cast<gui::Component*>(m_salaryValue)})
    {
        BringChildToFront(part);
    }
    Deselect();
    return true;
}

void GuiStaffListEntry::Select(bool notify)
{
    if (!loaded || !m_highlight)
    {
        return;
    }
    m_highlight->SetVisible(true);
    if (notify)
    {
        JumpCamera();
    }
}

// Does not ask for loaded as Select does, because InitDetails itself ends with this call.
void GuiStaffListEntry::Deselect()
{
    if (m_highlight)
    {
        m_highlight->SetVisible(false);
    }
}

void GuiStaffListEntry::UpdateDetails(const GameObjectPtr& object)
{
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty staff entry!");
        return;
    }
    // InitDetails creates m_skillBar after all the other parts were found, so a bar that exists
    // vouches for the rest.
    if (!m_satWorkValue || !m_skillBar)
    {
        return;
    }
    const float satisfaction = StaffWorkSatisfaction(object);
    // Converting NaN or infinity to an integer is undefined, so these become 0. Otherwise 0.856
    // gives 86%.
    const double percent = std::isfinite(satisfaction) ? std::round(static_cast<double>(satisfaction) * 100.0) : 0.0;
    StaffEntrySetText(m_satWorkValue, std::to_wstring(static_cast<long long>(percent)) + L"%");
    if (object->HasLong(SALARY))
    {
        StaffEntrySetText(m_salaryValue, std::to_wstring(*object->LongAt(SALARY)));
    }
    const std::int32_t skills = ScreensHooks::Ask(&ScreensHooks::countSkills, 0, object);
    const std::int32_t completed = ScreensHooks::Ask(&ScreensHooks::countCompletedSkills, 0, object);
    // With one skill or none the bar stays empty, even if that one is completed.
    if (skills <= 1)
    {
        m_skillBar->secondFraction = 0.0f;
        SetLifeBarValue(m_skillBar, 0.0f, true);
    }
    else
    {
        // Two fractions on one bar: with 3 skills, 2 of them completed, secondFraction is 0.6 and
        // the value 0.4. Seven skills would give 1.4 and are cut to 1.
        m_skillBar->secondFraction = StaffEntryUnit(static_cast<float>(skills) * kStaffSkillStep);
        SetLifeBarValue(m_skillBar, static_cast<float>(completed) * kStaffSkillStep, true);
    }
    // The last part brought forward lies on top, so the background goes first and the bar after
    // it.
    BringChildToFront(m_skillBack);
    BringChildToFront(m_skillBar);
}
