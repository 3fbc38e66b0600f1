// The console under a flood of log lines: one line into the visible console (the text of its 20
// lines rebuilt, measured and scrolled to the bottom; goal 0.1 ms) and into the hidden one (only
// kept); and one frame of a countdown drawing a long text (wrapped once per text; goal 10 us).
#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/widgets/Console.h"
#include "base/gui/widgets/Countdown.h"
#include "base/utils/ErrorImpl.h"
#include "bench/gui/NullGuiRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace
{
// Measures every line of a text, so the console's twenty lines come out as tall as they are;
// draws nothing the optimiser may drop.
class NullRenderer : public bench_gui::NullRenderer
{
public:
    void DrawText(const gui::GuiTextRect&, const gui::GuiColor&, std::uint32_t, const wchar_t* text,
                  std::int32_t length) override
    {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(length);
    }
    void MeasureText(gui::GuiTextRect& rect, const wchar_t* text, std::int32_t length, std::uint32_t) override
    {
        std::int32_t lines = 1;
        std::int32_t longest = 0;
        std::int32_t current = 0;
        for (std::int32_t i = 0; i < length; ++i)
        {
            if (text[i] == L'\n')
            {
                ++lines;
                current = 0;
                continue;
            }
            longest = std::max(longest, ++current);
        }
        rect.right = rect.left + 7 * longest;
        rect.bottom = rect.top + 14 * lines;
    }
};

// The manager with its console overlay on a 1024 x 768 screen, made once; the console holds
// 20 lines.
gui::Console* Console()
{
    static gui::Console* console = []
    {
        ERROR()->consoleEnabled = false;
        static NullRenderer renderer;
        gui::SetGuiRenderer(&renderer);
        gui::GUITEXTUREMANAGER()->SetFactory(&renderer);
        EVENTSYSTEM()->Update(1.0f);
        gui::GUIMANAGER()->Initialize(1024, 768);
        gui::Console* made = gui::ExistingConsole();
        for (int i = 0; i < 20; ++i)
        {
            gui::ConsoleLogLine(L"GUI Warning: Could not find texture button_" + std::to_wstring(i) + L" for gui shop");
        }
        return made;
    }();
    return console;
}

const std::wstring kLine = L"FILE: \"Source\\GraphicObject\", LINE: 412, COMMENT: \"load graphic data failed\"";

void LogLineVisibleConsole(benchmark::State& state)
{
    gui::Console* console = Console();
    console->Show();
    console->visible = true;
    for (auto _ : state)
    {
        gui::ConsoleLogLine(kLine);
    }
    benchmark::DoNotOptimize(console->lines.size());
}
BENCHMARK(LogLineVisibleConsole)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void LogLineHiddenConsole(benchmark::State& state)
{
    gui::Console* console = Console();
    console->visible = false;
    for (auto _ : state)
    {
        gui::ConsoleLogLine(kLine);
    }
    benchmark::DoNotOptimize(console->lines.size());
}
BENCHMARK(LogLineHiddenConsole)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void CountdownFrame(benchmark::State& state)
{
    Console(); // the GUI set up
    static gui::Countdown* countdown = []
    {
        auto* made = new gui::Countdown();
        std::wstring credits;
        for (int i = 0; i < 40; ++i)
        {
            credits += L"keeper" + std::to_wstring(i) + L" ";
        }
        made->Start({credits, credits}, 0.5f, 1.0f, 0.5f, 0.0f, {100, 100, 500, 400}, {1.0f, 1.0f, 1.0f, 1.0f}, 0,
                    false);
        made->loop = true;
        return made;
    }();
    for (auto _ : state)
    {
        countdown->Update();
        countdown->Draw();
    }
}
BENCHMARK(CountdownFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
} // namespace
