#pragma once
// The loading screen: the full-screen "loadscreen" layout with a progress bar that grows from the
// left (its texture cropped in step, not squeezed), a loading text naming the current step and a
// version text. It is shown while the main loop is blocked, so every change also runs the two
// hooks the application installs: one frame of the game's update and one drawn frame.
#include "base/gui/components/Container.h"
#include "base/utils/Callback.h"

#include <cstdint>
#include <string>

namespace gui
{
class Picture;
class Text;

class LoadBar : public Container
{
public:
    class LoadBarLayer;

    explicit LoadBar(Container* parent = nullptr);
    ~LoadBar() override;

    // Asks the manager to re-evaluate what the mouse is over, then hides (fading out). A shown bar
    // logs where it stopped, so that a run can tell the bar ran (nothing else of it reaches a log).
    void Hide() override;

    // Builds the screen from the "loadscreen" layer; true at once when loaded. A failed load
    // leaves nothing behind, so it may be tried again.
    bool Load();
    // Starts a loading of total steps: shows the screen and returns once it has faded in (logged).
    // Nothing before Load succeeded.
    void Begin(std::int32_t total);
    // One step done, with a new loading text.
    void Advance(const std::wstring& label, const std::wstring& value);
    // The label's "loadscreen" text with its value placeholder filled by the value.
    void SetLoadingText(const std::wstring& label, const std::wstring& value);
    // The bar counter / total of its width, its texture cropped alike; width 0 while total is 0.
    void UpdateBar();

    // Null until Load.
    LoadBarLayer* layer = nullptr;
    Picture* bar = nullptr;
    Text* loadingText = nullptr;
    Text* versionText = nullptr;
    // The bar's pixel rectangle and texel width as the table gave them.
    std::int32_t barX = 0;
    std::int32_t barY = 0;
    std::int32_t barWidth = 0;
    std::int32_t barHeight = 0;
    std::int32_t barTexelWidth = 0;
    // The application's frame update and one drawn frame; empty until it sets them.
    OwnedCallback<Callback<void>> updateHook;
    OwnedCallback<Callback<void>> renderHook;
    std::int32_t total = 0;
    std::int32_t counter = 0;
    // The label of the loading text shown last (empty after Begin).
    std::wstring label;
    // From Begin until Hide: a count is under way. A state change's enter half reads it to keep
    // the count its leave half began (the fade-in alone ends long before the change does).
    bool running = false;

private:
    void RunHooks();
};
} // namespace gui
