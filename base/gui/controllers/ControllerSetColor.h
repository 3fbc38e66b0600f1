#pragma once
// A set controller of a component's three own colours (multiply, additive, background). The
// first colour controller of a component whose condition holds owns the colours for that step;
// the later ones see their condition false and reset.
#include "base/gui/controllers/ControllerSet.h"
#include "base/gui/core/GuiColor.h"

namespace gui
{
// The three colour blocks a colour controller moves.
struct ColorBlocks
{
    GuiColor color = kGuiWhite;
    GuiColor addColor = kGuiTransparentBlack;
    GuiColor backgroundColor = kGuiWhite;
};

// The component's own colours as blocks, and the blocks on the way from one set to another.
ColorBlocks ColorBlocksOf(const Component& component);
ColorBlocks InterpolatedBlocks(const ColorBlocks& from, const ColorBlocks& to, float t);

// False without a component or when another controller set the colours in this step.
bool MayColor(const Component* component);
// Sets the colours (clamped) and claims them for this step; nothing when MayColor is false.
void ApplyColors(Component* component, const ColorBlocks& blocks);

class ControllerSetColor : public ControllerSet
{
public:
    explicit ControllerSetColor(Component* controlled);

    bool Check() override;
    // Captures the current colours as the start (unless given) and as the target (unless given).
    void Begin() override;
    void Apply(float t) override;

    bool startGiven = false;
    bool targetGiven = true;
    ColorBlocks start;
    ColorBlocks target;
};
} // namespace gui
