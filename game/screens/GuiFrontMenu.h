#pragma once
// The in-game menu bar: six toggles that open and close the park's lists (animals, facilities,
// orders, staff, visitors, news), the park level (an edit box in the level editor), the news
// toggle's pulse while there are news the player has not seen, and the set of list screens of
// which only one is shown at a time. The lists are found by their layer names, so a toggle acts
// on whichever list exists.
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiTimerListener.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct EventData;

namespace gui
{
class Component;
class EditText;
class Radiobutton;
class Text;
using RadiobuttonGroup = std::vector<Radiobutton*>;
} // namespace gui

class GuiFrontMenu : public GuiScreen<GuiFrontMenu>
{
public:
    static constexpr std::int32_t kToggleCount = 6;
    static constexpr const char* kUpdateListenerName = "GuiFrontMenu::UpdateValues";

    GuiFrontMenu();
    ~GuiFrontMenu() override;

    bool ReadCustomConfig(const DataObjectRef& config) override;
    bool OnInit() override;
    void OnShow() override;
    void OnHide() override;

    // Null is ignored.
    void RegisterExclusiveScreen(GuiAppContainer* screen);
    // A screen that goes leaves the set (so it is never hidden once gone).
    void UnregisterExclusiveScreen(GuiAppContainer* screen);
    // When the screen is in the set and open, hides every other screen of the set.
    void HideOtherExclusiveScreens(GuiAppContainer* screen);
    bool IsExclusiveScreen(GuiAppContainer* screen) const { return m_exclusiveScreens.count(screen) != 0; }
    // The news toggle selected, the others unselected; no toggled event.
    void CheckNewsListToggle();
    // The toggle of the screen's layer back to unselected (disabled stays disabled), no toggled
    // event; nothing for a screen without a toggle or before the menu is loaded.
    void UncheckListToggle(const GuiAppContainer* screen);
    void ShowParkLevel();
    bool HasNewMessages() const;

    void OnListToggled(gui::Component* sender);
    void OnLevelEditDeactivated();
    bool UpdateValues(const EventData& event);

    gui::Radiobutton* GetToggle(std::int32_t index) const;
    gui::Text* GetLevelText() const { return m_levelText; }
    gui::EditText* GetLevelEdit() const { return m_levelEdit; }
    std::uint32_t GetNewsFlashTicks() const { return m_newsFlashTicks; }
    float GetNewsFlashSize() const { return m_newsFlashSize; }
    // The layer names of the lists the toggles open, in toggle order.
    static const std::wstring& ToggleScreenName(std::int32_t index);

private:
    void CreateNewsListControllers();
    void CheckTogglesOfOpenScreens();

    std::shared_ptr<gui::RadiobuttonGroup> m_toggleGroup;
    gui::Radiobutton* m_toggles[kToggleCount] = {};
    gui::Text* m_levelText = nullptr;
    gui::EditText* m_levelEdit = nullptr;
    std::set<GuiAppContainer*> m_exclusiveScreens;
    std::uint32_t m_newsFlashTicks = 1;
    float m_newsFlashSize = 1.0f;
    GuiTimerListener m_timer;
};

GuiFrontMenu* GUIFRONTMENU();
