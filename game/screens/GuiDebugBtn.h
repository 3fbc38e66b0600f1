#pragma once
// The plain button a quest-list row lays over its whole rectangle, so a press anywhere on the row
// reaches the row.
#include "base/gui/controls/Button.h"

class GuiDebugBtn : public gui::Button
{
public:
    explicit GuiDebugBtn(gui::Container* parentContainer);

    gui::Component* HitTest(std::int32_t x, std::int32_t y) override;
    bool MousePressL(std::int32_t x, std::int32_t y, bool handled) override;
};
