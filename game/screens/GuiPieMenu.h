#pragma once
// The pie menu: the action panel of the selected object (or of the clicked ground cell). It holds
// one command item per action over six groups of placeholder buttons, shows only the items that
// apply to the object, re-evaluates them every second and at once after each action, and hides
// itself when its object is gone. A line joins it to the object in the 3D view, drawn by the
// render thread. The player drags it by its background; it stays where it was dragged.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiCommandItem.h"
#include "game/screens/GuiScreen.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class NiCamera;
struct EventData;

namespace gui
{
class Button;
class Picture;
} // namespace gui

// One placeholder group: where the action buttons of one place of the menu lie.
struct PieButtonSlot
{
    gui::Button* center = nullptr;
    gui::Button* left = nullptr;
    gui::Button* right = nullptr;
    gui::Button* top = nullptr;
    gui::Button* bottom = nullptr;
};

class GuiPieMenu : public GuiCommandItemParent, public GuiScreen<GuiPieMenu>
{
public:
    static constexpr const char* kUpdateListener = "GuiPieMenu::Update";
    static constexpr std::size_t kSlotCount = 6;

    GuiPieMenu();
    ~GuiPieMenu() override;

    bool OnInit() override;
    void OnShow() override;
    void OnHide() override;
    // No move-in or move-out: the menu appears and goes at once.
    void CreateDefaultControllers() override {}

    // The timer listener (also after each action and on show): re-resolves the object, hides the
    // menu without one, else shows exactly the applicable items. Always false (not consumed).
    bool Update(const EventData& event);
    // The object the menu acts on: the focused object (a staff home outdoors acts through the
    // staff member living there, while the line keeps pointing at the home), else the pseudo
    // object of the stored ground cell.
    void ResolveObject();
    // Render thread: the line from the anchor's top centre to the focused object's graphic.
    void DrawObjectLine(NiCamera* camera);

    // GuiCommandItemParent.
    void Refresh() override;
    GameObjectPtr GetObject() override;

    // The ground click's cell (-1: none); read by the next show.
    void SetCellIndex(std::int32_t cell) { cellIndex = cell; }
    std::int32_t GetCellIndex() const { return cellIndex; }
    std::uint32_t GetFocusObjectId() const { return focusObjectId.load(); }
    bool IsUpdateSubscribed() const { return updateSubscribed; }
    const std::list<GuiCommandItem*>& GetItems() const { return items; }
    const std::vector<PieButtonSlot>& GetButtonSlots() const { return buttonSlots; }
    gui::Picture* GetBackground() const { return background; }
    gui::Picture* GetLineAnchor() const { return lineAnchor; }
    // The screen point the line starts from: the anchor's top centre, else the screen's corner.
    void GetLineAnchorPoint(std::int32_t& x, std::int32_t& y) const;

    // Creates one command item of class T on the named action button over the slot button; the
    // item is skipped (false) when its button cannot be set up.
    template <class T> bool AddCommand(gui::Button* slotButton, const std::wstring& name)
    {
        return AddItem(CreateGuiCommandItem<T>(FindActionButton(name), slotButton, this, false));
    }

private:
    gui::Button* FindActionButton(const std::wstring& name);
    bool AddItem(GuiCommandItem* item);
    void CreateCommands();
    void Unsubscribe();

    gui::Picture* background = nullptr;
    gui::Picture* lineAnchor = nullptr;
    std::vector<PieButtonSlot> buttonSlots;
    // Not owned: the items are children of the screen.
    std::list<GuiCommandItem*> items;
    GameObjectPtr object;
    // Read by the render thread.
    std::atomic<std::uint32_t> focusObjectId{0};
    std::int32_t cellIndex = -1;
    bool updateSubscribed = false;
};

GuiPieMenu* GUIPIEMENU();
// The render thread's frame step: the menu's line while the GUI is enabled and the menu exists.
void DrawGuiPieMenu(NiCamera* camera);
