#pragma once
// The transform a GUI picture hands to the renderer's image draw: a 4 x 4 matrix in row-vector
// form (a texel point p lands at p x matrix), which the picture's texture fills.
namespace gui
{
struct GuiSpriteTransform
{
    virtual ~GuiSpriteTransform() = default;
    float matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};
} // namespace gui
