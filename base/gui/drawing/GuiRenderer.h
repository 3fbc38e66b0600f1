#pragma once
// The renderer every GUI element draws through: fonts and text, textured quads, lines and
// rectangle outlines, and the clip of a container's drawing. The Direct3D GUI renderer implements
// it and installs itself with SetGuiRenderer; without one the GUI draws and measures nothing.
// Drawing calls run on the frame's render thread between Begin and End.
#include "base/gui/core/GuiColor.h"

#include <cstdint>
#include <string>

namespace gui
{
class GuiTexture;
struct GuiSpriteTransform;
struct GuiTexelRect;

// A text rectangle in screen pixels: left, top, right, bottom.
struct GuiTextRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const GuiTextRect&) const = default;
};

struct GuiPoint
{
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const GuiPoint&) const = default;
};

class IGuiRenderer
{
public:
    virtual ~IGuiRenderer() = default;

    virtual void Begin() = 0;
    virtual void End() = 0;
    // Restricts drawing to the rectangle until RestoreViewport.
    virtual void SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void RestoreViewport() = 0;
    // An empty name and size 0 for an index that is not a font.
    virtual const std::wstring& GetFontName(std::int32_t index) const = 0;
    virtual std::int32_t GetFontSize(std::int32_t index) const = 0;
    // The index of the font of that face, size and slant, made when it does not exist yet.
    virtual std::int32_t AddFont(const std::wstring& face, std::int32_t size, bool italic) = 0;
    // False (the current font kept) for an index that is not a font.
    virtual bool SetFont(std::int32_t index) = 0;
    virtual std::int32_t GetFont() const = 0;
    // In the current font; the alignment bits are those of gui::Text (kAlign...).
    virtual void DrawText(const GuiTextRect& rect, const GuiColor& color, std::uint32_t alignment, const wchar_t* text,
                          std::int32_t length) = 0;
    // Moves the right and bottom edges to the extent of the text in the current font.
    virtual void MeasureText(GuiTextRect& rect, const wchar_t* text, std::int32_t length, std::uint32_t alignment) = 0;
    // texture x color + addColor over the quad; the whole texture without a source rectangle;
    // linear filtering when smooth, else point sampling.
    virtual void DrawImage(const GuiSpriteTransform& quad, GuiTexture* texture, const GuiColor& color,
                           const GuiColor& addColor, const GuiTexelRect* source, bool smooth) = 0;
    virtual void DrawLines(const GuiPoint* points, std::int32_t count, const GuiColor& color, float width) = 0;
    virtual void DrawRect(const GuiPoint& min, const GuiPoint& max, const GuiColor& color, float width) = 0;
};

// The installed renderer, or null.
IGuiRenderer* GetGuiRenderer();
// The renderer stays its installer's; null uninstalls.
void SetGuiRenderer(IGuiRenderer* renderer);
} // namespace gui
