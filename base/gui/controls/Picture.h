#pragma once
// A rectangle of a GUI texture on the screen: the whole texture or a texel rectangle of it,
// tinted by the component's effective colours. Alpha-sensitive pictures are missed by clicks on
// their transparent texels. The texture stays the texture pool's and the texel rectangle the
// manager's pool's: a picture never releases either.
#include "base/gui/components/Component.h"

namespace gui
{
class GuiTexture;
struct GuiSpriteTransform;
struct GuiTexelRect;

class Picture : public Component
{
public:
    Picture();
    Picture(GuiTypeId typeId, Container* parent);

    // Visible, inside the rectangle (edges inclusive) and, when alpha-sensitive, on a solid texel.
    Component* HitTest(std::int32_t x, std::int32_t y) override;
    // Also answers for GuiTypeAnimation.
    void CollectByType(std::vector<Component*>& list, GuiTypeId type) override;
    // The correction that brings the rectangle onto the screen, where it is larger than dx, dy.
    void GetScreenOverlap(std::int32_t& dx, std::int32_t& dy) override;
    // Nothing without a texture; else the component's layout and the quad over the rectangle.
    void UpdateLayout() override;
    void SetAlphaSensitive(bool flag) override { alphaSensitive = flag; }
    void Draw() override;

    // With a texture: the texel rectangle from (0, 0) to (u, v) of it.
    void SetTexture(GuiTexture* newTexture, float u, float v);
    // The pool's texture of that name (loaded when missing), then the texel rectangle from
    // (left, top) to (right, bottom) as fractions.
    void SetTextureByName(const std::wstring& textureName, float left, float top, float right, float bottom);
    // The texture only; the texel rectangle stays.
    void SetTextureName(const std::wstring& textureName, bool update);
    // The near edges of the texel rectangle as fractions of the texture (nothing without one).
    void SetUVPos(float u, float v, bool update);
    // The far edges: after SetUVPos(0.5, 0), SetUVSize(1, 1) is the right half.
    void SetUVSize(float u, float v, bool update);
    void SetTexelRect(const GuiTexelRect& rect);
    // Whether (x, y) in screen pixels lies on a solid texel; true without a texture, false for a
    // picture of no width or height and for a texel outside the texture.
    bool IsOpaqueAt(std::int32_t x, std::int32_t y) const;

    GuiTexture* texture = nullptr;
    // Null: the whole texture.
    GuiTexelRect* texelRect = nullptr;
    GuiSpriteTransform* quadHandle = nullptr;
    bool alphaSensitive = true;
    bool smoothFiltering = true;
    float uvWidth = 1.0f;
    float uvHeight = 1.0f;

private:
    // A texel rectangle over the whole texture when there is none yet.
    void PrepareTexelRect();
};

// The correction that brings the component's rectangle onto the screen, kept in dx, dy where it
// is larger than theirs (pictures and scrollable containers).
void AddRectScreenOverlap(const Component& component, std::int32_t& dx, std::int32_t& dy);

// A parentless copy: name, layout name, tool tip, texture, texel rectangle (a new one), pixel
// rectangle and the two switches; colours stay at their defaults.
Picture* ClonePicture(const Picture& source);
} // namespace gui
