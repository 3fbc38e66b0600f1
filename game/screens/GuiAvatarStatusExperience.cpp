/*
 * Shows the avatar's three experience values as bars with a level number for each. OnInit builds
 * one entry per need from numbered layout parts and keeps it in a map by need code. OnShow starts
 * a timer that calls UpdateValues, which passes every entry to UpdateEntry; OnHide, Unload and the
 * destructor stop it. The avatar is fetched anew for each entry at each refresh, so no pointer to
 * it is kept between ticks.
 */
#include "game/screens/GuiAvatarStatusExperience.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/ScreensHooks.h"

#include <string>

namespace
{
// Five refreshes a second.
constexpr std::uint16_t kExperienceUpdateTicks = 10;

// Builds a part's layout name with a fixed 0 before the index: the base "bargreen_" with index 2
// gives "bargreen_0_2".
std::wstring ExperienceCell(const wchar_t* base, std::int32_t index)
{
    return base + std::wstring(L"0_") + std::to_wstring(index);
}

// 0 unless above 0 (so a value that is not a number is 0), 1 unless below 1.
float ExperienceUnit(float value)
{
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    return value < 1.0f ? value : 1.0f;
}

// The refresh calls this for the levels on every tick, so equal text returns before the wait for
// the render thread.
void ExperienceSetText(gui::Text* text, const std::wstring& value)
{
    if (text && text->text != value)
    {
        gui::WaitForGuiRenderThread();
        text->SetText(value, true);
    }
}
} // namespace

GuiAvatarStatusExperience* GUIAVATARSTATUSEXPERIENCE()
{
    return GuiAvatarStatusExperience::Access();
}

GuiAvatarStatusExperience::GuiAvatarStatusExperience() : GuiScreen(L"avatarstatus_experience")
{
    startPosMovingIn = {-0.5f, 0.0f};
}

GuiAvatarStatusExperience::~GuiAvatarStatusExperience()
{
    // The timer was given a pointer to this object, so it must stop before the object is gone.
    m_timer.Stop();
}

void GuiAvatarStatusExperience::Unload()
{
    // The timer stops first because its listener walks the entries, and the entries go before the
    // base unload because they point at parts of the layout.
    m_timer.Stop();
    m_entries.clear();
    m_exit = nullptr;
    GuiAppContainer::Unload();
}

bool GuiAvatarStatusExperience::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_entries.clear();
    m_entries.max_load_factor(1.0f);
    if (!FindChild(L"exitavatarstatus_experience", gui::GuiTypeButton, false, true) ||
        !GuiBindButton(this, L"exitavatarstatus_experience", m_exit,
                       NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::HideIfInitialized),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_exit->AddHotKey(kEscapeKey);
    // The index picks the layout's row and is independent of the need code: care is row 1 with
    // code 427, training is row 2 with code 426.
    AddExperienceEntry(0, kNeedEmergency, EXPERIENCELEVELEMERGENCY);
    AddExperienceEntry(1, kNeedCare, EXPERIENCELEVELCARE);
    AddExperienceEntry(2, kNeedTrain, EXPERIENCELEVELTRAIN);
    return true;
}

void GuiAvatarStatusExperience::AddExperienceEntry(std::int32_t index, NeedCode need, KeyId levelKey)
{
    auto* green =
        dynamic_cast<gui::Picture*>(FindChild(ExperienceCell(L"bargreen_", index), gui::GuiTypePicture, false, false));
    auto* red =
        dynamic_cast<gui::Picture*>(FindChild(ExperienceCell(L"barred_", index), gui::GuiTypePicture, false, false));
    auto* label = dynamic_cast<gui::Text*>(FindChild(ExperienceCell(L"label_", index), gui::GuiTypeText, false, false));
    auto* levelCaption =
        dynamic_cast<gui::Text*>(FindChild(ExperienceCell(L"levelcaption_", index), gui::GuiTypeText, false, false));
    auto* levelValue =
        dynamic_cast<gui::Text*>(FindChild(ExperienceCell(L"levelvalue_", index), gui::GuiTypeText, false, false));
    // All five parts are tested before the bar is created, so an incomplete row leaves neither a
    // bar nor a map entry, and the other rows still work.
    if (!green || !red || !label || !levelCaption || !levelValue)
    {
        LogDebugFormat(LOGSOURCE(), L"Experience entry not found!");
        return;
    }
    // The red picture serves as the background and the green one as the fill, which grows from the
    // left with the fraction set in UpdateEntry.
    gui::LifeBar* bar = GuiCreateLifeBarFrom(red, this, green, 0, gui::LifeBar::kFromLeft);
    if (!bar)
    {
        return;
    }
    // The fill goes over the full-length background, and the bar, made after the layout, over
    // the panel's background.
    bar->BringChildToFront(green);
    BringChildToFront(bar);
    if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        const std::string& needName = NeedCodes::GetName(need);
        if (!needName.empty())
        {
            language->SelectFolder(L"need");
            ExperienceSetText(label, language->GetText(ToWide(needName)).textual);
        }
        // The selected folder is state of the shared language object, so it is switched again
        // here: the need's name comes from the "need" folder, the level caption from the folder
        // named like this layer.
        language->SelectFolder(layerName);
        ExperienceSetText(levelCaption, language->GetText(L"level").textual);
    }
    m_entries[need] = ExperienceEntry{bar, label, levelCaption, levelValue, need, levelKey};
}

void GuiAvatarStatusExperience::OnShow()
{
    if (!loaded)
    {
        return;
    }
    m_timer.Start(kListenerName, this, &GuiAvatarStatusExperience::UpdateValues, kExperienceUpdateTicks, 1);
    Container::Show();
}

void GuiAvatarStatusExperience::OnHide()
{
    if (!loaded)
    {
        return;
    }
    m_timer.Stop();
    Container::Hide();
}

bool GuiAvatarStatusExperience::UpdateValues(const EventData& /*event*/)
{
    if (!loaded)
    {
        return false;
    }
    for (auto& entry : m_entries)
    {
        UpdateEntry(entry.second);
    }
    return false;
}

void GuiAvatarStatusExperience::UpdateEntry(ExperienceEntry& entry)
{
    if (!entry.bar || !entry.levelValue)
    {
        return;
    }
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    if (!avatar)
    {
        return;
    }
    const KeyId key = NeedCodes::GetKey(NeedKey::Need, entry.need);
    // A need without a key, or an avatar without that variable, counts as 0 and empties the bar. A
    // value of 0.35 fills 35 percent of it, and 1.2 is cut to a full bar.
    const float value = key != 0 && avatar->HasFloat(key) ? *avatar->FloatAt(key) : 0.0f;
    entry.bar->SetFillFraction(ExperienceUnit(value));
    // Unlike the bar, the level text keeps its last value when the avatar has no such variable.
    if (avatar->HasUShort(entry.levelKey))
    {
        ExperienceSetText(entry.levelValue, WStringFromUInt(*avatar->UShortAt(entry.levelKey)));
    }
}
