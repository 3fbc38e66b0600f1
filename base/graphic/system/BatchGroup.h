#pragma once
// The geometries of one material that share one render key: drawn one after another with the
// render state set once, and welded in world space into a few large triangle meshes where enough
// copies are shown ("full batching").
#include "base/graphic/objects/RenderKey.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/math/Transform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GraphicObject;
class NiGeometry;

// What the batcher reads of a graphic.
struct BatchFlags
{
    // objectFlags: hidden, holds a particle system, left out of batching; casts a shadow.
    static constexpr std::uint32_t kHidden = 0x100;
    static constexpr std::uint32_t kParticles = 0x1000000;
    static constexpr std::uint32_t kNotBatched = 0x8000000;
    static constexpr std::uint32_t kCastsShadow = 0x20;
    // contentFlags: the geometry changed in place.
    static constexpr std::uint32_t kContentChanged = 0x20;
    // entryKind of a scene-file graphic.
    static constexpr std::int32_t kSceneFileEntry = 5;
};

// The 64 bytes that open a group: the render key, its hash and the two state bits (bit 0: shown,
// bit 1: left out of batching).
struct BatchGroupKey
{
    RenderKey key;
    std::uint32_t hash = 0;
    std::uint32_t stateBits = 0;
    bool operator==(const BatchGroupKey& other) const;
};
static_assert(sizeof(BatchGroupKey) == 64, "a group is keyed by 64 bytes");

struct BatchEntry
{
    std::int32_t objectId = 0;
    GraphicObject* graphic = nullptr;
    NiGeometry* geometry = nullptr;
};

class BatchGroup
{
public:
    // The most copies of the geometry one welded mesh may take, keeping every vertex number and
    // index within 16 bits.
    static std::uint16_t MaxInstancesPerMesh(const NiGeometry* geometry);

    // Appends an entry; the first sets `blended`, and an opaque group takes its instance limit and
    // whether it may weld.
    void AddEntry(std::int32_t objectId, GraphicObject* graphic, NiGeometry* geometry, bool blendedGeometry,
                  bool weldingEnabled);
    // Removes every entry of the object id or of the graphic; true when one went.
    bool RemoveEntries(std::int32_t objectId, const GraphicObject* graphic);
    void SortEntriesByObjectId();

    // Per frame (weldable groups): the shown entries counted, changes noticed, and the meshes
    // rebuilt when the countdown allows.
    void Update(std::uint32_t passFlags, std::uint32_t maxBatchGeometries);
    // Welds the shown copies from the entry on into the slot; false when it cannot be built (the
    // group stays dirty and is tried again after the countdown).
    bool BuildMesh(std::size_t slot, std::size_t firstEntry);
    // Bytes of the welded mesh data.
    std::size_t GetMeshBytes() const;

    BatchGroupKey key;
    std::uint16_t rebuildCountdown = 0;
    std::uint16_t instanceLimit = 0;
    bool dirty = false;
    bool weldable = false;
    bool blended = false;
    std::vector<BatchEntry> entries;
    struct CachedState
    {
        Transform transform;
        bool shown = false;
    };
    std::vector<CachedState> cachedStates;
    std::uint32_t shownCount = 0;
    std::vector<NiTriShapePtr> weldedMeshes;
    std::size_t remaining = 0;

    // Frames between two rebuilds, and the fewest copies worth a welded mesh.
    static constexpr std::uint16_t kRebuildFrames = 10;
    static constexpr std::uint16_t kMinimumInstanceLimit = 10;
    static constexpr std::size_t kMaximumUnweldedCopies = 5;
};
