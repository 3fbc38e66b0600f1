// A screen of the GUI as the game shows it: 2,000 components, 200 of them standard buttons with a
// picture and the standard controllers. Measured: the mouse-move listener through the event
// system (the mouse going back and forth between a button and empty space), one update tick of
// the manager, and one draw of 1,000 pictures and 300 texts into a renderer that does nothing
// (the manager's own cost).
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureFactory.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/ErrorImpl.h"

#include "NullGuiRenderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Each panel adds itself, 89 plain components and 10 buttons, 100 in all, so 20 panels give 2,000
// below the container that holds them; the buttons' pictures are not counted.
constexpr int kPanels = 20;
constexpr int kPlainPerPanel = 89;
constexpr int kButtonsPerPanel = 10;
constexpr int kDrawPictures = 1000;
constexpr int kDrawTexts = 300;

// Both containers hang under the one manager, and each benchmark picks its screen by setting their
// visible flags. The struct frees none of what it points to.
struct Screens
{
    gui::Manager* manager = nullptr;
    gui::Container* buttons = nullptr;
    gui::Container* drawing = nullptr;
    gui::Component* firstButton = nullptr;
};

// Packs y into the upper and x into the lower 16 bits of one value: 1000, 5 becomes 5 * 65536 +
// 1000 = 328680. Both must lie in 0 to 65535, since a negative x would fill the upper half and
// overwrite y.
void MoveMouseTo(std::int32_t x, std::int32_t y)
{
    EventData move;
    move.type = evtMouseMove;
    move.value = static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x));
    EVENTSYSTEM()->PushEvent(move);
    // The same time every call: no timer tick joins the move.
    EVENTSYSTEM()->Update(1.0f);
}

// Both screens, made once: the button screen (2,000 components) and the drawing screen.
Screens& Build()
{
    static Screens screens = []
    {
        ERROR()->consoleEnabled = false;
        // Static because the GUI and the texture manager are given its address and it must outlive
        // this lambda. It is set before the first picture asks for a texture by name.
        static bench_gui::NullRenderer renderer;
        gui::SetGuiRenderer(&renderer);
        gui::GUITEXTUREMANAGER()->SetFactory(&renderer);
        // The same time that MoveMouseTo passes later, so the first move already finds no time
        // elapsed.
        EVENTSYSTEM()->Update(1.0f);
        Screens made;
        made.manager = gui::GUIMANAGER();
        made.manager->Initialize(1024, 768);

        made.buttons = new gui::Container(made.manager, gui::GuiTypeContainer);
        made.buttons->showOnTop = false;
        int count = 1;
        for (int p = 0; p < kPanels; ++p)
        {
            auto* panel = new gui::Container(made.buttons, gui::GuiTypeContainer);
            panel->SetRelRect(0.05f * static_cast<float>(p), 0.0f, 0.05f, 1.0f, true);
            ++count;
            for (int i = 0; i < kPlainPerPanel; ++i, ++count)
            {
                auto* plain = new gui::Component(panel, gui::GuiTypeContainer);
                // Rows of 0.01 fill the panel from 0.00 down to 0.89; the buttons below start at
                // 0.90, so no plain component covers one.
                plain->SetRelRect(0.0f, static_cast<float>(i) / 100.0f, 1.0f, 0.01f, true);
            }
            for (int b = 0; b < kButtonsPerPanel; ++b, ++count)
            {
                auto* button = new gui::Button(panel);
                button->SetRelRect(0.0f, 0.9f + static_cast<float>(b) / 100.0f, 1.0f, 0.01f, true);
                // Made without a parent and handed to the button by SetPicture. The button needs
                // its rectangle first, because the picture takes its own from it.
                auto* picture = new gui::Picture(gui::GuiTypePicture, nullptr);
                picture->SetTextureByName(L"button", 0.0f, 0.0f, 1.0f, 1.0f);
                picture->SetRectFrom(button, true);
                button->SetPicture(picture);
                gui::AddStandardButtonControllers(button);
                if (!made.firstButton)
                {
                    made.firstButton = button;
                }
            }
        }

        made.drawing = new gui::Container(made.manager, gui::GuiTypeContainer);
        made.drawing->visible = false;
        for (int i = 0; i < kDrawPictures; ++i)
        {
            auto* picture = new gui::Picture(gui::GuiTypePicture, made.drawing);
            picture->SetTextureByName(L"icon", 0.0f, 0.0f, 0.5f, 0.5f);
            // 40 to a row at a step of 25 leaves one pixel between pictures; the last, 999, falls
            // in column 39 and row 24, at 975, 600, still inside the 1024 x 768 screen.
            picture->SetPixelRect((i % 40) * 25, (i / 40) * 25, 24, 24, true);
        }
        for (int i = 0; i < kDrawTexts; ++i)
        {
            auto* text = new gui::Text(made.drawing);
            text->SetPixelRect((i % 10) * 100, (i / 10) * 20, 100, 20, true);
            text->SetText(L"Entry " + std::to_wstring(i), true);
        }
        benchmark::DoNotOptimize(count);
        return made;
    }();
    return screens;
}

void MouseMoveListener(benchmark::State& state)
{
    Screens& screens = Build();
    screens.buttons->visible = true;
    screens.drawing->visible = false;
    // Read from the laid-out button, so the target follows a changed layout; two pixels in keeps
    // the point off the button's edge.
    const std::int32_t overX = screens.firstButton->pixelX + 2;
    const std::int32_t overY = screens.firstButton->pixelY + 2;
    bool over = false;
    for (auto _ : state)
    {
        // Flipped before use, so the first move goes onto the button and the next one away from
        // it; the reported time averages both kinds.
        over = !over;
        MoveMouseTo(over ? overX : 1000, over ? overY : 5);
    }
}
BENCHMARK(MouseMoveListener)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void UpdateGuiTick(benchmark::State& state)
{
    Screens& screens = Build();
    screens.buttons->visible = true;
    screens.drawing->visible = false;
    const EventData tick{};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(screens.manager->UpdateGui(tick));
    }
}
BENCHMARK(UpdateGuiTick)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void DrawPicturesAndTexts(benchmark::State& state)
{
    Screens& screens = Build();
    // Hiding the button screen leaves only the pictures and texts to draw. The flags are put back
    // after the loop, though the other benchmarks also set them for themselves.
    screens.buttons->visible = false;
    screens.drawing->visible = true;
    for (auto _ : state)
    {
        screens.manager->Draw();
    }
    screens.drawing->visible = false;
    screens.buttons->visible = true;
}
BENCHMARK(DrawPicturesAndTexts)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
} // namespace
