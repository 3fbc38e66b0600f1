// The GUI's per-tick cost: one update of a 2,000-component tree (50 panels of 39 buttons) with
// four controllers per component (hover and disable colours, a press rectangle, an active
// pulse), a tenth of the buttons hovered and a tenth pulsing; delivering an event to ten
// handlers; finding the last button of the tree by name.
#include "base/Application/EventData.h"
#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/utils/ErrorImpl.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A panel counts as a component beside its 39 buttons: 50 * (39 + 1) = 2,000, with the manager
// itself left out.
constexpr int kPanels = 50;
constexpr int kButtonsPerPanel = 39;

// Adds one to a counter it does not own, which must therefore outlive every call. Both entry
// points count, so the total does not depend on which of them the event path uses.
class Tally : public Callback<void>
{
public:
    explicit Tally(std::int64_t* count) : m_count(count) {}
    void Invoke() override { ++*m_count; }
    void Execute() override { ++*m_count; }

private:
    std::int64_t* m_count;
};

// Called for panels and buttons alike, so the tree carries 2,000 * 4 = 8,000 controllers. Each one
// gets a condition bound to its own component through a member function, so components side by
// side can be in different states.
void AddControllers(gui::Component* component)
{
    using gui::Component;
    using gui::Condition;
    auto* hover = new gui::ControllerSetColor(component);
    hover->duration = 7;
    hover->target.addColor = {0.05f, 0.05f, 0.05f, 0.0f};
    hover->requiredTrue.push_back(Condition::Query(component, &Component::IsMouseOver));
    auto* disabled = new gui::ControllerSetColor(component);
    disabled->duration = 7;
    disabled->target.color = {1.0f, 1.0f, 1.0f, 0.2f};
    disabled->requiredTrue.push_back(Condition::Query(component, &Component::IsDisabled));
    auto* press = new gui::ControllerSetUVPosSize(component);
    press->duration = 7;
    press->targetModes = {4, 4, 3, 3};
    press->targetValues = {0.05f, 0.05f, 0.9f, 0.9f};
    press->requiredTrue.push_back(Condition::Query(component, &Component::IsPressedOver));
    auto* pulse = new gui::ControllerSirenColor(component);
    pulse->halfPeriod = 15;
    pulse->firstTarget.addColor = {0.5f, 1.0f, 0.5f, 1.0f};
    pulse->requiredTrue.push_back(Condition::Query(component, &Component::IsActive));
}

// The manager with its tree, made once.
gui::Manager* Tree()
{
    // Built for the first benchmark that asks and then shared by later runs and repetitions, so
    // callers fetch it before their timed loop and find whatever state earlier ticks left.
    static gui::Manager* manager = []
    {
        ERROR()->consoleEnabled = false;
        gui::Manager* root = gui::GUIMANAGER();
        root->Initialize(1024, 768);
        // Runs on across the panels instead of starting again in each, which keeps the button
        // names unique: button0 to button1949.
        int index = 0;
        for (int p = 0; p < kPanels; ++p)
        {
            auto* panel = new gui::Container(root, gui::GuiTypeContainer);
            panel->name = L"panel" + std::to_wstring(p);
            panel->SetRelRect(0.02f * static_cast<float>(p % 10), 0.2f * static_cast<float>(p / 10), 0.1f, 0.2f, true);
            AddControllers(panel);
            for (int b = 0; b < kButtonsPerPanel; ++b, ++index)
            {
                auto* button = new gui::Component(panel, gui::GuiTypeButton);
                button->name = L"button" + std::to_wstring(index);
                // The cast keeps the division in floating point; with whole numbers b / 39 would
                // be 0 for every button and all would lie on top of each other.
                button->SetRelRect(0.0f, static_cast<float>(b) / kButtonsPerPanel, 1.0f, 1.0f / kButtonsPerPanel, true);
                AddControllers(button);
                // Set directly, without mouse events. Of the 1,950 indices 195 end in 3 and 195 in
                // 7, so no button is made both hovered and active.
                button->mouseOver = index % 10 == 3;
                button->active = index % 10 == 7;
            }
        }
        return root;
    }();
    return manager;
}

void UpdateTick(benchmark::State& state)
{
    gui::Manager* manager = Tree();
    const EventData tick{};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(manager->UpdateGui(tick));
    }
    state.counters["components"] = static_cast<double>(kPanels * (kButtonsPerPanel + 1));
}
BENCHMARK(UpdateTick)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void FireEventToTenHandlers(benchmark::State& state)
{
    gui::Component button(nullptr, gui::GuiTypeButton);
    std::int64_t calls = 0;
    for (int i = 0; i < 10; ++i)
    {
        button.AddEventHandler(gui::GuiEventClicked, NewCallback<Tally>(&calls));
    }
    // Registered for another event, so it is not one of the ten a click is meant for, though the
    // button holds it beside them.
    button.AddEventHandler(gui::GuiEventMouseOver, NewCallback<Tally>(&calls));
    for (auto _ : state)
    {
        button.FireEvent(gui::GuiEventClicked);
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(FireEventToTenHandlers)->Repetitions(9)->ReportAggregatesOnly(true);

void FindLastButton(benchmark::State& state)
{
    gui::Manager* manager = Tree();
    // Numbering starts at 0, so the last of 50 * 39 buttons is button1949, added last to the last
    // panel.
    const std::wstring last = L"button" + std::to_wstring(kPanels * kButtonsPerPanel - 1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(manager->FindChild(last, gui::GuiTypeButton, false, false));
    }
}
BENCHMARK(FindLastButton)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
} // namespace
