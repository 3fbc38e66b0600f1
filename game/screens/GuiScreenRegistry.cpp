/*
 * Maps layer names to screens and shows, hides or hit-tests screens through that map. It holds
 * plain pointers, so a screen has to unregister before it is destroyed, with the same layerName it
 * was registered under.
 */
#include "game/screens/GuiScreenRegistry.h"

#include "game/screens/GuiAppContainer.h"

#include <unordered_map>

namespace
{
// Built on first use, so screens registered during static initialisation find it; left alive at
// exit because screens kept by the shutdown registry may still unregister.
std::unordered_map<std::wstring, GuiAppContainer*>& Screens()
{
    static auto* screens = new std::unordered_map<std::wstring, GuiAppContainer*>();
    return *screens;
}
} // namespace

void RegisterGuiScreen(GuiAppContainer* screen)
{
    if (screen)
    {
        Screens()[screen->layerName] = screen;
    }
}

void UnregisterGuiScreen(GuiAppContainer* screen)
{
    if (!screen)
    {
        return;
    }
    auto& screens = Screens();
    const auto entry = screens.find(screen->layerName);
    // When a second screen has taken over the name, the first one's late unregistering must not
    // remove the second's entry, hence the pointer comparison.
    if (entry != screens.end() && entry->second == screen)
    {
        screens.erase(entry);
    }
}

GuiAppContainer* FindGuiScreen(const std::wstring& name)
{
    const auto& screens = Screens();
    const auto entry = screens.find(name);
    return entry == screens.end() ? nullptr : entry->second;
}

bool IsMouseOverGuiScreen(std::int32_t x, std::int32_t y)
{
    for (const auto& [name, screen] : Screens())
    {
        // Visibility is tested first, so a hidden screen does not count even when the point lies
        // in its rectangle.
        if ((screen->IsShowing() || screen->IsShown()) && screen->HitTest(x, y))
        {
            return true;
        }
    }
    return false;
}

bool ShowGuiScreenByName(const std::wstring& name)
{
    GuiAppContainer* screen = FindGuiScreen(name);
    if (screen)
    {
        screen->Show();
    }
    return screen != nullptr;
}

bool HideGuiScreenByName(const std::wstring& name)
{
    GuiAppContainer* screen = FindGuiScreen(name);
    if (screen)
    {
        screen->Hide();
    }
    return screen != nullptr;
}
