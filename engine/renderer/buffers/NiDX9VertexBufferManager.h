#pragma once
// Packs drawables' vertices into their vertex-buffer chips: lays out one vertex format per
// drawable, picks or replaces the chip through the drawable's geometry group, locks it through a
// system-memory staging copy and writes positions, blend weights, normals, colours and texture
// coordinates. Every write into chips is serialised by the manager's one recursive lock, held
// from LockChipRange to UnlockChipRange; writing into memory the caller gives takes no lock.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/render/RendererLock.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <vector>

class GeometryBufferRecord;
class NiGeometryData;
class NiScreenPolygon;
class NiSkinInstance;
class NiVBChip;

// One vertex format laid out: its FVF code, its stride and where each element starts.
struct NiVertexLayout
{
    DWORD m_uiFVF = 0;
    std::uint32_t m_uiStride = 0;
    std::uint32_t m_uiPositionOffset = 0;
    // Three blend weights; only skin partitions with bones per vertex have them.
    bool m_bWeights = false;
    std::uint32_t m_uiWeightOffset = 12;
    bool m_bNormals = false;
    std::uint32_t m_uiNormalOffset = 0;
    bool m_bColors = false;
    std::uint32_t m_uiColorOffset = 0;
    // Sets of two floats from this offset on.
    std::uint32_t m_uiTextureSets = 0;
    std::uint32_t m_uiTextureOffset = 0;
};

class NiDX9VertexBufferManager : public NiRefObject
{
public:
    // Change flags of geometry and partition writes.
    enum : std::uint32_t
    {
        CHANGE_POSITIONS = 1,
        CHANGE_NORMALS = 2,
        CHANGE_COLORS = 4,
        CHANGE_TEXTURES = 8
    };
    // Change flags of screen-texture writes.
    enum : std::uint32_t
    {
        SCREEN_TEXTURE_POSITIONS = 1,
        SCREEN_TEXTURE_TEXTURES = 2,
        SCREEN_TEXTURE_COLORS = 4
    };
    // Change flags of screen-polygon writes.
    enum : std::uint32_t
    {
        SCREEN_POLYGON_POSITIONS = 1,
        SCREEN_POLYGON_COLORS = 2,
        SCREEN_POLYGON_TEXTURES = 4
    };
    static constexpr std::uint32_t MAX_TEXTURE_SETS = 8;

    // Holds one reference on the device.
    explicit NiDX9VertexBufferManager(IDirect3DDevice9* device);
    ~NiDX9VertexBufferManager() override;

    // The renderer counts presented frames; skin palettes compare their stamps with the count.
    void AdvanceFrameCounter() { ++m_uiFrameCounter; }
    std::uint32_t GetFrameCounter() const { return m_uiFrameCounter; }

    // Position, the partition's three blend weights (when it has bones per vertex), normal,
    // colour and texture sets, packed without gaps. The sets are the data's, limited to the
    // passes' stage limit and to 8; data without sets still gets one (never written), and a stage
    // limit of 0 gives none.
    static NiVertexLayout ComputeVertexLayout(const NiGeometryData* data, const NiSkinPartition::Partition* partition);

    // Locks the range on the device, then takes the manager's lock and answers a staging copy of
    // the range (holding its current bytes unless the flags discard or promise not to overwrite
    // them). Null, without the manager's lock, when the device refuses. Each success needs one
    // UnlockChipRange.
    void* LockChipRange(IDirect3DVertexBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                        std::uint32_t lockFlags);
    // Copies the staging bytes of the innermost lock into the buffer, leaves the manager's lock
    // and unlocks the buffer; true when the unlock succeeds.
    bool UnlockChipRange(IDirect3DVertexBuffer9* buffer);
    RendererLock& GetLock() { return m_kLock; }
    // Successful LockChipRange calls so far.
    std::uint64_t GetLockCount() const { return m_uiLockCount; }

    // The stream's chip back to the record's group and a new one from it, stored in the record;
    // false when the group gives none.
    static bool ReplaceStreamChip(GeometryBufferRecord* record, std::uint32_t stream);
    static void CopyElementsStrided(void* destination, const void* source, std::uint32_t destinationStride,
                                    std::uint32_t elementSize, std::uint32_t count);

    // Packs the data's active vertices into its record's chip (replaced when it does not fit, and
    // then completely), or into the destination without a lock. With a skin instance the
    // positions and normals are skinned on the way. Answers the chip written, null on failure.
    NiVBChip* WriteGeometryVertices(NiGeometryData* data, NiSkinInstance* skin, std::uint32_t changes, NiVBChip* chip,
                                    void* destination);
    // The same for one skin partition: its vertices through its vertex map, with its blend
    // weights after the positions.
    NiVBChip* WritePartitionVertices(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                     std::uint32_t changes, NiVBChip* chip, void* destination);
    // Pre-transformed screen vertices: `positions` holds two floats (x, y) per vertex.
    NiVBChip* WriteScreenTextureVertices(GeometryBufferRecord* record, std::uint32_t vertexCount,
                                         const float* positions, const NiColorA* colors, const TexCoord* textures,
                                         std::uint32_t changes, NiVBChip* chip, void* destination);
    // Screen-polygon vertices (x, y, z) written as (x f, y f, f) with f = a + b z.
    NiVBChip* WriteScreenPolygonVertices(NiScreenPolygon* polygon, float a, float b, std::uint32_t changes,
                                         NiVBChip* chip, void* destination);

    // Device reset: the chips belong to the groups, so the manager has nothing of its own to let
    // go of.
    void ReleaseDeviceObjects() {}

    // Where a write goes: the caller's memory, or the locked staging copy of a chip.
    struct ChipWrite
    {
        std::uint8_t* m_pucBase = nullptr;
        NiVBChip* m_pkChip = nullptr;
        bool m_bLocked = false;
    };
    // Picks the memory for `bytes` bytes of a stream of the record: the destination when given;
    // else the given chip when it may be kept (a vertex-data buffer, of the record's FVF code when
    // `compareFVF`, with room for the bytes in the chip itself); else a new chip from the record's
    // group, which sets every change flag. A chip is locked. False on failure, nothing locked.
    bool BeginChipWrite(GeometryBufferRecord* record, std::uint32_t stream, NiVBChip* chip, void* destination,
                        std::uint32_t bytes, bool mayKeepChip, bool compareFVF, std::uint32_t& changes,
                        ChipWrite& write);
    // Unlocks what BeginChipWrite locked; true when there was nothing to unlock or it succeeded.
    bool EndChipWrite(const ChipWrite& write);

private:
    struct LockFrame
    {
        IDirect3DVertexBuffer9* m_pkVB = nullptr;
        void* m_pvDevice = nullptr;
        std::uint32_t m_uiSize = 0;
        std::vector<std::uint8_t> m_kStaging;
    };

    IDirect3DDevice9* m_pkDevice;
    std::uint32_t m_uiFrameCounter = 0;
    RendererLock m_kLock;
    // One staging copy per nesting level, so a nested lock never moves an outer one's copy.
    std::vector<LockFrame> m_kFrames;
    std::uint32_t m_uiLockDepth = 0;
    std::uint64_t m_uiLockCount = 0;
};

using NiDX9VertexBufferManagerPtr = NiPointer<NiDX9VertexBufferManager>;
