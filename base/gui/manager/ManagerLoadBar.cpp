#include "base/gui/components/Manager.h"
#include "base/gui/manager/LoadBar.h"

namespace gui
{
namespace
{
constexpr std::int32_t kLoadBarSortKey = 10000;
} // namespace

LoadBar* Manager::FindLoadBar()
{
    // The children own it; a deleted bar (an unload) has cleared the pointer in ForgetComponent.
    return loadBar;
}

LoadBar* Manager::GetLoadBar()
{
    if (!FindLoadBar())
    {
        auto* bar = new LoadBar(this);
        bar->sortKey = kLoadBarSortKey;
        if (!bar->Load())
        {
            RemoveChildEntries(bar);
            delete bar;
            return nullptr;
        }
        loadBar = bar;
    }
    return loadBar;
}
} // namespace gui
