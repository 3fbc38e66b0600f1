#pragma once
// The care tab of the animal status (layer "animalstatus_care"): four bars for the selected
// animal's food, water, sympathy and grooming needs and a text that says whether it is ill,
// refreshed five times a second while the tab is open.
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

class GuiAnimalStatusCare : public GuiScreen<GuiAnimalStatusCare>
{
public:
    // One bar: the layout's label beside it is only checked for, never changed.
    struct CareEntry
    {
        gui::LifeBar* bar = nullptr;
        gui::Text* label = nullptr;
        NeedCode need = 0;
    };

    // The needs of the bars and the means they stand for.
    static constexpr NeedCode kNeedEat = 36;
    static constexpr NeedCode kNeedWater = 16;
    static constexpr NeedCode kNeedSympathy = 400;
    static constexpr NeedCode kNeedCleanFur = 201;
    static constexpr NeedCode kNeedMilk = 54;
    static constexpr const char* kListenerName = "GuiAnimalStatusCare::UpdateValues";

    GuiAnimalStatusCare();
    ~GuiAnimalStatusCare() override;

    // False when a button or the health text is missing; a bar whose parts are missing is only
    // left out.
    bool OnInit() override;
    // The refresh runs exactly while the tab is shown.
    void OnShow() override;
    void OnHide() override;
    void Unload() override;

    // The bar "bargreen_<x>_<y>" over "barred_<x>_<y>" beside the text "label_<x>_<y>", for the
    // need; nothing but the debug line "Care entry not found!" when one of them is missing.
    void AddCareEntry(std::int32_t x, std::int32_t y, NeedCode need);
    // The timer listener: every bar and the health text for the selected animal. False, so later
    // listeners get the tick too.
    bool UpdateValues(const EventData& event);
    // One bar's value for the selected animal; nothing changes without one.
    void UpdateEntry(CareEntry& entry);

    const std::unordered_map<NeedCode, CareEntry>& GetCareEntries() const { return m_entries; }
    gui::Text* GetHealthText() const { return m_health; }

private:
    gui::Button* m_exit = nullptr;
    gui::Text* m_health = nullptr;
    std::unordered_map<NeedCode, CareEntry> m_entries;
    GuiTimerListener m_timer;
};

GuiAnimalStatusCare* GUIANIMALSTATUSCARE();
