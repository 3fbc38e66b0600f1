#pragma once
// The skills of a staff member: one row per skill with its name, its training progress and a
// switch that turns a fully trained skill on or off. "ok" writes the switches into the staff
// member, "cancel" closes, "layoff" dismisses the staff member while the level allows disposal.
// While shown, the rows are made again every 5 seconds so that the training progress moves; the
// switches the player changed but has not confirmed survive that.
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameObjectPtr;
struct EventData;

namespace gui
{
class Button;
class LifeBar;
class Picture;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiSkills : public GuiScreen<GuiSkills>
{
public:
    class GuiSkillsEntry;

    static constexpr const char* kUpdateListener = "GuiSkills::OnTimedUpdate";
    static constexpr std::uint16_t kUpdateTicks = 250;

    GuiSkills();
    ~GuiSkills() override;

    // Finds the buttons, the row templates (hidden) and the row list; false as soon as one is
    // missing, which leaves the screen unusable.
    bool OnInit() override;
    // The timer listener (once), the rows of the focused staff member, then the show.
    void OnShow() override;
    // The listener and the rows go and the object is forgotten, then the hide.
    void OnHide() override;
    void Unload() override;

    // The timer listener: the rows made again. Never consumed.
    bool OnTimedUpdate(const EventData& event);
    // "ok": the switches into the staff member, the remembered switches dropped, the screen
    // hidden; nothing (the screen stays) without rows.
    void Apply();
    // "layoff": the focused object goes with its linked objects, sold for nothing, and the
    // screen hides; while the level forbids disposal only the message shows.
    void LayOff();

    std::uint32_t GetObjectId() const { return m_objectId; }
    const std::vector<GuiSkillsEntry*>& GetRows() const { return m_rows; }
    const std::vector<bool>& GetRememberedSwitches() const { return m_remembered; }
    bool IsUpdateSubscribed() const { return m_subscribed; }
    gui::ScrollableContainer* GetRowList() const { return m_settings; }
    gui::Button* GetOkButton() const { return m_ok; }
    gui::Button* GetLayOffButton() const { return m_layOff; }
    gui::Button* GetCancelButton() const { return m_cancel; }

    // The message of "layoff" while disposal is off (the GUI manager's modal box in the folder
    // "messagebox" by default): caption label, text label and the three button kinds.
    std::function<int(const std::wstring&, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)> showMessage;

private:
    void BuildRows();
    void DeleteRows();
    void Unsubscribe();
    // The staff member the screen works on: a staff home's first linked staff member (the home
    // itself without one), else the object; null when that is gone.
    static GameObjectPtr ResolveStaff(std::uint32_t id);
    GuiSkillsEntry* CreateRow(std::size_t index, const std::wstring& name, std::int32_t salary, float progress, bool on,
                              bool odd);
    void ForgetLayout();

    std::uint32_t m_objectId = 0;
    std::vector<bool> m_remembered;
    // The object whose rows the remembered switches came from.
    std::uint32_t m_rememberedFor = 0;
    bool m_subscribed = false;
    std::vector<GuiSkillsEntry*> m_rows;
    gui::Button* m_cancel = nullptr;
    gui::Button* m_layOff = nullptr;
    gui::Button* m_ok = nullptr;
    gui::Text* m_caption = nullptr;
    gui::ScrollableContainer* m_settings = nullptr;
    // Templates, hidden in the layout.
    gui::Picture* m_back = nullptr;
    gui::Button* m_disable = nullptr;
    gui::Button* m_enable = nullptr;
    gui::Text* m_nameText = nullptr;
    gui::LifeBar* m_bar = nullptr;
    gui::Picture* m_barBack = nullptr;
};

// A row of the skills screen.
class GuiSkills::GuiSkillsEntry : public gui::Container
{
public:
    GuiSkillsEntry(std::size_t index, std::int32_t salary, float progress);

    // "disable" shows while off, "enable" while on, each brought to the front of the row.
    void SetSkillActive(bool flag);
    // The clicks: "enable" switches a skill that is on off, "disable" switches a complete skill
    // on.
    void OnEnableClicked();
    void OnDisableClicked();

    std::size_t GetSkillIndex() const { return m_skillIndex; }
    std::int32_t GetSalary() const { return m_salary; }
    float GetProgress() const { return m_progress; }
    bool IsOn() const { return m_on; }
    bool IsComplete() const { return m_progress >= 1.0f; }

    gui::Text* nameText = nullptr;
    gui::LifeBar* progressBar = nullptr;
    gui::Picture* barBack = nullptr;
    gui::Button* enable = nullptr;
    gui::Button* disable = nullptr;

private:
    std::size_t m_skillIndex = 0;
    std::int32_t m_salary = 0;
    float m_progress = 0.0f;
    bool m_on = false;
};

GuiSkills* GUISKILLS();
