#pragma once
// Draws icons and billboards over objects: one batch of quads per atlas page, each in the draw
// group of its atlas (0 the sprites, 1 the billboards). It answers sprite ids over the atlases,
// keeps the sprite and billboard draws of the current frame (a sprite draw's handle is its place
// in the frame, which the pick pass uses to draw the same instance again in its pick colour) and
// draws the batches it holds. Turning the frame's draws into the batches' quads comes with the
// sprite batches.
#include "base/graphic/focus/SpriteLookup.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class NiCamera;

class BillboardRenderer
{
public:
    // The handle of a draw that did not happen.
    static constexpr std::uint16_t kNoHandle = 0xFFFF;

    BillboardRenderer() = default;
    virtual ~BillboardRenderer() = default;
    BillboardRenderer(const BillboardRenderer&) = delete;
    BillboardRenderer& operator=(const BillboardRenderer&) = delete;

    // The atlases to look sprites up in (null: none) and the shader its pick drawing uses.
    void Initialize(const SpriteLookup* sprites, std::uint32_t pickShader)
    {
        m_sprites = sprites;
        m_pickShader = pickShader;
    }
    std::uint32_t GetPickShader() const { return m_pickShader; }
    // The sprite's index in the atlases plus 1; 0 when no atlas holds it.
    virtual std::uint16_t GetSpriteId(const std::wstring& folder, const std::wstring& name) const;

    // One sprite instance of the frame. A blended one shows `weight` of its sprite over the
    // other layer of the same icon; a plain one has weight 1.
    struct SpriteDraw
    {
        std::uint16_t sprite = 0;
        NiPoint3 position{0.0f, 0.0f, 0.0f};
        float width = 0.0f;
        float height = 0.0f;
        NiColorA colour{1.0f, 1.0f, 1.0f, 1.0f};
        float weight = 1.0f;
        // Turned to the light instead of the camera.
        bool lightAligned = false;
    };
    // The instance's handle, kNoHandle for sprite 0 or a frame that holds as many as handles go.
    virtual std::uint16_t DrawSprite(const SpriteDraw& draw);
    const std::vector<SpriteDraw>& GetSpriteDraws() const { return m_spriteDraws; }
    // Null for kNoHandle or a handle of no instance this frame.
    const SpriteDraw* GetSpriteDraw(std::uint16_t handle) const
    {
        return handle < m_spriteDraws.size() ? &m_spriteDraws[handle] : nullptr;
    }
    // The billboard of a registered object with one; false (nothing kept) otherwise.
    struct BillboardDraw
    {
        std::uint32_t objectId = 0;
        std::uint16_t sprite = 0;
        NiPoint3 position{0.0f, 0.0f, 0.0f};
        std::uint32_t frame = 0;
        NiColorA colour{1.0f, 1.0f, 1.0f, 1.0f};
    };
    virtual bool DrawBillboard(std::uint32_t objectId, const NiPoint3& position, std::uint32_t frame,
                               const NiColorA& colour);
    const std::vector<BillboardDraw>& GetBillboardDraws() const { return m_billboardDraws; }

    // Starts over on a new ground.
    void Reset() { ++m_resets; }
    // Nothing depends on shaders yet: true.
    bool InitializeShaders() { return true; }
    std::uint32_t GetResetCount() const { return m_resets; }
    std::size_t GetMemoryUse() const
    {
        return sizeof(*this) + m_objects.size() * sizeof(std::uint32_t) * 4 +
               m_spriteDraws.capacity() * sizeof(SpriteDraw) + m_billboardDraws.capacity() * sizeof(BillboardDraw);
    }
    // An object with a graphic; true when the atlases hold a billboard sprite for its (name,
    // folder).
    bool RegisterObject(std::uint32_t objectId, const std::wstring& name, const std::wstring& folder)
    {
        const std::uint16_t sprite = GetSpriteId(folder, name);
        m_objects[objectId] = sprite;
        return sprite != 0;
    }
    void UnregisterObject(std::uint32_t objectId) { m_objects.erase(objectId); }
    bool IsRegistered(std::uint32_t objectId) const { return m_objects.count(objectId) != 0; }
    // Around the icons and billboards of one scene update: the frame's draws start empty.
    void BeginFrame()
    {
        ++beginCount;
        m_spriteDraws.clear();
        m_billboardDraws.clear();
    }
    void EndFrame(NiCamera* /*camera*/) { ++endCount; }
    std::uint32_t beginCount = 0;
    std::uint32_t endCount = 0;

    // One page's batch: its draw group, its geometry with its own shader, the quads it holds this
    // frame and the shadow-map form of its shader (null: not drawn in the shadow form).
    struct Batch
    {
        std::int32_t drawGroup = 0;
        NiPointer<NiGeometry> geometry;
        std::uint16_t quadCount = 0;
        NiPointer<NiShader> shadowShader;
    };
    std::vector<Batch> batches;
    // Every batch of the group that holds quads, in order. In the shadow form a batch is drawn
    // with its shadow-map shader and gets its own back; one without is left out.
    void DrawGroup(NiCamera* camera, std::int32_t group, bool shadowPass);
    std::uint32_t drawCount = 0;

private:
    std::uint32_t m_resets = 0;
    // Registered objects and their billboard sprite (0: none).
    std::map<std::uint32_t, std::uint16_t> m_objects;
    const SpriteLookup* m_sprites = nullptr;
    std::uint32_t m_pickShader = 0;
    std::vector<SpriteDraw> m_spriteDraws;
    std::vector<BillboardDraw> m_billboardDraws;
};
