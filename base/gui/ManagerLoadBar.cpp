#include "base/gui/LoadBar.h"
#include "base/gui/Manager.h"

#include <algorithm>

namespace gui
{
namespace
{
constexpr std::int32_t kLoadBarSortKey = 10000;
} // namespace

LoadBar* Manager::FindLoadBar()
{
    // The children own it: when they were deleted (an unload), the pointer names nothing.
    if (m_loadBar && std::find(children.begin(), children.end(), m_loadBar) == children.end())
    {
        m_loadBar = nullptr;
    }
    return m_loadBar;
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
        m_loadBar = bar;
    }
    return m_loadBar;
}
} // namespace gui
