// The GUI controls that do the most per call: one keystroke into an edit text of 2,000
// characters on many lines (its layout measures every character), the recount of a scrollable
// container of 1,000 items, and one draw of that container scrolled so that only ten items meet
// its clip.
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"
#include "base/utils/ErrorImpl.h"

#include "NullGuiRenderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kEditCharacters = 2000;
constexpr int kItems = 1000;
constexpr std::int32_t kItemHeight = 20;
constexpr std::int32_t kViewHeight = 200;

gui::Manager* Gui()
{
    static gui::Manager* manager = []
    {
        ERROR()->consoleEnabled = false;
        static bench_gui::NullRenderer renderer;
        gui::SetGuiRenderer(&renderer);
        gui::Manager* made = gui::GUIMANAGER();
        made->Initialize(1024, 768);
        return made;
    }();
    return manager;
}

// Words of five letters, a line feed after every 60 characters, in a field 420 pixels wide.
gui::EditText* MakeEditText()
{
    auto* field = new gui::EditText(Gui());
    field->SetPixelRect(10, 10, 420, 20, true);
    field->SetMaxLines(-1);
    field->SetCaretComponent(new gui::Picture());
    std::wstring text;
    for (int i = 0; static_cast<int>(text.size()) < kEditCharacters; ++i)
    {
        text += i % 10 == 9 ? L"words\n" : L"words ";
    }
    text.resize(kEditCharacters);
    field->SetText(text);
    field->SetCaretIndex(kEditCharacters / 2);
    field->Activate();
    return field;
}

// 1,000 items of 20 pixels below each other in a 200-pixel view with a vertical bar.
gui::ScrollableContainer* MakeList()
{
    auto* list = new gui::ScrollableContainer(Gui());
    list->SetPixelRect(100, 100, 300, kViewHeight, true);
    auto* bar = new gui::ScrollBar(nullptr);
    bar->SetPixelRect(380, 100, 20, kViewHeight, true);
    auto* up = new gui::Button(nullptr);
    up->SetPixelRect(380, 100, 20, 20, true);
    auto* down = new gui::Button(nullptr);
    down->SetPixelRect(380, 280, 20, 20, true);
    bar->SetDecreaseButton(up);
    bar->SetIncreaseButton(down);
    auto* slider = new gui::Slider(nullptr);
    slider->SetPixelRect(380, 120, 20, 160, true);
    auto* thumb = new gui::Button(nullptr);
    thumb->SetPixelRect(380, 120, 20, 20, true);
    slider->SetThumb(thumb);
    bar->SetSlider(slider);
    list->SetVerticalScrollBar(bar);
    for (int i = 0; i < kItems; ++i)
    {
        auto* item = new gui::Picture(gui::GuiTypePicture, list);
        item->SetPixelRect(100, 100 + i * kItemHeight, 280, kItemHeight, true);
    }
    list->ChildrenChanged();
    return list;
}

void EditTextKeystroke(benchmark::State& state)
{
    gui::Manager* manager = Gui();
    gui::EditText* field = MakeEditText();
    bool insert = true;
    for (auto _ : state)
    {
        // Typing and rubbing out in turn keeps the text at 2,000 characters; each is one keystroke.
        field->KeyPressChar(insert ? L'x' : 8, false);
        insert = !insert;
        manager->eventQueue.clear();
    }
    delete field;
}
BENCHMARK(EditTextKeystroke)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void ScrollableChildrenChanged(benchmark::State& state)
{
    gui::ScrollableContainer* list = MakeList();
    list->SetScrollPosition(0.5f);
    for (auto _ : state)
    {
        list->ChildrenChanged();
    }
    delete list;
}
BENCHMARK(ScrollableChildrenChanged)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void ScrollableDrawTenVisible(benchmark::State& state)
{
    gui::ScrollableContainer* list = MakeList();
    list->SetScrollPosition(0.5f);
    for (auto _ : state)
    {
        list->Draw();
    }
    delete list;
}
BENCHMARK(ScrollableDrawTenVisible)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
} // namespace
