#pragma once
// The tool tip's switches that the options write ("Tooltip", "TooltipDelay"); the GUI's tool tip
// (gui::ToolTip) reads them.
#include <cstdint>

namespace gui
{
class ToolTipSwitches
{
public:
    ToolTipSwitches() = default;
    ~ToolTipSwitches();
    ToolTipSwitches(const ToolTipSwitches&) = delete;
    ToolTipSwitches& operator=(const ToolTipSwitches&) = delete;

    bool enabled = true;
    // Ticks of the event system before a requested tip fades in; set from a 16-bit value.
    std::uint32_t delay = 70;
};
} // namespace gui

gui::ToolTipSwitches* TOOLTIPSWITCHES();
