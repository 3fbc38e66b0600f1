#pragma once
// What the front menu's inventory bar and the location states ask of the inventory screen: its
// current item category, opening it on one, refilling it and clearing its selection. The layer name "inventory" is
// shared with the achievement menu, so the screen is found by this role instead of by name: the inventory screen
// derives from it and is the current one while it lives. Main thread only.
#include <cstdint>

class GuiAppContainer;

class GuiCategoryScreen
{
public:
    // The newest living screen of the role; null while there is none.
    static GuiCategoryScreen* Current();

    virtual ~GuiCategoryScreen();

    virtual std::int32_t GetCategory() const = 0;
    // Loads a deferred screen, stores the category and shows the screen (or refreshes it when the
    // category changed).
    virtual void ShowCategory(std::int32_t category) = 0;
    // Refills the shown screen, keeping the selection while its item is still listed.
    virtual void Refresh() = 0;
    // Forgets the chosen item and empties the detail area.
    virtual void ClearSelection() = 0;
    // The screen itself, for its show state and hiding.
    virtual GuiAppContainer* GetScreen() = 0;

protected:
    GuiCategoryScreen();
    GuiCategoryScreen(const GuiCategoryScreen&) = delete;
    GuiCategoryScreen& operator=(const GuiCategoryScreen&) = delete;
};
