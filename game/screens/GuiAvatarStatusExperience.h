#pragma once
// The experience tab of the avatar status (layer "avatarstatus_experience"): three bars with the
// avatar's experience in emergencies, care and training and its level in each, refreshed five
// times a second while the tab is open.
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiTimerListener.h"

#include <cstdint>
#include <unordered_map>

struct EventData;

namespace gui
{
class Button;
class LifeBar;
class Text;
} // namespace gui

class GuiAvatarStatusExperience : public GuiScreen<GuiAvatarStatusExperience>
{
public:
    struct ExperienceEntry
    {
        gui::LifeBar* bar = nullptr;
        gui::Text* label = nullptr;
        gui::Text* levelCaption = nullptr;
        gui::Text* levelValue = nullptr;
        NeedCode need = 0;
        // The avatar's unsigned-short level variable.
        KeyId levelKey = 0;
    };

    static constexpr NeedCode kNeedEmergency = 425;
    static constexpr NeedCode kNeedTrain = 426;
    static constexpr NeedCode kNeedCare = 427;
    static constexpr const char* kListenerName = "GuiAvatarStatusExperience::UpdateValues";

    GuiAvatarStatusExperience();
    ~GuiAvatarStatusExperience() override;

    // False when the close button is missing; a bar whose parts are missing is only left out.
    bool OnInit() override;
    // The refresh runs exactly while the tab is shown.
    void OnShow() override;
    void OnHide() override;
    void Unload() override;

    // The bar "bargreen_0_<i>" over "barred_0_<i>" with the texts "label_0_<i>",
    // "levelcaption_0_<i>" and "levelvalue_0_<i>", for the need and its level; nothing but the
    // debug line "Experience entry not found!" when one of them is missing.
    void AddExperienceEntry(std::int32_t index, NeedCode need, KeyId levelKey);
    // The timer listener: every entry. False, so later listeners get the tick too.
    bool UpdateValues(const EventData& event);
    // One entry from the current user's avatar; nothing changes without one.
    void UpdateEntry(ExperienceEntry& entry);

    const std::unordered_map<NeedCode, ExperienceEntry>& GetEntries() const { return m_entries; }
    bool IsListening() const { return m_timer.IsListening(); }

private:
    gui::Button* m_exit = nullptr;
    std::unordered_map<NeedCode, ExperienceEntry> m_entries;
    GuiTimerListener m_timer;
};

GuiAvatarStatusExperience* GUIAVATARSTATUSEXPERIENCE();
