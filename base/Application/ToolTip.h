#pragma once
// The tool tip's switches that the options write; the GUI toolkit shows the tip from them.
#include <cstdint>

namespace gui
{
class ToolTip
{
public:
    ToolTip() = default;
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    bool enabled = true;
    // Ticks of the event system; set from a 16-bit value.
    std::uint32_t delay = 0;
};
} // namespace gui

gui::ToolTip* TOOLTIP();
