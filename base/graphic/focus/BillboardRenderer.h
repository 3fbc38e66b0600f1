#pragma once
// Draws icons and billboards over objects: one batch of quads per atlas page, each in the draw
// group of its atlas (0 the sprites, 1 the billboards). So far the renderer's presence, its
// resets and the drawing of the batches it holds; building the batches from the sprite
// repository and filling them with quads come with the icons and billboards.
#include "engine/main/core/NiPointer.h"
#include "engine/main/geometry/NiGeometry.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class NiCamera;

class BillboardRenderer
{
public:
    // Starts over on a new ground.
    void Reset() { ++m_resets; }
    // Nothing depends on shaders yet: true.
    bool InitializeShaders() { return true; }
    std::uint32_t GetResetCount() const { return m_resets; }
    std::size_t GetMemoryUse() const { return sizeof(*this) + m_objects.size() * sizeof(std::uint32_t) * 4; }
    // An object with a graphic; true when a billboard sprite exists for its (folder, name),
    // which no atlas holds yet.
    bool RegisterObject(std::uint32_t objectId, const std::wstring& /*name*/, const std::wstring& /*folder*/)
    {
        m_objects.insert(objectId);
        return false;
    }
    void UnregisterObject(std::uint32_t objectId) { m_objects.erase(objectId); }
    bool IsRegistered(std::uint32_t objectId) const { return m_objects.count(objectId) != 0; }
    // Around the icons and billboards of one scene update; so far counted.
    void BeginFrame() { ++beginCount; }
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
    std::set<std::uint32_t> m_objects;
};
