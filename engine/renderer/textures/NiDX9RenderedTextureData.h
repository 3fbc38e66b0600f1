#pragma once
// The Direct3D half of a rendered texture: a render-target texture in the device's default pool
// and the target drawing into its level 0. The renderer lists it while it lives, so a device
// reset can make every rendered texture's data anew.
#include "engine/renderer/textures/NiDX9TextureData.h"

class NiDX9Renderer;
class NiDX9TextureFormats;
class NiRenderedTexture;
struct TextureFormatEntry;
struct TexturePrefs;

class NiDX9RenderedTextureData : public NiDX9TextureData
{
public:
    // Null when no format fits, the device refuses the texture or no target can be made over it;
    // otherwise the texture points to the new data.
    static NiDX9RenderedTextureData* Build(NiRenderedTexture* texture, NiDX9Renderer* renderer);
    // The render-target format for a texture's preferences among the table's entries 0-5, or null.
    static const TextureFormatEntry* ChooseFormat(const NiDX9TextureFormats& formats, std::uint32_t table,
                                                  const TexturePrefs& prefs);
    ~NiDX9RenderedTextureData() override;

    NiDX9TextureData* AsRenderedTextureData() override { return this; }
    NiDX9RenderTarget* GetRenderTarget() const override { return m_pkTarget; }

protected:
    NiDX9RenderedTextureData(NiTexture* texture, NiDX9Renderer* renderer);
    // Lets the renderer forget the target (unbound wherever it is bound) and deletes it.
    void DropTarget(NiDX9RenderTarget*& target);
    NiDX9Renderer* GetOwner() const { return m_pkOwner; }
    void SetRenderTarget(NiDX9RenderTarget* target) { m_pkTarget = target; }

private:
    NiDX9Renderer* m_pkOwner;
    NiDX9RenderTarget* m_pkTarget = nullptr;
};
